#include "trials/monoclinic_dominant_zone.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "state/float_math.hpp"
#include "trial_test_support.hpp"
#include "trials/index_generators.hpp"

namespace korva {
namespace {

using trial_test::lines_of;
using trial_test::TrialRun;

// The monoclinic form of a cell (unique axis b, beta in degrees), lambda^2/4
// times the reciprocal metric.
struct MonoForm {
  float A11, A22, A33, A13;
};
MonoForm mono_form(float a, float b, float c, float beta_deg, float WAVE = 1.5405981f) {
  const float q = WAVE * WAVE / 4.0f;
  const float beta = beta_deg * 0.0174532925f;
  const float sb = fsin(beta), cb = fcos(beta);
  const float s2 = sb * sb;
  return {q / (a * a * s2), q / (b * b), q / (c * c * s2), -q * 2.0f * cb / (a * c * s2)};
}

// The lowest n distinct sin^2 theta values of the form, values closer than
// 0.0003 merged into the first.
std::vector<float> mono_pattern(const MonoForm& f, int n) {
  std::vector<float> v;
  for (int h = -6; h <= 6; ++h)
    for (int k = 0; k <= 8; ++k)
      for (int l = 0; l <= 8; ++l) {
        const float fh = static_cast<float>(h), fk = static_cast<float>(k),
                    fl = static_cast<float>(l);
        const float q = f.A11 * fh * fh + f.A22 * fk * fk + f.A33 * fl * fl + f.A13 * fh * fl;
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

// A run state for the monoclinic search with MONO = 130 and VOL = 2000.
void set_monoclinic_limits(RunState& s) {
  s.ISYM = 5;
  s.MONO = 130;
  const float c = fcos(50.0f * 0.0174532925f);
  s.UL = 4.0f * (c * c);
  s.VTEST = s.VSK / (s.VOL * s.VOL);
}

using Pair = std::array<int, 2>;
using Triple = std::array<int, 3>;

TEST(MonoclinicDominantZone, GeneratorSequencesOfTheSearch) {
  struct PairCase {
    const char* what;
    int mh, ml, ms, mormo;
    std::size_t count;
    std::vector<Pair> head, tail;
  };
  // Bounds MAXH, MAXL, MAXS, MORMO; the count, the first and the last pairs.
  const PairCase cases[] = {
      {"first base lines", 2, 2, 4, 2, 12,
       {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {-1, 1}, {2, 1}},
       {{-2, 1}, {0, 2}, {1, 2}, {-1, 2}, {2, 2}, {-2, 2}}},
      {"lines 4, 5 and completion on l", 4, 4, 6, 2, 34, {{1, 0}},
       {{1, 4}, {-1, 4}, {2, 4}, {-2, 4}}},
      {"line 6", 5, 5, 6, 2, 40, {{1, 0}}, {{0, 5}, {1, 5}, {-1, 5}}},
      {"oblique completion", 4, 4, 6, 1, 21, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}, {1, 1}},
       {{2, 4}}},
  };
  for (const auto& c : cases) {
    std::vector<Pair> got;
    int islut = 0, h = 0, l = 0;
    for (int guard = 0; guard < 1000; ++guard) {
      GMHL(c.mh, c.ml, c.ms, c.mormo, islut, h, l);
      if (islut == 0) break;
      got.push_back({h, l});
    }
    ASSERT_EQ(got.size(), c.count) << c.what;
    EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), got.begin())) << c.what;
    EXPECT_TRUE(std::equal(c.tail.rbegin(), c.tail.rend(), got.rbegin())) << c.what;
  }
  std::vector<Triple> got;
  int islut = 0, h = 0, k = 0, l = 0;
  for (int guard = 0; guard < 1000; ++guard) {
    GEHKL(1, 4, 4, 6, 2, islut, h, k, l);
    if (islut == 0) break;
    got.push_back({h, k, l});
  }
  ASSERT_EQ(got.size(), 54u);
  const std::vector<Triple> head = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}};
  const std::vector<Triple> tail = {{0, 1, 4}, {1, 1, 4}, {-1, 1, 4}, {0, 2, 4}};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), got.begin()));
  EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), got.rbegin()));
}

// Lines of the zone 0.03 h^2 + 0.02 l^2 + P3 hl with a small solved cross
// term: up to D2 it is listed as 0, below -D2 the assignment is dropped (its
// mirror lists the zone with the cross term positive), above D2 it stays.
TEST(MonoclinicDominantZone, ZoneCrossTerms) {
  struct CrossCase {
    const char* what;
    float P3;      // in units of D2
    float listed;  // cross term of the listed zone, in units of D2
  };
  const CrossCase cases[] = {
      {"-0.5 D2 becomes 0", -0.5f, 0.0f},
      {"+0.5 D2 becomes 0", 0.5f, 0.0f},
      {"-2 D2 only through its mirror", -2.0f, 2.0f},
      {"+1.5 D2 stays", 1.5f, 1.5f},
  };
  for (const auto& c : cases) {
    TrialRun run(std::vector<float>{0.1f});
    const float D2 = run.s.D2;
    const float P3 = c.P3 * D2;
    // (0,1) (1,0) (1,1) (-1,1) (0,2) (1,2), ascending for every case here.
    std::vector<float> sq = {0.02f, 0.03f, 0.05f + P3, 0.05f - P3, 0.08f, 0.11f + 2.0f * P3};
    std::sort(sq.begin(), sq.end());
    trial_test::set_lines(run.s, sq);
    ZoneList zones;
    monoclinic_zone_stage(run.s, zones);
    bool found = false;
    for (int i = 1; i <= zones.IANTAL; ++i) {
      const float a3 = zones.A(i, 3);
      EXPECT_TRUE(a3 == 0.0f || a3 > D2) << c.what << ": row " << i << " cross term " << a3;
      if (std::fabs(zones.A(i, 1) - 0.03f) < 1e-6f && std::fabs(zones.A(i, 2) - 0.02f) < 1e-6f &&
          std::fabs(a3 - c.listed * D2) < 1e-6f)
        found = true;
    }
    EXPECT_TRUE(found) << c.what;
    if (c.listed > 0.0f) {
      // With D2 >= D1 such a zone is completed as oblique.
      EXPECT_GT(c.listed * D2, run.s.D1) << c.what;
    }
  }
}

// A zone with lines 1..6 of its own and, among lines 7..IB, `foreign` lines
// it cannot index (values halfway between its lines).
TEST(MonoclinicDominantZone, HowAZoneIsCompleted) {
  struct CompletionCase {
    const char* what;
    int foreign;
    float A3;  // in units of D1
    int IB;
    ZoneCompletion want;
  };
  const CompletionCase cases[] = {
      {"rectangular, all indexed", 0, 0.0f, 11, ZoneCompletion::None},
      {"rectangular, one unindexed", 1, 0.0f, 11, ZoneCompletion::None},
      {"rectangular, two unindexed", 2, 0.0f, 11, ZoneCompletion::None},
      {"rectangular, three unindexed", 3, 0.0f, 11, ZoneCompletion::Rectangular},
      {"cross term D1, one unindexed", 1, 1.0f, 11, ZoneCompletion::Oblique},
      {"cross term D1, two unindexed", 2, 1.0f, 11, ZoneCompletion::None},
      {"cross term D1, three unindexed", 3, 1.0f, 11, ZoneCompletion::Rectangular},
      {"oblique, all indexed", 0, 1.5f, 11, ZoneCompletion::None},
      {"oblique, one unindexed", 1, 1.5f, 11, ZoneCompletion::Oblique},
      {"oblique, two unindexed", 2, 1.5f, 11, ZoneCompletion::None},
      {"oblique, three unindexed", 3, 1.5f, 11, ZoneCompletion::Oblique},
      {"IB below 7", 3, 1.5f, 6, ZoneCompletion::None},
  };
  for (const auto& c : cases) {
    // Zone lines above line 6 have h*l = 0, so that a small cross term
    // leaves them indexed.
    std::vector<float> sq = {0.02f, 0.03f, 0.05f, 0.08f, 0.11f, 0.12f, 0.18f, 0.27f};
    const float foreign[] = {0.125f, 0.135f, 0.145f};
    for (int i = 0; i < c.foreign; ++i) sq.push_back(foreign[i]);
    while (sq.size() < 11u) sq.push_back(0.32f);
    std::sort(sq.begin(), sq.end());
    TrialRun run(sq, 5);
    set_monoclinic_limits(run.s);
    run.s.IB = c.IB;
    const float A3 = c.A3 * run.s.D1;
    EXPECT_EQ(complete_monoclinic_zone(run.s, trial_limits(run.s), 0.03f, 0.02f, A3), c.want)
        << c.what;
    const bool message = trial_test::has_line(run.screen, " INDEX RETURNED AS ZERO.");
    EXPECT_EQ(message, c.want == ZoneCompletion::None) << c.what;
  }
}

// Every form the oblique completion lets through has Y >= X; (1, 1, 0) on
// line 7 would give Y = 0.02 < X = 0.03 and is skipped before IOKAY.
TEST(MonoclinicDominantZone, ObliqueCompletionSkipsYBelowX) {
  TrialRun run(std::vector<float>{0.02f, 0.03f, 0.05f, 0.08f, 0.11f, 0.12f, 0.125f}, 5);
  set_monoclinic_limits(run.s);
  run.s.IQ = 0;  // every plausible form is accepted
  run.s.VTEST = 0.0f;
  run.s.IUTSK = 1;
  EXPECT_EQ(complete_monoclinic_zone(run.s, trial_limits(run.s), 0.03f, 0.02f, 0.001f),
            ZoneCompletion::Oblique);
  int shown = 0;
  bool from_010 = false;
  for (const auto& line : lines_of(run.screen)) {
    if (line.rfind(" DOMINANT ZONE TEST. K=", 0) != 0) continue;
    ++shown;
    std::istringstream xyzu(line.substr(line.find("XYZU=") + 5));
    float X = 0, Y = 0, Z = 0, U = 0;
    xyzu >> X >> Y >> Z >> U;
    EXPECT_GE(Y, X) << line;
    EXPECT_EQ(X, 0.03f);
    if (Y == 0.125f) from_010 = true;
  }
  EXPECT_TRUE(from_010);
  EXPECT_EQ(shown, run.s.LIN(6));
}

// A cell whose lowest lines lie in one zone: short c (hk0 zone completed on
// l), short a (0kl zone completed on h) or short b (oblique h0l zone). The
// search stores it, and the same with LIST off as with LIST on.
TEST(MonoclinicDominantZone, FindsTheCellOfADominantZonePattern) {
  struct CellCase {
    const char* what;
    float a, b, c, beta;
  };
  const CellCase cases[] = {
      {"short c", 9.0f, 11.0f, 3.4f, 110.0f},
      {"short a", 3.4f, 9.0f, 11.0f, 110.0f},
      {"short b", 8.0f, 3.5f, 9.0f, 100.0f},
  };
  for (const auto& c : cases) {
    const MonoForm f = mono_form(c.a, c.b, c.c, c.beta);
    const std::vector<float> sq = mono_pattern(f, 25);
    TrialRun listed(sq, 5), quiet(sq, 5);
    for (TrialRun* run : {&listed, &quiet}) set_monoclinic_limits(run->s);
    listed.s.IUTSK = 1;
    TWODIM(listed.s, trial_limits(listed.s));
    TWODIM(quiet.s, trial_limits(quiet.s));
    const auto screen = lines_of(listed.screen);
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(screen.front(), "  MONOCLINIC DOMINANT ZONE TEST  ") << c.what;
    EXPECT_EQ(screen.back(), "  END OF MONOCLINIC DOMINANT ZONE TEST ") << c.what;
    EXPECT_TRUE(listed.full.str().empty() && listed.condensed.str().empty()) << c.what;
    bool found = false;
    const float XA = std::max(f.A11, f.A33), ZA = std::min(f.A11, f.A33);
    const std::array<float, 4> want = {XA, f.A22, ZA, f.A13};
    for (int i = 1; i <= listed.s.ID; ++i) {
      bool same = true;
      for (int r = 1; r <= 4; ++r)
        same = same && std::fabs(listed.s.RO(r, i) - want[static_cast<std::size_t>(r - 1)]) <=
                           2e-3f * want[static_cast<std::size_t>(r - 1)];
      found = found || same;
    }
    EXPECT_TRUE(found) << c.what;
    EXPECT_GT(listed.s.LIN(6), 0) << c.what;
    // LIST off: the same count and the same store, only the form lines missing.
    EXPECT_EQ(quiet.s.LIN(6), listed.s.LIN(6)) << c.what;
    ASSERT_EQ(quiet.s.ID, listed.s.ID) << c.what;
    for (int i = 1; i <= listed.s.ID; ++i) {
      EXPECT_EQ(quiet.s.KOTA(i), listed.s.KOTA(i)) << c.what;
      for (int r = 1; r <= 5; ++r) EXPECT_EQ(quiet.s.RO(r, i), listed.s.RO(r, i)) << c.what;
    }
    const auto quiet_screen = lines_of(quiet.screen);
    EXPECT_EQ(static_cast<int>(screen.size() - quiet_screen.size()), listed.s.LIN(6)) << c.what;
  }
}

// Guard: with fewer than six lines no zone is solved; the pass prints its
// two lines and ends. Six lines leave no line above line 6: every zone gives
// the message.
TEST(MonoclinicDominantZone, ShortPatterns) {
  for (int n = 1; n <= 6; ++n) {
    const MonoForm f = mono_form(8.0f, 3.5f, 9.0f, 100.0f);
    std::vector<float> sq = mono_pattern(f, n);
    TrialRun run(sq, 5);
    set_monoclinic_limits(run.s);
    run.s.T1(n + 2) = 0.031f;  // stale slots beyond the end marker
    run.s.T1(n + 3) = 0.047f;
    TWODIM(run.s, trial_limits(run.s));
    const auto screen = lines_of(run.screen);
    ASSERT_GE(screen.size(), 2u);
    EXPECT_EQ(screen.front(), "  MONOCLINIC DOMINANT ZONE TEST  ");
    EXPECT_EQ(screen.back(), "  END OF MONOCLINIC DOMINANT ZONE TEST ");
    EXPECT_EQ(run.s.LIN(6), 0);
    if (n < 6) {
      EXPECT_EQ(screen.size(), 2u) << n;
    } else {
      EXPECT_GT(screen.size(), 2u) << n;
      for (std::size_t i = 1; i + 1 < screen.size(); ++i)
        EXPECT_EQ(screen[i], " INDEX RETURNED AS ZERO.");
    }
  }
}

}  // namespace
}  // namespace korva
