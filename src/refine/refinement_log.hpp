#pragma once
// An optional record of every cell a run refines and lists, for callers that
// want the results as data (scripts, a recheck over several runs). The
// program's listings do not depend on it: a run without a log attached
// (RunState::refinement_log null) records nothing. The recheck's hook in the
// problem loop gives each problem a log of its own when the caller attached
// none, so that a recheck can read the problem's cells.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "refine/least_squares.hpp"
#include "refine/listing_record.hpp"

namespace korva {

// What the cell reduction found for an accepted monoclinic or triclinic
// cell. found = false: the reduction ran but left the cell as it was.
struct ReductionRecord {
  bool ran = false;
  bool found = false;
  float reduced[6] = {};  // a, b, c (A), alpha, beta, gamma (degrees)
  float reduced_volume = 0.0f;
  int form = 0;         // reduced-form number 1..44
  int LATT = 0;         // lattice code 1..14
  std::string lattice;  // e.g. "MONOCLINIC C"
  float conventional[6] = {};
  float conventional_volume = 0.0f;
};

struct RefinedCell {
  int ISYM = 0;
  float A11 = 0.0f, A22 = 0.0f, A33 = 0.0f, A12 = 0.0f, A13 = 0.0f, A23 = 0.0f;
  // Edges in A, angles in degrees; standard deviations only where refined.
  CellConstants cell;
  bool refined = false;        // false: listed as " NOT REFINED UNIT CELL "
  bool complete_list = false;  // judged on the complete line list (after a first pass)
  int M20 = 0;                 // the figure of merit as listed
  int NOIND = 0;               // unindexed observed lines among the first 20
  bool accepted = false;       // the cell that ended the problem
  bool halted = false;         // accepted as the orthorhombic form that passed before a
                               // failed higher-symmetry test halted the problem
  int problem = 0;             // 0-based index into RefinementLog::problems (0 without records)
  ListingRecord listing;       // the indexed-line table and figures as listed
  ReductionRecord reduction;   // the reduction of an accepted cell, where it ran
};

// The parameters a problem ran with, after the input reader set them.
struct ProblemParameters {
  int MERIT = 0, NIX = 0;
  float D1 = 0.0f, SSQTL = 0.0f, D2 = 0.0f, WAVE = 0.0f, CEM = 0.0f;
  float VOL = 0.0f;         // the largest volume (the magnitude given)
  bool two_volume = false;  // a negative VOL was given
  int MONO = 0, TRIC = 0, OMIT = 0, SELECT = 0, SHORT = 0;
  int USE = 0, IQ = 0;     // test lines and the number a trial cell must index
  int lines = 0;           // observed lines after the screening
  int complete_lines = 0;  // observed lines before it
  float DENS = 0.0f, EDENS = 0.0f, MOLW = 0.0f;
  bool wave_given = false;  // the keyword cards give WAVE
};

struct ProblemRecord {
  std::string title;
  ProblemParameters parameters;
  bool parameters_read = false;  // false: the input reader stopped before it set them
  bool stopped = false;          // the refinement ended the problem (an accepted cell, or a halt)
};

// Figures of a cell recomputed by a recheck on the complete line list with
// the user's D1 and D2.
struct RecheckFiguresRecord {
  int U = 0;          // unindexed lines among the first 20
  float eps = 0.0f;   // mean |delta sin^2 theta| of the indexed ones
  int N20 = 0;        // distinct calculated lines up to line 20
  float M = 0.0f;     // sin^2 theta of line 20 / (2 eps N20)
  int M_rounded = 0;  // M as the recheck's listing prints and compares it
  float volume = 0.0f;
};

// One further run of a recheck.
struct RecheckRunRecord {
  int number = 0;  // 1, 2: stage one; 3..10: stage two; then stages 3 to 6
  int stage = 0;
  int inner_stage = -1;  // stages 5 and 6: 0 their first run, 1 to 4 their stages; else -1
  std::string change;  // the change in the card or the list, as listed
  int omit_line = 0;   // the observed line left out, 0 = none
  bool two_volume = false, double_tolerances = false;
  int merit = 0;          // MERIT set by the run, 0 = as given
  bool triclinic = false;  // TRIC=1 set by the run
  int volume_factor = 0;   // VOL = -volume_factor*|VOL|, 0 = not set
  float cem_at_least = 0.0f;  // CEM raised to at least this, 0 = as given
  float vol_at_least = 0.0f;  // |VOL| raised to at least this, 0 = as given
  int ms_at_least[3] = {0, 0, 0};  // MS1..MS3 raised to at least these, 0 = as given
  int mono = 0;               // MONO set where the card has none, 0 = as given
  bool zero_given = false;    // the run's list was corrected by a trial zero
  double zero = 0.0;
  bool finished = false;  // the problem ran to its end
  std::string error;      // the input error that ended it early, if any
  bool has_accepted = false;
  RefinedCell accepted;  // the run's accepted cell (when has_accepted)
  RecheckFiguresRecord accepted_figures;
};

// A cell of the recheck's pool.
struct RecheckCandidateRecord {
  int run = 0;  // 0 = the problem as given
  RefinedCell cell;
  RecheckFiguresRecord figures;
  double zero = 0.0;  // the trial zero of its run's list
};

// What the recheck of one problem found (RECHECK=1), for callers with a log.
struct RecheckRecord {
  int problem = 0;      // 0-based index into RefinementLog::problems
  std::string doubt;    // "none", "nothing_accepted", "low_merit", "line_unindexed"
  int doubt_M20 = 0;    // low_merit: the accepted cell's M(20)
  int doubt_line = 0;   // line_unindexed: the first unindexed line among 1..10
  bool stage2 = false;  // stage two was needed
  bool stage3 = false, stage4 = false;  // the triclinic and the large-cell stage ran
  bool stage5 = false, stage6 = false;  // the recheck ran again (larger volume, monoclinic limits)
  int from_stage = 0;                   // 5 or 6: the answer is that stage's, else 0
  int considered = 0;                   // the candidates the choice was made among
  std::vector<RecheckRunRecord> runs;
  std::vector<RecheckCandidateRecord> candidates;
  int chosen = -1;              // index into candidates, -1 = no candidate
  int highest = -1;             // the pick before the derivative check
  bool all_over_u = false;      // every candidate had U > 2
  bool volume_tie = false;      // a tie on M went to the smaller volume
  int divisor = 0;              // n of the derivative check, 0 = not applied
  bool still_doubtful = false;  // the chosen cell is doubtful too
  std::string chosen_doubt;     // why, as `doubt` ("none" when it is not)
  int chosen_doubt_M20 = 0, chosen_doubt_line = 0;
  // The chosen cell refined and listed on the complete line list, as the
  // recheck section shows it (listed = false: it could not be refined there).
  bool chosen_listed = false;
  RefinedCell chosen_listing;
  // The zero of a 2-theta list: treated (estimated, trial zeros run) or
  // given on the card (ZERO); the estimate's first peak, and the trial zero
  // of the chosen cell's list.
  bool zero_treated = false;
  float given_zero = 0.0f;
  bool has_estimate = false;
  double estimate_zero = 0.0;
  int estimate_pairs = 0;
  bool has_trial_zero = false;
  double trial_zero = 0.0;
  // The zero refined with the answer's cell.
  bool zero_refined = false;
  double refined_zero = 0.0, refined_sigma = 0.0, refined_start = 0.0;
  int refined_lines = 0, refined_M20 = 0, refined_U20 = 0, refined_ISYM = 0;
  std::array<double, 7> refined_cell{};  // a, b, c, alpha, beta, gamma, volume
};

// A list with fewer than four test lines at its own wavelength, run as d
// values at a shorter working wavelength that puts its first lines below
// sin^2 theta = 0.327 (set by the command line for the whole run).
struct ShortPatternRecord {
  bool on = false;
  float wave = 0.0f;          // the user's wavelength, A
  float working_wave = 0.0f;  // the run's, A
  int test_lines = 0;         // test lines at `wave`
  int lines_used = 0;         // k: the lines put below the limit (min(N, 8))
  float d_line = 0.0f;        // d of line k, A
  float D1 = 0.0f, D2 = 0.0f;  // the defaults scaled by working_wave / wave; 0: a --card gave it
};

// What the result writers derive from a problem's answer and keep for the
// next writer (the answer's lattice takes a search of its own); defined by
// the writers' layer.
struct AnswerMemo;

struct RefinementLog {
  std::vector<RefinedCell> cells;  // in the order refined
  // The title and parameters of each problem, in the order read.
  std::vector<ProblemRecord> problems;
  // The rechecks of problems run with RECHECK=1, in problem order.
  std::vector<RecheckRecord> rechecks;
  ShortPatternRecord short_pattern;
  // Filled by the first writer that needs it; a copy of the log shares it,
  // which is sound because it is looked up by the whole of its input.
  mutable std::shared_ptr<AnswerMemo> answer_memo;
};

}  // namespace korva
