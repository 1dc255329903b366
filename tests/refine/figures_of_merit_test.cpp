#include "refine/figures_of_merit.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

namespace korva {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream is(text);
  std::string line;
  while (std::getline(is, line)) out.push_back(line);
  return out;
}

Text4 tag(const char* t) {
  Text4 x;
  for (int i = 0; i < 4 && t[i] != '\0'; ++i) x.c[i] = t[i];
  return x;
}

struct Calc {
  float t;
  int h, k, l;
};

// The arguments of one listing call, with both listings captured.
class FiguresOfMeritFixture : public ::testing::Test {
 protected:
  Channels io;
  std::ostringstream full, condensed;
  FVec<float, 100> T1;
  FVec<Text4, 100> TAGUT;
  FVec<float, 270> T2;
  FVec<int, 270> IHT, IKT, ILT;
  int N1 = 0, N2 = 0, IOUT = 10, NUIT = 9;
  float D1 = 0.0002f, SSQTL = 0.05f, D2 = 0.0004f, WAVE = 1.5405981f;
  int N20 = 0, N30 = 0, NFI = 0, NT20 = 0, NT30 = 0;
  float SQ20 = 0.0f, SQ30 = 0.0f, SQFI = 0.0f;
  int M20 = -1, NOIND = -1, ISTAY = 0, IPRINT = 1, IPRINTB = -1;

  void SetUp() override {
    io.attach_output(10, &full);
    io.attach_output(9, &condensed);
  }

  void observed(std::initializer_list<float> t) {
    N1 = 0;
    for (float v : t) {
      ++N1;
      T1(N1) = v;
      char name[5];
      std::snprintf(name, sizeof name, "L%03d", N1);
      TAGUT(N1) = tag(name);
    }
    // Positions of observed lines 20, 30 and N1, as the refinement pass sets them.
    SQ30 = N1 >= 30 ? T1(30) : 0.0f;
    SQ20 = N1 >= 20 ? T1(20) : 0.0f;
    SQFI = T1(N1);
  }
  void calculated(std::initializer_list<Calc> c) {
    N2 = 0;
    for (const Calc& e : c) {
      ++N2;
      T2(N2) = e.t;
      IHT(N2) = e.h;
      IKT(N2) = e.k;
      ILT(N2) = e.l;
    }
  }
  void run() {
    P56W(io, T1, T2, IHT, IKT, ILT, N1, N2, IOUT, D1, SSQTL, D2, WAVE, TAGUT, N20, N30, NFI, NT20,
         NT30, SQ20, SQ30, SQFI, M20, NOIND, NUIT, ISTAY, IPRINT, IPRINTB);
  }
};

// The listing sorts its calculated lines as a selection sort does, on equal
// positions the later entry first: positions all distinct, ties (+0 and -0
// among them) and NaN, against that sort written out here.
TEST_F(FiguresOfMeritFixture, SortsCalculatedLinesAsTheSelectionSortDoes) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<float> positions;
  };
  std::vector<float> many;
  for (int i = 0; i < 270; ++i) many.push_back(static_cast<float>((i * 97) % 270) * 0.001f + 0.01f);
  std::vector<float> many_tied = many;
  many_tied[17] = many_tied[200];
  const Case cases[] = {
      {"distinct", {0.04f, 0.01f, 0.06f, 0.03f, 0.05f, 0.02f}},
      {"ascending already", {0.01f, 0.02f, 0.03f}},
      {"descending", {0.03f, 0.02f, 0.01f}},
      {"ties", {0.03f, 0.01f, 0.03f, 0.02f, 0.01f, 0.03f}},
      {"plus and minus zero", {0.02f, 0.0f, -0.0f, 0.01f, 0.0f}},
      {"NaN", {0.02f, nan, 0.01f, 0.03f}},
      {"one", {0.02f}},
      {"a full list", many},
      {"a full list with one tie", many_tied},
  };
  observed({0.5f});
  IPRINT = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    N2 = 0;
    for (float t : c.positions) {
      ++N2;
      T2(N2) = t;
      IHT(N2) = N2;  // the entries' places, to follow them
      IKT(N2) = -N2;
      ILT(N2) = 2 * N2;
    }
    FVec<float, 270> t = T2;
    FVec<int, 270> h = IHT;
    for (int p = 1; p <= N2; ++p) {
      int k = p;
      for (int q = p + 1; q <= N2; ++q) {
        if (t(q) <= t(k)) k = q;
      }
      std::swap(t(p), t(k));
      std::swap(h(p), h(k));
    }
    run();
    for (int i = 1; i <= N2; ++i) {
      ASSERT_EQ(IHT(i), h(i)) << "entry " << i;
      ASSERT_EQ(IKT(i), -h(i));
      ASSERT_EQ(ILT(i), 2 * h(i));
      ASSERT_EQ(std::bit_cast<std::uint32_t>(T2(i)), std::bit_cast<std::uint32_t>(t(i)));
    }
  }
}

// Five observed lines against six calculated ones given out of order: four
// pairs, one unindexed observed line, two calculated lines without partner.
// Fields are laid out by hand from the row layouts; 2-theta and d values
// worked out separately (atan form, lambda 1.5405981).
TEST_F(FiguresOfMeritFixture, SmallCubicListingAndFigures) {
  observed({0.0100f, 0.0201f, 0.0300f, 0.0405f, 0.0500f});
  calculated({{0.0400f, 2, 0, 0},
              {0.0101f, 1, 0, 0},
              {0.0600f, 2, 1, 1},
              {0.0300f, 1, 1, 1},
              {0.0500f, 2, 1, 0},
              {0.0200f, 1, 1, 0}});
  NFI = 5;
  run();

  // The list is left sorted with its triples.
  const float sorted[] = {0.0101f, 0.0200f, 0.0300f, 0.0400f, 0.0500f, 0.0600f};
  const int h_sorted[] = {1, 1, 1, 2, 2, 2};
  const int k_sorted[] = {0, 1, 1, 0, 1, 1};
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(T2(i), sorted[i - 1]);
    EXPECT_EQ(IHT(i), h_sorted[i - 1]);
    EXPECT_EQ(IKT(i), k_sorted[i - 1]);
  }

  const auto out = lines_of(full.str());
  ASSERT_GE(out.size(), 18u);
  EXPECT_EQ(out[0], "    H   K   L SST-OBS  SST-CALC   DELTA   2TH-OBS 2TH-CALC D-OBS   FREE PARAM.");
  EXPECT_EQ(out[1], "    1   0   0  .010000  .010100  -.000100  11.478  11.536  7.7030        L001");
  EXPECT_EQ(out[2], "    1   1   0  .020100  .020000   .000100  16.301  16.260  5.4333        L002");
  EXPECT_EQ(out[3], "    1   1   1  .030000  .030000   .000000  19.948  19.948  4.4473        L003");
  EXPECT_EQ(out[4], "    2   0   0           .040000                    23.074");
  EXPECT_EQ(out[5], "               .040500                     23.220          3.8276        L004");
  EXPECT_EQ(out[6], "    2   1   0  .050000  .050000   .000000  25.842  25.842  3.4449        L005");
  EXPECT_EQ(out[7], "    2   1   1           .060000                    28.358");
  EXPECT_EQ(out[8], " NUMBER OF OBS. LINES =    5");
  EXPECT_EQ(out[9], " NUMBER OF CALC. LINES =    6");
  // Fewer than 20 lines: only the all-lines block, printed with N = 5.
  // eps = (.0001 + .0001 + 0 + 0) / 4; M = .05 / (5 * eps * 2) + .5 -> 100.
  EXPECT_EQ(out[10], " M(  5)= 100  AV.EPS.=  .0000500");
  // del = (.05744 + .04088) / 4 = .02458 degrees; F = 5 / (5 * del) + .5 = 41.2.
  ASSERT_EQ(out[11].substr(0, 13), " F  5 =  41.(");
  EXPECT_NEAR(std::stof(out[11].substr(13, 8)), 0.024580f, 0.000003f);
  EXPECT_EQ(out[11].substr(21), ",    5)");
  EXPECT_EQ(out[12], "  M   CF. J.APPL.CRYST. 1(1968)108 ");
  EXPECT_EQ(out[13], "  F  CF. J.APPL.CRYST. 12(1979)60 ");
  EXPECT_EQ(out[14], "     1  LINES ARE UNINDEXED ");
  EXPECT_EQ(out[15], "  M-TEST=  100 UNINDEXED IN THE TEST=    1");
  EXPECT_EQ(out[16], "");
  EXPECT_EQ(out[17], "");
  EXPECT_EQ(out.size(), 18u);
  EXPECT_EQ(condensed.str(), "");

  EXPECT_EQ(M20, 100);
  EXPECT_EQ(NOIND, 1);
  EXPECT_EQ(IPRINTB, 1);  // M >= 6 with at most 3 unindexed lines
}

TEST_F(FiguresOfMeritFixture, SilentWithoutPrintFlagsButFiguresComputed) {
  observed({0.0100f, 0.0201f, 0.0300f, 0.0405f, 0.0500f});
  calculated({{0.0101f, 1, 0, 0}, {0.0200f, 1, 1, 0}, {0.0300f, 1, 1, 1}, {0.0500f, 2, 1, 0}});
  NFI = 5;
  IPRINT = 0;
  run();
  EXPECT_EQ(full.str(), "");
  EXPECT_EQ(condensed.str(), "");
  EXPECT_EQ(M20, 100);
  EXPECT_EQ(NOIND, 1);
  EXPECT_EQ(IPRINTB, 1);
}

TEST_F(FiguresOfMeritFixture, CondensedOnlyAfterAcceptanceAndNoFullListingRequest) {
  observed({0.0100f, 0.0201f, 0.0300f, 0.0405f, 0.0500f});
  calculated({{0.0101f, 1, 0, 0}, {0.0200f, 1, 1, 0}, {0.0300f, 1, 1, 1}, {0.0500f, 2, 1, 0}});
  NFI = 5;
  IPRINT = 0;
  ISTAY = 1;
  run();
  EXPECT_EQ(full.str(), "");
  const auto out = lines_of(condensed.str());
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[0].substr(0, 13), "    H   K   L");
  EXPECT_EQ(out.size(), 16u);  // header, 5 rows, 2 counts, 2 merit, 3 closing, M-TEST + 2 empty
  EXPECT_EQ(M20, 100);
  EXPECT_EQ(IPRINTB, 0);  // never asked for while ISTAY = 1
}

// Pairing rules of the merge: nearer calculated line wins, an exact tie goes
// to the earlier one, and two observed lines cannot share one calculated line.
TEST_F(FiguresOfMeritFixture, ObservedLineBetweenTwoCalculatedLines) {
  const float t = 0.0625f;         // exact binary values, so the tie is exact
  const float e = 1.0f / 16384.0f;  // 2^-14, well inside D2
  // Exact tie: the earlier (smaller) calculated line takes the observed line.
  observed({t});
  calculated({{t - e, 1, 0, 0}, {t + e, 0, 0, 1}});
  NFI = 1;
  run();
  auto out = lines_of(full.str());
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[1].substr(0, 13), "    1   0   0");
  EXPECT_NE(out[1].find("L001"), std::string::npos);
  EXPECT_EQ(out[2].substr(0, 13), "    0   0   1");
  EXPECT_EQ(out[2].find("L001"), std::string::npos);
  EXPECT_EQ(NOIND, 0);

  // Strictly nearer to the later line: the earlier one stands alone.
  full.str("");
  calculated({{t - e, 1, 0, 0}, {t + e / 2.0f, 0, 0, 1}});
  run();
  out = lines_of(full.str());
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[1], "    1   0   0           .062439                    28.941");
  EXPECT_EQ(out[2].substr(0, 13), "    0   0   1");
  EXPECT_NE(out[2].find("L001"), std::string::npos);
}

TEST_F(FiguresOfMeritFixture, SecondObservedLineWithinToleranceIsUnindexed) {
  observed({0.0300f, 0.0301f});
  calculated({{0.03005f, 1, 1, 1}});
  NFI = 1;
  run();
  const auto out = lines_of(full.str());
  ASSERT_GE(out.size(), 3u);
  EXPECT_NE(out[1].find("L001"), std::string::npos);
  EXPECT_EQ(out[1].substr(0, 13), "    1   1   1");
  EXPECT_EQ(out[2].substr(0, 13), "             ");
  EXPECT_NE(out[2].find("L002"), std::string::npos);
  EXPECT_EQ(NOIND, 1);
}

// Lines built from exact multiples with one fixed misfit, so the figures are
// known: every observed line sits 2^-13 above its calculated line.
class FiguresOfMeritBlocks : public FiguresOfMeritFixture {
 protected:
  static constexpr float kMisfit = 1.0f / 8192.0f;

  // n observed lines at k * 0.002 + misfit (k = 1..n), their calculated lines
  // at k * 0.002; `missing` observed lines (by number) get no calculated line.
  void pattern(int n, std::initializer_list<int> missing = {}) {
    N1 = n;
    N2 = 0;
    for (int k = 1; k <= n; ++k) {
      const float calc = static_cast<float>(k) * 0.002f;
      T1(k) = calc + kMisfit;
      TAGUT(k) = tag("OBS ");
      bool absent = false;
      for (int m : missing) absent = absent || m == k;
      if (!absent) {
        ++N2;
        T2(N2) = calc;
        IHT(N2) = k;
        IKT(N2) = 0;
        ILT(N2) = 0;
      }
    }
    SQ30 = N1 >= 30 ? T1(30) : 0.0f;
    SQ20 = N1 >= 20 ? T1(20) : 0.0f;
    SQFI = T1(N1);
  }
  std::vector<std::string> merit_lines() const {
    std::vector<std::string> m;
    for (const auto& l : lines_of(full.str()))
      if (l.rfind(" M(", 0) == 0) m.push_back(l);
    return m;
  }
};

TEST_F(FiguresOfMeritBlocks, TwentyFiveLinesGiveTwentyLineAndAllLineBlocks) {
  pattern(25);
  N20 = 20;
  N30 = 0;
  NFI = 25;
  NT20 = 20;
  run();
  const auto m = merit_lines();
  ASSERT_EQ(m.size(), 2u);
  // M(20) = T1(20) / (20 * 2^-13 * 2) + .5 = .040122 * 204.8 + .5 = 8.7 -> 8.
  EXPECT_EQ(m[0], " M( 20)=   8  AV.EPS.=  .0001221");
  // M(25) = .050122 / (25 * 2^-12) + .5 = 8.7 -> 8.
  EXPECT_EQ(m[1], " M( 25)=   8  AV.EPS.=  .0001221");
  EXPECT_EQ(M20, 8);
}

TEST_F(FiguresOfMeritBlocks, ThirtyFiveLinesGiveThreeBlocksAndM20FromTheFirst) {
  pattern(35);
  N20 = 40;  // more calculated lines make M(20) smaller than the others
  N30 = 30;
  NFI = 35;
  run();
  const auto m = merit_lines();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(m[0].substr(0, 12), " M( 20)=   4");
  EXPECT_EQ(m[1], " M( 30)=   8  AV.EPS.=  .0001221");
  EXPECT_EQ(m[2], " M( 35)=   8  AV.EPS.=  .0001221");
  EXPECT_EQ(M20, 4);     // the 20-line figure, although the others are larger
  EXPECT_EQ(IPRINTB, 1);  // from the all-lines block (M = 8)
}

TEST_F(FiguresOfMeritBlocks, FifteenLinesCountUnindexedOverAllLines) {
  pattern(15, {14});
  N20 = 0;
  NFI = 15;
  run();
  const auto m = merit_lines();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].substr(0, 8), " M( 15)=");
  EXPECT_EQ(M20, 8);  // .030122 / (15 * 2^-12) + .5 = 8.7
  EXPECT_EQ(NOIND, 1);
}

struct TriggerCase {
  int nfi;
  std::initializer_list<int> missing;
  int m;
  int noind;
  int iprintb;
};

// IPRINTB asks for a full listing only for M >= 6 with at most 3 unindexed
// lines in the test range.
TEST_F(FiguresOfMeritBlocks, FullListingRequestThreshold) {
  // 15 lines: M = .030122 / (NFI * 2^-12) + .5.
  const TriggerCase cases[] = {
      {24, {}, 5, 0, 0},             // 5.6: too small
      {20, {}, 6, 0, 1},             // 6.67
      {20, {3, 6, 9}, 6, 3, 1},      // 3 unindexed still allowed
      {20, {3, 6, 9, 12}, 6, 4, 0},  // 4 unindexed: no request
  };
  for (const auto& c : cases) {
    pattern(15, c.missing);
    NFI = c.nfi;
    IPRINT = 0;
    run();
    EXPECT_EQ(M20, c.m) << c.nfi;
    EXPECT_EQ(NOIND, c.noind) << c.nfi;
    EXPECT_EQ(IPRINTB, c.iprintb) << c.nfi;
  }
}

// An exact fit would divide by a zero mean discrepancy: the figures are
// capped instead (printed as asterisks, M-TEST shows the cap).
TEST_F(FiguresOfMeritFixture, ExactFitGivesCappedFigures) {
  observed({0.0100f, 0.0200f, 0.0300f});
  calculated({{0.0100f, 1, 0, 0}, {0.0200f, 1, 1, 0}, {0.0300f, 1, 1, 1}});
  NFI = 3;
  run();
  const auto out = lines_of(full.str());
  ASSERT_GE(out.size(), 12u);
  EXPECT_EQ(out[6], " M(  3)=****  AV.EPS.=  .0000000");
  EXPECT_EQ(out[7], " F  3 =*****( .000000,    3)");
  EXPECT_EQ(out[11], "  M-TEST=99999 UNINDEXED IN THE TEST=    0");
  EXPECT_EQ(M20, kMeritCap);
  EXPECT_EQ(IPRINTB, 1);
}

// Matched lines but no calculated line within the block's range (the only
// calculated line lies just above the last observed one): the block has no
// figure, M = 0 and F = 0, instead of a division by zero.
TEST_F(FiguresOfMeritFixture, BlockWithoutCalculatedLinesHasNoFigure) {
  observed({0.0300f});
  calculated({{0.0301f, 1, 1, 1}});
  NFI = 0;
  run();
  const auto out = lines_of(full.str());
  ASSERT_GE(out.size(), 6u);
  EXPECT_EQ(out[4], " M(  1)=   0  AV.EPS.=  .0001000");
  EXPECT_EQ(out[5].substr(0, 13), " F  1 =   0.(");
  EXPECT_EQ(M20, 0);
  EXPECT_EQ(NOIND, 0);
  EXPECT_EQ(IPRINTB, 0);
}

}  // namespace
}  // namespace korva
