#pragma once
// What a recheck of a doubtful result found, as data: the runs it made with
// their changes, the candidate cells with their figures on the complete line
// list, and the cell it chose with the reason. The listings are written from
// it; other writers (a JSON report) can use it the same way.

#include <string>
#include <vector>

#include "input/card_changes.hpp"
#include "recheck/zero_estimate.hpp"
#include "recheck/zero_refinement.hpp"
#include "refine/refinement_log.hpp"

namespace korva {

// Why a result is doubtful (None: it is not).
enum class Doubt { None, NothingAccepted, LowMerit, LineUnindexed };

struct DoubtVerdict {
  Doubt why = Doubt::None;
  int M20 = 0;   // the figure the test looked at (LowMerit)
  int line = 0;  // the first unindexed line among 1..10 (LineUnindexed)
  bool doubtful() const { return why != Doubt::None; }
};

// Figures of a cell on the complete line list of the problem, with the
// user's D1 and D2, so that cells from different runs compare fairly.
struct CellFigures {
  int U = 0;          // unindexed lines among the first 20 (no calculated line within D1/D2)
  float eps = 0.0f;   // mean |delta sin^2 theta| of the indexed ones (to the nearest line)
  int N20 = 0;        // distinct calculated lines up to line 20, as the table counts them
  float M = 0.0f;     // sin^2 theta of line 20 / (2 eps N20)
  int M_rounded = 0;  // M rounded as the listing rounds its figures; the choice compares it
  float volume = 0.0f;
  // The indexed-line table of the cell as it stands (listing pass, no new
  // refinement): its M(20) and the first observed line it leaves unindexed.
  int table_M20 = 0;
  int table_first_unindexed = 0;
};

// One further run of the problem.
struct RecheckRun {
  int number = 0;  // 1, 2: stage one; 3..10: stage two (line number - 2 left out); then stages 3 to 6
  int stage = 0;     // 0: step Z (a trial zero), 1 to 6: the stages
  // Stages 5 and 6 run the recheck again with a change of their own: 0 for
  // its first run (the card as given), 1 to 4 for its stages; -1 elsewhere.
  int inner_stage = -1;
  CardChanges change;
  bool finished = false;  // the problem ran to its end
  std::string error;      // the input error that ended it early, if any
  RefinementLog log;      // every cell the run listed, in its order
  int accepted = -1;      // index of the accepted cell in log.cells, -1 none
  CellFigures accepted_figures;  // of the accepted cell, on the complete line list
  std::string full_listing;
};

// A cell of the pool.
struct Candidate {
  int run = 0;        // 0 = the problem as given
  int stage = 0;      // the stage of its run (0: the problem as given or step Z)
  int inner_stage = -1;  // of its run, in stages 5 and 6
  int group = 0;      // 0: the first recheck; 5, 6: the recheck inside that stage
  int log_index = 0;  // position of the cell in that run's log
  RefinedCell cell;
  CellFigures fig;   // on the complete list corrected by `zero`
  double zero = 0.0;  // the trial zero of its run's list (0: the list as given)
};

// The outcome of the choice rule over a pool.
struct Choice {
  int chosen = -1;          // index into the pool, -1 = empty pool
  int highest = -1;         // the pick before the derivative check
  bool all_over_u = false;  // every candidate had U > 2, so none was dropped
  bool volume_tie = false;  // the highest M was shared with a larger cell; the smaller won
  int divisor = 0;          // n of the derivative check, 0 = not applied
  bool merit_dropped = false;  // candidates with M(20) below 20 were dropped first
  int considered = 0;          // the candidates the rule chose among
};

struct RecheckResult {
  DoubtVerdict run0;               // why the problem as given was doubtful
  std::vector<RecheckRun> runs;    // the runs whose results were used, in number order
  bool stage2 = false;             // stage two was needed
  bool stage3 = false;             // the triclinic runs with a line left out ran
  bool stage4 = false;             // the run in a larger volume ran
  bool stage5 = false;             // the recheck ran again with |VOL| at least 10000
  bool stage6 = false;             // the recheck ran again with wider monoclinic limits
  int from_stage = 0;              // 5 or 6: that stage's answer replaced the one before
  std::vector<Candidate> pool;     // candidates, in run order then log order
  Choice choice;                   // over the candidates of the group the answer came from
  DoubtVerdict chosen_doubt;       // the chosen cell judged again
  bool zero_treatment = false;     // a 2-theta list: the zero was estimated
  ZeroEstimate estimate;           // the estimate from line pairs (zero_treatment)
  std::vector<double> observed;    // the 2-theta list as observed, for the estimate
  double list_zero = 0.0;          // the zero of the list stages 1 and later ran on
  bool stage_one_on_grid = false;  // no candidate on the grid: stage 1 ran on each grid zero's list too
  std::vector<float> chosen_list;  // the complete list corrected by the chosen zero (empty: as given)
  bool zero_fitted = false;        // the zero was refined with the answer's cell
  int zero_fit_cell = 0;           // ISYM of that cell
  ZeroFit zero_fit;
};

}  // namespace korva
