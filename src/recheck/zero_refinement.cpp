/*
 * Fits a cell's quadratic form and a constant angle error together by repeated least squares.
 * symmetry_basis reduces the six coefficients to free parameters, and refine_zero then works
 * through the starts independently, each from the same initial parameters. A pass corrects the
 * angles by the current zero, lists the reflections of the current form, pairs each line with its
 * nearest one and solves for new parameters and a change of the zero. A start that survives its
 * passes is indexed once more and compared with the best so far; the kept form is converted to a
 * direct cell.
 */
#include "recheck/zero_refinement.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korva {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
// Wide early windows let lines be indexed while the zero is still off; the last two passes use the
// plain tolerance.
constexpr double kWindow[] = {3.0, 2.0, 1.5, 1.0, 1.0};  // tolerance factor of each pass
constexpr double kCalculatedReach = 1.05;                // calculated lines up to 1.05 x the last
constexpr int kFigureLines = 20;

// Indices of the form's coefficients as matrix positions.
constexpr int kRow[6] = {0, 1, 2, 0, 0, 1};
constexpr int kCol[6] = {0, 1, 2, 1, 2, 2};

// Off-diagonal entries are half the stored coefficient because h' G h counts G_ij and G_ji both:
// an hk coefficient of 0.02 gives 0.01 on each side.
double metric(const SinForm& f, int i, int j) {  // the symmetric matrix of the form
  if (i == j) return f[static_cast<std::size_t>(i)];
  for (int m = 3; m < 6; ++m) {
    if ((kRow[m] == i && kCol[m] == j) || (kRow[m] == j && kCol[m] == i)) {
      return 0.5 * f[static_cast<std::size_t>(m)];
    }
  }
  return 0.0;
}

double value(const SinForm& f, int h, int k, int l) {
  return f[0] * h * h + f[1] * k * k + f[2] * l * l + f[3] * h * k + f[4] * h * l + f[5] * k * l;
}

struct Hkl {
  double q;
  int h, k, l;
};

// Solves the symmetric system N x = b by Gauss-Jordan with pivoting and
// returns the inverse of N in `inverse`; false when N is singular.
bool solve(std::vector<double> N, std::vector<double> b, int n, std::vector<double>& x,
           std::vector<double>& inverse) {
  inverse.assign(static_cast<std::size_t>(n * n), 0.0);
  for (int i = 0; i < n; ++i) inverse[static_cast<std::size_t>(i * n + i)] = 1.0;
  const auto at = [n](std::vector<double>& m, int r, int c) -> double& {
    return m[static_cast<std::size_t>(r * n + c)];
  };
  for (int c = 0; c < n; ++c) {
    int p = c;
    for (int r = c + 1; r < n; ++r) {
      if (std::fabs(at(N, r, c)) > std::fabs(at(N, p, c))) p = r;
    }
    // The negated comparison makes a NaN pivot count as singular too. On this return x is
    // untouched and inverse is only partly reduced, so neither may be used.
    if (!(std::fabs(at(N, p, c)) > 1e-300)) return false;
    for (int k = 0; k < n; ++k) {
      std::swap(at(N, c, k), at(N, p, k));
      std::swap(at(inverse, c, k), at(inverse, p, k));
    }
    std::swap(b[static_cast<std::size_t>(c)], b[static_cast<std::size_t>(p)]);
    const double d = at(N, c, c);
    for (int k = 0; k < n; ++k) {
      at(N, c, k) /= d;
      at(inverse, c, k) /= d;
    }
    b[static_cast<std::size_t>(c)] /= d;
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = at(N, r, c);
      if (f == 0.0) continue;
      for (int k = 0; k < n; ++k) {
        at(N, r, k) -= f * at(N, c, k);
        at(inverse, r, k) -= f * at(inverse, c, k);
      }
      b[static_cast<std::size_t>(r)] -= f * b[static_cast<std::size_t>(c)];
    }
  }
  x = b;
  return true;
}

// The calculated lines of a form up to q_max, sorted.
std::vector<Hkl> calculated_lines(const SinForm& f, double q_max) {
  std::vector<Hkl> lines;
  // |h_i| <= sqrt(q_max (G^-1)_ii) bounds the ellipsoid h' G h <= q_max.
  double G[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) G[i][j] = metric(f, i, j);
  }
  const double det = G[0][0] * (G[1][1] * G[2][2] - G[1][2] * G[2][1]) -
                     G[0][1] * (G[1][0] * G[2][2] - G[1][2] * G[2][0]) +
                     G[0][2] * (G[1][0] * G[2][1] - G[1][1] * G[2][0]);
  // A form without a positive determinant gives no lines; nearest then returns null for every
  // observed line, none is indexed, and refine_zero gives up that start.
  if (!(det > 0.0)) return lines;
  const double inv[3] = {(G[1][1] * G[2][2] - G[1][2] * G[2][1]) / det,
                         (G[0][0] * G[2][2] - G[0][2] * G[2][0]) / det,
                         (G[0][0] * G[1][1] - G[0][1] * G[1][0]) / det};
  int lim[3];
  for (int i = 0; i < 3; ++i) {
    // A positive determinant alone does not make the form positive definite. A negative inv[i]
    // gives NaN here, which the negated test below also turns into an empty list.
    const double m = std::sqrt(q_max * inv[i]);
    // Guard: a form with a vanishing direction would enumerate for ever.
    if (!(m < 60.0)) return {};
    // The extra 1 covers truncation after rounding: sqrt(0.5 / 0.02) should be 5 but could come
    // out just under it and be cut to 4. Surplus indices are removed by the q_max test.
    lim[i] = static_cast<int>(m) + 1;
  }
  for (int h = 0; h <= lim[0]; ++h) {
    for (int k = -lim[1]; k <= lim[1]; ++k) {
      for (int l = -lim[2]; l <= lim[2]; ++l) {
        // The same test drops 0 0 0, which would otherwise stand as a calculated line at q = 0.
        if (h == 0 && (k < 0 || (k == 0 && l <= 0))) continue;  // one of +-hkl
        const double q = value(f, h, k, l);
        if (q <= q_max) lines.push_back({q, h, k, l});
      }
    }
  }
  std::sort(lines.begin(), lines.end(), [](const Hkl& a, const Hkl& b) { return a.q < b.q; });
  return lines;
}

// Needs calc sorted by q, as calculated_lines leaves it. An exact tie goes to the lower line. The
// result points into calc, so it is valid only while that vector is neither changed nor destroyed.
const Hkl* nearest(const std::vector<Hkl>& calc, double q) {
  if (calc.empty()) return nullptr;
  auto it = std::lower_bound(calc.begin(), calc.end(), q, [](const Hkl& a, double v) { return a.q < v; });
  if (it == calc.end()) return &calc.back();
  if (it == calc.begin()) return &*it;
  const auto before = it - 1;
  return (q - before->q) <= (it->q - q) ? &*before : &*it;
}

struct Indexed {
  int used = 0;
  int U20 = 0;
  double M20 = 0.0, M = 0.0;
};

std::vector<double> corrected_sin2(std::span<const double> two_theta, double Z) {
  std::vector<double> s;
  for (double t : two_theta) {
    const double x = std::sin((t - Z) / 2.0 * kDeg);
    s.push_back(x * x);
  }
  return s;
}

// De Wolff's figure over the first n lines: q_n / (2 eps N_calc).
double merit(const std::vector<double>& sq, const std::vector<double>& delta,
             const std::vector<char>& indexed, const std::vector<Hkl>& calc, std::size_t n) {
  n = std::min(n, sq.size());
  if (n == 0) return 0.0;
  double q_last = 0.0, sum = 0.0;
  int count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The highest corrected value is taken, indexed or not, while the mean deviation uses indexed
    // lines only.
    q_last = std::max(q_last, sq[i]);
    if (indexed[i] != 0) {
      sum += std::fabs(delta[i]);
      count = count + 1;
    }
  }
  int distinct = 0;
  double last = -1.0;
  for (const Hkl& c : calc) {
    if (c.q > q_last) break;
    // Reflections with the same q, such as 100 and 010 on a square base, count once; the relative
    // margin absorbs rounding between them.
    if (c.q - last > 1e-9 * c.q) distinct = distinct + 1;
    last = c.q;
  }
  if (count == 0 || distinct == 0) return 0.0;
  const double eps = sum / count;
  // With q_last = 0.2, a mean deviation of 0.0001 and 25 distinct lines the figure is 0.2 / 0.005
  // = 40. An exact fit has no finite figure and gets 999.
  return eps > 0.0 ? q_last / (2.0 * eps * distinct) : 999.0;
}

}  // namespace

// Both limits must hold: Z = -0.02 with sigma 0.005 passes, while Z = 0.03 with sigma 0.02 fails
// because it is below 0.04.
bool zero_is_answer(double Z, double sigma) {
  return std::fabs(Z) >= kZeroAnswer && std::fabs(Z) >= kZeroAnswerSigmas * sigma;
}

// Terms that agree within the tolerance share one parameter, so the fit cannot pull them apart. A
// form {a, a, c, a, 0, 0} gives two basis forms, {1, 1, 0, 1, 0, 0} and {0, 0, 1, 0, 0, 0}. The
// diagonal parameters must be settled first, because the cross terms look them up.
std::vector<SinForm> symmetry_basis(const SinForm& form) {
  const double largest = std::max({form[0], form[1], form[2]});
  const double tol = kZeroSymmetryTolerance * std::fabs(largest);
  std::vector<SinForm> basis;
  int diagonal_param[3] = {-1, -1, -1};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < i; ++j) {
      if (std::fabs(form[static_cast<std::size_t>(i)] - form[static_cast<std::size_t>(j)]) <= tol) {
        diagonal_param[i] = diagonal_param[j];
        break;
      }
    }
    if (diagonal_param[i] < 0) {
      diagonal_param[i] = static_cast<int>(basis.size());
      basis.push_back(SinForm{});
    }
    basis[static_cast<std::size_t>(diagonal_param[i])][static_cast<std::size_t>(i)] = 1.0;
  }
  std::vector<std::pair<double, int>> free_terms;  // value of G_ij, its parameter
  for (int m = 3; m < 6; ++m) {
    const int i = kRow[m], j = kCol[m];
    const double g = 0.5 * form[static_cast<std::size_t>(m)];
    // A dropped term is in no basis form, so it stays exactly zero through the whole refinement.
    if (std::fabs(g) <= tol) continue;  // stays zero
    const bool shared = diagonal_param[i] == diagonal_param[j];
    const double half = 0.5 * form[static_cast<std::size_t>(i)];
    if (shared && (std::fabs(g - half) <= tol || std::fabs(g + half) <= tol)) {
      // The term follows the shared diagonal parameter (hexagonal axes).
      basis[static_cast<std::size_t>(diagonal_param[i])][static_cast<std::size_t>(m)] = g > 0.0 ? 1.0 : -1.0;
      continue;
    }
    int param = -1;
    for (const auto& [v, p] : free_terms) {
      // Signs count in this comparison: terms of equal size but opposite sign get separate
      // parameters.
      if (std::fabs(v - g) <= tol) param = p;
    }
    if (param < 0) {
      param = static_cast<int>(basis.size());
      basis.push_back(SinForm{});
      free_terms.emplace_back(g, param);
    }
    basis[static_cast<std::size_t>(param)][static_cast<std::size_t>(m)] = 1.0;
  }
  return basis;
}

std::array<double, 7> cell_of_form(const SinForm& form, double wave) {
  // The reciprocal metric is the form times 4/lambda^2; its inverse is the
  // direct metric.
  double R[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) R[i][j] = metric(form, i, j) * 4.0 / (wave * wave);
  }
  const double det = R[0][0] * (R[1][1] * R[2][2] - R[1][2] * R[2][1]) -
                     R[0][1] * (R[1][0] * R[2][2] - R[1][2] * R[2][0]) +
                     R[0][2] * (R[1][0] * R[2][1] - R[1][1] * R[2][0]);
  std::array<double, 7> c{};
  // The caller gets seven zeros when the form has no real cell.
  if (!(det > 0.0)) return c;
  double g[3][3];
  g[0][0] = (R[1][1] * R[2][2] - R[1][2] * R[2][1]) / det;
  g[1][1] = (R[0][0] * R[2][2] - R[0][2] * R[2][0]) / det;
  g[2][2] = (R[0][0] * R[1][1] - R[0][1] * R[1][0]) / det;
  g[0][1] = -(R[1][0] * R[2][2] - R[1][2] * R[2][0]) / det;
  g[0][2] = (R[1][0] * R[2][1] - R[1][1] * R[2][0]) / det;
  g[1][2] = -(R[0][0] * R[2][1] - R[0][1] * R[2][0]) / det;
  const double a = std::sqrt(g[0][0]), b = std::sqrt(g[1][1]), cc = std::sqrt(g[2][2]);
  // The determinant of the reciprocal metric is 1/V^2, hence the last entry. A cubic form with R =
  // 0.04 on the diagonal gives edges of 5, angles of 90 and a volume of 1 / sqrt(0.000064) = 125.
  c = {a, b, cc, std::acos(g[1][2] / (b * cc)) / kDeg, std::acos(g[0][2] / (a * cc)) / kDeg,
       std::acos(g[0][1] / (a * b)) / kDeg, 1.0 / std::sqrt(det)};
  return c;
}

ZeroFit refine_zero(std::span<const double> two_theta_obs, const SinForm& form,
                    std::span<const double> starts, const ZeroFitSettings& settings) {
  const std::vector<SinForm> basis = symmetry_basis(form);
  const int np = static_cast<int>(basis.size());
  const int n = np + 1;  // and Z
  std::vector<double> p0;
  for (const SinForm& b : basis) {
    // The first nonzero entry of a basis form is always +1 (a -1 occurs only on a cross term that
    // follows a diagonal), so the form's own coefficient there is the starting parameter.
    std::size_t m = 0;
    while (b[m] == 0.0) m = m + 1;
    p0.push_back(form[m]);  // the coefficient of its first term
  }
  const auto form_of = [&](const std::vector<double>& p) {
    SinForm f{};
    for (int k = 0; k < np; ++k) {
      for (std::size_t m = 0; m < 6; ++m) f[m] += p[static_cast<std::size_t>(k)] * basis[static_cast<std::size_t>(k)][m];
    }
    return f;
  };
  // Indexes the corrected list on a form; fills the nearest line of each.
  const auto index_lines = [&](const SinForm& f, double Z, double factor, std::vector<const Hkl*>& hkl,
                               std::vector<double>& sq, std::vector<double>& delta,
                               std::vector<char>& used, std::vector<Hkl>& calc) {
    sq = corrected_sin2(two_theta_obs, Z);
    // The reach past the highest observed line lets that line find a neighbour above it as well as
    // below.
    const double q_max = kCalculatedReach * *std::max_element(sq.begin(), sq.end());
    calc = calculated_lines(f, q_max);
    hkl.assign(sq.size(), nullptr);
    delta.assign(sq.size(), 0.0);
    used.assign(sq.size(), 0);
    int count = 0;
    for (std::size_t i = 0; i < sq.size(); ++i) {
      const Hkl* c = nearest(calc, sq[i]);
      if (c == nullptr) continue;
      // With the default settings a line at 0.03 is allowed 0.0002 x 3 = 0.0006 in the first pass,
      // and a line at 0.10 is allowed 0.0004 in the last.
      const double tol = (sq[i] < settings.SSQTL ? settings.D1 : settings.D2) * factor;
      delta[i] = sq[i] - c->q;
      if (std::fabs(delta[i]) <= tol) {
        hkl[i] = c;
        used[i] = 1;
        count = count + 1;
      }
    }
    return count;
  };

  ZeroFit best;
  best.why = "no start";
  bool any = false;
  for (double start : starts) {
    std::vector<double> p = p0;
    double Z = start;
    std::vector<double> inverse;
    double sigma2 = 0.0;
    int used_lines = 0;
    const char* why = "";
    for (double factor : kWindow) {
      std::vector<const Hkl*> hkl;
      std::vector<double> sq, delta;
      std::vector<char> used;
      std::vector<Hkl> calc;
      used_lines = index_lines(form_of(p), Z, factor, hkl, sq, delta, used, calc);
      // Two lines more than unknowns are required, so the variance below has at least two degrees
      // of freedom. Two form parameters and Z need five lines.
      if (used_lines < n + 2) {
        why = "too few lines indexed";
        break;
      }
      // Guard: each pass solves for the change of Z about the list corrected
      // by the current Z (sin^2 theta of 2theta_obs - Z, slope sin(2theta)/2),
      // so that the model's error of the order of Z^2 vanishes as the passes
      // converge; the first pass from Z = 0 is the model on the list as observed.
      std::vector<double> y = sq, weight_z;
      // This is the change of sin^2 theta per degree of zero: at a corrected angle of 30 degrees
      // it is 0.25 x 0.01745 = 0.00436, so an error of 0.02 degrees moves the line by about
      // 0.00009.
      for (double t : two_theta_obs) weight_z.push_back(std::sin((t - Z) * kDeg) / 2.0 * kDeg);
      std::vector<double> N(static_cast<std::size_t>(n * n), 0.0), b(static_cast<std::size_t>(n), 0.0);
      std::vector<std::vector<double>> rows;
      for (std::size_t i = 0; i < sq.size(); ++i) {
        if (used[i] == 0) continue;
        std::vector<double> x(static_cast<std::size_t>(n));
        for (int k = 0; k < np; ++k) {
          x[static_cast<std::size_t>(k)] = value(basis[static_cast<std::size_t>(k)], hkl[i]->h, hkl[i]->k, hkl[i]->l);
        }
        x[static_cast<std::size_t>(np)] = weight_z[i];
        for (int r = 0; r < n; ++r) {
          b[static_cast<std::size_t>(r)] += x[static_cast<std::size_t>(r)] * y[i];
          for (int c = 0; c < n; ++c) N[static_cast<std::size_t>(r * n + c)] += x[static_cast<std::size_t>(r)] * x[static_cast<std::size_t>(c)];
        }
        rows.push_back(std::move(x));
        // The observed value rides behind the n coefficients, where the residual loop reads it
        // with back().
        rows.back().push_back(y[i]);
      }
      std::vector<double> sol;
      if (!solve(N, b, n, sol, inverse)) {
        why = "singular normal equations";
        break;
      }
      p.assign(sol.begin(), sol.begin() + np);
      // The form parameters are solved afresh in each pass, but the last unknown is only a
      // correction, so it is added to Z.
      Z = Z + sol[static_cast<std::size_t>(np)];
      if (!(std::fabs(Z) <= kZeroLimit)) {
        why = "|Z| above 0.5";
        break;
      }
      double ss = 0.0;
      for (const std::vector<double>& r : rows) {
        double fit = 0.0;
        for (int k = 0; k < n; ++k) fit += r[static_cast<std::size_t>(k)] * sol[static_cast<std::size_t>(k)];
        ss += (r.back() - fit) * (r.back() - fit);
      }
      sigma2 = rows.size() > static_cast<std::size_t>(n) ? ss / static_cast<double>(rows.size() - static_cast<std::size_t>(n)) : 0.0;
    }
    if (*why != '\0') {
      // Once a start has succeeded, later failures leave no trace; until then the latest reason
      // overwrites earlier ones.
      if (!any) best.why = why;
      continue;
    }
    // The end judged with the final window.
    std::vector<const Hkl*> hkl;
    std::vector<double> sq, delta;
    std::vector<char> used;
    std::vector<Hkl> calc;
    const SinForm f = form_of(p);
    // The last solve moved both the form and Z after its lines were indexed, so the figures need a
    // fresh indexing. lines_used still reports the count that went into that solve.
    index_lines(f, Z, 1.0, hkl, sq, delta, used, calc);
    int U20 = 0;
    for (std::size_t i = 0; i < sq.size() && i < kFigureLines; ++i) U20 += used[i] == 0 ? 1 : 0;
    const double M = merit(sq, delta, used, calc, sq.size());
    const double M20 = merit(sq, delta, used, calc, kFigureLines);
    // On equal U20 a later start must have a strictly higher M, so ties keep the earlier start.
    if (any && (U20 > best.U20 || (U20 == best.U20 && !(M > best.M)))) continue;
    any = true;
    best.ok = true;
    best.why = "";
    best.start = start;
    best.Z = Z;
    // The last diagonal element of the inverse belongs to Z; times the residual variance of the
    // final pass it gives the variance of the zero.
    best.sigma = std::sqrt(std::max(0.0, sigma2 * inverse[static_cast<std::size_t>(np * n + np)]));
    best.lines_used = used_lines;
    best.parameters = np;
    best.form = f;
    best.U20 = U20;
    best.M = M;
    best.M20 = static_cast<int>(std::min(M20, 999.0) + 0.5);
    best.cell = cell_of_form(f, settings.wave);
  }
  return best;
}

}  // namespace korva
