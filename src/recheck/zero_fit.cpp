#include "recheck/zero_fit.hpp"

#include <algorithm>

#include "recheck/zero_estimate.hpp"
#include "recheck/zero_lists.hpp"
#include "recheck/zero_refinement.hpp"

namespace korva {

namespace {

// The form of a listed cell written out on h^2, k^2, l^2, hk, hl, kl: below
// triclinic the coefficients hold only the parameters of the symmetry.
SinForm full_form(const RefinedCell& c) {
  const auto d = [](float v) { return static_cast<double>(v); };
  const double a11 = d(c.A11), a22 = d(c.A22), a33 = d(c.A33);
  switch (c.ISYM) {
    case 1:
      return {a11, a11, a11, 0.0, 0.0, 0.0};
    case 2:
      return {a11, a11, a22, 0.0, 0.0, 0.0};
    case 3:
      return {a11, a22, a33, 0.0, 0.0, 0.0};
    case 4:
      // The hexagonal form is A11 (h^2 + hk + k^2) + A33 l^2, so the hk term repeats A11.
      return {a11, a11, a22, a11, 0.0, 0.0};
    case 5:
      return {a11, a22, a33, 0.0, d(c.A13), 0.0};
    default:
      return {a11, a22, a33, d(c.A12), d(c.A13), d(c.A23)};
  }
}

}  // namespace

void fit_zero(const RunState& s, const std::vector<RefinedCell>& cells, RecheckResult& r) {
  if (s.zerofit != 1 || (s.choice != 2 && s.choice != 3)) return;
  std::vector<double> observed = two_theta_list(s);
  for (double& t : observed) t = t + static_cast<double>(s.zero);
  if (s.zero == 0.0f && !r.zero_treatment) {
    // The estimate reads the lines as observed, before the low ones are
    // adjusted by their higher orders.
    r.zero_treatment = true;
    r.estimate = estimate_zero(r.observed.empty() ? observed : r.observed);
  }
  const RefinedCell* cell = nullptr;
  double zero = static_cast<double>(s.zero);
  if (r.run0.doubtful()) {
    if (r.choice.chosen < 0) return;
    const Candidate& c = r.pool[static_cast<std::size_t>(r.choice.chosen)];
    cell = &c.cell;
    if (c.zero != 0.0) zero = c.zero;
  } else {
    for (const RefinedCell& c : cells) {
      if (c.accepted) cell = &c;
    }
    if (cell == nullptr) return;
  }
  std::vector<double> starts = {zero, zero + kZeroStartStep, zero - kZeroStartStep};
  for (const ZeroPeak& p : r.estimate.peaks) {
    if (std::find(starts.begin(), starts.end(), p.Z) == starts.end()) starts.push_back(p.Z);
  }
  const SinForm form = full_form(*cell);
  ZeroFitSettings settings;
  settings.wave = static_cast<double>(s.WAVE);
  settings.D1 = static_cast<double>(s.D1);
  settings.D2 = static_cast<double>(s.D2);
  settings.SSQTL = static_cast<double>(s.SSQTL);
  r.zero_fitted = true;
  r.zero_fit_cell = cell->ISYM;
  r.zero_fit = refine_zero(observed, form, starts, settings);
}

}  // namespace korva
