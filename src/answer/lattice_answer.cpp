#include "answer/lattice_answer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "answer/conventional_setting.hpp"

namespace korva {

namespace {

double relative_esd(const Cell6& k, const Cell6& e) {
  constexpr double rad = std::numbers::pi / 180.0;
  return std::max({e.a / k.a, e.b / k.b, e.c / k.c, e.alpha * rad, e.beta * rad, e.gamma * rad});
}

bool has_any(const Cell6& e) {
  return e.a > 0 || e.b > 0 || e.c > 0 || e.alpha > 0 || e.beta > 0 || e.gamma > 0;
}

// The answer in the reduction's setting where its lattice is monoclinic or
// triclinic and the reduction agrees.
void take_reduced_setting(const LatticeAnswerInput& in, const LatticeSearchInput& search,
                          LatticeCandidate& c) {
  if (c.system != LatticeSystem::Monoclinic && c.system != LatticeSystem::Triclinic) return;
  const Mat3 G_conv = direct_metric(c.fit.S, in.wave);
  const Mat3 P = multiply(c.basis, inverse(c.T));  // primitive axes in the conventional cell's
  const Mat3 G_prim = congruent(P, G_conv);
  const std::optional<ReducedSetting> r = reduction_setting(G_prim);
  if (!r || r->monoclinic != (c.system == LatticeSystem::Monoclinic)) return;
  const Mat3 T = multiply(r->M, c.basis);
  const Mat3 start = sin2_form(congruent(r->M, G_prim), in.wave);
  SystemFit fit = refine_in_system(search.lines, c.system, r->centring, start, in.wave,
                                   search.with_zero, search.zero);
  if (!fit.ok && c.fit.ok) return;
  c.T = T;
  c.centring = r->centring;
  c.fit = fit;
  c.figures = lattice_figures(fit.with_zero ? corrected_lines(search.lines, fit.zero) : search.lines,
                              fit.S, c.centring);
}

// The same constants to 1e-6 (a basis change that only turns the axes).
bool same_cell(const Cell6& x, const Cell6& y) {
  const double e[] = {x.a - y.a, x.b - y.b, x.c - y.c, x.alpha - y.alpha, x.beta - y.beta,
                      x.gamma - y.gamma};
  for (double d : e)
    if (std::fabs(d) > 1e-6 * std::max(1.0, x.a)) return false;
  return true;
}

LatticeAlternative alternative_of(const LatticeCandidate& c) {
  LatticeAlternative a;
  a.code = c.code();
  a.relation = c.relation;
  a.cell = c.fit.cell;
  a.volume_ratio = c.volume_ratio;
  a.M = c.figures.M;
  a.M_lines = c.figures.M_lines;
  a.unindexed_20 = c.figures.unindexed_20;
  a.F = c.figures.F;
  a.F_lines = c.figures.F_lines;
  a.transformation = c.T;
  return a;
}

}  // namespace

LatticeAnswer lattice_answer(const LatticeAnswerInput& in) {
  LatticeAnswer out;
  if (in.lines.size() == 0 || !(in.cell.volume > 0 || in.cell.a > 0)) return out;
  LatticeSearchInput search;
  search.lines = in.lines;
  search.S = sin2_form(metric_of_cell(in.cell), in.wave);
  search.ISYM = in.ISYM;
  search.wave = in.wave;
  search.relative_esd = has_any(in.esd) ? relative_esd(in.cell, in.esd) : 0.0;
  search.with_zero = in.with_zero;
  search.zero = in.zero;
  const LatticeChoice choice = choose_lattice(search);
  LatticeCandidate c = choice.answer;
  take_reduced_setting(in, search, c);

  out.present = true;
  out.system = c.system;
  out.centring = c.centring;
  out.code = c.code();
  out.words = bravais_words(c.system, c.centring);
  out.ISYM = crystal_system_code(c.system);
  out.transformation = c.T;
  out.S = c.fit.S;
  out.figures = c.figures;
  out.cell = c.fit.cell;
  out.esd = c.fit.esd;
  out.has_esd = c.fit.ok;
  out.with_zero = c.fit.with_zero;
  out.zero = c.fit.zero;
  out.zero_esd = c.fit.zero_esd;
  // One zero everywhere: the zero refinement's own value and e.s.d. (this
  // cell's refinement with the zero agrees with it to some 1e-4 of its
  // e.s.d.), and the figures on the list it corrects.
  if (in.with_zero && in.zero_esd > 0) {
    out.zero = in.zero;
    out.zero_esd = in.zero_esd;
    out.figures = lattice_figures(corrected_lines(in.lines, in.zero), c.fit.S, c.centring);
  }
  // The search's own lattice in its own system keeps the listing's cell (or
  // the cell refined with the zero), in the answer's setting, so that the
  // answer, the listing's cell (or its CONVENTIONAL CELL block) and the
  // zero's refinement agree to the digit; the figures are those of that
  // cell. Its e.s.d.s are the listing's where the setting is the same, else
  // this refinement's.
  const bool own_lattice =
      is_integral(c.basis) && std::fabs(std::fabs(determinant(c.basis)) - 1) < 1e-6;
  if (own_lattice && c.system == system_of_code(in.ISYM) && (has_any(in.esd) || in.with_zero)) {
    const Mat3 G = congruent(c.T, metric_of_cell(in.cell));
    out.cell = cell_of_metric(G);
    const bool same_constants = same_cell(out.cell, in.cell);
    if (same_constants) out.cell = in.cell;
    out.S = sin2_form(G, in.wave);
    out.figures = lattice_figures(in.with_zero ? corrected_lines(in.lines, in.zero) : in.lines,
                                  out.S, c.centring);
    if (same_constants && !in.with_zero) {
      out.esd = in.esd;
      out.esd.volume = c.fit.esd.volume;  // the listing gives none
      out.has_esd = true;
    }
    if (in.with_zero) {
      out.zero = in.zero;
      out.zero_esd = in.zero_esd;
    }
    out.listing_values = true;
  }
  // Lattices that symmetry makes alike (the same cell in another
  // orientation) are given once.
  for (const LatticeCandidate& a : choice.alternatives) {
    const LatticeAlternative x = alternative_of(a);
    auto alike = [&](const LatticeAlternative& y) {
      const double t = 1e-4;
      return y.code == x.code && std::fabs(y.cell.a - x.cell.a) <= t * x.cell.a &&
             std::fabs(y.cell.b - x.cell.b) <= t * x.cell.b &&
             std::fabs(y.cell.c - x.cell.c) <= t * x.cell.c &&
             std::fabs(y.cell.beta - x.cell.beta) <= 1e-2 &&
             std::fabs(y.cell.alpha - x.cell.alpha) <= 1e-2 &&
             std::fabs(y.cell.gamma - x.cell.gamma) <= 1e-2;
    };
    if (std::none_of(out.alternatives.begin(), out.alternatives.end(), alike))
      out.alternatives.push_back(x);
  }
  return out;
}

}  // namespace korva
