#pragma once
// The answer's lines on the measured 2-theta axis, as the pictures and the
// page draw them: a tick for every reflection of the answer's cell taken as
// primitive over a range, those its centring forbids marked, and each
// observed line with its indices and difference. With a refined zero Z as
// the answer, the cell is the one refined with it: a tick lies at
// 2-theta_calc + Z and a line's difference is 2-theta_obs - 2-theta_calc - Z.
// A recheck's choice from a run on a list corrected by a trial zero is drawn
// with that zero the same way, so that everything lies on the measured axis.

#include <array>
#include <string>
#include <vector>

#include "results/final_answer.hpp"

namespace korva {

struct AnswerTick {
  double two_theta = 0.0;  // degrees, on the measured axis (the zero applied)
  double d = 0.0;          // A, 0 without a wavelength
  std::vector<std::array<int, 3>> hkl;  // every triple at this position
  std::vector<bool> allowed;            // by the centring, per triple
  bool any_allowed() const;
};

struct AnswerLine {
  std::string tag;  // the observed line's tag, blanks trimmed
  double two_theta_obs = 0.0, d_obs = 0.0;
  bool indexed = false;
  std::array<int, 3> hkl{};     // indexed lines
  double two_theta_calc = 0.0;  // indexed lines, on the measured axis
  double delta = 0.0;           // indexed lines: 2-theta_obs - 2-theta_calc - Z
};

struct AnswerPattern {
  // The cell drawn: the answer's, else the best refined one (not an
  // answer), else none (no ticks, no lines).
  const RefinedCell* cell = nullptr;
  FinalAnswer answer;
  int ISYM = 0;             // of the form the ticks come from
  double zero = 0.0;        // Z, degrees: the zero refined with the answer, else the trial
                            // zero of the run it came from, else 0
  char centring = 'P';      // of the answer's lattice
  double wave = 0.0;        // A
  std::vector<AnswerTick> ticks;  // ascending 2-theta
  std::vector<AnswerLine> lines;  // the observed lines in the listing's order
};

// The wavelength of the problem, else the one the listed lines imply; 0
// without either.
double problem_wavelength(const ProblemResults& r, const RefinedCell& c);

// The answer's pattern with ticks inside [lo, hi] on the measured axis.
AnswerPattern answer_pattern(const ProblemResults& r, double lo, double hi);

// The 2-theta range of the observed lines and their calculated positions
// (the zero applied); false without lines.
bool observed_range(const AnswerPattern& p, double& lo, double& hi);

// The quadratic form (sin^2 theta per index product, in the coefficients and
// the order of the symmetry's enumeration) of cell constants at a
// wavelength, in the A11 ... A23 of a RefinedCell.
void form_of_constants(const CellConstants& k, int ISYM, double wave, RefinedCell& out);

}  // namespace korva
