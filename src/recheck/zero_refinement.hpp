#pragma once
// The zero refined with a cell: sin^2 theta_obs = sum_k p_k (h' M_k h)
// + Z sin(2theta_obs)/2 pi/180, linear in the form parameters p_k and the
// zero Z (2theta_obs = 2theta_true + Z, degrees). The basis M_k keeps the
// symmetry the cell's form shows. Five passes index the lines corrected by
// the current zero to their nearest calculated lines and solve, each with a
// narrower window, from several starting zeros; the best end is kept.

#include <array>
#include <span>
#include <vector>

namespace korva {

// A quadratic form in sin^2 theta: A11 h^2 + A22 k^2 + A33 l^2 + A12 hk +
// A13 hl + A23 kl, stored in that order.
using SinForm = std::array<double, 6>;

inline constexpr double kZeroSymmetryTolerance = 2e-4;  // relative to the largest diagonal term
inline constexpr double kZeroLimit = 0.5;               // |Z| beyond this aborts a start
inline constexpr double kZeroStartStep = 0.05;          // starts at the zero and +-0.05 around it
inline constexpr double kZeroAnswer = 0.01;             // |Z| from which the refined cell is the answer
inline constexpr double kZeroAnswerSigmas = 2.0;        // ... when |Z| is also this many e.s.d.

struct ZeroFitSettings {
  double wave = 1.5405981;
  double D1 = 0.0002, D2 = 0.0004, SSQTL = 0.05;
};

// The free parameters of a form: each one's coefficients on h^2, k^2, l^2,
// hk, hl, kl.
std::vector<SinForm> symmetry_basis(const SinForm& form);

struct ZeroFit {
  bool ok = false;
  const char* why = "";       // why no start ended (ok = false)
  double start = 0.0;         // the start the kept end came from
  double Z = 0.0, sigma = 0.0;
  int lines_used = 0;         // in the last pass
  int parameters = 0;         // form parameters (without Z)
  SinForm form{};
  int U20 = 0;                // unindexed among the first 20 corrected lines
  int M20 = 0;                // M(20) on the corrected list, rounded
  double M = 0.0;             // M over all lines (the choice between ends)
  std::array<double, 7> cell{};  // a, b, c, alpha, beta, gamma, volume
};

// Refines from each start in turn; keeps the end with the fewest unindexed
// lines among the first 20, then the highest M over all lines.
ZeroFit refine_zero(std::span<const double> two_theta_obs, const SinForm& form,
                    std::span<const double> starts, const ZeroFitSettings& settings);

// The cell refined with the zero is the answer: |Z| of 0.01 degrees or more
// and at least two e.s.d. (a smaller zero is the noise of the list).
bool zero_is_answer(double Z, double sigma);

// The direct cell of a form: a, b, c (A), alpha, beta, gamma (degrees), volume.
std::array<double, 7> cell_of_form(const SinForm& form, double wave);

}  // namespace korva
