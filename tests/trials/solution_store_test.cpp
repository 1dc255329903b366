#include "trials/solution_store.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace korva {
namespace {

class SolutionStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<RunState> owner = std::make_unique<RunState>();
  RunState& s = *owner;

  void lagra(int isym, float x, float y, float z, int K) {
    s.ISYM = isym;
    s.X = x;
    s.Y = y;
    s.Z = z;
    LAGRA(s, K);
  }
  void lagrm(float x, float y, float z, float u, int K) {
    s.X = x;
    s.Y = y;
    s.Z = z;
    LAGRM(s, K, u);
  }
  std::array<float, 3> diag(int i) const { return {s.RO(1, i), s.RO(2, i), s.RO(3, i)}; }
};

TEST_F(SolutionStoreTest, LagraEntryRowsBySymmetry) {
  lagra(1, 0.02f, 0.5f, 0.7f, 10);  // cubic: X thrice
  EXPECT_EQ(diag(1), (std::array<float, 3>{0.02f, 0.02f, 0.02f}));
  EXPECT_FLOAT_EQ(s.RO(4, 1), 0.02f * 0.02f * 0.02f);
  s.ID = 0;
  lagra(2, 0.02f, 0.03f, 0.7f, 10);  // tetragonal: X, Y, X
  EXPECT_EQ(diag(1), (std::array<float, 3>{0.02f, 0.03f, 0.02f}));
  s.ID = 0;
  lagra(4, 0.02f, 0.03f, 0.7f, 10);  // hexagonal like tetragonal
  EXPECT_EQ(diag(1), (std::array<float, 3>{0.02f, 0.03f, 0.02f}));
  s.ID = 0;
  lagra(3, 0.02f, 0.05f, 0.03f, 10);  // orthorhombic: descending
  EXPECT_EQ(diag(1), (std::array<float, 3>{0.05f, 0.03f, 0.02f}));
  EXPECT_EQ(s.KOTA(1), 10);
  EXPECT_EQ(s.ID, 1);
}

TEST_F(SolutionStoreTest, LagraSameCellInAnyAxisOrderKeptOnce) {
  const float v[3] = {0.02f, 0.05f, 0.03f};
  const int perm[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& p : perm) lagra(3, v[p[0]], v[p[1]], v[p[2]], 12);
  EXPECT_EQ(s.ID, 1);
  // Within 0.00005 in every row is a duplicate, whatever its K.
  lagra(3, 0.02004f, 0.05f, 0.03f, 19);
  EXPECT_EQ(s.ID, 1);
  EXPECT_EQ(s.KOTA(1), 12);
  lagra(3, 0.0201f, 0.05f, 0.03f, 12);
  EXPECT_EQ(s.ID, 2);
}

TEST_F(SolutionStoreTest, LagraRankingByKThenSmallerCellThenArrival) {
  // PV = X^3 for cubic cells: larger X = smaller cell = ahead among equal K.
  lagra(1, 0.010f, 0, 0, 15);
  lagra(1, 0.020f, 0, 0, 15);  // same K, smaller cell: ahead
  lagra(1, 0.030f, 0, 0, 17);  // larger K: first
  lagra(1, 0.005f, 0, 0, 15);  // same K, larger cell: behind both
  ASSERT_EQ(s.ID, 4);
  const float want_x[4] = {0.030f, 0.020f, 0.010f, 0.005f};
  const int want_k[4] = {17, 15, 15, 15};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(s.RO(1, i), want_x[i - 1]) << i;
    EXPECT_EQ(s.KOTA(i), want_k[i - 1]) << i;
  }
  // Equal K and equal PV (powers of two make the products exact): the
  // earlier one stays ahead.
  s.ID = 0;
  lagra(3, 0.5f, 0.25f, 0.125f, 15);
  lagra(3, 1.0f, 0.125f, 0.125f, 15);
  ASSERT_EQ(s.ID, 2);
  EXPECT_EQ(s.RO(4, 1), s.RO(4, 2));
  EXPECT_EQ(s.RO(1, 1), 0.5f);
  EXPECT_EQ(s.RO(1, 2), 1.0f);
}

TEST_F(SolutionStoreTest, LagraFullListOverflow) {
  for (int i = 1; i <= 5; ++i) lagra(1, 0.01f * static_cast<float>(i), 0, 0, 20 - i);
  ASSERT_EQ(s.ID, 5);  // K 19 18 17 16 15
  // Behind everything: dropped.
  lagra(1, 0.5f, 0, 0, 14);
  EXPECT_EQ(s.ID, 5);
  EXPECT_EQ(s.KOTA(5), 15);
  // Equal K and equal PV to the last entry (a different cell of the same
  // measure): dropped as well.
  s.ID = 0;
  for (int i = 1; i <= 4; ++i) lagra(3, 0.5f, 0.25f, 0.01f * static_cast<float>(i), 20 - i);
  lagra(3, 0.5f, 0.25f, 0.125f, 15);
  lagra(3, 1.0f, 0.125f, 0.125f, 15);
  EXPECT_EQ(s.ID, 5);
  EXPECT_EQ(s.KOTA(5), 15);
  EXPECT_EQ(s.RO(1, 5), 0.5f);
  // Ranked at position 5 exactly: overwrites entry 5.
  lagra(3, 0.9f, 0.8f, 0.7f, 15);
  EXPECT_EQ(s.ID, 5);
  EXPECT_EQ(s.RO(1, 5), 0.9f);
  EXPECT_EQ(s.KOTA(4), 16);
  // Larger K than all: goes first, the former fifth entry is lost.
  lagra(3, 0.6f, 0.5f, 0.4f, 25);
  EXPECT_EQ(s.ID, 5);
  EXPECT_EQ(s.KOTA(1), 25);
  EXPECT_EQ(s.RO(1, 1), 0.6f);
  const int want_k[5] = {25, 19, 18, 17, 16};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.KOTA(i), want_k[i - 1]) << i;
}

TEST_F(SolutionStoreTest, LagrmRowsMeasureAndSignOfU) {
  lagrm(0.01f, 0.02f, 0.03f, 0.004f, 14);  // X < Z: swapped into XA = Z
  EXPECT_EQ(s.RO(1, 1), 0.03f);
  EXPECT_EQ(s.RO(2, 1), 0.02f);
  EXPECT_EQ(s.RO(3, 1), 0.01f);
  EXPECT_EQ(s.RO(4, 1), 0.004f);
  const float ute = 0.004f * 0.004f / (0.01f * 0.03f);
  EXPECT_EQ(s.RO(5, 1), ((1.0f - ute * 0.25f) * 0.02f) * 0.03f * 0.01f);
  // Same cell with -U is another candidate.
  lagrm(0.03f, 0.02f, 0.01f, -0.004f, 14);
  EXPECT_EQ(s.ID, 2);
  // Same X, Y, Z, U in swapped axis order: duplicate.
  lagrm(0.03f, 0.02f, 0.01f, 0.004f, 16);
  EXPECT_EQ(s.ID, 2);
  // Capacity five.
  for (int i = 1; i <= 6; ++i) lagrm(0.01f, 0.02f, 0.03f, 0.001f * static_cast<float>(i), 14);
  EXPECT_EQ(s.ID, 5);
}

struct StoreCase {
  float x1, x2, x3;
  std::array<float, 6> want;  // XA YA ZA XYA XZA YZA
};

TEST(SolutionStoreSTORE, DiagonalSortCarriesCrossTerms) {
  // Cross terms 4 = hk, 5 = hl, 6 = kl; each follows its two axes.
  const StoreCase cases[] = {
      {3, 2, 1, {3, 2, 1, 4, 5, 6}}, {3, 1, 2, {3, 2, 1, 5, 4, 6}}, {2, 1, 3, {3, 2, 1, 5, 6, 4}},
      {2, 3, 1, {3, 2, 1, 4, 6, 5}}, {1, 3, 2, {3, 2, 1, 6, 4, 5}}, {1, 2, 3, {3, 2, 1, 6, 5, 4}},
      {2, 2, 1, {2, 2, 1, 4, 5, 6}}, {1, 2, 2, {2, 2, 1, 6, 4, 5}}, {2, 1, 2, {2, 2, 1, 5, 4, 6}},
  };
  for (const auto& c : cases) {
    FMat<float, 7, 30> RO;
    FVec<int, 30> KOTA;
    int ID = 0;
    STORE(100.0f, c.x1, c.x2, c.x3, 4.0f, 5.0f, 6.0f, ID, 9, RO, KOTA);
    ASSERT_EQ(ID, 1);
    for (int j = 1; j <= 6; ++j)
      EXPECT_EQ(RO(j, 1), c.want[static_cast<std::size_t>(j - 1)])
          << c.x1 << c.x2 << c.x3 << " row " << j;
    EXPECT_EQ(RO(7, 1), 100.0f);
    EXPECT_EQ(KOTA(1), 9);
  }
}

TEST(SolutionStoreSTORE, DuplicatesNeedEqualVolumeAndRankingBySmallerVolume) {
  FMat<float, 7, 30> RO;
  FVec<int, 30> KOTA;
  int ID = 0;
  STORE(100.0f, 0.03f, 0.02f, 0.01f, 0.001f, 0.0f, 0.0f, ID, 12, RO, KOTA);
  // Same diagonal, volume less than 0.05 away: duplicate (cross terms are
  // not compared).
  STORE(100.03125f, 0.03f, 0.02f, 0.01f, -0.003f, 0.0f, 0.0f, ID, 12, RO, KOTA);
  EXPECT_EQ(ID, 1);
  // Same diagonal, volume 0.05 or more away: kept.
  STORE(99.9375f, 0.03f, 0.02f, 0.01f, 0.001f, 0.0f, 0.0f, ID, 12, RO, KOTA);
  ASSERT_EQ(ID, 2);
  // Equal K: the smaller volume is ahead.
  EXPECT_EQ(RO(7, 1), 99.9375f);
  EXPECT_EQ(RO(7, 2), 100.0f);
  // Diagonal terms 0.00005 apart are not duplicates.
  STORE(100.0f, 0.03f, 0.02f, 0.0101f, 0.001f, 0.0f, 0.0f, ID, 12, RO, KOTA);
  EXPECT_EQ(ID, 3);
  ID = 0;
  // Capacity ten: eleven distinct cells leave ten, the largest volume lost.
  for (int i = 1; i <= 11; ++i)
    STORE(600.0f + static_cast<float>(i), 0.05f, 0.04f, 0.01f * static_cast<float>(i), 0.0f, 0.0f,
          0.0f, ID, 12, RO, KOTA);
  EXPECT_EQ(ID, 10);
  EXPECT_EQ(RO(7, 1), 601.0f);
  EXPECT_EQ(RO(7, 10), 610.0f);  // 611 ranked behind a full list
}

}  // namespace
}  // namespace korva
