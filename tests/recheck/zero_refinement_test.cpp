// The zero refined with a cell: the symmetry basis of a form, its direct
// cell, and a known zero recovered in each crystal system.

#include "recheck/zero_refinement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace korva {
namespace {

// Makes line lists from known cells and checks that the refinement gets back the zero and the form
// they were made with. A cell is turned into six sin^2 theta coefficients, these into sorted
// 2-theta values shifted by the zero, and the list goes to refine_zero with a slightly wrong form.
// Expected values thus come from the same numbers that made the input, with no measured data. The
// remaining tests cover the way back from form to cell, the refusals, and the rule for when a zero
// counts.
constexpr double kWave = 1.5405981;
// Degrees per radian: angles in degrees are divided by it before cos, and results of asin are
// multiplied by it.
constexpr double kDeg = 180.0 / std::numbers::pi;

// The sin^2 theta form of a cell (edges in A, angles in degrees).
SinForm form_of_cell(double a, double b, double c, double al, double be, double ga) {
  const double ca = std::cos(al / kDeg), cb = std::cos(be / kDeg), cg = std::cos(ga / kDeg);
  // The metric tensor of the direct cell. Its inverse, taken below by cofactors over the
  // determinant, is the reciprocal metric that gives 1/d^2.
  const double g[3][3] = {{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca},
                          {a * c * cb, b * c * ca, c * c}};
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  const double r00 = (g[1][1] * g[2][2] - g[1][2] * g[2][1]) / det;
  const double r11 = (g[0][0] * g[2][2] - g[0][2] * g[2][0]) / det;
  const double r22 = (g[0][0] * g[1][1] - g[0][1] * g[1][0]) / det;
  const double r01 = -(g[1][0] * g[2][2] - g[1][2] * g[2][0]) / det;
  const double r02 = (g[1][0] * g[2][1] - g[1][1] * g[2][0]) / det;
  const double r12 = -(g[0][0] * g[2][1] - g[0][1] * g[2][0]) / det;
  const double s = kWave * kWave / 4.0;
  // The order is hh, kk, ll, hk, hl, kl, the one pattern() relies on. Mixed terms occur twice in
  // the symmetric product, hence the 2. For a cubic edge of 5.431 the first three are about 0.0201
  // and the others vanish.
  return {s * r00, s * r11, s * r22, 2.0 * s * r01, 2.0 * s * r02, 2.0 * s * r12};
}

// The first `count` distinct lines of the form, in 2-theta, observed with zero Z.
std::vector<double> pattern(const SinForm& f, double Z, int count) {
  std::vector<double> q;
  for (int h = -6; h <= 6; ++h) {
    for (int k = -6; k <= 6; ++k) {
      for (int l = -6; l <= 6; ++l) {
        const double v = f[0] * h * h + f[1] * k * k + f[2] * l * l + f[3] * h * k + f[4] * h * l +
                         f[5] * k * l;
        // The lower bound drops h = k = l = 0; the upper one keeps 2-theta below 90 degrees before
        // the shift.
        if (v > 1e-6 && v < 0.5) q.push_back(v);
      }
    }
  }
  std::sort(q.begin(), q.end());
  std::vector<double> t;
  for (double v : q) {
    // Needs the sorted order. Equivalent indices such as hkl and -h-k-l give the same value, so a
    // line within 0.05 degrees of the last one kept is skipped. Z is in both terms and cancels.
    if (!t.empty() && std::fabs(2.0 * std::asin(std::sqrt(v)) * kDeg + Z - t.back()) < 0.05) continue;
    t.push_back(2.0 * std::asin(std::sqrt(v)) * kDeg + Z);
    if (static_cast<int>(t.size()) == count) break;
  }
  return t;
}

TEST(ZeroRefinement, RecoversAKnownZeroInEachSystem) {
  struct Case {
    const char* what;
    SinForm form;
    int parameters;
    double Z;
  };
  const Case cases[] = {
      {"cubic", form_of_cell(5.431, 5.431, 5.431, 90, 90, 90), 1, 0.12},
      {"tetragonal", form_of_cell(4.594, 4.594, 2.959, 90, 90, 90), 2, -0.08},
      {"hexagonal", form_of_cell(4.759, 4.759, 12.992, 90, 90, 120), 2, 0.14},
      {"orthorhombic", form_of_cell(8.48, 5.398, 6.958, 90, 90, 90), 3, 0.05},
      {"monoclinic", form_of_cell(5.07, 5.857, 5.03, 90, 91.5, 90), 4, -0.15},
      {"triclinic", form_of_cell(5.38, 10.64, 11.01, 97.66, 95.32, 89.18), 6, 0.10},
      {"monoclinic, b unique in another setting", form_of_cell(7.1, 5.2, 9.3, 90, 90, 104.5), 4, 0.2},
  };
  for (const Case& c : cases) {
    // Only the cell's free constants count, not the zero. In the last case the oblique angle is
    // gamma, so the hk term is the nonzero one, and the count must still be 4.
    EXPECT_EQ(static_cast<int>(symmetry_basis(c.form).size()), c.parameters) << c.what;
    const std::vector<double> obs = pattern(c.form, c.Z, 30);
    // The list may end before 30: the cubic case has 21 lines below the limit. Twenty are needed
    // for the U20 check to mean anything.
    ASSERT_GE(obs.size(), 20u) << c.what;
    // Start from the form slightly off, as a run on the shifted list finds it.
    SinForm start = c.form;
    // One common factor keeps equal and vanishing terms as they are, so the symmetry stays; the
    // edges shrink by about 0.025 percent.
    for (double& v : start) v *= 1.0005;
    const double starts[] = {0.0, 0.05, -0.05};
    const ZeroFit fit = refine_zero(obs, start, starts, ZeroFitSettings{});
    ASSERT_TRUE(fit.ok) << c.what << ": " << fit.why;
    EXPECT_NEAR(fit.Z, c.Z, 1e-6) << c.what;
    EXPECT_LT(fit.sigma, 1e-5) << c.what;
    EXPECT_EQ(fit.parameters, c.parameters) << c.what;
    EXPECT_EQ(fit.U20, 0) << c.what;
    EXPECT_EQ(fit.lines_used, static_cast<int>(obs.size())) << c.what;
    for (std::size_t m = 0; m < 6; ++m) {
      // The tolerance is scaled by the first coefficient, since mixed terms can be zero and give
      // no scale of their own.
      EXPECT_NEAR(fit.form[m], c.form[m], 1e-7 * c.form[0]) << c.what << " " << m;
    }
  }
}

TEST(ZeroRefinement, CellOfAForm) {
  const std::array<double, 7> hex = cell_of_form(form_of_cell(4.759, 4.759, 12.992, 90, 90, 120), kWave);
  EXPECT_NEAR(hex[0], 4.759, 1e-9);
  EXPECT_NEAR(hex[2], 12.992, 1e-9);
  EXPECT_NEAR(hex[5], 120.0, 1e-9);
  EXPECT_NEAR(hex[6], 4.759 * 4.759 * 12.992 * std::sqrt(3.0) / 2.0, 1e-6);
  const std::array<double, 7> tri = cell_of_form(form_of_cell(5.38, 10.64, 11.01, 97.66, 95.32, 89.18), kWave);
  EXPECT_NEAR(tri[3], 97.66, 1e-9);
  EXPECT_NEAR(tri[4], 95.32, 1e-9);
  EXPECT_NEAR(tri[5], 89.18, 1e-9);
}

TEST(ZeroRefinement, AbortsWithTooFewLinesOrAZeroOutOfReach) {
  const SinForm cubic = form_of_cell(5.431, 5.431, 5.431, 90, 90, 90);
  const double starts[] = {0.0};
  // Two lines: fewer than parameters + 2.
  const std::vector<double> two = pattern(cubic, 0.1, 2);
  const ZeroFit few = refine_zero(two, cubic, starts, ZeroFitSettings{});
  EXPECT_FALSE(few.ok);
  EXPECT_STREQ(few.why, "too few lines indexed");
  // A zero of 0.7 degrees: beyond what a start may reach.
  const double far[] = {0.7};
  const ZeroFit beyond = refine_zero(pattern(cubic, 0.7, 20), cubic, far, ZeroFitSettings{});
  EXPECT_FALSE(beyond.ok);
  EXPECT_STREQ(beyond.why, "|Z| above 0.5");
}

TEST(ZeroRefinement, TheZeroIsTheAnswerFromPointZeroOneAndTwoSigma) {
  struct Case {
    double Z, sigma;
    bool answer;
  };
  // Both conditions must hold: 0.0198 is 4.95 times its sigma and counts, 0.012 is only 1.5 times,
  // and 0.0099 fails on size although it is 99 times.
  const Case cases[] = {
      {0.0198, 0.0040, true},    // Y2O3's zero stays the answer
      {0.012, 0.008, false},     // under two e.s.d.: noise
      {-0.012, 0.006, true},     // exactly two e.s.d.
      {0.0099, 0.0001, false},   // under .01
      {-0.14, 0.0032, true},
  };
  for (const Case& c : cases) EXPECT_EQ(zero_is_answer(c.Z, c.sigma), c.answer) << c.Z << " " << c.sigma;
}

}  // namespace
}  // namespace korva
