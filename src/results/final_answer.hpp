#pragma once
// The answer of one problem, as the screen line, the JSON report and the fit
// plot all give it: the recheck's choice when a recheck chose a cell, else
// the accepted cell, else none. It is doubtful where the recheck's doubt
// test says so, whether or not the problem ran with RECHECK=1.

#include <string>
#include <vector>

#include "answer/lattice_answer.hpp"
#include "refine/refinement_log.hpp"
#include "results/problem_results.hpp"

namespace korva {

struct FinalAnswer {
  enum class Source { None, Accepted, Recheck };
  Source source = Source::None;
  // The cell of the answer with its indexed-line table: the recheck's choice
  // refined on the complete line list (as its section lists it), or the
  // accepted cell; null for Source::None.
  const RefinedCell* cell = nullptr;
  int run = 0;  // Recheck: the run the chosen cell came from, 0 = the problem as given
  std::string doubt = "none";  // as RecheckRecord::doubt; "nothing_accepted" for None
  int doubt_M20 = 0;           // low_merit: the figure judged
  int doubt_line = 0;          // line_unindexed: the first unindexed line among 1..10
  // Every doubt in order: the recheck's test first, then "few_lines" (a
  // short pattern with fewer than 8 lines indexed, or one left unindexed)
  // and "only_n_lines" (fewer than 20 lines, and fewer than 4p + 4 for the
  // cell's p free parameters); `doubt` is the first of them.
  std::vector<std::string> doubts;
  int lines = 0;    // observed lines of the answer's cell
  int M_lines = 0;  // N of its M(N): 20, or the observed lines when fewer
  bool doubtful() const { return doubt != "none"; }
  // The cell refined together with a zero of the 2-theta scale, which is
  // the answer when |zero| is 0.01 degrees or more and at least two e.s.d.
  // (the cell above is the one it started from).
  bool zero_answer = false;
  double zero = 0.0, zero_sigma = 0.0;  // degrees
  int zero_ISYM = 0, zero_M20 = 0;      // M(20) on the list corrected by the zero
  CellConstants zero_cell;              // a, b, c, angles and volume; no deviations
  // The answer's lattice: the Bravais lattice, its conventional cell with
  // e.s.d.s and its figures (present whenever there is a cell).
  LatticeAnswer lattice;
  // A doubt the lattice's own figures cleared (the doubt above is then
  // "none"); empty when none was cleared.
  std::string cleared_doubt;
};

FinalAnswer final_answer(const ProblemResults& r);

// The free parameters of a cell of crystal system ISYM: 1 cubic, 2
// tetragonal and hexagonal, 3 orthorhombic, 4 monoclinic, 6 triclinic.
int free_parameters(int ISYM);

// The all-lines block of the cell's figures (F(N)), null when it has none.
const MeritBlock* all_lines_block(const RefinedCell& c);

// The screen's words for one of the answer's doubts ("FEW LINES", "ONLY 9
// LINES", "M(20) BELOW 30"); empty for one without words of its own.
std::string doubt_words(const FinalAnswer& a, const std::string& doubt);

// The screen line of the answer, e.g.
// " RESULT: CUBIC I (cI) A=10.6035(4) B=10.6035 C=10.6035 ALPHA=90 BETA=90
//  GAMMA=90 VOL=1192.2(2) M(20)=151 F(20)=96.3" (one line; M(9)=.. for
// 9 lines), or
// " RESULT: NO CELL ACCEPTED".
std::string answer_line(const FinalAnswer& a);

// The answer's cell text of that line, from the lattice name to the
// figures: "CUBIC I (cI) A=10.6035(4) ... F(20)=96.3".
std::string answer_cell_text(const FinalAnswer& a);

// The lattice answer's input from the answer's cell: its listed lines, the
// problem's windows and wavelength, and the zero of a zero answer.
LatticeAnswerInput lattice_input(const FinalAnswer& a, const ProblemResults& r);

}  // namespace korva
