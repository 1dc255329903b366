/*
 * Refines the free parameters of a system's form against observed lines. The start form is
 * projected onto the system's basis; each cycle then calculates the lines, assigns the unambiguous
 * observed ones and solves for the parameters afresh. The final form gives the cell constants, and
 * the covariance of the last successful solve gives their e.s.d.s. Parameters, design rows and
 * covariance all share the order of form_basis, with the zero, if refined, as an extra last entry.
 */
#include "answer/system_refinement.hpp"

#include <cmath>
#include <numbers>

#include "answer/line_positions.hpp"
#include "answer/linear_least_squares.hpp"

namespace korva {

namespace {

using Basis = std::vector<FormBasisTerm>;

std::array<double, 6> monomials(const std::array<int, 3>& h) {
  const double a = h[0], b = h[1], c = h[2];
  return {a * a, b * b, c * c, a * b, a * c, b * c};
}

// Gives the factor of each free parameter in sin^2 theta of h: on the hexagonal basis 110 gives
// {3, 0}.
std::vector<double> design_row(const Basis& basis, const std::array<int, 3>& h) {
  const std::array<double, 6> m = monomials(h);
  std::vector<double> row;
  for (const FormBasisTerm& t : basis) {
    double v = 0;
    for (int i = 0; i < 6; ++i) v += t[i] * m[i];
    row.push_back(v);
  }
  return row;
}

Mat3 form_of(const Basis& basis, const std::vector<double>& p) {
  Form6 f{};
  for (std::size_t k = 0; k < basis.size(); ++k)
    for (int i = 0; i < 6; ++i) f[i] += basis[k][i] * p[k];
  return form_matrix(f);
}

// Least-squares projection of the coefficients onto the basis.
std::vector<double> project(const Basis& basis, const Mat3& S) {
  const Form6 f = form_coefficients(S);
  std::vector<std::vector<double>> rows;
  std::vector<double> y;
  for (int i = 0; i < 6; ++i) {
    std::vector<double> r;
    for (const FormBasisTerm& t : basis) r.push_back(t[i]);
    rows.push_back(r);
    y.push_back(f[i]);
  }
  // Six equations in at most six unknowns: solved exactly for triclinic
  // (the solver wants one spare row), so a dummy zero row is added.
  rows.push_back(std::vector<double>(basis.size(), 0.0));
  // The zero row adds nothing to the normal equations, so the solution is unchanged.
  y.push_back(0.0);
  const LinearFit fit = solve_least_squares(rows, y);
  return fit.ok ? fit.x : std::vector<double>(basis.size(), 0.0);
}

std::array<double, 7> constants(const Mat3& S, double wave) {
  const Cell6 c = cell_of_metric(direct_metric(S, wave));
  return {c.a, c.b, c.c, c.alpha, c.beta, c.gamma, c.volume};
}

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int kCycles = 12;

}  // namespace

// Works through the basis, so coefficients tied by the system are averaged: tetragonal h^2 and k^2
// terms of 0.010 and 0.012 both become 0.011.
Mat3 constrained_form(const Mat3& S, LatticeSystem system) {
  const Basis& basis = form_basis(system);
  return form_of(basis, project(basis, S));
}

SystemFit refine_in_system(const ObservedLines& obs, LatticeSystem system, Centring c,
                           const Mat3& start, double wave, bool with_zero, double zero_start) {
  const Basis& basis = form_basis(system);
  SystemFit out;
  out.with_zero = with_zero;
  out.parameters = static_cast<int>(basis.size());
  std::vector<double> p = project(basis, start);
  double z = with_zero ? zero_start : 0.0;
  out.S = form_of(basis, p);
  out.zero = z;
  std::vector<std::array<int, 3>> last;
  LinearFit fit;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    const ObservedLines corr = with_zero ? corrected_lines(obs, z) : obs;
    const Mat3 S = form_of(basis, p);
    // The range runs past the last line so that a calculated neighbour just above it still counts
    // in the overlap test.
    const std::vector<LinePosition> pos = line_positions(S, c, corr.highest() + 2 * obs.D2);
    if (pos.empty()) break;
    std::vector<std::vector<double>> rows;
    std::vector<double> y;
    std::vector<std::array<int, 3>> used;
    for (std::size_t j = 0; j < corr.size(); ++j) {
      const std::size_t k = nearest_position(pos, corr.sin2[j]);
      const double w = corr.window(j);
      if (std::fabs(corr.sin2[j] - pos[k].sin2) > w) continue;
      // A line with another calculated line inside its window is left out.
      if ((k > 0 && std::fabs(corr.sin2[j] - pos[k - 1].sin2) <= w) ||
          (k + 1 < pos.size() && std::fabs(corr.sin2[j] - pos[k + 1].sin2) <= w)) {
        continue;
      }
      std::vector<double> row = design_row(basis, pos[k].hkl.front());
      bool one = true;
      // Triples sharing a position must also share a row, or the line could not be given to one of
      // them. Cubic 300 and 221 both give {9} and stay; in a tetragonal cell they give {9, 0} and
      // {8, 1}, so a chance overlap is dropped. The entries are whole numbers, so exact comparison
      // works.
      for (const auto& h : pos[k].hkl) one = one && design_row(basis, h) == row;
      if (!one) continue;
      // The derivative of sin^2 theta by 2-theta is sin(2 theta) / 2; the last factor makes the
      // zero come out in degrees.
      if (with_zero) row.push_back(std::sin(obs.two_theta[j] * kDegree) / 2 * kDegree);
      rows.push_back(row);
      // The zero is solved for in full, not as a step on the previous one, so the uncorrected
      // value goes in although the indexing used the corrected one.
      y.push_back(with_zero ? obs.sin2[j] : corr.sin2[j]);
      used.push_back(pos[k].hkl.front());
    }
    LinearFit next = solve_least_squares(rows, y);
    // A failed solve keeps the parameters and covariance of the last good cycle, if there was one.
    if (!next.ok) break;
    fit = next;
    p.assign(next.x.begin(), next.x.begin() + static_cast<long>(basis.size()));
    if (with_zero) z = next.x.back();
    out.lines_used = static_cast<int>(rows.size());
    // Tested after the new parameters are stored, so the confirming solve is the one reported.
    if (used == last) break;
    last = used;
  }
  out.S = form_of(basis, p);
  out.zero = z;
  const std::array<double, 7> k0 = constants(out.S, wave);
  out.cell = Cell6{k0[0], k0[1], k0[2], k0[3], k0[4], k0[5], k0[6]};
  // Without a single good solve the projected start form and its cell are still returned.
  if (!fit.ok) return out;
  out.ok = true;
  if (with_zero) out.zero_esd = std::sqrt(std::max(fit.cov.back().back(), 0.0));
  // E.s.d.s of the constants by the Jacobian of the constants on the free
  // parameters (central differences).
  const std::size_t np = basis.size();
  std::vector<std::array<double, 7>> J(np);
  for (std::size_t i = 0; i < np; ++i) {
    // The step is relative, 1e-8 for a parameter of 0.01, with a floor that keeps it above zero
    // when the parameter vanishes.
    const double h = std::max(std::fabs(p[i]), 1e-12) * 1e-6;
    std::vector<double> up = p, down = p;
    up[i] += h;
    down[i] -= h;
    const std::array<double, 7> a = constants(form_of(basis, up), wave);
    const std::array<double, 7> b = constants(form_of(basis, down), wave);
    for (int q = 0; q < 7; ++q) J[i][q] = (a[q] - b[q]) / (2 * h);
  }
  // Propagates J^T C J over the form's parameters only; with a zero refined, its correlation is
  // already contained in this block of the covariance.
  std::array<double, 7> var{};
  for (int q = 0; q < 7; ++q)
    for (std::size_t i = 0; i < np; ++i)
      for (std::size_t j = 0; j < np; ++j) var[q] += J[i][q] * fit.cov[i][j] * J[j][q];
  // Differences leave rounding noise on constants the system fixes; for a 90 degree angle anything
  // below 9e-8 is reported as 0.
  auto sd = [&](int q) {
    const double v = std::sqrt(std::max(var[q], 0.0));
    return v < 1e-9 * std::max(1.0, std::fabs(k0[q])) ? 0.0 : v;
  };
  out.esd = Cell6{sd(0), sd(1), sd(2), sd(3), sd(4), sd(5), sd(6)};
  return out;
}

}  // namespace korva
