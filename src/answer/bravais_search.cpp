/*
 * Finds conventional cells of a lattice from the metric of a primitive basis. The basis is reduced
 * first, and lattice vectors with small coefficients on it are then combined into cells. For the
 * Bravais lattice, a Search tabulates the vectors' lengths, products and perpendicular partners
 * once; the finders for the crystal systems read these tables, pass each candidate through
 * try_cell for handedness and centring, and let keep hold the best. They are asked from cubic
 * downwards, with the reduced cell as the last resort. matching_cell uses the same reduction to
 * look for a cell of given constants. Found axes are multiplied by the reducing change, so results
 * refer to the caller's basis.
 */
#include "answer/bravais_search.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace korva {

namespace {

using Vec = std::array<double, 3>;

// The scalar product, in A^2, of two vectors given by their coefficients on the axes of G; with u
// = v it is the squared length.
double dot(const Vec& u, const Mat3& G, const Vec& v) {
  double s = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s += u[i] * G[i][j] * v[j];
  return s;
}

}  // namespace

// Guard: each step shortens an axis, so the loop ends; the bound only
// stops a metric of non-finite numbers.
Mat3 reducing_change(const Mat3& G) {
  Mat3 R = identity3();
  for (int pass = 0; pass < 200; ++pass) {
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        if (i == j) continue;
        for (int sign : {1, -1}) {
          Vec t;
          // Adding or taking away another row leaves the determinant at 1, so the rows remain a
          // primitive basis of the same lattice.
          for (int x = 0; x < 3; ++x) t[x] = R[i][x] + sign * R[j][x];
          // The small margin demands a real shortening, so that rounding between equal lengths
          // cannot keep the loop going. With squared lengths 16 and 17 and product 16, a - b has
          // 16 + 17 - 32 = 1 and replaces a.
          if (dot(t, G, t) < dot(R[i], G, R[i]) * (1 - 1e-12)) {
            R[i] = t;
            changed = true;
          }
        }
      }
    }
    if (!changed) break;
  }
  if (determinant(R) < 0) {
    for (double& v : R[2]) v = -v;
  }
  return R;
}

namespace {

constexpr int kReach = 3;  // coefficients of a conventional axis on the reduced basis

struct Search {
  // Held by reference, so the metric must outlive the Search, as the local G in bravais_lattice
  // does.
  const Mat3& G;
  MetricTolerance tol;
  std::vector<Vec> vecs;
  std::vector<double> len;              // lengths, A
  std::vector<std::vector<double>> dp;  // products
  std::vector<std::vector<int>> perp;   // perpendicular partners

  Search(const Mat3& g, const MetricTolerance& t) : G(g), tol(t) {
    for (int a = -kReach; a <= kReach; ++a)
      for (int b = -kReach; b <= kReach; ++b)
        for (int c = -kReach; c <= kReach; ++c) {
          // One of each pair +-v: the first non-zero coefficient positive.
          const int first = a != 0 ? a : b != 0 ? b : c;
          // This also drops the zero vector. Of the 7 x 7 x 7 = 343 triples 171 remain; the
          // finders restore the opposite sign where it matters.
          if (first <= 0) continue;
          vecs.push_back(Vec{double(a), double(b), double(c)});
        }
    const std::size_t n = vecs.size();
    len.resize(n);
    dp.assign(n, std::vector<double>(n));
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i; j < n; ++j) dp[i][j] = dp[j][i] = dot(vecs[i], G, vecs[j]);
    // The lengths must be filled before the perpendicular partners are sought, since allowed()
    // reads them. The floor of 0 keeps the root defined when a product comes out slightly
    // negative.
    for (std::size_t i = 0; i < n; ++i) len[i] = std::sqrt(std::max(dp[i][i], 0.0));
    perp.resize(n);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j)
        if (i != j && std::fabs(dp[i][j]) <= allowed(i, j)) perp[i].push_back(static_cast<int>(j));
  }
  double allowed(std::size_t i, std::size_t j) const {
    // A relative error r in a length L changes L^2 by about 2 r L^2, hence the factor 2. With r =
    // 0.001 and lengths 5 and 10 the limit is 0.1, above the default absolute 0.05.
    return std::max(tol.absolute, 2 * tol.relative * len[i] * len[j]);
  }
  bool equal(std::size_t i, std::size_t j) const {
    return std::fabs(dp[i][i] - dp[j][j]) <= allowed(i, j);
  }
  bool at_120(std::size_t i, std::size_t j) const {
    return std::fabs(dp[i][j] + (dp[i][i] + dp[j][j]) / 4) <= allowed(i, j);
  }
  bool is_perp(std::size_t i, std::size_t j) const { return std::fabs(dp[i][j]) <= allowed(i, j); }
};

struct Found {
  Centring centring;
  Mat3 M;
  double score;  // fewer lattice points first, then shorter axes
};

// Keeps the better of two finds.
void keep(std::optional<Found>& best, Centring c, Mat3 M, double lengths) {
  const double score = lattice_points(c) * 1e6 + lengths;
  if (!best || score < best->score - 1e-9) best = Found{c, M, score};
}

bool one_of(Centring c, std::initializer_list<Centring> set) {
  return std::find(set.begin(), set.end(), c) != set.end();
}

Mat3 rows(const Vec& a, const Vec& b, const Vec& c) { return Mat3{a, b, c}; }

Vec neg(Vec v) {
  for (double& x : v) x = -x;
  return v;
}

// A cell of the search's vectors, right-handed, with its centring when that
// is one of `set`.
std::optional<Centring> try_cell(Mat3& M, std::initializer_list<Centring> set) {
  const double d = determinant(M);
  // The determinant of whole-number axes counts the lattice points of the cell: 0 means axes in
  // one plane, and above 4 there is no named centring. The limits lie halfway between whole
  // numbers to allow for rounding.
  if (std::fabs(d) < 0.5 || std::fabs(d) > 4.5) return std::nullopt;
  if (d < 0) {
    // Turning all three axes round changes the handedness but none of their products. M is changed
    // in place, and the callers keep this changed M.
    for (auto& r : M) r = neg(r);
  }
  const std::optional<Centring> c = centring_of(M);
  if (!c || !one_of(*c, set)) return std::nullopt;
  return c;
}

std::optional<Found> cubic(const Search& s) {
  std::optional<Found> best;
  const std::size_t n = s.vecs.size();
  for (std::size_t i = 0; i < n; ++i)
    for (int j : s.perp[i]) {
      // The three axes are interchangeable in a cubic cell, so i < j < k visits each set of three
      // once.
      if (static_cast<std::size_t>(j) <= i || !s.equal(i, j)) continue;
      for (int k : s.perp[i]) {
        if (k <= j || !s.is_perp(j, k) || !s.equal(i, k) || !s.equal(j, k)) continue;
        Mat3 M = rows(s.vecs[i], s.vecs[j], s.vecs[k]);
        if (auto c = try_cell(M, {Centring::P, Centring::I, Centring::F}))
          keep(best, *c, M, s.len[i] + s.len[j] + s.len[k]);
      }
    }
  return best;
}

std::optional<Found> hexagonal(const Search& s) {
  std::optional<Found> best;
  const std::size_t n = s.vecs.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) {
      if (i == j || !s.equal(i, j)) continue;
      // a and b at 120 degrees: b or -b.
      for (int sb : {1, -1}) {
        const Vec b = sb > 0 ? s.vecs[j] : neg(s.vecs[j]);
        const double ab = sb * s.dp[i][j];
        // At 120 degrees the product is -|a||b|/2, which for equal lengths is -(a^2 + b^2)/4: with
        // a = b = 4 it is -8, and -8 + 32/4 = 0.
        if (std::fabs(ab + (s.dp[i][i] + s.dp[j][j]) / 4) > s.allowed(i, j)) continue;
        for (int k : s.perp[i]) {
          if (!s.is_perp(j, k)) continue;
          // centring_of knows the obverse setting only. A reverse cell has a translation 1/3 2/3
          // 1/3; with a and b turned round it reads 2/3 1/3 1/3 and is accepted.
          for (int flip : {1, -1}) {  // (a, b) and (-a, -b): the two rhombohedral settings
            Mat3 M = rows(flip > 0 ? s.vecs[i] : neg(s.vecs[i]), flip > 0 ? b : neg(b), s.vecs[k]);
            if (auto c = try_cell(M, {Centring::P, Centring::R}))
              keep(best, *c, M, s.len[i] + s.len[j] + s.len[k]);
          }
        }
      }
    }
  return best;
}

std::optional<Found> tetragonal(const Search& s) {
  std::optional<Found> best;
  const std::size_t n = s.vecs.size();
  for (std::size_t i = 0; i < n; ++i)
    for (int j : s.perp[i]) {
      if (static_cast<std::size_t>(j) <= i || !s.equal(i, j)) continue;
      for (int k : s.perp[i]) {
        if (k == j || !s.is_perp(j, k)) continue;
        Mat3 M = rows(s.vecs[i], s.vecs[j], s.vecs[k]);
        // A C-centred cell of this shape is passed over, since the same lattice has a P cell with
        // a and b shorter by the root of 2.
        if (auto c = try_cell(M, {Centring::P, Centring::I}))
          keep(best, *c, M, s.len[i] + s.len[j] + s.len[k]);
      }
    }
  return best;
}

std::optional<Found> orthorhombic(const Search& s) {
  std::optional<Found> best;
  const std::size_t n = s.vecs.size();
  for (std::size_t i = 0; i < n; ++i)
    for (int j : s.perp[i]) {
      if (static_cast<std::size_t>(j) == i) continue;
      for (int k : s.perp[i]) {
        if (k == j || !s.is_perp(j, k)) continue;
        Mat3 M = rows(s.vecs[i], s.vecs[j], s.vecs[k]);
        if (auto c = try_cell(M, {Centring::P, Centring::C, Centring::I, Centring::F})) {
          // Shorter a, then b: the axes in the order of their lengths where
          // the centring leaves the choice.
          keep(best, *c, M, s.len[i] + s.len[j] + s.len[k] + 1e-3 * (s.len[i] + 0.5 * s.len[j]));
        }
      }
    }
  return best;
}

std::optional<Found> monoclinic(const Search& s) {
  std::optional<Found> best;
  const std::size_t n = s.vecs.size();
  for (std::size_t j = 0; j < n; ++j)
    for (int i : s.perp[j])
      for (int k : s.perp[j]) {
        if (i == k) continue;
        for (int sa : {1, -1}) {
          Mat3 M = rows(sa > 0 ? s.vecs[i] : neg(s.vecs[i]), s.vecs[j], s.vecs[k]);
          if (auto c = try_cell(M, {Centring::P, Centring::C})) {
            // Taken from M after try_cell; had that turned all axes round, a.c would still be the
            // same. The loop over sa offers both signs of a, so an obtuse or right beta is within
            // reach.
            const double cosb = dot(M[0], s.G, M[2]) / (s.len[i] * s.len[k]);
            // Shortest a and c, beta not acute, then a shorter than c.
            if (cosb > 1e-9) continue;
            // The weights set the order of the criteria. With the margin of 1e-9 in keep, the last
            // term decides between a and c once they differ by more than 0.001 A.
            keep(best, *c, M,
                 s.len[i] + s.len[k] + 1e-3 * std::fabs(cosb) + 1e-6 * s.len[i]);
          }
        }
      }
  return best;
}

}  // namespace

BravaisCell bravais_lattice(const Mat3& G0, const MetricTolerance& tol) {
  const Mat3 R = reducing_change(G0);
  const Mat3 G = congruent(R, G0);
  const Search s(G, tol);
  BravaisCell out;
  auto done = [&](LatticeSystem sys, const Found& f) {
    out.system = sys;
    out.centring = f.centring;
    out.M = multiply(f.M, R);
    out.G = congruent(out.M, G0);
    return out;
  };
  // The order matters: a cubic lattice would also pass the weaker tests of the systems below, so
  // the first find is the answer. A rhombohedral find waits until the tetragonal search has
  // failed.
  if (auto f = cubic(s)) return done(LatticeSystem::Cubic, *f);
  const std::optional<Found> hex = hexagonal(s);
  if (hex && hex->centring == Centring::P) return done(LatticeSystem::Hexagonal, *hex);
  if (auto f = tetragonal(s)) return done(LatticeSystem::Tetragonal, *f);
  if (hex) return done(LatticeSystem::Rhombohedral, *hex);
  if (auto f = orthorhombic(s)) return done(LatticeSystem::Orthorhombic, *f);
  if (auto f = monoclinic(s)) return done(LatticeSystem::Monoclinic, *f);
  out.system = LatticeSystem::Triclinic;
  out.centring = Centring::P;
  out.M = R;
  out.G = G;
  return out;
}

}  // namespace korva

namespace korva {

std::optional<Mat3> matching_cell(const Mat3& G0, const Cell6& want, double tol) {
  const Mat3 R = reducing_change(G0);
  const Mat3 G = congruent(R, G0);
  const Mat3 W = metric_of_cell(want);
  std::vector<Vec> cand[3];
  // Both signs of each vector are kept here, unlike in Search, because the wanted products have
  // signs of their own.
  for (int a = -kReach; a <= kReach; ++a)
    for (int b = -kReach; b <= kReach; ++b)
      for (int c = -kReach; c <= kReach; ++c) {
        const Vec v{double(a), double(b), double(c)};
        const double l = dot(v, G, v);
        for (int x = 0; x < 3; ++x)
          if (std::fabs(l - W[x][x]) <= tol) cand[x].push_back(v);
      }
  std::optional<Mat3> best;
  double best_dev = 0;
  for (const Vec& u : cand[0])
    for (const Vec& v : cand[1]) {
      if (std::fabs(dot(u, G, v) - W[0][1]) > tol) continue;
      for (const Vec& w : cand[2]) {
        if (std::fabs(dot(u, G, w) - W[0][2]) > tol || std::fabs(dot(v, G, w) - W[1][2]) > tol)
          continue;
        const Mat3 M{u, v, w};
        const double d = determinant(M);
        // A left-handed triple can be dropped rather than turned round: its opposite has the same
        // products and is among the candidates too.
        if (d < 0.5 || d > 4.5 || !centring_of(M)) continue;
        const Mat3 C = congruent(M, G);
        double dev = 0;
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) dev += std::fabs(C[i][j] - W[i][j]);
        if (!best || dev < best_dev) {
          best = M;
          best_dev = dev;
        }
      }
    }
  if (!best) return std::nullopt;
  // The match is found on the reduced basis; this product expresses it on the caller's axes.
  return multiply(*best, R);
}

}  // namespace korva
