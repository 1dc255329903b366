/*
 * Checks the orthorhombic trial search at two levels. The lower tests call the line-set selector
 * SEL and the solvers ORTSH and ORT directly, with lines whose solution is known. The upper ones
 * build a RunState from a synthetic pattern, change some limits or keywords, run the search and
 * read back the printed lines and the stored cells. Overrides go between construction, which fills
 * in the defaults, and the call. Expected cells are given in descending order, as the store keeps
 * them, and `stored` looks only at entries up to MRA.
 */
#include "trials/orthorhombic_trials.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "trial_test_support.hpp"
#include "trials/index_generators.hpp"
#include "trials/trial_driver.hpp"

namespace korva {
namespace {

using namespace trial_test;

// The screen lines between the start and end lines of the dominant-zone search.
std::vector<std::string> dominant_zone_lines(const TrialRun& run) {
  std::vector<std::string> out;
  bool inside = false;
  for (const auto& l : lines_of(run.screen)) {
    // The end line is tested before the push and the start line after it, so neither marker gets
    // into the result. Without a start line the result is empty.
    if (l == " END OF ORTHOROMBIC DOMINANT ZONE TEST") inside = false;
    if (inside) out.push_back(l);
    if (l == " ORTHOROMBIC DOMINANT ZONE TEST") inside = true;
  }
  return out;
}

// ---------------------------------------------------------------- SEL, ORTSH, ORT

TEST(OrthorhombicTrials, SelWalksTheLineSetsAndEnds) {
  struct Case {
    int ISC;
    std::vector<std::array<int, 3>> sets;
  };
  const Case cases[] = {
      {0, {{1, 2, 3}, {1, 2, 4}, {1, 2, 5}, {1, 3, 4}, {2, 3, 4}, {1, 2, 6}}},
      {7, {{7, 1, 2}, {7, 1, 3}, {7, 2, 3}, {1, 2, 6}}},
  };
  for (const Case& c : cases) {
    int NU = 1, IS1 = 0, IS2 = 0, IS3 = 0;
    std::vector<std::array<int, 3>> got;
    // Ten calls exceed the longest list of six sets, so a selector that failed to end would fail
    // the checks below instead of looping forever.
    for (int call = 0; call < 10; ++call) {
      SEL(IS1, IS2, IS3, NU, c.ISC);
      if (NU == 0) break;
      got.push_back({IS1, IS2, IS3});
      // NU already points past the set just returned, even after the last one: with ISC = 0 the
      // sixth call leaves 7, and only a seventh call gives 0.
      EXPECT_EQ(NU, static_cast<int>(got.size()) + 1);
    }
    EXPECT_EQ(NU, 0);
    EXPECT_EQ(got, c.sets) << c.ISC;
  }
}

TEST(OrthorhombicTrials, OrtshSolvesTheZoneAndRejectsSingularOrLowPairs) {
  int ISOLV = -1;
  float X = 0.0f, Y = 0.0f;
  // (200) gives X = 0.040 / 4 = 0.010, then (110) gives Y = 0.023 - 0.010 = 0.013.
  ORTSH(1, 1, 2, 0, ISOLV, 0.023f, 0.040f, X, Y, 0.001f);  // (110), (200)
  EXPECT_EQ(ISOLV, 1);
  EXPECT_FLOAT_EQ(X, 0.010f);
  EXPECT_FLOAT_EQ(Y, 0.013f);
  ORTSH(1, 0, 2, 0, ISOLV, 0.010f, 0.040f, X, Y, 0.001f);  // both on h: singular
  EXPECT_EQ(ISOLV, 0);
  ORTSH(1, 0, 0, 1, ISOLV, 0.010f, 0.013f, X, Y, 0.010f);  // X equal to the limit
  EXPECT_EQ(ISOLV, 0);
  ORTSH(1, 0, 0, 1, ISOLV, 0.010f, 0.013f, X, Y, 0.013f);  // Y equal to the limit
  EXPECT_EQ(ISOLV, 0);
}

TEST(OrthorhombicTrials, OrtSolvesThreeLinesAndRejectsSingularSets) {
  const float X = 0.0101f, Y = 0.0132f, Z = 0.0177f;
  const auto q = [&](int h, int k, int l) {
    return X * static_cast<float>(h * h) + Y * static_cast<float>(k * k) + Z * static_cast<float>(l * l);
  };
  OrtProducts P;
  int IO1 = 1, IO2 = 1, ISOLV = -1;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  // The three sums are 0.0233, 0.0278 and 0.0713. The first two add up to 2X + Y + Z = 0.0511, and
  // the third is 4X + Y + Z, so 2X = 0.0202 and X = 0.0101.
  ORT(1, 1, 0, 1, 0, 1, 2, 1, 1, ISOLV, q(1, 1, 0), q(1, 0, 1), q(2, 1, 1), x, y, z, IO1, IO2, 0.001f, P);
  EXPECT_EQ(ISOLV, 1);
  EXPECT_EQ(IO1, 0);
  EXPECT_EQ(IO2, 0);
  EXPECT_NEAR(x, X, 1e-7f);
  EXPECT_NEAR(y, Y, 1e-7f);
  EXPECT_NEAR(z, Z, 1e-7f);
  // (100), (200), (001): rows one and two are dependent.
  IO1 = IO2 = 1;
  ORT(1, 0, 0, 2, 0, 0, 0, 0, 1, ISOLV, q(1, 0, 0), q(2, 0, 0), q(0, 0, 1), x, y, z, IO1, IO2, 0.001f, P);
  EXPECT_EQ(ISOLV, 0);
  // A parameter on the limit fails, in the order X, Y, Z.
  for (float limit : {X, Y, Z}) {
    // ORT clears both flags, so they are raised again for each new set of indices; otherwise
    // products kept in P from the previous set could be used.
    IO1 = IO2 = 1;
    ORT(1, 0, 0, 0, 1, 0, 0, 0, 1, ISOLV, X, Y, Z, x, y, z, IO1, IO2, limit, P);
    EXPECT_EQ(ISOLV, 0) << limit;
  }
}

// The products kept between calls give the same quotients, bit for bit, as
// recomputing everything on every call.
TEST(OrthorhombicTrials, OrtKeptProductsMatchAFreshSolution) {
  const float SKVA = 0.0103f, SKVB = 0.0131f, SKVC = 0.0229f;
  OrtProducts kept, fresh;
  int n_solved = 0;
  int t1[3] = {0, 0, 0};
  for (int e1 = 1; e1 == 1;) {
    GHKLA(2, 2, 2, 3, 0, e1, t1[0], t1[1], t1[2]);
    if (e1 == 0) break;
    // A new first line invalidates everything kept, so both flags go up here. A new second line
    // raises only IO2 below, and a new third line raises neither, which is the reuse under test.
    int IO1 = 1, IO2 = 1;
    int t2[3] = {0, 0, 0};
    for (int e2 = 1; e2 == 1;) {
      GEHKL(2, 2, 2, 4, 1, e2, t2[0], t2[1], t2[2]);
      if (e2 == 0) break;
      IO2 = 1;
      int t3[3] = {0, 0, 0};
      for (int e3 = 1; e3 == 1;) {
        GEHKL(2, 2, 2, 4, 1, e3, t3[0], t3[1], t3[2]);
        if (e3 == 0) break;
        // The reference call gets raised flags each time, so nothing left in `fresh` from an
        // earlier call can enter its result.
        int ka = 0, fa = 0, f1 = 1, f2 = 1;
        float kx = 0, ky = 0, kz = 0, fx = 0, fy = 0, fz = 0;
        ORT(t1[0], t1[1], t1[2], t2[0], t2[1], t2[2], t3[0], t3[1], t3[2], ka, SKVA, SKVB, SKVC, kx, ky,
            kz, IO1, IO2, 0.0f, kept);
        ORT(t1[0], t1[1], t1[2], t2[0], t2[1], t2[2], t3[0], t3[1], t3[2], fa, SKVA, SKVB, SKVC, fx, fy,
            fz, f1, f2, 0.0f, fresh);
        ASSERT_EQ(ka, fa);
        // The parameters are compared only for solved sets; a rejected set need only be rejected
        // by both calls.
        if (ka == 1) {
          ++n_solved;
          ASSERT_EQ(kx, fx);
          ASSERT_EQ(ky, fy);
          ASSERT_EQ(kz, fz);
        }
      }
    }
  }
  // Guards against a vacuous pass in which hardly any set was solved and the quotients were not
  // compared.
  EXPECT_GT(n_solved, 100);
}

// ---------------------------------------------------------------- the section

TEST(OrthorhombicTrials, PrintsHeadingLineSetsAndLimitsOnly) {
  struct Case {
    int ISC;
    const char* sets;
  };
  const Case cases[] = {
      {0, " SELECTED BASE LINES (1,2,3) (1,2,4) (1,2,5) (1,3,4) (2,3,4) (1,2,6) "},
      {7, " SELECTED BASE LINES ( 7,1,2) ( 7,1,3) ( 7,2,3)"},
      {12, " SELECTED BASE LINES (12,1,2) (12,1,3) (12,2,3)"},
  };
  for (const Case& c : cases) {
    TrialRun run(pattern(0.010f, 0.013f, 0.018f, 0.0f, 25), 3);
    RunState& s = run.s;
    s.ISC = c.ISC;
    // A limit of 0 on H+K+L leaves no indices for line one, so only the heading and limits are
    // printed and MRA stays 0.
    s.NH1 = 1, s.NK1 = 2, s.NL1 = 3, s.NS1 = 0;  // NS1 = 0: no orthorhombic trials
    s.NH3 = 3, s.NS3 = 5;
    TREOB(s);
    const std::vector<std::string> listing = {
        " ** ORTHORHOMBIC TEST ************** MAX. VOLUME= 2000.", c.sets,
        " BASE LINE ONE.(HKL)-MAX=    1    2    3 MAX H+K+L=    0",
        " BASE LINE TWO.(HKL)-MAX=    2    2    2 MAX H+K+L=    4",
        " BASE LINE THREE.(HKL)-MAX=    3    2    2 MAX H+K+L=    5"};
    expect_heading_and_base_lines(run, listing, std::to_string(c.ISC));
    EXPECT_EQ(s.MRA, 0);
  }
}

TEST(OrthorhombicTrials, DominantZoneCompletesTheCellFromTheFirstLineOffTheZone) {
  // Lines 1..4 are (100), (010), (110), (200); line 5 is (001).
  TrialRun run(pattern(0.010f, 0.013f, 0.045f, 0.0f, 25), 3);
  RunState& s = run.s;
  s.IUTSK = 1;
  TREOB(s);
  EXPECT_TRUE(has_line(dominant_zone_lines(run), " ORTHOROMBIC TEST.K= 19 XYZ=   .010000   .013000   .045000"));
  EXPECT_TRUE(stored(s, {0.045f, 0.013f, 0.010f}, 1e-5f));
  const auto screen = lines_of(run.screen);
  ASSERT_GE(screen.size(), 3u);
  EXPECT_EQ(screen[1], " ORTHOROMBIC DOMINANT ZONE TEST");
}

TEST(OrthorhombicTrials, DominantZoneSkipsWhenLineThreeLeavesTheZone) {
  // Line 3 is (001): with X, Y of lines 1 and 2 the zone stops at line 3.
  TrialRun run(pattern(0.010f, 0.013f, 0.018f, 0.0f, 25), 3);
  RunState& s = run.s;
  s.IUTSK = 1;
  TREOB(s);
  // The searched text stops after Y, so a zone cell with these X and Y is refused whatever its Z.
  for (const auto& l : dominant_zone_lines(run)) EXPECT_EQ(l.find("XYZ=   .010000   .013000"), std::string::npos) << l;
  // The main search finds the cell from the set (1,2,3).
  EXPECT_TRUE(stored(s, {0.018f, 0.013f, 0.010f}, 1e-5f));
}

// The main search has the lower threshold: at this DEN it screens and rejects its cells, while the
// dominant-zone search still stores without screening.
TEST(OrthorhombicTrials, DensityThresholdsDifferBetweenTheSearches) {
  // DEN = 0.00005 lies between the two thresholds; with no formula-unit
  // bounds every screened cell is rejected.
  TrialRun run(pattern(0.010f, 0.013f, 0.045f, 0.0f, 25), 3);
  RunState& s = run.s;
  s.IUTSK = 1;
  s.DEN = 0.00005f;
  s.LIN(14) = 0;
  TREOB(s);
  EXPECT_FALSE(dominant_zone_lines(run).empty());  // not screened
  const auto screen = lines_of(run.screen);
  const auto end = std::find(screen.begin(), screen.end(), " END OF ORTHOROMBIC DOMINANT ZONE TEST");
  ASSERT_NE(end, screen.end());
  EXPECT_EQ(end + 1, screen.end());  // the main search stored nothing
  EXPECT_GE(s.MRA, 1);
}

TEST(OrthorhombicTrials, DensityScreenKeepsCellsInsideTheFormulaUnitWindow) {
  const float X = 0.010f, Y = 0.013f, Z = 0.045f;
  const float R = X * Y * Z;
  struct Case {
    float vol1, vol2;
    bool kept;
  };
  // The bounds apply to the product X*Y*Z, not to the cell volume. R lies inside the first window,
  // above the second and below the third, so each bound is tried on its own.
  const Case cases[] = {{R * 0.9f, R * 1.1f, true}, {R * 0.8f, R * 0.9f, false}, {R * 1.1f, R * 1.2f, false}};
  for (const Case& c : cases) {
    TrialRun run(pattern(X, Y, Z, 0.0f, 25), 3);
    RunState& s = run.s;
    s.DEN = 1.0f;
    s.LIN(14) = 1;
    s.VOL1(1) = c.vol1;
    s.VOL2(1) = c.vol2;
    TREOB(s);
    EXPECT_EQ(stored(s, {Z, Y, X}, 1e-5f), c.kept) << c.vol1 / R << " " << c.vol2 / R;
  }
}

TEST(OrthorhombicTrials, VolumeLimitPassesAtEquality) {
  // Lines 1, 2, 3 are (100), (010), (001): the set (1,2,3) gives X, Y, Z
  // exactly, so the limit can be put exactly on X*Y*Z (through VSK with VOL 1).
  const float X = 0.010f, Y = 0.013f, Z = 0.018f;
  const float R = X * Y * Z;
  for (bool on_limit : {true, false}) {
    TrialRun run(pattern(X, Y, Z, 0.0f, 25), 3);
    RunState& s = run.s;
    s.VOL = 1.0f;
    // With VOL = 1 the limit VSK / VOL^2 is VSK itself. The next float above R is the smallest
    // step that must turn acceptance into rejection.
    s.VSK = on_limit ? R : std::nextafter(R, 1.0f);
    // The section is called directly because TREOB would replace VOL with the volume limit of the
    // call.
    orthorhombic_test(s, limits_of(s));
    // TREOB normally copies ID to MRA on exit; without this line `stored` would not see the new
    // entries.
    s.MRA = s.ID;
    EXPECT_EQ(stored(s, {Z, Y, X}, 0.0f), on_limit) << on_limit;
  }
}

TEST(OrthorhombicTrials, SelectedLineBeyondTheListIsSkipped) {
  TrialRun run(pattern(0.010f, 0.013f, 0.018f, 0.0f, 25), 3);
  RunState& s = run.s;
  s.ISC = 150;  // no such line: only the set (1,2,6) is tried
  TREOB(s);
  EXPECT_TRUE(stored(s, {0.018f, 0.013f, 0.010f}, 1e-4f));
}

}  // namespace
}  // namespace korva
