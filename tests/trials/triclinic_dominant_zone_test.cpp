#include "trials/triclinic_dominant_zone.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "trial_test_support.hpp"
#include "trials/solution_store.hpp"

namespace korva {
namespace {

using trial_test::has_line;
using trial_test::lines_of;
using trial_test::TrialRun;

using Triple = std::array<int, 3>;

std::vector<Triple> run_gthkl(int ihm, int ikm, int ilm, int kind, int isuml) {
  std::vector<Triple> out;
  int islut = 0, h = 7, k = 7, l = 7;  // whatever the caller left
  for (int guard = 0; guard < 1000; ++guard) {
    GTHKL(ihm, ikm, ilm, kind, isuml, islut, h, k, l);
    if (islut == 0) return out;
    out.push_back({h, k, l});
  }
  ADD_FAILURE() << "GTHKL did not end";
  return out;
}

TEST(TriclinicDominantZoneGTHKL, LayerOneOfTheBaseLines) {
  const std::vector<Triple> want = {
      {0, 0, 1},   {1, 0, 1}, {-1, 0, 1}, {2, 0, 1},  {-2, 0, 1}, {0, 1, 1},   {1, 1, 1},
      {-1, 1, 1},  {2, 1, 1}, {-2, 1, 1}, {0, -1, 1}, {1, -1, 1}, {-1, -1, 1}, {2, -1, 1},
      {-2, -1, 1}, {0, 2, 1}, {1, 2, 1},  {-1, 2, 1}, {0, -2, 1}, {1, -2, 1},  {-1, -2, 1}};
  EXPECT_EQ(run_gthkl(2, 2, 1, 0, 6), want);
  std::vector<Triple> wider = want;
  wider.insert(wider.begin() + 18, {{2, 2, 1}, {-2, 2, 1}});
  wider.insert(wider.end(), {{2, -2, 1}, {-2, -2, 1}});
  EXPECT_EQ(run_gthkl(2, 2, 1, 0, 9), wider);
}

TEST(TriclinicDominantZoneGTHKL, LayersZeroAndOne) {
  const auto nine = run_gthkl(3, 3, 1, 1, 9);
  ASSERT_EQ(nine.size(), 39u);
  const std::vector<Triple> head = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0},
                                    {0, 1, 0}, {1, 1, 0}, {-1, 1, 0}};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), nine.begin()));
  EXPECT_EQ(nine[37], (Triple{2, -2, 1}));
  EXPECT_EQ(nine[38], (Triple{-2, -2, 1}));
  const auto ten = run_gthkl(3, 3, 1, 1, 10);
  EXPECT_EQ(ten.size(), 47u);
  for (const Triple& t : {Triple{3, 1, 0}, Triple{-3, 1, 0}, Triple{0, 3, 1}, Triple{0, -3, 1}}) {
    EXPECT_EQ(std::count(ten.begin(), ten.end(), t), 1);
    EXPECT_EQ(std::count(nine.begin(), nine.end(), t), 0);
  }
  // No (0, 0, 0), no negative k in the layer l = 0, each +-pair once.
  for (const Triple& t : ten) {
    EXPECT_NE(t, (Triple{0, 0, 0}));
    if (t[2] == 0) EXPECT_GE(t[1], 0);
    EXPECT_EQ(std::count(ten.begin(), ten.end(), Triple{-t[0], -t[1], -t[2]}), 0);
  }
}

// The partial form A11 = 0.02, A22 = 0.008, A33 = 0.03, A12 = 0.001 and the
// known cross term 0.002; the open one is 0.004.
TEST(TriclinicDominantZoneILOC, OpenCrossTermLeavesItsTriplesOut) {
  const float A11 = 0.02f, A22 = 0.008f, A33 = 0.03f, A12 = 0.001f;
  const float D1 = 0.0002f, D2 = 0.0004f, SSQTL = 0.05f;
  struct LocCase {
    const char* what;
    std::vector<float> lines;
    int ITYPE;
    int want;
  };
  // (1,0,1) with A13 = 0.006: 0.056; (0,1,1) with A23 = 0.002: 0.040.
  const LocCase cases[] = {
      {"all indexed", {0.008f, 0.02f, 0.03f}, 1, 0},
      {"A13 open: (1,0,1) skipped", {0.008f, 0.056f, 0.03f}, 1, 2},
      {"A23 open: (1,0,1) indexed", {0.008f, 0.056f, 0.03f}, 2, 0},
      {"A23 open: (0,1,1) skipped", {0.02f, 0.03f, 0.040f}, 2, 3},
      {"A13 open: (0,1,1) indexed", {0.02f, 0.03f, 0.040f}, 1, 0},
      {"D1 up to SSQTL", {0.0320f + 0.00021f}, 1, 1},  // (0,2,0) at 0.032
      {"D2 above SSQTL", {0.08f + 0.00039f}, 1, 0},    // (2,0,0) at 0.08
  };
  for (const auto& c : cases) {
    FVec<float, 100> T1;
    for (std::size_t i = 0; i < c.lines.size(); ++i) T1(static_cast<int>(i) + 1) = c.lines[i];
    const float A13 = c.ITYPE == 2 ? 0.006f : 0.0f;
    const float A23 = c.ITYPE == 1 ? 0.002f : 0.0f;
    EXPECT_EQ(ILOC(T1, A11, A22, A33, A12, A13, A23, 1, static_cast<int>(c.lines.size()), D1, D2,
                   SSQTL, c.ITYPE),
              c.want)
        << c.what;
  }
}

TEST(TriclinicDominantZone, ZoneCrossTermsOffered) {
  struct CrossCase {
    const char* what;
    float P3;      // in units of D1
    float listed;  // in units of D1
  };
  const CrossCase cases[] = {
      {"0.5 D1 offered as 0", 0.5f, 0.0f},
      {"-0.5 D1 offered as 0", -0.5f, 0.0f},
      {"-2 D1 keeps its sign", -2.0f, -2.0f},
      {"3 D1 kept", 3.0f, 3.0f},
  };
  for (const auto& c : cases) {
    TrialRun run(std::vector<float>{0.1f});
    const float P3 = c.P3 * run.s.D1;
    // (1,0) (0,1) (1,1) of the zone 0.02 h^2 + 0.03 l^2 + P3 hl.
    trial_test::set_lines(run.s, {0.02f, 0.03f, 0.05f + P3});
    ZoneList zones;
    triclinic_zone_stage(run.s, zones);
    bool found = false;
    for (int i = 1; i <= zones.IANTAL; ++i) {
      EXPECT_GE(zones.A(i, 4), 0.0f) << c.what;
      found = found || (std::fabs(zones.A(i, 1) - 0.03f) < 1e-6f &&
                        std::fabs(zones.A(i, 2) - 0.02f) < 1e-6f &&
                        std::fabs(zones.A(i, 3) - c.listed * run.s.D1) < 1e-6f);
    }
    EXPECT_TRUE(found) << c.what;
  }
}

// The general form A11 h^2 + ... + A23 kl of a direct cell (edges in A,
// angles in degrees).
struct TriForm {
  float A11, A22, A33, A12, A13, A23;
};
TriForm tri_form(double a, double b, double c, double al, double be, double ga) {
  const double r = 3.14159265358979 / 180.0;
  const double ca = std::cos(al * r), cb = std::cos(be * r), cg = std::cos(ga * r);
  const double g[3][3] = {{a * a, a * b * cg, a * c * cb},
                          {a * b * cg, b * b, b * c * ca},
                          {a * c * cb, b * c * ca, c * c}};
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  auto inv = [&](int i, int j) {
    const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
    return (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
  };
  const double q = 1.5405981 * 1.5405981 / 4.0;
  return {static_cast<float>(q * inv(0, 0)),       static_cast<float>(q * inv(1, 1)),
          static_cast<float>(q * inv(2, 2)),       static_cast<float>(q * 2.0 * inv(0, 1)),
          static_cast<float>(q * 2.0 * inv(0, 2)), static_cast<float>(q * 2.0 * inv(1, 2))};
}

void set_form(RunState& s, const TriForm& f) {
  s.A11 = f.A11;
  s.A22 = f.A22;
  s.A33 = f.A33;
  s.A12 = f.A12;
  s.A13 = f.A13;
  s.A23 = f.A23;
}

// The limits of a triclinic run with VOL = 2000.
void set_triclinic_limits(RunState& s) {
  s.ISYM = 6;
  s.VREL = s.VOL;
  s.IVRA = 0;
}

TEST(TriclinicDominantZone, ObtuseAnglesPrintedAbove90) {
  TrialRun run(std::vector<float>{0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f}, 6);
  set_triclinic_limits(run.s);
  run.s.IQ = 0;
  run.s.IUTSK = 1;
  set_form(run.s, tri_form(6.0, 7.0, 8.0, 120.0, 90.0, 75.0));
  evaluate_triclinic_form(run.s, trial_limits(run.s));
  const auto screen = lines_of(run.screen);
  ASSERT_EQ(screen.size(), 1u);
  const std::string& line = screen[0];
  EXPECT_EQ(line.substr(0, 2), "K=");
  EXPECT_EQ(line.substr(line.find(" A,B,C="), 25), " A,B,C=  6.00  7.00  8.00");
  EXPECT_EQ(line.substr(line.find(" AL,BE,GA="), 34), " AL,BE,GA=  120.00   90.00   75.00");
  EXPECT_EQ(line.substr(line.find(" VOL=")), " VOL=  277.7 A**3");
  EXPECT_EQ(run.s.LIN(7), 1);
  EXPECT_EQ(run.s.ID, 1);
}

// With IVRA set, every 25 accepted cells average their volume with the limit.
TEST(TriclinicDominantZone, AdaptiveVolumeLimit) {
  TrialRun run(std::vector<float>{0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f}, 6);
  set_triclinic_limits(run.s);
  run.s.IQ = 0;
  run.s.IVRA = 1;
  run.s.VREL = 1000.0f;
  const double e = std::cbrt(600.0);
  for (int i = 1; i <= 25; ++i) {
    set_form(run.s, tri_form(e, e, e, 90.0, 90.0, 90.0));
    evaluate_triclinic_form(run.s, trial_limits(run.s));
    if (i == 24) EXPECT_TRUE(run.screen.str().empty());
  }
  EXPECT_NEAR(run.s.VREL, 800.0f, 0.05f);
  EXPECT_EQ(run.s.IVOL, 0);
  EXPECT_EQ(run.s.VSUM, 0.0f);
  EXPECT_EQ(run.s.LIN(7), 25);
  EXPECT_EQ(run.s.ID, 1);  // the repeats are dropped by the store
  const std::string limit = " NEW TRICLINIC VOLUME LIMIT=   800. A**3";
  EXPECT_EQ(lines_of(run.screen), std::vector<std::string>{limit});
  EXPECT_EQ(lines_of(run.full), std::vector<std::string>{limit});
  EXPECT_TRUE(run.condensed.str().empty());
  // The new limit applies at once: a cell of 900 A^3 is now too large.
  const double e9 = std::cbrt(900.0);
  set_form(run.s, tri_form(e9, e9, e9, 90.0, 90.0, 90.0));
  evaluate_triclinic_form(run.s, trial_limits(run.s));
  EXPECT_EQ(run.s.LIN(7), 25);
  EXPECT_EQ(run.s.IVOL, 0);
}

TEST(TriclinicDominantZone, DensityScreen) {
  struct DensCase {
    const char* what;
    float DEN;
    float v1[2], v2[2];  // windows of VSK/V^2 in units of the cell's own measure
    bool stored;
  };
  const DensCase cases[] = {
      {"no density given", 0.0f, {2.0f, 1.5f}, {3.0f, 1.8f}, true},
      {"inside window 2", 2.0f, {2.0f, 0.5f}, {3.0f, 1.5f}, true},
      {"between windows", 2.0f, {2.0f, 0.5f}, {3.0f, 0.8f}, false},
      {"below every window passes", 2.0f, {2.0f, 1.5f}, {3.0f, 1.8f}, true},
  };
  const TriForm f = tri_form(6.0, 7.0, 8.0, 100.0, 95.0, 80.0);
  for (const auto& c : cases) {
    TrialRun run(std::vector<float>{0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f}, 6);
    set_triclinic_limits(run.s);
    run.s.IQ = 0;
    // The cell's volume, from a first evaluation without density.
    set_form(run.s, f);
    evaluate_triclinic_form(run.s, trial_limits(run.s));
    ASSERT_EQ(run.s.ID, 1);
    const float V = run.s.RO(7, 1);
    const float R = run.s.VSK / (V * V);
    run.s.ID = 0;
    run.s.LIN(7) = 0;
    run.s.DEN = c.DEN;
    run.s.LIN(14) = 2;
    for (int j = 1; j <= 2; ++j) {
      run.s.VOL1(j) = c.v1[j - 1] * R;
      run.s.VOL2(j) = c.v2[j - 1] * R;
    }
    set_form(run.s, f);
    evaluate_triclinic_form(run.s, trial_limits(run.s));
    EXPECT_EQ(run.s.ID == 1, c.stored) << c.what;
    EXPECT_EQ(run.s.LIN(7) == 1, c.stored) << c.what;
  }
}

// A zone that indexes lines 4..IB but two gives the message and no cell.
TEST(TriclinicDominantZone, TwoUnindexedLinesGiveTheMessage) {
  // Zone 0.02 h^2 + 0.008 k^2 + 0.001 hk; 0.030 and 0.046 lie outside it.
  TrialRun run(std::vector<float>{0.008f, 0.02f, 0.027f, 0.029f, 0.030f, 0.032f, 0.046f, 0.08f}, 6);
  set_triclinic_limits(run.s);
  run.s.IQ = 0;
  EXPECT_FALSE(complete_triclinic_zone(run.s, trial_limits(run.s), 0.02f, 0.008f, 0.001f));
  EXPECT_EQ(lines_of(run.screen), std::vector<std::string>{"  INDEX RETURNED AS ZERO"});
  EXPECT_EQ(run.s.LIN(7), 0);
  EXPECT_EQ(run.s.ID, 0);
}

// True when the store holds the form (as STORE orders it) within 1e-5.
bool holds_cell(const RunState& s, const TriForm& f) {
  FMat<float, 7, 30> RO;
  FVec<int, 30> KOTA;
  int ID = 0;
  STORE(1.0f, f.A11, f.A22, f.A33, f.A12, f.A13, f.A23, ID, 1, RO, KOTA);
  for (int i = 1; i <= s.ID; ++i) {
    bool same = true;
    for (int r = 1; r <= 6; ++r) same = same && std::fabs(s.RO(r, i) - RO(r, 1)) <= 1e-5f;
    if (same) return true;
  }
  return false;
}

// The lowest n distinct values of the form over a half space, values closer
// than 0.0003 merged into the first.
std::vector<float> tri_pattern(const TriForm& f, int n) {
  std::vector<float> v;
  for (int h = -5; h <= 5; ++h)
    for (int k = -5; k <= 5; ++k)
      for (int l = 0; l <= 5; ++l) {
        const float fh = static_cast<float>(h), fk = static_cast<float>(k),
                    fl = static_cast<float>(l);
        const float q = f.A11 * fh * fh + f.A22 * fk * fk + f.A33 * fl * fl + f.A12 * fh * fk +
                        f.A13 * fh * fl + f.A23 * fk * fl;
        if (q > 1e-6f && q < 0.327f) v.push_back(q);
      }
  std::sort(v.begin(), v.end());
  std::vector<float> out;
  for (float q : v) {
    if (!out.empty() && q - out.back() < 0.0003f) continue;
    out.push_back(q);
    if (static_cast<int>(out.size()) == n) break;
  }
  return out;
}

// Patterns whose three lowest lines lie in the hk0 zone 0.02 h^2 + 0.008 k^2
// + 0.001 hk. "general": the first lines outside it are (0,0,1) (0,1,1)
// (-1,0,1); "A13 open": (0,0,1) (0,1,1) (0,-1,1), so A13 comes from (-1,0,1),
// the first line the partial form cannot index.
struct CellCase {
  const char* what;
  TriForm f;
};
const CellCase kZoneCells[] = {
    {"general", {0.02f, 0.008f, 0.03f, 0.001f, 0.012f, -0.002f}},
    {"A13 open", {0.02f, 0.008f, 0.03f, 0.001f, 0.004f, -0.002f}},
};

// Completed from that zone, the cell comes out in the setting of the zone.
TEST(TriclinicDominantZone, CompletesTheZoneToItsCell) {
  for (const auto& c : kZoneCells) {
    TrialRun run(tri_pattern(c.f, 25), 6);
    set_triclinic_limits(run.s);
    EXPECT_TRUE(complete_triclinic_zone(run.s, trial_limits(run.s), 0.02f, 0.008f, 0.001f))
        << c.what;
    EXPECT_TRUE(holds_cell(run.s, c.f)) << c.what;
  }
}

// The whole search stores the lattice (in some setting: the same volume,
// every test line indexed), the same with LIST off as with LIST on.
TEST(TriclinicDominantZone, FindsTheCellOfADominantZonePattern) {
  for (const auto& c : kZoneCells) {
    const std::vector<float> sq = tri_pattern(c.f, 25);
    TrialRun listed(sq, 6), quiet(sq, 6);
    for (TrialRun* run : {&listed, &quiet}) set_triclinic_limits(run->s);
    listed.s.IUTSK = 1;
    SHORTY(listed.s, trial_limits(listed.s));
    SHORTY(quiet.s, trial_limits(quiet.s));
    const std::string opening = "  TRICLINIC DOMINANT ZONE TEST ";
    EXPECT_EQ(lines_of(listed.screen).front(), opening) << c.what;
    EXPECT_EQ(lines_of(listed.full), std::vector<std::string>{opening}) << c.what;
    EXPECT_EQ(lines_of(listed.condensed), std::vector<std::string>{opening}) << c.what;
    // Volume of the true cell, through the same routine.
    TrialRun probe(sq, 6);
    set_triclinic_limits(probe.s);
    probe.s.IQ = 0;
    set_form(probe.s, c.f);
    evaluate_triclinic_form(probe.s, trial_limits(probe.s));
    ASSERT_EQ(probe.s.ID, 1);
    const float V = probe.s.RO(7, 1);
    bool found = false;
    for (int i = 1; i <= listed.s.ID; ++i)
      found = found ||
              (listed.s.KOTA(i) == listed.s.IB && std::fabs(listed.s.RO(7, i) - V) < 1e-3f * V);
    EXPECT_TRUE(found) << c.what;
    EXPECT_EQ(quiet.s.LIN(7), listed.s.LIN(7)) << c.what;
    ASSERT_EQ(quiet.s.ID, listed.s.ID) << c.what;
    for (int i = 1; i <= listed.s.ID; ++i) {
      EXPECT_EQ(quiet.s.KOTA(i), listed.s.KOTA(i)) << c.what;
      for (int r = 1; r <= 7; ++r) EXPECT_EQ(quiet.s.RO(r, i), listed.s.RO(r, i)) << c.what;
    }
    int shown = 0;
    for (const auto& l : lines_of(listed.screen)) shown += l.rfind("K=", 0) == 0 ? 1 : 0;
    EXPECT_EQ(shown, listed.s.LIN(7)) << c.what;
    for (const auto& l : lines_of(quiet.screen)) EXPECT_NE(l.rfind("K=", 0), 0u) << c.what;
  }
}

// Guard: with fewer than three lines, or fewer than six test lines, the
// search prints its opening line and ends; six test lines end normally.
TEST(TriclinicDominantZone, ShortPatterns) {
  const TriForm f = {0.02f, 0.008f, 0.03f, 0.001f, 0.012f, -0.002f};
  for (int n = 1; n <= 8; ++n) {
    TrialRun run(tri_pattern(f, n), 6);
    set_triclinic_limits(run.s);
    run.s.T1(n + 2) = 0.031f;  // stale slots beyond the end marker
    SHORTY(run.s, trial_limits(run.s));
    const auto screen = lines_of(run.screen);
    ASSERT_FALSE(screen.empty()) << n;
    EXPECT_EQ(screen.front(), "  TRICLINIC DOMINANT ZONE TEST ") << n;
    EXPECT_EQ(lines_of(run.full).size(), 1u) << n;
    if (n < 6) EXPECT_EQ(screen.size(), 1u) << n;
    if (n < 6) EXPECT_EQ(run.s.ID, 0) << n;
  }
}

}  // namespace
}  // namespace korva
