/*
 * These tests check three routines of the monoclinic trial search: SELE, which deals out sets of
 * four base lines, IMP, which screens index triples of two lines against each other, and MOC,
 * which solves four indexed lines for the form X, Y, Z, U. SELE and IMP are run against tables of
 * expected results. MOC is called through run_moc, with line values computed from a known Form, so
 * the answer is known beforehand. Its results are compared with solve4, with a second MOC call
 * that reuses no minors, and with limits chosen to fail one at a time.
 */
#include "trials/monoclinic_solver.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "trial_test_support.hpp"

namespace korva {
namespace {

using namespace trial_test;

TEST(SELE, LineSetsInTheirOrderAndTheEndOfTheList) {
  struct Case {
    const char* what;
    int ISC, MS;
    std::vector<std::array<int, 4>> sets;
    std::vector<std::string> announced;
  };
  const Case cases[] = {
      {"three sets by default", 0, 0, {{1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 4, 5}}, {}},
      {"MONOSET=5 adds sets 4 and 5", 0, 5,
       {{1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 4, 5}, {1, 3, 4, 5}, {1, 2, 3, 6}},
       {" SELECTED BASE LINES=  1  3  4  5", " SELECTED BASE LINES=  1  2  3  6"}},
      {"SELECT=8 heads the first three sets", 8, 7,
       {{8, 1, 2, 3}, {8, 1, 2, 4}, {8, 1, 3, 4}, {1, 3, 4, 5}, {1, 2, 3, 6}, {2, 3, 4, 5},
        {1, 2, 3, 7}},
       {" SELECTED BASE LINES=  1  3  4  5", " SELECTED BASE LINES=  1  2  3  6",
        " SELECTED BASE LINES=  2  3  4  5", " SELECTED BASE LINES=  1  2  3  7"}},
      {"SELECT=5 is not above 5", 5, 0, {{1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 4, 5}}, {}},
  };
  for (const Case& c : cases) {
    TrialRun run;
    run.s.ISC = c.ISC;
    run.s.MS = c.MS;
    // NU is the state SELE keeps between calls: 1 asks for the first set, and 0 coming back means
    // the list is exhausted.
    run.s.NU = 1;
    std::vector<std::array<int, 4>> got;
    // The guard only stops an endless loop; the check of NU after the loop is what fails if SELE
    // never reports the end.
    for (int guard = 0; guard < 20; ++guard) {
      SELE(run.s);
      if (run.s.NU == 0) break;
      got.push_back({run.s.IS1, run.s.IS2, run.s.IS3, run.s.IS4});
      // After each set NU already points at the next one. With MONOSET=5 it reads 6 after the
      // fifth set, and the sixth call turns it to 0.
      EXPECT_EQ(run.s.NU, static_cast<int>(got.size()) + 1) << c.what;
    }
    EXPECT_EQ(run.s.NU, 0) << c.what;
    EXPECT_EQ(got, c.sets) << c.what;
    // Only sets after the third are announced, and they go to the full and condensed listings but
    // not to the screen.
    EXPECT_EQ(lines_of(run.full), c.announced) << c.what;
    EXPECT_EQ(lines_of(run.condensed), c.announced) << c.what;
    EXPECT_TRUE(lines_of(run.screen).empty()) << c.what;
  }
}

// A triple is rejected when h1 >= |h2|, k1 >= k2 and l1 >= l2 all hold. With X, Y, Z and U not
// negative, the lower line would then get a value at least as large as the higher one: (1,1,1)
// exceeds (1,0,1) by Y. A negative h1 makes the U term negative, so that conclusion no longer
// holds.
TEST(IMP, RejectsALowerTripleThatDominatesTheHigherOne) {
  struct Case {
    const char* what;
    std::array<int, 3> lower, higher;
    int IOK;
  };
  const Case cases[] = {
      {"all indices of the lower line at least those of the higher", {1, 1, 1}, {1, 0, 1}, 0},
      {"equal triples", {1, 1, 1}, {1, 1, 1}, 0},
      {"mirror of the higher h counts by its size", {2, 0, 1}, {-2, 0, 1}, 0},
      {"lower h below |h2|", {1, 0, 1}, {-2, 0, 1}, 1},
      {"negative lower h is never rejected", {-1, 1, 1}, {0, 0, 0}, 1},
      {"lower l below the higher l", {1, 1, 0}, {1, 1, 1}, 1},
      {"lower k below the higher k", {1, 0, 1}, {1, 1, 1}, 1},
  };
  for (const Case& c : cases) {
    // Neither valid answer is -1, so a call that leaves IOK unset fails the comparison.
    int IOK = -1;
    IMP(c.lower[0], c.lower[1], c.lower[2], c.higher[0], c.higher[1], c.higher[2], IOK);
    EXPECT_EQ(IOK, c.IOK) << c.what;
  }
}

// Direct solution of the 4 x 4 system in double precision, for comparison.
bool solve4(const std::array<std::array<int, 3>, 4>& t, const std::array<float, 4>& sq,
            std::array<double, 4>& x) {
  // Each row is one line's equation, with columns for X, Y, Z, U and the measured value last. The
  // unknowns therefore come out in the same order as in MOC's output.
  double m[4][5];
  for (int r = 0; r < 4; ++r) {
    const double h = t[r][0], k = t[r][1], l = t[r][2];
    m[r][0] = h * h;
    m[r][1] = k * k;
    m[r][2] = l * l;
    m[r][3] = h * l;
    m[r][4] = sq[r];
  }
  for (int c = 0; c < 4; ++c) {
    int p = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[p][c])) p = r;
    // No usable pivot means the four triples do not fix the form. For example (100), (001), (101)
    // and (-101) all have k = 0, so Y is undetermined.
    if (std::fabs(m[p][c]) < 1e-12) return false;
    for (int k = 0; k < 5; ++k) std::swap(m[c][k], m[p][k]);
    // Rows above the pivot are cleared as well as those below, which leaves a diagonal matrix and
    // needs no back substitution.
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      const double f = m[r][c] / m[c][c];
      for (int k = 0; k < 5; ++k) m[r][k] -= f * m[c][k];
    }
  }
  for (int c = 0; c < 4; ++c) x[c] = m[c][4] / m[c][c];
  return true;
}

struct Form {
  float X, Y, Z, U;
  float q(const std::array<int, 3>& t) const {
    const float h = static_cast<float>(t[0]), k = static_cast<float>(t[1]),
                l = static_cast<float>(t[2]);
    return X * h * h + Y * k * k + Z * l * l + U * h * l;
  }
};

// Loose limits: every test passes for a sound cell.
struct Limits {
  // XL is the lower bound for X, Y and Z. UL caps U^2/(XZ), which equals 4 cos^2 beta, so 3.0
  // admits beta up to 150 degrees.
  float XL = 0.0001f, UL = 3.0f, VTEST = 0.0f, DEN = 0.0f;
};

// The change flags are taken by value, so MOC clears only the local copies and a caller that
// reuses M must reset its own. M must hold the minors of the previous call for every row whose
// flag is 0.
int run_moc(const std::array<std::array<int, 3>, 4>& t, const std::array<float, 4>& sq,
            std::array<float, 4>& out, int IO1, int IO2, int IO3, MocMinors& M,
            const Limits& lim = {}, const RunState* density = nullptr) {
  static const RunState empty{};
  const RunState& d = density != nullptr ? *density : empty;
  int ISOLV = -1;
  float VST2 = 0.0f;
  MOC(t[0][0], t[0][1], t[0][2], t[1][0], t[1][1], t[1][2], t[2][0], t[2][1], t[2][2], t[3][0],
      t[3][1], t[3][2], sq[0], sq[1], sq[2], sq[3], out[0], out[1], out[2], out[3], IO1, IO2, IO3,
      ISOLV, lim.XL, lim.UL, lim.VTEST, lim.DEN, d.LIN(14), d.VOL1, d.VOL2, VST2, M);
  EXPECT_EQ(IO1 + IO2 + IO3, 0) << "MOC clears its change flags";
  return ISOLV;
}

TEST(MOC, CachedMinorsGiveTheDirectSolution) {
  // One cell, and a walk over index assignments in the order the general test
  // changes them: line four fastest, the minors of rows one to three kept.
  const Form cell{0.0105f, 0.0213f, 0.0152f, 0.0041f};
  const std::vector<std::array<int, 3>> pool = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
                                                {-1, 0, 1}, {1, 1, 0}, {2, 0, 1}, {-1, 1, 1},
                                                {0, 1, 1}, {-2, 0, 1}};
  // This one object lives through the whole walk, so stale minors from an earlier assignment would
  // show up as a difference from the fresh solution.
  MocMinors cached;
  int solved = 0;
  for (std::size_t a = 0; a < 3; ++a) {
    int IO1 = 1;
    for (std::size_t b = 0; b < pool.size(); ++b) {
      if (b == a) continue;
      int IO2 = 1;
      for (std::size_t c = 0; c < pool.size(); ++c) {
        if (c == a || c == b) continue;
        // A flag is raised where its row's loop picks a new triple, so a new row two also raises
        // the flag of row three. Row four has no flag because it changes on every call.
        int IO3 = 1;
        for (std::size_t d = 0; d < pool.size(); ++d) {
          if (d == a || d == b || d == c) continue;
          const std::array<std::array<int, 3>, 4> t = {pool[a], pool[b], pool[c], pool[d]};
          const std::array<float, 4> sq = {cell.q(t[0]), cell.q(t[1]), cell.q(t[2]),
                                           cell.q(t[3])};
          std::array<float, 4> got{}, fresh{};
          const int ISOLV = run_moc(t, sq, got, IO1, IO2, IO3, cached);
          // The flags drop after the first solution, so the remaining choices of line four run on
          // kept minors alone.
          IO1 = IO2 = IO3 = 0;
          MocMinors M;
          const int ISOLV_fresh = run_moc(t, sq, fresh, 1, 1, 1, M);
          ASSERT_EQ(ISOLV, ISOLV_fresh);
          std::array<double, 4> x{};
          const bool regular = solve4(t, sq, x);
          if (!regular) {
            EXPECT_EQ(ISOLV, 0);
            continue;
          }
          if (ISOLV == 0) continue;  // the solved form breaks a limit
          ++solved;
          for (int i = 0; i < 4; ++i) {
            // Equality is exact because reuse must not change the arithmetic at all. Only the
            // comparison with the double precision solution below needs a tolerance, about 1.1e-5
            // for X = 0.0105.
            EXPECT_EQ(got[i], fresh[i]) << "cached and fresh minors differ";
            EXPECT_NEAR(got[i], x[i], 1e-5 + 1e-4 * std::fabs(x[i]));
          }
        }
      }
    }
  }
  // Singular and rejected assignments are skipped above, so this keeps the test from passing with
  // hardly any solution compared.
  EXPECT_GT(solved, 50);
}

TEST(MOC, LimitsAreTestedInTheirOrder) {
  // (100), (010), (001), (101): the unknowns are read off the lines directly,
  // so each case breaks one limit on purpose. A quotient not yet formed when
  // a limit fails keeps its sentinel value.
  const std::array<std::array<int, 3>, 4> t = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}}};
  struct Case {
    const char* what;
    Form cell;
    Limits lim;
    int ISOLV;
    int formed;  // how many of U, X, Y, Z were formed (in that order)
  };
  Limits tight_volume;
  tight_volume.VTEST = 1.0f;
  Limits exact_ul;
  exact_ul.UL = 0.25f;  // U^2/(XZ) = 0.0625/0.25, exact in binary
  Limits big_xl;
  // U^2/(XZ) is 0.25 for that cell, so sin^2 beta = 1 - 0.25/4 = 0.9375 and X sin^2 beta = 0.0375,
  // below 0.0395, while X itself is 0.04.
  big_xl.XL = 0.0395f;  // X and Z pass, X sin^2 beta does not
  const Case cases[] = {
      {"sound cell", {0.08f, 0.02f, 0.08f, 0.01f}, {}, 1, 4},
      {"U = 0 passes", {0.08f, 0.02f, 0.08f, 0.0f}, {}, 1, 4},
      {"U < 0 stops before X", {0.08f, 0.02f, 0.08f, -0.01f}, {}, 0, 1},
      {"X below XL stops before Y", {0.00001f, 0.02f, 0.08f, 0.0f}, {}, 0, 2},
      {"Y below XL stops before Z", {0.08f, 0.00001f, 0.08f, 0.0f}, {}, 0, 3},
      {"Z below XL", {0.08f, 0.02f, 0.00001f, 0.0f}, {}, 0, 4},
      {"U^2/(XZ) above UL", {0.04f, 0.02f, 0.04f, 0.079f}, {}, 0, 4},
      {"U^2/(XZ) equal to UL passes", {0.5f, 0.25f, 0.5f, 0.25f}, exact_ul, 1, 4},
      {"volume limit", {0.08f, 0.02f, 0.08f, 0.01f}, tight_volume, 0, 4},
      {"edge a sin^2 beta", {0.04f, 0.05f, 0.04f, 0.02f}, big_xl, 0, 4},
  };
  for (const Case& c : cases) {
    // The fourth line is X + Z + U, so U is that value less the first and third lines.
    std::array<float, 4> sq = {c.cell.q(t[0]), c.cell.q(t[1]), c.cell.q(t[2]), c.cell.q(t[3])};
    std::array<float, 4> out = {-7.0f, -7.0f, -7.0f, -7.0f};  // X, Y, Z, U
    MocMinors M;
    const int ISOLV = run_moc(t, sq, out, 1, 1, 1, M, c.lim);
    EXPECT_EQ(ISOLV, c.ISOLV) << c.what;
    // The output order is X, Y, Z, U but the forming order is U, X, Y, Z. With formed = 2, slots 3
    // and 0 must be written while slots 1 and 2 keep -7.
    const bool formed[4] = {c.formed >= 2, c.formed >= 3, c.formed >= 4, c.formed >= 1};
    for (int i = 0; i < 4; ++i) {
      if (formed[i]) {
        EXPECT_NE(out[static_cast<std::size_t>(i)], -7.0f) << c.what << " unknown " << i;
      } else {
        EXPECT_EQ(out[static_cast<std::size_t>(i)], -7.0f) << c.what << " unknown " << i;
      }
    }
  }
}

TEST(MOC, UlBoundsBetaAndTheDensityScreenRejectsCellsWithoutAFormulaCount) {
  const std::array<std::array<int, 3>, 4> t = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}}};
  const Form cell{0.04f, 0.02f, 0.04f, 0.05f};  // U^2/(XZ) = 1.5625
  const std::array<float, 4> sq = {cell.q(t[0]), cell.q(t[1]), cell.q(t[2]), cell.q(t[3])};
  std::array<float, 4> out{};
  MocMinors M;
  Limits lim;
  // The ratio 1.5625 lies between the two values of UL tried here, so only this limit decides the
  // first two results.
  lim.UL = 1.5f;
  EXPECT_EQ(run_moc(t, sq, out, 1, 1, 1, M, lim), 0);
  lim.UL = 1.6f;
  EXPECT_EQ(run_moc(t, sq, out, 1, 1, 1, M, lim), 1);

  // A density window that this cell's measure misses on every count.
  RunState d;
  d.LIN(14) = 1;
  d.VOL1(1) = 1.0f;
  d.VOL2(1) = 2.0f;
  lim.DEN = 2.0f;
  EXPECT_EQ(run_moc(t, sq, out, 1, 1, 1, M, lim, &d), 0);
  // Lowering the window's start from 1 to 0 while its end stays at 2 lets the same cell through,
  // which shows that the window caused the rejection before.
  d.VOL1(1) = 0.0f;
  EXPECT_EQ(run_moc(t, sq, out, 1, 1, 1, M, lim, &d), 1);
}

}  // namespace
}  // namespace korva
