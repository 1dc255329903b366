#include "trials/zone_lists.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace korva {
namespace {

using Row = std::array<float, 4>;

Row row(const ZoneList& z, int i) { return {z.A(i, 1), z.A(i, 2), z.A(i, 3), z.A(i, 4)}; }

std::vector<Row> rows(const ZoneList& z) {
  std::vector<Row> out;
  for (int i = 1; i <= z.IANTAL; ++i) out.push_back(row(z, i));
  return out;
}

int save(ZoneList& z, float a1, float a2, float a3) {
  int INOST = -1;
  SAVE(a1, a2, a3, z.A, z.IANTAL, INOST);
  return INOST;
}

int sava(ZoneList& z, float a1, float a2, float a3) {
  int INOST = -1;
  SAVA(a1, a2, a3, z.A, z.IANTAL, INOST);
  return INOST;
}

TEST(ZoneListSave, OrderedPairIsStoredOnceAndWrittenBack) {
  ZoneList z;
  float a1 = 0.01f, a2 = 0.02f, a3 = 0.0f;
  int INOST = -1;
  SAVE(a1, a2, a3, z.A, z.IANTAL, INOST);
  EXPECT_EQ(INOST, 1);
  EXPECT_EQ(a1, 0.02f);  // the caller's variables hold the larger coefficient first
  EXPECT_EQ(a2, 0.01f);
  EXPECT_EQ(save(z, 0.02f, 0.01f, 0.0f), 0);
  ASSERT_EQ(z.IANTAL, 1);
  EXPECT_EQ(row(z, 1), (Row{0.02f, 0.01f, 0.0f, 0.02f * 0.01f}));
}

TEST(ZoneListSave, RectangularZonesFirstThenGrowingCrossTerm) {
  ZoneList z;
  save(z, 0.01f, 0.02f, 0.005f);
  save(z, 0.03f, 0.01f, 0.0f);
  save(z, 0.02f, 0.01f, 0.0f);
  save(z, 0.03f, 0.02f, 0.0f);
  save(z, 0.04f, 0.03f, 0.001f);
  save(z, 0.02f, 0.015f, 0.005f);
  EXPECT_EQ(save(z, 0.01f, 0.02f, 0.005f), 0);  // same zone, other order
  EXPECT_EQ(save(z, 0.02f, 0.01f, 0.006f), 1);  // other cross term: a new zone
  EXPECT_EQ(save(z, 0.05f, 0.01f, 1.5f), 1);    // cross term above 1.0: ranks after the free rows
  const std::vector<std::array<float, 3>> want = {{0.03f, 0.02f, 0.0f},    {0.03f, 0.01f, 0.0f},
                                                  {0.02f, 0.01f, 0.0f},    {0.04f, 0.03f, 0.001f},
                                                  {0.02f, 0.015f, 0.005f}, {0.02f, 0.01f, 0.005f},
                                                  {0.02f, 0.01f, 0.006f}};
  ASSERT_EQ(z.IANTAL, static_cast<int>(want.size()));
  for (int i = 1; i <= z.IANTAL; ++i) {
    const auto& w = want[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(row(z, i), (Row{w[0], w[1], w[2], w[0] * w[1]})) << "row " << i;
  }
}

TEST(ZoneListSave, ACrossTermAboveOneIsNeverListed) {
  ZoneList z;
  EXPECT_EQ(save(z, 0.02f, 0.01f, 1.01f), 1);
  EXPECT_EQ(z.IANTAL, 0);
}

TEST(ZoneListSava, SignOfTheCrossTermDoesNotMakeANewZone) {
  for (float c : {0.0f, 0.003f, 0.02f}) {
    ZoneList z;
    EXPECT_EQ(sava(z, 0.02f, 0.01f, c), 1);
    EXPECT_EQ(sava(z, 0.01f, 0.02f, -c), 0) << c;
    ASSERT_EQ(z.IANTAL, 1);
    EXPECT_EQ(row(z, 1), (Row{0.02f, 0.01f, c, 4.0f * 0.02f * 0.01f - c * c}));
  }
}

TEST(ZoneListSava, LargerMeshFirstAndNegativeKeyNotListed) {
  // Binary fractions, so that equal keys come out exactly equal.
  ZoneList z;
  sava(z, 0.5f, 0.25f, 0.0f);                  // R = 0.5
  sava(z, 0.75f, 0.25f, 0.5f);                 // R = 0.5 as well, larger A1
  sava(z, 1.0f, 0.25f, 0.0f);                  // R = 1.0
  sava(z, 0.5f, 0.125f, 0.0f);                 // R = 0.25
  EXPECT_EQ(sava(z, 0.25f, 0.25f, 1.01f), 1);  // 4 A1 A2 < A3^2
  ASSERT_EQ(z.IANTAL, 4);
  EXPECT_EQ(row(z, 1), (Row{1.0f, 0.25f, 0.0f, 1.0f}));
  EXPECT_EQ(row(z, 2), (Row{0.75f, 0.25f, 0.5f, 0.5f}));
  EXPECT_EQ(row(z, 3), (Row{0.5f, 0.25f, 0.0f, 0.5f}));
  EXPECT_EQ(row(z, 4), (Row{0.5f, 0.125f, 0.0f, 0.25f}));
}

// Both lists: 25 distinct zones fill the list; a 26th that ranks after all is
// dropped, one that ranks before the last displaces it; emptying the count
// starts a fresh list.
TEST(ZoneLists, CapacityOf25) {
  struct ListCase {
    const char* what;
    int (*offer)(ZoneList&, float, float, float);
  };
  const ListCase cases[] = {{"SAVE", save}, {"SAVA", sava}};
  for (const auto& c : cases) {
    ZoneList z;
    // Zones 1..25 ranked in this order by both lists: same cross term 0,
    // A1 falling.
    for (int i = 1; i <= 25; ++i) c.offer(z, 0.1f - 0.002f * static_cast<float>(i), 0.01f, 0.0f);
    ASSERT_EQ(z.IANTAL, 25) << c.what;
    const auto full = rows(z);
    EXPECT_EQ(c.offer(z, 0.1f - 0.002f * 26.0f, 0.01f, 0.0f), 1) << c.what;
    EXPECT_EQ(rows(z), full) << c.what << ": ranking after all is dropped";
    const float between = 0.1f - 0.002f * 24.5f;
    c.offer(z, between, 0.01f, 0.0f);
    EXPECT_EQ(z.IANTAL, 25) << c.what;
    EXPECT_EQ(row(z, 25)[0], between) << c.what << ": displaces the last";
    EXPECT_EQ(row(z, 24), full[23]) << c.what;
    z.IANTAL = 0;
    c.offer(z, 0.05f, 0.01f, 0.0f);
    EXPECT_EQ(z.IANTAL, 1) << c.what;
    EXPECT_EQ(row(z, 2), (Row{0.0f, 0.0f, 1.0f, 0.0f})) << c.what << ": rows marked free";
  }
}

}  // namespace
}  // namespace korva
