#include "refine/least_squares.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "refine/index_enumeration.hpp"
#include "report/line.hpp"
#include "refine_test_support.hpp"

namespace korva {
namespace {

using testing_refine::Cell;
using testing_refine::Form;
using testing_refine::rad;

constexpr double kWaveD = 1.5405981;

// The form of a cell in the refinement's convention for the symmetry.
Form system_form(int ISYM, const Cell& c) {
  const Form f = testing_refine::form_of_cell(c, kWaveD);
  switch (ISYM) {
    case 1: return {f.A11, 0, 0, 0, 0, 0};
    case 2:
    case 4: return {f.A11, f.A33, 0, 0, 0, 0};
    case 3: return {f.A11, f.A22, f.A33, 0, 0, 0};
    case 5: return {f.A11, f.A22, f.A33, f.A13, 0, 0};
    default: return f;
  }
}

double position(int ISYM, const Form& q, int h, int k, int l) {
  switch (ISYM) {
    case 1: return q.A11 * (h * h + k * k + l * l);
    case 2: return q.A11 * (h * h + k * k) + q.A22 * l * l;
    case 4: return q.A11 * (h * h + h * k + k * k) + q.A22 * l * l;
    default:
      return q.A11 * h * h + q.A22 * k * k + q.A33 * l * l + q.A13 * h * l + q.A12 * h * k +
             q.A23 * k * l;
  }
}

// The distinct positions of a form in ascending order.
std::vector<double> distinct_positions(int ISYM, const Form& q, int count) {
  std::vector<double> p;
  for (int h = -9; h <= 9; ++h)
    for (int k = -9; k <= 9; ++k)
      for (int l = -9; l <= 9; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        p.push_back(position(ISYM, q, h, k, l));
      }
  std::sort(p.begin(), p.end());
  std::vector<double> out;
  for (double v : p)
    if (out.empty() || v - out.back() > 1e-9) out.push_back(v);
  if (static_cast<int>(out.size()) > count) out.resize(static_cast<std::size_t>(count));
  return out;
}

class LeastSquaresRefinement : public ::testing::Test {
 protected:
  RunState s;
  std::ostringstream full, condensed;
  LeastSquaresWork w;
  CellConstants cell;

  void SetUp() override {
    s.io.attach_output(10, &full);
    s.io.attach_output(9, &condensed);
    s.IOUT = 10;
    s.LIN(11) = 6;
    s.LIN(12) = 9;
    s.WAVE = 1.5405981f;
    s.CEM = 25.0f;
    s.VOL = 2000.0f;
    s.D1 = 0.0001f;
    s.D2 = 0.0002f;
    s.SSQTL = 0.15f;
  }

  // Observed lines: the first n distinct positions, line i moved by
  // +offset (i odd) or -offset (i even).
  std::vector<double> observe(int ISYM, const Form& q, int n, double offset = 0.0) {
    const std::vector<double> p = distinct_positions(ISYM, q, n);
    s.N1 = static_cast<int>(p.size());
    for (int i = 1; i <= s.N1; ++i)
      s.T1(i) = static_cast<float>(p[static_cast<std::size_t>(i - 1)] + (i % 2 ? offset : -offset));
    return p;
  }

  void start(int ISYM, const Form& q, double relative_error) {
    s.ISYM = ISYM;
    s.A11 = static_cast<float>(q.A11 * (1.0 + relative_error));
    s.A22 = static_cast<float>(q.A22 * (1.0 - relative_error));
    s.A33 = static_cast<float>(q.A33 * (1.0 + relative_error));
    s.A13 = static_cast<float>(q.A13 * (1.0 - relative_error));
    s.A12 = static_cast<float>(q.A12 * (1.0 + relative_error));
    s.A23 = static_cast<float>(q.A23 * (1.0 - relative_error));
    s.INR = 3;
  }

  static int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
};

TEST_F(LeastSquaresRefinement, ConvergesToTheFormOfEverySystem) {
  struct Case {
    const char* name;
    int ISYM;
    Cell cell;
  };
  const Case cases[] = {
      {"cubic", 1, {5.4309, 5.4309, 5.4309, rad(90), rad(90), rad(90)}},
      {"tetragonal", 2, {4.1234, 4.1234, 2.9876, rad(90), rad(90), rad(90)}},
      {"hexagonal", 4, {4.7589, 4.7589, 12.991, rad(90), rad(90), rad(120)}},
      {"orthorhombic", 3, {8.48, 5.398, 6.958, rad(90), rad(90), rad(90)}},
      {"monoclinic", 5, {7.21, 5.13, 6.32, rad(90), rad(104.5), rad(90)}},
      {"triclinic", 6, {5.1, 6.3, 7.4, rad(81.0), rad(97.0), rad(103.0)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    full.str("");
    const Form q = system_form(c.ISYM, c.cell);
    observe(c.ISYM, q, 30);
    start(c.ISYM, q, 0.0002);
    if (c.ISYM <= 2 || c.ISYM == 4) s.A33 = 0.0123f;  // a leftover the first cycle clears
    refine_form(s, w, cell, 1, 0);
    ASSERT_EQ(w.IOK, 1);
    EXPECT_EQ(s.INR, 0);
    EXPECT_GT(w.NEKV, free_parameter_count(c.ISYM));
    EXPECT_NEAR(s.A11, q.A11, 2e-7);
    EXPECT_NEAR(s.A22, q.A22, 2e-7);
    EXPECT_NEAR(s.A33, q.A33, 2e-7);
    EXPECT_NEAR(s.A13, q.A13, 2e-7);
    EXPECT_NEAR(s.A12, q.A12, 2e-7);
    EXPECT_NEAR(s.A23, q.A23, 2e-7);
    EXPECT_NEAR(cell.A, c.cell.a, 1e-3);
    EXPECT_NEAR(cell.C, c.cell.c, 1e-3);
    EXPECT_NEAR(cell.BE, c.cell.be * 180.0 / testing_refine::kPiD, 1e-2);
    EXPECT_NEAR(cell.GA, c.cell.ga * 180.0 / testing_refine::kPiD, 1e-2);
    EXPECT_EQ(count_of(full.str(), " CYCLE RESULTS"), 1);
    EXPECT_EQ(full.str().rfind("\n\n CYCLE RESULTS\n\n\n", 0), 0u);
    EXPECT_EQ(condensed.str(), "");
    // The listing pass: calculated positions of the refined form.
    ASSERT_GT(w.list.N2, 0);
    for (int i = 1; i <= w.list.N2; ++i) {
      EXPECT_EQ(w.list.T2(i), calculated_position(s.A11, s.A22, s.A33, s.A13, s.A12, s.A23,
                                                  c.ISYM, w.list.IHT(i), w.list.IKT(i),
                                                  w.list.ILT(i)));
    }
  }
}

TEST_F(LeastSquaresRefinement, PrintsOneCoefficientLinePerCycleWhereTheFlagsSay) {
  const Form q = system_form(2, {4.1234, 4.1234, 2.9876, rad(90), rad(90), rad(90)});
  observe(2, q, 20);
  start(2, q, 0.0001);
  refine_form(s, w, cell, 0, 1);
  EXPECT_EQ(full.str(), "");
  const std::string text = condensed.str();
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> all;
  while (std::getline(lines, line)) all.push_back(line);
  ASSERT_EQ(all.size(), 8u);  // 2 empty, header, 2 empty, three cycles
  EXPECT_EQ(all[2], " CYCLE RESULTS");
  for (int i = 5; i < 8; ++i) EXPECT_EQ(all[static_cast<std::size_t>(i)].size(), 60u);
  // The last line is the refined form, six F10.6 fields.
  const Line expected = Line() << F(10, 6, s.A11) << F(10, 6, s.A22) << F(10, 6, 0.0f)
                               << F(10, 6, 0.0f) << F(10, 6, 0.0f) << F(10, 6, 0.0f);
  EXPECT_EQ(all[7], expected.str());
}

TEST_F(LeastSquaresRefinement, CountsTheCalculatedLinesForTheFiguresOfMerit) {
  const Form q = system_form(2, {4.1234, 4.1234, 2.9876, rad(90), rad(90), rad(90)});
  // Even-numbered lines sit 0.00003 below their calculated line, so the
  // calculated line of observed line 20 (30, 32) lies above that line.
  const std::vector<double> p = observe(2, q, 33, 0.00003);
  s.N1 = 32;
  for (std::size_t i = 1; i < p.size(); ++i) ASSERT_GT(p[i] - p[i - 1], 0.0006) << i;
  start(2, q, 0.0);
  refine_form(s, w, cell, 0, 0);
  EXPECT_EQ(w.SQ20, s.T1(20));
  EXPECT_EQ(w.SQ30, s.T1(30));
  EXPECT_EQ(w.SQFI, s.T1(32));
  EXPECT_EQ(w.N20, 19);
  EXPECT_EQ(w.N30, 29);
  EXPECT_EQ(w.NFI, 31);
  EXPECT_EQ(w.NT20, 20);
  EXPECT_EQ(w.NT30, 30);
  EXPECT_EQ(w.list.N2, 32);  // calculated line 33 lies within SSQTM of nothing
  EXPECT_GT(cell.DA, 0.0f);
  EXPECT_GT(cell.DC, 0.0f);
  EXPECT_EQ(cell.DB, cell.DA);

  // Fewer than 20 lines: no 20-line position, the counts still run to SQFI.
  s.N1 = 15;
  start(2, q, 0.0);
  refine_form(s, w, cell, 0, 0);
  EXPECT_EQ(w.SQ20, 0.0f);
  EXPECT_EQ(w.SQ30, 0.0f);
  EXPECT_EQ(w.N20, 0);
  EXPECT_EQ(w.NFI, 15);  // line 15 sits above its calculated line
  EXPECT_EQ(w.NT20, 0);
}

TEST_F(LeastSquaresRefinement, ExactlyAsManyLinesAsParametersIsTooFew) {
  // Three orthorhombic lines 100, 010, 001 for three parameters.
  s.N1 = 3;
  s.T1(1) = 0.02f;
  s.T1(2) = 0.031f;
  s.T1(3) = 0.047f;
  s.ISYM = 3;
  s.A11 = 0.02f;
  s.A22 = 0.031f;
  s.A33 = 0.047f;
  s.INR = 3;
  refine_form(s, w, cell, 0, 0);  // the message ignores the print flags
  const std::string message =
      " NUMBER OF EQ LESS THAN NUMBER OF PARAMETERS \n"
      " MAY INDICATE A HIGHER SYMMETRY \n"
      " TWO ALMOST IDENTICAL PARAMETERS ? \n"
      "\n";
  EXPECT_EQ(full.str(), message);
  EXPECT_EQ(condensed.str(), message);
  EXPECT_EQ(s.INR, 0);
  EXPECT_EQ(w.NEKV, 0);  // not refined
  EXPECT_EQ(s.A11, 0.02f);
  EXPECT_EQ(w.list.N2, 3);  // the listing pass ran
}

TEST_F(LeastSquaresRefinement, RejectsALargeShiftAndASingularSystemSilently) {
  // Cycle on a hand-made list: orthorhombic lines of A = (0.0212, 0.033, 0.051)
  // while the current form has A11 = 0.0200.
  auto load = [&](float a11_observed, bool with_l) {
    IndexedLines& L = w.list;
    L.N2 = 0;
    const int triples[][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0},
                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}};
    for (const auto& t : triples) {
      if (!with_l && t[2] != 0) continue;
      ++L.N2;
      L.IHT(L.N2) = t[0];
      L.IKT(L.N2) = t[1];
      L.ILT(L.N2) = t[2];
      L.IQE(L.N2) = 1;
      L.T2(L.N2) = calculated_position(a11_observed, 0.033f, 0.051f, 0, 0, 0, 3, t[0], t[1], t[2]);
    }
    s.ISYM = 3;
    s.A11 = 0.0200f;
    s.A22 = 0.033f;
    s.A33 = 0.051f;
    s.INR = 3;
  };
  load(0.0212f, true);
  least_squares_cycle(s, w, 1, 1);
  EXPECT_EQ(s.INR, 0);
  EXPECT_EQ(s.A11, 0.0200f);
  EXPECT_EQ(full.str(), "");
  EXPECT_EQ(condensed.str(), "");

  load(0.0209f, true);  // a shift of 0.0009 is taken
  least_squares_cycle(s, w, 1, 1);
  EXPECT_EQ(s.INR, 3);
  EXPECT_NEAR(s.A11, 0.0209f, 1e-7f);
  EXPECT_NE(full.str(), "");

  full.str("");
  load(0.0200f, false);  // no line with l: the A33 column is empty
  least_squares_cycle(s, w, 1, 1);
  EXPECT_EQ(w.ISOLB, 0);
  EXPECT_EQ(s.INR, 0);
  EXPECT_EQ(s.A33, 0.051f);
  EXPECT_EQ(full.str(), "");
}

TEST_F(LeastSquaresRefinement, MultipleIndexedLinesDropOutOfTheFit) {
  // Tetragonal with c = a/2 exactly: 001 falls on 200, 101 on 210, ...: the
  // observed lines they share are multiple indexed and leave the fit.
  const Form q = system_form(2, {4.0, 4.0, 2.0, rad(90), rad(90), rad(90)});
  observe(2, q, 20);
  start(2, q, 0.0);
  ASSERT_EQ(s.A22, 4.0f * s.A11);
  s.INR = 1;
  refine_form(s, w, cell, 0, 0);
  // Observed lines with a single-indexed entry: those whose position has no
  // other (h^2+k^2, l^2) with the same value.
  int single = 0;
  for (int i = 1; i <= s.N1; ++i) {
    int ways = 0;
    for (int m = 0; m <= 40; ++m)
      for (int l = 0; l <= 4; ++l)
        if (m + 4 * l * l == static_cast<int>(std::lround(s.T1(i) / q.A11))) {
          bool sum_of_squares = false;
          for (int h = 0; h * h <= m; ++h)
            for (int k = 0; k <= h; ++k) sum_of_squares = sum_of_squares || h * h + k * k == m;
          ways += sum_of_squares;
        }
    single += ways == 1;
  }
  EXPECT_LT(single, s.N1);
  EXPECT_EQ(w.NEKV, single);
  EXPECT_NEAR(s.A11, q.A11, 2e-7);
  EXPECT_NEAR(s.A22, q.A22, 2e-7);
}

TEST_F(LeastSquaresRefinement, ListingModeRunsOnePassOnly) {
  const Form q = system_form(3, {8.48, 5.398, 6.958, rad(90), rad(90), rad(90)});
  observe(3, q, 20);
  start(3, q, 0.0001);
  s.INR = 0;
  const float a11 = s.A11;
  refine_form(s, w, cell, 1, 1);
  EXPECT_EQ(w.NEKV, 0);
  EXPECT_EQ(s.A11, a11);
  EXPECT_EQ(count_of(full.str(), "\n"), 5);  // the cycle header only
  EXPECT_GT(w.list.N2, 0);
}

TEST_F(LeastSquaresRefinement, TriclinicCellBeyondTheEdgeLimitEndsTheRefinement) {
  const Form q = system_form(6, {5.1, 6.3, 7.4, rad(81.0), rad(97.0), rad(103.0)});
  observe(6, q, 30);
  start(6, q, 0.0001);
  s.CEM = 7.0f;  // c = 7.4
  refine_form(s, w, cell, 0, 0);
  EXPECT_EQ(w.IOK, 0);
  EXPECT_EQ(s.INR, 0);
  EXPECT_GT(w.NEKV, 6);
  // No listing pass: the list still holds observed positions.
  for (int i = 1; i <= w.list.N2; ++i) {
    bool observed = false;
    for (int j = 1; j <= s.N1; ++j) observed = observed || w.list.T2(i) == s.T1(j);
    EXPECT_TRUE(observed) << i;
  }
}

TEST_F(LeastSquaresRefinement, IndexLimitsFollowTheLastLineAndStayFinite) {
  struct Case {
    const char* name;
    int ISYM;
    float A11, A22, A33;
    int IHM, IKM, ILM;
  };
  // SSQTM = 1: h^2 * 0.25 = 1 still fits (h = 2); l is one layer beyond.
  // A non-positive coefficient counts like an axis of length CEM (25 A):
  // 4 * 25^2 / lambda^2 = 1053.2, so 32 indices fit.
  const Case cases[] = {
      {"cubic", 1, 0.25f, 0, 0, 2, 2, 2},
      {"tetragonal", 2, 0.25f, 0.25f, 0, 2, 2, 3},
      {"hexagonal", 4, 0.3f, 0.12f, 0, 1, 1, 3},
      {"orthorhombic", 3, 0.25f, 0.11f, 0.26f, 2, 3, 2},
      {"monoclinic", 5, 0.26f, 0.25f, 0.25f, 1, 2, 3},
      {"triclinic", 6, 1.5f, 0.25f, 0.5f, 0, 2, 2},
      {"zero A11", 1, 0.0f, 0, 0, 32, 32, 32},
      {"negative A33", 3, 0.25f, 0.25f, -0.01f, 2, 2, 33},
      {"negative A22 tetragonal", 2, 0.25f, -0.3f, 0, 2, 2, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.ISYM = c.ISYM;
    s.A11 = c.A11;
    s.A22 = c.A22;
    s.A33 = c.A33;
    index_limits(s, 1.0f);
    EXPECT_EQ(s.IHM, c.IHM);
    EXPECT_EQ(s.IKM, c.IKM);
    EXPECT_EQ(s.ILM, c.ILM);
  }
  // Without a usable CEM the counts stop at 200.
  s.CEM = 0.0f;
  s.WAVE = 0.0f;
  s.ISYM = 3;
  s.A11 = 0.0f;
  s.A22 = 0.0f;
  s.A33 = 0.0f;
  index_limits(s, 1.0f);
  EXPECT_LE(s.IHM, 200);
  EXPECT_LE(s.ILM, 200);
}

// For a skewed monoclinic or triclinic form the limits reach every triple
// with Q <= SSQTM, not only those the diagonal terms alone allow; an
// orthorhombic form keeps the limits of its diagonal terms.
TEST_F(LeastSquaresRefinement, IndexLimitsOfASkewedFormReachEveryLineInRange) {
  struct Case {
    const char* name;
    int ISYM;
    float A11, A22, A33, A12, A13, A23;
    int IHM, IKM, ILM;
  };
  const Case cases[] = {
      // beta* far from 90 degrees: (4, 0, -3) lies at Q = 0.07 although 4^2 A11 > 0.1.
      {"monoclinic, beta 131", 5, 0.01f, 0.02f, 0.01f, 0.0f, 0.015f, 0.0f, 4, 2, 5},
      {"monoclinic, beta 90", 5, 0.01f, 0.02f, 0.01f, 0.0f, 0.0f, 0.0f, 3, 2, 4},
      {"triclinic", 6, 0.01f, 0.012f, 0.011f, 0.014f, 0.01f, -0.004f, 6, 5, 5},
      {"not positive definite: the diagonal limits", 5, 0.01f, 0.02f, 0.01f, 0.0f, 0.03f, 0.0f, 3,
       2, 4},
      {"orthorhombic", 3, 0.01f, 0.02f, 0.01f, 0.0f, 0.0f, 0.0f, 3, 2, 4},
  };
  const float SSQTM = 0.1f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.ISYM = c.ISYM;
    s.A11 = c.A11;
    s.A22 = c.A22;
    s.A33 = c.A33;
    s.A12 = c.A12;
    s.A13 = c.A13;
    s.A23 = c.A23;
    index_limits(s, SSQTM);
    EXPECT_EQ(s.IHM, c.IHM);
    EXPECT_EQ(s.IKM, c.IKM);
    EXPECT_EQ(s.ILM, c.ILM);
    if (c.A13 == 0.03f) continue;  // no lattice: nothing to reach
    for (int h = -12; h <= 12; ++h)
      for (int k = -12; k <= 12; ++k)
        for (int l = 0; l <= 12; ++l) {
          const float q = c.A11 * static_cast<float>(h * h) + c.A22 * static_cast<float>(k * k) +
                          c.A33 * static_cast<float>(l * l) + c.A12 * static_cast<float>(h * k) +
                          c.A13 * static_cast<float>(h * l) + c.A23 * static_cast<float>(k * l);
          if (q > SSQTM) continue;
          EXPECT_LE(std::abs(h), s.IHM) << h << " " << k << " " << l;
          EXPECT_LE(std::abs(k), s.IKM) << h << " " << k << " " << l;
          EXPECT_LT(l, s.ILM) << h << " " << k << " " << l;
        }
  }
  s.A12 = s.A13 = s.A23 = 0.0f;
}

TEST_F(LeastSquaresRefinement, NonPositiveCoefficientFormStillEnds) {
  const Form q = system_form(3, {8.48, 5.398, 6.958, rad(90), rad(90), rad(90)});
  observe(3, q, 20);
  start(3, q, 0.0);
  s.A33 = -0.002f;
  refine_form(s, w, cell, 0, 0);
  EXPECT_EQ(s.INR, 0);
  EXPECT_TRUE(std::isfinite(cell.A));
  EXPECT_TRUE(std::isfinite(cell.C));
}

TEST_F(LeastSquaresRefinement, ListingPassEndsWhenTheListIsFull) {
  // A dense triclinic form and a tolerance that lets every calculated line
  // match: more than 270 distinct calculated lines.
  s.N1 = 2;
  s.T1(1) = 0.5f;
  s.T1(2) = 0.9f;
  s.D1 = 1.0f;
  s.D2 = 1.0f;
  s.ISYM = 6;
  s.A11 = 0.0101f;
  s.A22 = 0.0123f;
  s.A33 = 0.0147f;
  s.A13 = 0.0011f;
  s.A12 = 0.0013f;
  s.A23 = 0.0017f;
  s.INR = 0;
  refine_form(s, w, cell, 0, 0);
  EXPECT_EQ(w.list.N2, 270);
  for (int i = 2; i <= 270; ++i) EXPECT_NE(w.list.T2(i), w.list.T2(i - 1));
}

}  // namespace
}  // namespace korva
