/*
 * Fits one group of peaks on a straight line to a window of net counts, using GSL's nonlinear
 * least squares. fit_group packs the starting values into a parameter vector, and GSL calls
 * residuals and jacobian on it until the fit settles; the result is then unpacked into the same
 * GroupFit. The width and the Lorentzian fraction are fitted through a logarithm and a logistic,
 * so no step can make the width negative or take the fraction outside 0 to 1. group_model
 * evaluates the fitted curve afterwards and has to describe the same model as residuals.
 */
#include "pattern/peak_fit.hpp"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include <cmath>
#include <memory>

namespace korva {

namespace {

constexpr double kLn2 = 0.69314718055994531;
constexpr double kPi = 3.14159265358979324;
constexpr double kDeg = kPi / 180.0;

// Parameters: line0, line1, log fwhm, t (eta = logistic(t)), then position
// and height of each peak.
struct Model {
  // Not owned: it points at the GroupFit being fitted, which must stay in place while GSL calls
  // back.
  const GroupFit* g;
  std::size_t peaks;
};

double logistic(double t) { return 1.0 / (1.0 + std::exp(-t)); }

// One pseudo-Voigt term and its derivatives by x0, fwhm and eta.
struct Term {
  double v, dx0, dw, deta;
};

// Both shapes reach one half at u = 0.5 or -0.5, where 4u^2 = 1, so w is the full width at half
// maximum for every mix. du is the derivative by u; the chain rule turns it into -du / w for the
// position and -du * u / w for the width.
Term term(double x, double x0, double w, double eta) {
  const double u = (x - x0) / w;
  const double L = 1.0 / (1.0 + 4.0 * u * u);
  const double G = std::exp(-4.0 * kLn2 * u * u);
  const double du = eta * (-8.0 * u * L * L) + (1.0 - eta) * (-8.0 * kLn2 * u * G);
  return {eta * L + (1.0 - eta) * G, -du / w, -du * u / w, L - G};
}

// d(alpha2 position) / d(alpha1 position).
double alpha2_slope(double tth, double r) {
  // Differentiates alpha2_position; the factors for half angles and degrees cancel. The floor
  // under the root keeps the slope finite as the partner nears 180 degrees.
  const double th = 0.5 * tth * kDeg;
  const double s2 = r * std::sin(th);
  return r * std::cos(th) / std::sqrt(std::max(1e-12, 1.0 - s2 * s2));
}

// Fills f with (model - counts) / sigma, so the sum of squares is chi-squared; every sigma in the
// window must be nonzero. A partner line beyond 180 degrees is left out, and jacobian and
// group_model leave it out in the same way.
int residuals(const gsl_vector* p, void* data, gsl_vector* f) {
  const Model& m = *static_cast<const Model*>(data);
  const GroupFit& g = *m.g;
  const double l0 = gsl_vector_get(p, 0), l1 = gsl_vector_get(p, 1);
  const double w = std::exp(gsl_vector_get(p, 2)), eta = logistic(gsl_vector_get(p, 3));
  for (std::size_t i = 0; i < g.x.size(); ++i) {
    double v = l0 + l1 * (g.x[i] - g.centre);
    for (std::size_t k = 0; k < m.peaks; ++k) {
      const double x0 = gsl_vector_get(p, 4 + 2 * k), h = gsl_vector_get(p, 5 + 2 * k);
      v += h * term(g.x[i], x0, w, eta).v;
      if (g.alpha2_ratio > 0.0) {
        const double x2 = alpha2_position(x0, g.wave_ratio);
        if (x2 > 0.0) v += h * g.alpha2_ratio * term(g.x[i], x2, w, eta).v;
      }
    }
    gsl_vector_set(f, i, (v - g.y[i]) / g.sigma[i]);
  }
  return GSL_SUCCESS;
}

// Derivatives of residuals, row by point and column by parameter. Any change to the model or the
// parameter order there must be repeated here, or GSL steps in wrong directions. Columns 2 and 3
// are summed over the peaks because they share width and shape; dw * w and eta * (1 - eta) convert
// to the logarithm and to t.
int jacobian(const gsl_vector* p, void* data, gsl_matrix* J) {
  const Model& m = *static_cast<const Model*>(data);
  const GroupFit& g = *m.g;
  const double w = std::exp(gsl_vector_get(p, 2)), eta = logistic(gsl_vector_get(p, 3));
  const double deta_dt = eta * (1.0 - eta);
  for (std::size_t i = 0; i < g.x.size(); ++i) {
    const double s = 1.0 / g.sigma[i];
    gsl_matrix_set(J, i, 0, s);
    gsl_matrix_set(J, i, 1, (g.x[i] - g.centre) * s);
    double dlogw = 0.0, dt = 0.0;
    for (std::size_t k = 0; k < m.peaks; ++k) {
      const double x0 = gsl_vector_get(p, 4 + 2 * k), h = gsl_vector_get(p, 5 + 2 * k);
      Term a = term(g.x[i], x0, w, eta);
      double dx0 = h * a.dx0, dh = a.v;
      dlogw += h * a.dw * w;
      dt += h * a.deta * deta_dt;
      if (g.alpha2_ratio > 0.0) {
        const double x2 = alpha2_position(x0, g.wave_ratio);
        if (x2 > 0.0) {
          const Term b = term(g.x[i], x2, w, eta);
          const double r = g.alpha2_ratio;
          // The partner has no position parameter of its own, so its shift with x0 comes in
          // through the slope.
          dx0 += h * r * b.dx0 * alpha2_slope(x0, g.wave_ratio);
          dh += r * b.v;
          dlogw += h * r * b.dw * w;
          dt += h * r * b.deta * deta_dt;
        }
      }
      gsl_matrix_set(J, i, 4 + 2 * k, dx0 * s);
      gsl_matrix_set(J, i, 5 + 2 * k, dh * s);
    }
    gsl_matrix_set(J, i, 2, dlogw * s);
    gsl_matrix_set(J, i, 3, dt * s);
  }
  return GSL_SUCCESS;
}

struct WorkspaceFree {
  void operator()(gsl_multifit_nlinear_workspace* w) const { gsl_multifit_nlinear_free(w); }
};
struct MatrixFree {
  void operator()(gsl_matrix* m) const { gsl_matrix_free(m); }
};
struct VectorFree {
  void operator()(gsl_vector* v) const { gsl_vector_free(v); }
};

}  // namespace

double pseudo_voigt(double x, double x0, double fwhm, double eta) {
  return term(x, x0, fwhm, eta).v;
}

// At unit height the Lorentzian has area pi / 2 * fwhm and the Gaussian sqrt(pi / ln 2) / 2 *
// fwhm. For h = 100, fwhm = 0.1 and eta = 0.5 the area is about 13.18.
double pseudo_voigt_area(double h, double fwhm, double eta) {
  return h * fwhm * 0.5 * (eta * kPi + (1.0 - eta) * std::sqrt(kPi / kLn2));
}

// From Bragg's law at a fixed d, sin(theta2) = wave_ratio * sin(theta1). With tth = 60 and a ratio
// of 1.0025 the sine goes from 0.5 to 0.50125 and the result is about 60.165. A ratio below 1
// gives a lower angle.
double alpha2_position(double tth, double wave_ratio) {
  const double s = wave_ratio * std::sin(0.5 * tth * kDeg);
  if (!(s < 1.0)) return -1.0;
  return 2.0 * std::asin(s) / kDeg;
}

double group_model(const GroupFit& g, double x) {
  double v = g.line0 + g.line1 * (x - g.centre);
  for (std::size_t k = 0; k < g.position.size(); ++k) {
    v += g.height[k] * pseudo_voigt(x, g.position[k], g.fwhm, g.eta);
    if (g.alpha2_ratio > 0.0) {
      const double x2 = alpha2_position(g.position[k], g.wave_ratio);
      if (x2 > 0.0) v += g.height[k] * g.alpha2_ratio * pseudo_voigt(x, x2, g.fwhm, g.eta);
    }
  }
  return v;
}

void fit_group(GroupFit& g) {
  g.converged = false;
  const std::size_t peaks = g.start_position.size();
  const std::size_t np = 4 + 2 * peaks;
  const std::size_t n = g.x.size();
  // One peak has 6 parameters and so needs at least 7 points; this keeps dof below at 1 or more.
  // On this return the output fields other than converged stay as they were.
  if (peaks == 0 || n <= np) return;
  // Must be set before the fit starts, since both callbacks read it. Taking x from the middle of
  // the window makes line0 the line's height there.
  g.centre = 0.5 * (g.x.front() + g.x.back());
  Model model{&g, peaks};

  gsl_multifit_nlinear_fdf fdf;
  fdf.f = residuals;
  fdf.df = jacobian;
  fdf.fvv = nullptr;
  fdf.n = n;
  fdf.p = np;
  fdf.params = &model;
  gsl_multifit_nlinear_parameters params = gsl_multifit_nlinear_default_parameters();
  std::unique_ptr<gsl_multifit_nlinear_workspace, WorkspaceFree> work(
      gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &params, n, np));
  std::unique_ptr<gsl_vector, VectorFree> p0(gsl_vector_alloc(np));
  gsl_vector_set(p0.get(), 0, 0.0);
  gsl_vector_set(p0.get(), 1, 0.0);
  // start_fwhm must be positive for the logarithm. The zero set next for t starts eta at 0.5.
  gsl_vector_set(p0.get(), 2, std::log(g.start_fwhm));
  gsl_vector_set(p0.get(), 3, 0.0);
  for (std::size_t k = 0; k < peaks; ++k) {
    gsl_vector_set(p0.get(), 4 + 2 * k, g.start_position[k]);
    gsl_vector_set(p0.get(), 5 + 2 * k, g.start_height[k]);
  }
  // Guard: the library's default error handler aborts the program; it is
  // switched off around the fit, which reads the status instead, and
  // restored after it (the search runs once, before any thread starts).
  gsl_error_handler_t* old = gsl_set_error_handler_off();
  int info = 0;
  int status = gsl_multifit_nlinear_init(p0.get(), &fdf, work.get());
  if (status == GSL_SUCCESS)
    status = gsl_multifit_nlinear_driver(60, 1e-8, 1e-8, 1e-8, nullptr, nullptr, &info, work.get());
  gsl_set_error_handler(old);
  // Running out of the 60 iterations is not a failure: the last parameters are used, and the
  // caller has to judge whether they are plausible.
  if (status != GSL_SUCCESS && status != GSL_EMAXITER) return;

  const gsl_vector* p = gsl_multifit_nlinear_position(work.get());
  const gsl_vector* f = gsl_multifit_nlinear_residual(work.get());
  double chi2 = 0.0;
  gsl_blas_ddot(f, f, &chi2);
  const double dof = static_cast<double>(n - np);
  std::unique_ptr<gsl_matrix, MatrixFree> covar(gsl_matrix_alloc(np, np));
  old = gsl_set_error_handler_off();
  // The residuals are already divided by sigma, so the inverse of J^T J is directly the covariance
  // of the parameters.
  gsl_multifit_nlinear_covar(gsl_multifit_nlinear_jac(work.get()), 0.0, covar.get());
  gsl_set_error_handler(old);
  // The standard deviations scaled by the fit's own misfit, never below
  // what counting statistics give.
  const double scale = std::max(1.0, chi2 / dof);

  g.line0 = gsl_vector_get(p, 0);
  g.line1 = gsl_vector_get(p, 1);
  g.fwhm = std::exp(gsl_vector_get(p, 2));
  g.eta = logistic(gsl_vector_get(p, 3));
  g.position.assign(peaks, 0.0);
  g.sigma_position.assign(peaks, 0.0);
  g.height.assign(peaks, 0.0);
  g.sigma_height.assign(peaks, 0.0);
  for (std::size_t k = 0; k < peaks; ++k) {
    g.position[k] = gsl_vector_get(p, 4 + 2 * k);
    g.height[k] = gsl_vector_get(p, 5 + 2 * k);
    // With chi2 = 180 and dof = 60, scale is 3 and the deviation grows by sqrt(3), about 1.73.
    g.sigma_position[k] = std::sqrt(std::max(0.0, scale * gsl_matrix_get(covar.get(), 4 + 2 * k, 4 + 2 * k)));
    g.sigma_height[k] = std::sqrt(std::max(0.0, scale * gsl_matrix_get(covar.get(), 5 + 2 * k, 5 + 2 * k)));
  }
  g.chi2_per_point = chi2 / static_cast<double>(n);
  g.converged = std::isfinite(chi2) && std::isfinite(g.fwhm);
}

}  // namespace korva
