#include "answer/lattice_choice.hpp"

#include <algorithm>
#include <cmath>

#include "answer/sublattices.hpp"

namespace korva {

LatticeSystem system_of_code(int ISYM) {
  switch (ISYM) {
    case 1:
      return LatticeSystem::Cubic;
    case 2:
      return LatticeSystem::Tetragonal;
    case 3:
      return LatticeSystem::Orthorhombic;
    case 4:
      return LatticeSystem::Hexagonal;
    case 5:
      return LatticeSystem::Monoclinic;
    default:
      return LatticeSystem::Triclinic;
  }
}

namespace {

// Guard: a chain of smaller cells ends after this many steps (a cell of
// 1/256 of the volume); a real pattern needs one or two.
constexpr int kMaxSubcellSteps = 4;

// Guard: a lattice translation shorter than this would put identical atoms
// closer together than any crystal has them (the shortest known are some
// 2.3 A); a smaller cell that needs one is an accident of the few lines.
constexpr double kShortestTranslation = 2.0;

double shortest_translation(const Mat3& G) {
  const Mat3 R = congruent(reducing_change(G), G);
  return std::sqrt(std::min({R[0][0], R[1][1], R[2][2]}));
}

// Calculated lines whose positions differ by less than this share of D1,
// under one metric, are the same line.
constexpr double kSameLineShare = 0.1;

struct Context {
  const LatticeSearchInput& in;
  Mat3 G0;  // the search cell's direct metric
  MetricTolerance strict, loose;
  ObservedLines corrected;  // by the search's zero
};

ObservedLines lines_for(const Context& x, const SystemFit& fit) {
  return fit.with_zero ? corrected_lines(x.in.lines, fit.zero) : x.in.lines;
}

LatticeCandidate evaluate(const Context& x, const Mat3& basis, const MetricTolerance& tol,
                          const std::string& relation) {
  LatticeCandidate c;
  c.basis = basis;
  c.relation = relation;
  c.volume_ratio = std::fabs(determinant(basis));
  const BravaisCell b = bravais_lattice(congruent(basis, x.G0), tol);
  c.system = b.system;
  c.centring = b.centring;
  c.T = multiply(b.M, basis);
  const Mat3 start = sin2_form(congruent(c.T, x.G0), x.in.wave);
  c.fit = refine_in_system(x.in.lines, c.system, c.centring, start, x.in.wave, x.in.with_zero,
                           x.in.zero);
  c.figures = lattice_figures(lines_for(x, c.fit), c.fit.S, c.centring);
  c.volume_per_point = c.fit.cell.volume / lattice_points(c.centring);
  return c;
}

bool same_lattice(const Mat3& a, const Mat3& b) {
  const Mat3 r = multiply(a, inverse(b));
  return is_integral(r) && std::fabs(std::fabs(determinant(r)) - 1) < 1e-6;
}

// Smaller volume per lattice point (within 0.1 %), then higher symmetry,
// then fewer unindexed lines, then the higher M.
bool smaller(const LatticeCandidate& a, const LatticeCandidate& b) {
  const double va = a.volume_per_point, vb = b.volume_per_point;
  if (std::fabs(va - vb) > 1e-3 * std::max(va, vb)) return va < vb;
  if (symmetry_rank(a.system) != symmetry_rank(b.system))
    return symmetry_rank(a.system) > symmetry_rank(b.system);
  if (a.figures.unindexed_20 != b.figures.unindexed_20)
    return a.figures.unindexed_20 < b.figures.unindexed_20;
  return a.figures.M > b.figures.M;
}

// The form of cell `b` as the metric of cell `a` makes it (both given by
// their axes in terms of the search cell's).
Mat3 form_through(const LatticeCandidate& a, const Mat3& T_b) {
  const Mat3 M = multiply(T_b, inverse(a.T));  // b's axes in terms of a's
  const Mat3 Mi = inverse(M);
  return multiply(multiply(transpose(Mi), a.fit.S), Mi);
}

}  // namespace

LatticeChoice choose_lattice(const LatticeSearchInput& in) {
  Context x{in, direct_metric(in.S, in.wave), {}, {}, {}};
  x.strict.relative = 3 * in.relative_esd;
  const double top = std::max(in.lines.highest(), 1e-6);
  x.loose.relative = std::max(3 * in.relative_esd, 2 * in.lines.D2 / top);
  x.corrected = in.with_zero ? corrected_lines(in.lines, in.zero) : in.lines;

  LatticeChoice out;
  // The search cell in its own system, and the count it sets.
  LatticeCandidate& found = out.as_found;
  found.system = system_of_code(in.ISYM);
  found.relation = "as_found";
  found.fit = refine_in_system(in.lines, found.system, Centring::P, in.S, in.wave, in.with_zero,
                               in.zero);
  found.figures = lattice_figures(lines_for(x, found.fit), found.fit.S, Centring::P);
  found.volume_per_point = found.fit.cell.volume;
  const int U0 = std::max(found.figures.unindexed_20,
                          lattice_figures(x.corrected, in.S, Centring::P).unindexed_20);
  // Guard: a cell of another lattice and of lower symmetry than the search's
  // is taken only on at least 4 p + 4 lines (p the free parameters of its
  // system), the count an answer needs not to be doubtful; on fewer, a small
  // cell of low symmetry fits the few lines by accident.
  auto acceptable = [&](const LatticeCandidate& c) {
    const std::size_t p = form_basis(c.system).size();
    const bool enough = c.relation == "as_found" || c.relation == "same_lattice" ||
                        symmetry_rank(c.system) >= symmetry_rank(found.system) ||
                        in.lines.size() >= 4 * p + 4;
    return enough && c.fit.ok && c.figures.unindexed_20 <= U0 && indices_span_space(c.figures);
  };

  std::vector<LatticeCandidate> pool;
  std::vector<Mat3> seen;
  pool.push_back(found);
  seen.push_back(identity3());
  if (LatticeCandidate own = evaluate(x, identity3(), x.strict, "same_lattice"); acceptable(own))
    pool.push_back(own);

  // Smaller cells, from the smallest one found at each step.
  Mat3 current = identity3();
  for (int step = 0; step < kMaxSubcellSteps; ++step) {
    const LatticeCandidate* next = nullptr;
    std::size_t next_at = 0;
    for (int n = 2; n <= 4; ++n) {
      for (const Mat3& K : sublattice_bases(n)) {
        // Reciprocal axes K b*: the direct axes K^-T a.
        const Mat3 basis = multiply(transpose(inverse(K)), current);
        if (std::any_of(seen.begin(), seen.end(),
                        [&](const Mat3& s) { return same_lattice(s, basis); }))
          continue;
        seen.push_back(basis);
        if (shortest_translation(congruent(basis, x.G0)) < kShortestTranslation) continue;
        // A smaller cell calculates a part of the lines of the one it comes
        // from: one that already leaves more lines unindexed before any
        // refinement is passed over.
        const Mat3 Bi = inverse(basis);
        const Mat3 S_sub = multiply(multiply(transpose(Bi), in.S), Bi);
        if (lattice_figures(x.corrected, S_sub, Centring::P).unindexed_20 > U0) continue;
        LatticeCandidate c = evaluate(x, basis, x.strict, "subcell");
        if (!acceptable(c)) continue;
        pool.push_back(c);
        if (next == nullptr || smaller(c, pool[next_at])) {
          next_at = pool.size() - 1;
          next = &pool[next_at];
        }
      }
    }
    if (next == nullptr) break;
    current = pool[next_at].basis;
  }

  std::size_t chosen = 0;
  for (std::size_t i = 1; i < pool.size(); ++i)
    if (smaller(pool[i], pool[chosen])) chosen = i;

  // Cells of higher symmetry with the same lines: the pool's, and the
  // supercells of the chosen lattice.
  std::vector<LatticeCandidate> same;
  const double tol = kSameLineShare * in.lines.D1;
  auto same_as_chosen = [&](const LatticeCandidate& c) {
    const LatticeCandidate& ch = pool[chosen];
    return symmetry_rank(c.system) > symmetry_rank(ch.system) && acceptable(c) &&
           same_lines(c.fit.S, c.centring, form_through(c, ch.T), ch.centring,
                      lines_for(x, c.fit).highest(), tol);
  };
  for (std::size_t i = 0; i < pool.size(); ++i)
    if (i != chosen && same_as_chosen(pool[i])) same.push_back(pool[i]);
  const LatticeCandidate& ch = pool[chosen];
  const Mat3 Bc = inverse(ch.basis);
  const Mat3 S_chosen = multiply(multiply(transpose(Bc), in.S), Bc);
  for (int n = 2; n <= 4; ++n) {
    for (const Mat3& K : sublattice_bases(n)) {
      const Mat3 basis = multiply(K, ch.basis);
      // A larger cell calculates the lines of the chosen one and more; only
      // one whose further lines all fall within a window of those is tried.
      const Mat3 Bi = inverse(basis);
      const Mat3 S_super = multiply(multiply(transpose(Bi), in.S), Bi);
      if (!same_lines(S_super, Centring::P, S_chosen, Centring::P, x.corrected.highest(),
                      in.lines.D2))
        continue;
      const BravaisCell b = bravais_lattice(congruent(basis, x.G0), x.loose);
      if (symmetry_rank(b.system) <= symmetry_rank(pool[chosen].system)) continue;
      LatticeCandidate c = evaluate(x, basis, x.loose, "supercell");
      if (same_as_chosen(c)) same.push_back(c);
    }
  }
  LatticeCandidate answer = pool[chosen];
  for (const LatticeCandidate& c : same) {
    const int rc = symmetry_rank(c.system), ra = symmetry_rank(answer.system);
    if (rc > ra || (rc == ra && smaller(c, answer))) answer = c;
  }
  for (std::size_t i = 0; i < pool.size(); ++i)
    if (i != chosen) out.alternatives.push_back(pool[i]);
  for (const LatticeCandidate& c : same) out.alternatives.push_back(c);
  if (answer.T != pool[chosen].T || answer.relation != pool[chosen].relation)
    out.alternatives.push_back(pool[chosen]);
  // One entry per lattice and system, the answer's left out.
  std::vector<LatticeCandidate> kept;
  for (const LatticeCandidate& c : out.alternatives) {
    auto dup = [&](const LatticeCandidate& k) {
      return k.system == c.system && same_lattice(k.basis, c.basis) && k.centring == c.centring;
    };
    if (c.system == answer.system && c.centring == answer.centring &&
        same_lattice(c.basis, answer.basis))
      continue;
    if (std::none_of(kept.begin(), kept.end(), dup)) kept.push_back(c);
  }
  std::sort(kept.begin(), kept.end(), smaller);
  out.alternatives = kept;
  out.answer = answer;
  return out;
}

}  // namespace korva
