#include "refine/refinement_driver.hpp"
#include "refine/refinement_log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "state/float_math.hpp"

namespace korva {
namespace {

// Synthetic patterns (2-theta in degrees, lambda 1.5405981) of known cells.
// Tetragonal P, a = 11.671426, c = 4.576372.
const std::vector<float> kTetragonal = {
    10.706f, 15.176f, 20.838f, 21.518f, 22.202f, 24.099f, 25.875f, 27.546f, 29.109f, 30.129f,
    30.608f, 31.586f, 32.515f, 34.338f, 38.540f, 39.353f, 42.405f, 43.480f, 43.822f, 44.205f,
    45.283f, 46.315f, 48.364f, 48.700f, 49.348f, 49.675f, 50.655f, 51.297f, 51.613f, 51.947f};
// Orthorhombic P, a = 7.452194, b = 5.96996, c = 4.947319.
const std::vector<float> kOrthorhombic = {
    17.915f, 19.025f, 21.532f, 23.337f, 23.862f, 26.265f, 28.212f, 29.916f, 30.000f,
    32.279f, 33.619f, 35.084f, 36.275f, 37.158f, 38.304f, 38.619f, 39.264f, 39.411f,
    40.609f, 41.295f, 42.867f, 43.452f, 43.899f, 46.581f, 47.238f, 47.708f, 49.344f};
// Monoclinic P, a = 8.054343, b = 4.962516, c = 7.610347, beta = 110.821443.
const std::vector<float> kMonoclinic = {
    11.731f, 21.429f, 21.783f, 22.600f, 23.539f, 25.014f, 27.682f, 28.832f, 29.714f, 29.754f, 30.914f,
    31.390f, 33.149f, 35.599f, 35.672f, 35.752f, 36.165f, 36.343f, 38.081f, 38.163f, 39.915f, 40.182f};
// Cubic P, a = 9.094623.
const std::vector<float> kCubic = {
    9.711f,  13.773f, 16.878f, 19.499f, 21.842f, 23.945f, 27.724f, 29.445f, 31.061f, 32.634f, 34.112f,
    35.551f, 36.965f, 39.613f, 40.874f, 42.128f, 43.339f, 44.522f, 46.794f, 49.035f, 50.110f, 51.173f,
    52.233f, 54.271f, 55.264f, 57.255f, 58.220f, 59.191f, 60.154f, 61.089f, 62.939f};
// Triclinic P, a = 5.686342, b = 7.645384, c = 11.680463, 105.31, 99.19, 101.03 (V = 468.7).
const std::vector<float> kTriclinic = {
    12.380f, 12.533f, 16.277f, 16.724f, 17.096f, 17.887f, 19.694f, 19.741f, 20.242f, 21.575f, 22.829f,
    23.302f, 23.679f, 24.274f, 25.241f, 25.456f, 26.637f, 27.468f, 28.751f, 30.208f, 30.606f, 31.108f,
    31.292f, 32.055f, 32.179f, 32.333f, 32.576f, 32.899f, 33.010f, 33.161f, 33.315f};

// Quadratic-form coefficients (sin^2 theta units) of those cells.
constexpr float kTetA = 0.0043558296f;  // lambda^2 / (4 a^2)
constexpr float kTetC = 0.0283319251f;  // lambda^2 / (4 c^2)

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream is(text);
  std::string line;
  while (std::getline(is, line)) out.push_back(line);
  return out;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

bool has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// A problem as the input reader and the screening leave it: the working line
// list in T1, the complete list in the REMIND copy, parameters at their
// defaults, all three output channels captured.
class RefinementDriverFixture : public ::testing::Test {
 protected:
  RunState s;
  std::ostringstream full, condensed, screen;

  void SetUp() override {
    s.IOUT = 10;
    s.LIN(11) = 6;
    s.LIN(12) = 9;
    s.io.attach_output(10, &full);
    s.io.attach_output(9, &condensed);
    s.io.attach_output(6, &screen);
    s.WAVE = 1.5405981f;
    s.D1 = 0.0002f;
    s.D2 = 0.0004f;
    s.SSQTL = 0.05f;
    s.CEM = 25.0f;
    s.VOL = 2000.0f;
    s.IMER = 10;
    s.INIX = 1;
    s.IT20 = static_cast<int>(s.D1 * 100000.0f + 0.5f);
    s.IT40 = static_cast<int>(s.D2 * 100000.0f + 0.5f);
    s.IQU = 0;
    s.LIN(3) = 0;
  }

  static float sin2(float two_theta) {
    const float x = fsin(two_theta * 0.008726646f);
    return x * x;
  }
  static Text4 tag_of(int n) {
    char name[8];
    std::snprintf(name, sizeof name, "%4d", n);
    Text4 t;
    for (int i = 0; i < 4; ++i) t.c[i] = name[i];
    return t;
  }

  // complete: every line (2-theta); the working list lacks the lines whose
  // numbers (1-based, in `complete`) are listed in `removed`.
  void problem(const std::vector<float>& complete, const std::vector<int>& removed = {}) {
    s.NDELN1 = static_cast<int>(complete.size());
    s.N1 = 0;
    for (int i = 1; i <= s.NDELN1; ++i) {
      s.SQD(i) = sin2(complete[static_cast<std::size_t>(i - 1)]);
      s.SQDI(i) = tag_of(i);
      bool gone = false;
      for (int r : removed) gone = gone || r == i;
      if (gone) continue;
      ++s.N1;
      s.T1(s.N1) = s.SQD(i);
      s.TAGUT(s.N1) = s.SQDI(i);
    }
    s.IB = s.N1 < 19 ? s.N1 : 19;
    s.IQ = s.IB - 3;
    for (int i = 1; i <= s.IB; ++i) s.IC(i) = static_cast<int>(s.T1(i) * 100000.0f + 0.5f);
    s.ISQM = s.IC(s.IB) + 60;
  }
  // Lines merged into a sorted list (impurities among the pattern lines).
  static std::vector<float> with_lines(std::vector<float> lines, const std::vector<float>& extra) {
    for (float e : extra) {
      auto it = lines.begin();
      while (it != lines.end() && *it < e) ++it;
      lines.insert(it, e);
    }
    return lines;
  }
  void candidate(int isym, float a11, float a22, float a33 = 0.0f, float a13 = 0.0f, float a12 = 0.0f,
                 float a23 = 0.0f) {
    s.ISYM = isym;
    s.INR = 3;
    s.A11 = a11;
    s.A22 = a22;
    s.A33 = a33;
    s.A13 = a13;
    s.A12 = a12;
    s.A23 = a23;
  }
  void expect_working_list(const std::vector<float>& lines) {
    ASSERT_EQ(s.N1, static_cast<int>(lines.size()));
    for (int i = 1; i <= s.N1; ++i) EXPECT_EQ(s.T1(i), sin2(lines[static_cast<std::size_t>(i - 1)])) << i;
  }
  // A cell constant from the last cell block of a listing, e.g. "  A =".
  static float cell_value(const std::string& listing, const std::string& label) {
    float v = -1.0f;
    for (const auto& l : lines_of(listing))
      if (l.rfind(" " + label, 0) == 0) v = std::stof(l.substr(label.size() + 1, 10));
    return v;
  }
  static int m_test(const std::string& listing) {
    int m = -1;
    for (const auto& l : lines_of(listing))
      if (l.rfind("  M-TEST=", 0) == 0) m = std::stoi(l.substr(9, 5));
    return m;
  }
};

// The road of a typical problem: a tetragonal candidate from the trials,
// refined on the working list (one line taken out by the screening), judged,
// refined again on the complete list, accepted and closed.
TEST_F(RefinementDriverFixture, TetragonalCellAcceptedOnTheCompleteList) {
  problem(kTetragonal, {4});
  candidate(2, kTetA * 1.0004f, kTetC * 0.9996f);
  TREOD(s);

  EXPECT_EQ(s.LIN(3), 2);
  EXPECT_EQ(s.IQU, 1);
  EXPECT_EQ(s.ISYM, 2);
  EXPECT_EQ(s.N1, 30);  // the complete list stays in force after an acceptance
  EXPECT_EQ(s.T1(4), sin2(kTetragonal[3]));
  EXPECT_NEAR(s.A11, kTetA, 3e-7f);
  EXPECT_NEAR(s.A22, kTetC, 1.5e-5f);  // fitted to noisy lines

  const std::string c = condensed.str();
  // Nothing reaches the condensed listing before the first acceptance.
  EXPECT_EQ(c.rfind(" THIS MAY BE THE SOLUTION !!! ", 0), 0u);
  EXPECT_TRUE(has(c, " THE REFINEMENT OF THE CELL WILL NOW BE REPEATED \n THREE CYCLES MORE. --- GOOD LUCK !\n"));
  EXPECT_TRUE(has(c, "\n\n CYCLE RESULTS\n\n\n"));
  EXPECT_TRUE(has(c, "   TOTAL NUMBER OF LINES =   30\n"));
  EXPECT_NEAR(cell_value(c, "  A ="), 11.6714f, 0.003f);
  EXPECT_NEAR(cell_value(c, "  B ="), 11.6714f, 0.003f);
  EXPECT_NEAR(cell_value(c, "  C ="), 4.5764f, 0.002f);
  EXPECT_GE(m_test(c), 10);
  EXPECT_EQ(count_of(c, "   H   K   L SST-OBS"), 1);  // one listing after the acceptance
  EXPECT_TRUE(has(c, "\n ANY COMMON FACTOR IN THE QUADRATIC FORMS ? ?\n CHECK CONVERGENCE IN THE REFINEMENT\n"
                     " (EV. USE PROGRAM TALVO OR MERIX)\n END OF INDEXING CALCULATIONS\n\n\n"));
  EXPECT_TRUE(has(c, "\n\n SET KS=0 AND THS=0 TO CHECK THE SOLUTION.... \n AND RUN KORVA ONCE MORE. \n"));
  EXPECT_FALSE(has(c, " SET KS=0 TO CHECK"));
  // All 30 lines index: the advice about MERIT.
  EXPECT_TRUE(has(c, "\n\n IF YOU WANT TO LOOK FOR A BETTER SOLUTION YOU \n MAY TRY TO INCREASE THE PARAMETER MERIT ABOVE"));
  EXPECT_TRUE(has(c, "....OR PERHAPS THIS WAS THE BEST SOLUTION...\n"));

  // The promising first listing switched the full listing on: it holds the
  // first cell block and listing (29 lines) and everything after.
  const std::string f = full.str();
  EXPECT_TRUE(has(f, "   TOTAL NUMBER OF LINES =   29\n"));
  EXPECT_EQ(count_of(f, "   H   K   L SST-OBS"), 2);
  EXPECT_TRUE(has(f, " END OF INDEXING CALCULATIONS"));

  EXPECT_EQ(screen.str(),
            " ***** YOU HAVE OBTAINED AN INTERESTING RESULT ! *****\n"
            " ***** PRINT ONLY THE CONDENSED OUTPUT FILE (*.KRV_LOG). *****\n"
            " ***** SAVE PAPER..DO NOT PRINT THE BIG OUTPUT FILE (*.KRV_OUT) . *****\n");
}

// The closing advice names the keywords of the trials that found the cell;
// an orthorhombic cell gets none.
TEST_F(RefinementDriverFixture, ClosingAdviceBySymmetry) {
  struct Case {
    const std::vector<float>* lines;
    int isym;
    float a11, a22, a33;
    const char* advice;
  };
  const Case cases[] = {
      {&kCubic, 1, 0.0071738f * 1.0003f, 0.0f, 0.0f,
       "\n\n\n\n SET KS=0 TO CHECK THE SOLUTION..... \n AND RUN KORVA ONCE MORE. \n\n IF YOU WANT"},
      {&kOrthorhombic, 3, 0.0106844f, 0.0166485f, 0.0242426f, "\n\n\n\n IF YOU WANT"},
  };
  for (const Case& k : cases) {
    condensed.str("");
    problem(*k.lines);
    candidate(k.isym, k.a11, k.a22, k.a33);
    TREOD(s);
    EXPECT_EQ(s.LIN(3), 2) << k.isym;
    EXPECT_EQ(s.ISYM, k.isym);
    EXPECT_TRUE(has(condensed.str(), std::string(" END OF INDEXING CALCULATIONS") + k.advice)) << k.isym;
    EXPECT_EQ(count_of(condensed.str(), "SET KS"), k.isym == 1 ? 1 : 0);
  }
}

// An orthorhombic candidate with A11 and A22 equal within 0.00015 is refined
// again as tetragonal, A22 carrying the former A33; a monoclinic one without
// an h*l term goes the same way.
TEST_F(RefinementDriverFixture, OrthorhombicAndMonoclinicFormsBecomeTetragonal) {
  struct Case {
    int isym;
    float a13;
  };
  for (const Case k : {Case{3, 0.0f}, Case{5, 0.00015f}}) {
    full.str("");
    condensed.str("");
    problem(kTetragonal);
    candidate(k.isym, kTetA * 1.0002f, kTetA * 0.9998f, kTetC, k.a13);
    TREOD(s);
    EXPECT_EQ(s.ISYM, 2) << k.isym;
    EXPECT_EQ(s.A13, 0.0f);
    EXPECT_EQ(s.A33, 0.0f);
    EXPECT_NEAR(s.A22, kTetC, 1.5e-5f);  // fitted to noisy lines
    EXPECT_EQ(s.LIN(3), 2);
    EXPECT_EQ(count_of(full.str(), " TEST OF TETRAGONAL SYMMETRY\n"), 1);
    // The test ran before the acceptance: not in the condensed listing.
    EXPECT_FALSE(has(condensed.str(), "SYMMETRY"));
    EXPECT_TRUE(has(condensed.str(), " SET KS=0 AND THS=0 TO CHECK THE SOLUTION.... "));
  }
}

// An attached log holds each listed cell: the first judgement on the working
// list, then the accepted cell on the complete list, with the figures listed.
// Without a log the listings are the same.
TEST_F(RefinementDriverFixture, LogRecordsEveryListedCellWithoutChangingTheListings) {
  problem(kTetragonal, {4});
  candidate(2, kTetA * 1.0004f, kTetC * 0.9996f);
  TREOD(s);
  const std::string plain_full = full.str(), plain_condensed = condensed.str();

  full.str("");
  condensed.str("");
  RefinementLog log;
  s.refinement_log = &log;
  problem(kTetragonal, {4});
  candidate(2, kTetA * 1.0004f, kTetC * 0.9996f);
  TREOD(s);
  s.refinement_log = nullptr;
  EXPECT_EQ(full.str(), plain_full);
  EXPECT_EQ(condensed.str(), plain_condensed);

  ASSERT_EQ(log.cells.size(), 2u);
  const RefinedCell& first = log.cells[0];
  const RefinedCell& last = log.cells[1];
  EXPECT_FALSE(first.complete_list);
  EXPECT_FALSE(first.accepted);
  EXPECT_TRUE(last.complete_list);
  EXPECT_TRUE(last.accepted);
  EXPECT_TRUE(last.refined);
  EXPECT_EQ(last.ISYM, 2);
  EXPECT_EQ(last.A11, s.A11);
  EXPECT_EQ(last.M20, m_test(condensed.str()));
  EXPECT_NEAR(last.cell.A, 11.6714f, 0.003f);
  EXPECT_NEAR(last.cell.GA, 90.0f, 1e-4f);
}

// An orthorhombic candidate that is the sub-cell (a/2, a*sqrt(3)/2, c) of a
// hexagonal lattice (A11 = 3*A22) is announced as a hexagonal test and
// refined again as the hexagonal cell of edge a, with A22 carrying the
// former A33.
TEST_F(RefinementDriverFixture, OrthohexagonalSubCellBecomesTheHexagonalCell) {
  const double w2 = 1.5405981 * 1.5405981;
  const double a = 6.2, c = 8.7;
  const double hex_a11 = w2 / (3.0 * a * a);  // coefficient of h^2+hk+k^2
  const double hex_l = w2 / (4.0 * c * c);
  std::vector<double> t;
  for (int l = 0; l <= 6; ++l)
    for (int h = 0; h <= 6; ++h)
      for (int k = 0; k <= h; ++k) {
        const double q = hex_a11 * (h * h + h * k + k * k) + hex_l * l * l;
        if (q <= 0.0 || q > 0.3) continue;
        bool seen = false;
        for (double u : t) seen = seen || std::fabs(u - q) < 1e-6;
        if (!seen) t.push_back(q);
      }
  std::sort(t.begin(), t.end());
  ASSERT_GE(t.size(), 25u);
  t.resize(25);
  std::vector<float> two_theta;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const double q = t[i] + (i % 2 == 0 ? 2e-5 : -2e-5);  // not an exact fit
    two_theta.push_back(static_cast<float>(2.0 * std::asin(std::sqrt(q)) * 180.0 / 3.14159265358979));
  }
  problem(two_theta);
  candidate(3, static_cast<float>(w2 / (a * a)), static_cast<float>(w2 / (3.0 * a * a)),
            static_cast<float>(hex_l));
  TREOD(s);

  EXPECT_EQ(count_of(full.str(), " TEST OF HEXAGONAL SYMMETRY\n"), 1);
  EXPECT_FALSE(has(condensed.str(), "TEST OF"));  // before the acceptance
  EXPECT_EQ(s.ISYM, 4);
  EXPECT_EQ(s.A33, 0.0f);
  EXPECT_NEAR(s.A11, static_cast<float>(hex_a11), 2e-6f);
  EXPECT_NEAR(s.A22, static_cast<float>(hex_l), 2e-6f);
  EXPECT_EQ(s.LIN(3), 2);
  const std::string cond = condensed.str();
  EXPECT_NEAR(cell_value(cond, "  A ="), 6.2f, 0.002f);
  EXPECT_NEAR(cell_value(cond, "  B ="), 6.2f, 0.002f);
  EXPECT_NEAR(cell_value(cond, "  C ="), 8.7f, 0.002f);
  EXPECT_TRUE(has(cond, " A  GAMMA =120.000000   .000000 DEG\n"));
  // Full listing: the orthorhombic sub-cell indexes every line and is
  // refined and listed; the hexagonal form finds the full listing already on,
  // and its promising first call is followed by the second call of the loop
  // all the same; then the one listing after the acceptance.
  EXPECT_EQ(count_of(full.str(), " NOT REFINED UNIT CELL \n"), 0);
  EXPECT_EQ(count_of(full.str(), "   H   K   L SST-OBS"), 4);
  EXPECT_TRUE(has(cond, "\n\n SET KS=0 AND THS=0 TO CHECK THE SOLUTION.... \n AND RUN KORVA ONCE MORE. \n"));
}

// M(20) is high but two impurity lines in the test range exceed NIX = 1.
TEST_F(RefinementDriverFixture, TooManyUnindexedLinesRejectsTheCandidate) {
  const auto lines = with_lines(kTetragonal, {12.5f, 18.5f});
  problem(lines);
  candidate(2, kTetA, kTetC);
  TREOD(s);
  EXPECT_EQ(s.LIN(3), 1);
  EXPECT_EQ(s.IQU, 0);
  expect_working_list(lines);
  EXPECT_GE(m_test(full.str()), 10);  // the listing was printed in full (promising)
  EXPECT_TRUE(has(full.str(), "  M-TEST="));
  EXPECT_TRUE(has(full.str(), " UNINDEXED IN THE TEST=    2"));
  EXPECT_EQ(condensed.str(), "");
  EXPECT_FALSE(has(full.str(), "THIS MAY BE THE SOLUTION"));
  EXPECT_EQ(screen.str(), "");
}

// Accepted on the working list, rejected on the complete one (the screening
// had taken out two lines that no cell line explains): the working list is
// put back and the next candidate follows.
TEST_F(RefinementDriverFixture, AcceptedThenRejectedOnTheCompleteList) {
  const auto complete = with_lines(kTetragonal, {12.5f, 18.5f});
  problem(complete, {2, 4});  // 12.5 and 18.5 are lines 2 and 4 of the complete list
  expect_working_list(kTetragonal);
  candidate(2, kTetA, kTetC);
  TREOD(s);
  EXPECT_EQ(s.LIN(3), 1);
  EXPECT_EQ(s.IQU, 0);
  expect_working_list(kTetragonal);
  for (int i = 1; i <= s.N1; ++i) {
    const int number = i < 2 ? i : (i < 3 ? i + 1 : i + 2);  // tags of the complete list
    EXPECT_EQ(std::string(s.TAGUT(i).c, 4), std::string(tag_of(number).c, 4)) << i;
  }
  const std::string c = condensed.str();
  EXPECT_EQ(c.rfind(" THIS MAY BE THE SOLUTION !!! ", 0), 0u);
  EXPECT_TRUE(has(c, "   TOTAL NUMBER OF LINES =   32\n"));
  EXPECT_TRUE(has(c, " UNINDEXED IN THE TEST=    2"));
  EXPECT_FALSE(has(c, "END OF INDEXING"));
  EXPECT_FALSE(has(c, "PARAMETER MERIT"));
  EXPECT_EQ(screen.str(), "");
}

// An orthorhombic form that passed before the complete list failed it stops
// the problem all the same (it had set IHALT), with the advice about NIX.
TEST_F(RefinementDriverFixture, OrthorhombicAcceptanceHaltsAfterFailingOnTheCompleteList) {
  const auto complete = with_lines(kOrthorhombic, {14.0f, 22.8f});
  problem(complete, {1, 5});
  expect_working_list(kOrthorhombic);
  candidate(3, 0.0106844f, 0.0166485f, 0.0242426f);
  TREOD(s);
  EXPECT_EQ(s.LIN(3), 2);
  EXPECT_EQ(s.IQU, 1);
  EXPECT_EQ(s.ISYM, 3);
  expect_working_list(kOrthorhombic);
  const std::string c = condensed.str();
  EXPECT_EQ(c.rfind(" THIS MAY BE THE SOLUTION !!! ", 0), 0u);
  EXPECT_FALSE(has(c, "END OF INDEXING"));
  EXPECT_TRUE(has(c, "\n\n AS A TEST YOU MAY DECREASE THE PARAMETER NIX \n (UNLESS IT IS ALREADY 0) \n"
                     " OR INCREASE THE PARAMETER MERIT ABOVE"));
  EXPECT_TRUE(has(c, "....OR PERHAPS THIS WAS THE BEST SOLUTION...\n"));
  EXPECT_FALSE(has(full.str(), "SYMMETRY"));
  EXPECT_EQ(screen.str(), "");
}

// An orthorhombic form that passes, with b and c close enough to try the
// tetragonal form, which then fails: the problem halts and the orthorhombic
// form is the accepted cell of the log, marked as halted.
TEST_F(RefinementDriverFixture, HaltedOrthorhombicFormIsTheAcceptedCell) {
  const double a11 = 0.0106844, a22 = 0.0164823, a33 = 0.0166200;  // A22, A33 within 0.00015
  std::vector<double> q;
  for (int h = 0; h <= 4; ++h)
    for (int k = 0; k <= 4; ++k)
      for (int l = 0; l <= 4; ++l)
        if (h + k + l > 0) q.push_back(a11 * h * h + a22 * k * k + a33 * l * l);
  std::sort(q.begin(), q.end());
  std::vector<float> lines;
  for (double x : q) {
    const float tt = static_cast<float>(2.0 * std::asin(std::sqrt(x)) * 180.0 / 3.14159265358979);
    if (lines.empty() || tt - lines.back() > 0.01f) lines.push_back(tt);
    if (lines.size() == 30) break;
  }
  RefinementLog log;
  s.refinement_log = &log;
  problem(lines);
  candidate(3, static_cast<float>(a11), static_cast<float>(a22), static_cast<float>(a33));
  TREOD(s);
  s.refinement_log = nullptr;

  EXPECT_EQ(s.LIN(3), 2);
  EXPECT_EQ(s.ISYM, 2);  // the tetragonal form was tried last
  EXPECT_EQ(count_of(full.str(), " TEST OF TETRAGONAL SYMMETRY\n"), 1);
  EXPECT_FALSE(has(condensed.str(), "END OF INDEXING"));
  ASSERT_EQ(log.cells.size(), 2u);
  EXPECT_EQ(log.cells[0].ISYM, 3);
  EXPECT_TRUE(log.cells[0].accepted);
  EXPECT_TRUE(log.cells[0].halted);
  EXPECT_GE(log.cells[0].M20, 10);
  EXPECT_EQ(log.cells[1].ISYM, 2);
  EXPECT_FALSE(log.cells[1].accepted);
}

// A halt after the orthorhombic form itself failed on the complete list
// leaves no accepted cell.
TEST_F(RefinementDriverFixture, HaltAfterTheCompleteListAcceptsNothing) {
  RefinementLog log;
  s.refinement_log = &log;
  problem(with_lines(kOrthorhombic, {14.0f, 22.8f}), {1, 5});
  candidate(3, 0.0106844f, 0.0166485f, 0.0242426f);
  TREOD(s);
  s.refinement_log = nullptr;
  EXPECT_EQ(s.LIN(3), 2);
  ASSERT_FALSE(log.cells.empty());
  for (const RefinedCell& c : log.cells) EXPECT_FALSE(c.accepted);
}

// An accepted monoclinic cell goes to the cell reduction, without the
// advice about KS.
TEST_F(RefinementDriverFixture, MonoclinicAcceptanceEndsWithTheReduction) {
  problem(kMonoclinic);
  candidate(5, 0.0104694f, 0.0240943f, 0.0117266f, 0.0078770f);
  TREOD(s);
  EXPECT_EQ(s.LIN(3), 2);
  EXPECT_EQ(s.IQU, 1);
  EXPECT_EQ(s.ISYM, 5);
  const std::string c = condensed.str();
  EXPECT_TRUE(has(c, " END OF INDEXING CALCULATIONS"));
  EXPECT_FALSE(has(c, "SET KS=0"));
  EXPECT_NEAR(cell_value(c, "  A ="), 8.0543f, 0.005f);
  EXPECT_NEAR(cell_value(c, "  B ="), 4.9625f, 0.005f);
  EXPECT_NEAR(cell_value(c, "  C ="), 7.6103f, 0.005f);
  float beta = 0.0f;
  for (const auto& l : lines_of(c))
    if (l.rfind("   B =", 0) == 0) beta = std::stof(l.substr(37, 10));
  EXPECT_NEAR(beta, 110.82f, 0.05f);
}

// A refined triclinic cell beyond the volume limit ends the candidate at
// once, unlisted.
TEST_F(RefinementDriverFixture, TriclinicCellBeyondTheVolumeLimitIsDropped) {
  problem(kTriclinic);
  s.VOL = 300.0f;  // the cell has 468.7 A**3
  candidate(6, 0.0200365f, 0.0116100f, 0.0049173f, 0.0044085f, 0.0074819f, 0.0045936f);
  TREOD(s);
  EXPECT_EQ(s.LIN(3), 1);
  EXPECT_EQ(s.IQU, 0);
  EXPECT_FALSE(has(full.str(), "NUMBER OF OBS. LINES"));
  EXPECT_FALSE(has(full.str(), "NOT REFINED"));
  EXPECT_EQ(condensed.str(), "");
  expect_working_list(kTriclinic);

  // The same candidate within the default limit is refined, listed and accepted.
  full.str("");
  s.VOL = 2000.0f;
  candidate(6, 0.0200365f, 0.0116100f, 0.0049173f, 0.0044085f, 0.0074819f, 0.0045936f);
  TREOD(s);
  EXPECT_EQ(s.LIN(3), 2);
  EXPECT_TRUE(has(condensed.str(), " END OF INDEXING CALCULATIONS"));
}

// A cubic form with a single indexed line cannot be refined: the cell is
// printed from the form (b = c = a, volume a^3) and judged like any other.
TEST_F(RefinementDriverFixture, CubicFormThatCannotBeRefined) {
  s.N1 = 3;
  s.T1(1) = 0.01602f;  // (100) of A11 = 0.016
  s.T1(2) = 0.0230f;
  s.T1(3) = 0.0275f;
  for (int i = 1; i <= 3; ++i) {
    s.TAGUT(i) = tag_of(i);
    s.SQD(i) = s.T1(i);
    s.SQDI(i) = s.TAGUT(i);
  }
  s.NDELN1 = 3;
  candidate(1, 0.016f, 0.0f);
  TREOD(s);

  EXPECT_EQ(s.LIN(3), 1);  // two unindexed lines, NIX = 1
  EXPECT_EQ(s.IQU, 0);
  const std::string f = full.str();
  const auto out = lines_of(f);
  ASSERT_GE(out.size(), 8u);
  EXPECT_EQ(out[0], " NUMBER OF EQ LESS THAN NUMBER OF PARAMETERS ");
  EXPECT_EQ(out[4], " NOT REFINED UNIT CELL ");
  // a = 1.5405981 / (2 * sqrt(.016)) = 6.08971
  EXPECT_EQ(out[5], "  A=  6.090  B=  6.090  C=  6.090");
  ASSERT_EQ(out[6].substr(0, 47), " AL= 90.000 BE= 90.000 GA= 90.000  CELL VOLUME=");
  EXPECT_NEAR(std::stof(out[6].substr(47, 7)), 225.84f, 0.02f);  // a^3
  EXPECT_EQ(out[6].substr(54), " A**3");
  // The silent first listing asked for the full one: the cell block (not
  // refined, no single-indexed line counted) and the listing follow once.
  EXPECT_EQ(out[7], "   NUMBER OF SINGLE INDEXED LINES =    0");
  EXPECT_EQ(count_of(f, "   H   K   L SST-OBS"), 1);
  EXPECT_TRUE(has(f, " UNINDEXED IN THE TEST=    2"));
  EXPECT_EQ(condensed.str().find("NOT REFINED"), std::string::npos);
}

}  // namespace
}  // namespace korva
