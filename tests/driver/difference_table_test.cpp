/*
 * Checks the difference table from its parts up to its printed form. build_differences lists the
 * lines and their pairwise differences, count_multiples counts for each entry the others lying
 * near a multiple of it, and difference_column picks the print column. The fixture tests then run
 * print_difference_table on a captured state and compare or count the lines it writes.
 */
#include "driver/difference_table.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../state/captured_state.hpp"

namespace korva {
namespace {

// FVec is indexed from 1, hence the increment before the store. The list may hold at most 20
// values.
FVec<int, 20> scaled(std::initializer_list<int> v) {
  FVec<int, 20> ic;
  int i = 0;
  for (int x : v) ic(++i) = x;
  return ic;
}

// The line end that closes the text adds no empty element, so the size is the number of printed
// lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class DifferenceTableTest : public ::testing::Test, protected test_support::CapturedState {};

// From the last line down, each line is followed by its differences from the earlier ones, nearest
// first: 400, 400-250, 400-100, then 250, 250-100, then 100. n lines give n(n+1)/2 entries, here
// 6.
TEST(DifferenceTableList, EntryOrder) {
  DifferenceList d;
  build_differences(scaled({100, 250, 400}), 3, d);
  ASSERT_EQ(d.NUTAL, 6);
  const int want[6] = {400, 150, 300, 250, 150, 100};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(d.NVD(i), want[i - 1]) << i;
}

TEST(DifferenceTableList, DeltaIsCappedByIt40) {
  // v = 16000 would give delta 1000; IT40 = 50 caps it, near n v and near
  // (n + 1) v alike.
  struct Case {
    int w;
    int counted;
  };
  // Around 2v = 32000 the bounds 31950 and 32050 still count and one step further does not. An
  // entry below v is no multiple at all, so 15999 fails though it is only 1 short.
  const Case cases[] = {{32050, 1}, {32051, 0}, {31950, 1}, {31949, 0}, {16000, 1}, {15999, 0}};
  for (const auto& c : cases) {
    DifferenceList d;
    d.NUTAL = 2;
    d.NVD(1) = 16000;
    d.NVD(2) = c.w;
    count_multiples(50, d);
    EXPECT_EQ(d.NDS(1), c.counted) << c.w;
  }
  // Small v: delta = v / 16 (here 2) is the tighter bound.
  DifferenceList d;
  // 2v is 80, so 82 lies just within the tolerance and 83 just outside.
  d.NUTAL = 3;
  d.NVD(1) = 40;
  d.NVD(2) = 82;
  d.NVD(3) = 83;
  count_multiples(50, d);
  EXPECT_EQ(d.NDS(1), 1);
}

TEST(DifferenceTableList, NonPositiveEntriesLeftOut) {
  // Equal lines give a zero difference, lines out of order negative ones.
  DifferenceList d;
  // Ten entries result. A count of -1 marks those that cannot serve as a divisor, which keeps them
  // apart from entries with no multiples, whose count is 0.
  build_differences(scaled({1000, 1000, 3000, 2000}), 4, d);
  count_multiples(40, d);
  int left_out = 0;
  for (int i = 1; i <= d.NUTAL; ++i) {
    if (d.NVD(i) <= 0) {
      EXPECT_EQ(d.NDS(i), -1) << i;
      ++left_out;
    } else {
      EXPECT_GE(d.NDS(i), 0) << i;
    }
  }
  EXPECT_EQ(left_out, 2);  // 2000 - 3000 and 1000 - 1000
}

TEST(DifferenceTableList, ColumnClass) {
  EXPECT_EQ(difference_column(10000, 10000), 1);
  EXPECT_EQ(difference_column(10000, 6667), 1);
  EXPECT_EQ(difference_column(10000, 6666), 2);
  EXPECT_EQ(difference_column(10000, 5000), 2);
  EXPECT_EQ(difference_column(10000, 1), 10);
  EXPECT_EQ(difference_column(10000, 0), 10);
}

// Rows run from the highest count down, and equal counts keep list order, so 4000 stays ahead of
// 3000. The entry 1000 counts all five others, itself excluded.
TEST_F(DifferenceTableTest, ListingOfThreeLines) {
  s.IB = 3;
  s.IC = scaled({1000, 2000, 4000});
  s.IT40 = 40;
  s.D2 = 0.0004f;
  print_difference_table(s);
  const std::string b54(54, ' '), b72(72, ' '), b81(81, ' ');
  const std::vector<std::string> want = {
      " PROGRAM FOR DIFFERENCE ANALYSIS",
      " PROGRAM  I1  REF: H. LIPSON, ACTA CRYST. 2 (1949) 43",
      " NUMBER OF SINE SQUARE(THETA) USED=    3",
      "  DELTA=X/16 IF THIS IS LESS THAN    .00040 OTHERWISE DELTA=    .00040",
      "   NR MULT. DIFF.TABLE",
      "    1    5" + b54 + "  .010000",
      "    2    5" + b54 + "  .010000",
      "    3    2" + b72 + "  .020000",
      "    4    2" + b72 + "  .020000",
      "    5    0" + b81 + "  .040000",
      "    6    0" + b81 + "  .030000",
      "  NO SOLUTION ACCEPTED.....THINK! ",
      " TEST FINISHED",
  };
  EXPECT_EQ(lines_of(full.str()), want);
  EXPECT_EQ(condensed.str(), "  NO SOLUTION ACCEPTED.....THINK! \n");
  EXPECT_EQ(screen.str(), "");
}

TEST_F(DifferenceTableTest, RowCounts) {
  struct Case {
    int ib, entries_rows;
  };
  // 20 lines: 210 entries, 20 rows; 5 lines: 15 entries and rows; more than
  // 20 test lines use the first 20.
  for (const Case c : {Case{20, 20}, Case{5, 15}, Case{25, 20}}) {
    // The stream gathers output across calls, so it is emptied before each count.
    full.str("");
    s.IB = c.ib;
    for (int i = 1; i <= 20; ++i) s.IC(i) = 1000 * i * i + 7 * i;
    s.IT40 = 40;
    print_difference_table(s);
    const auto got = lines_of(full.str());
    // Five heading lines come before the entry rows and two closing lines after them.
    EXPECT_EQ(got.size(), static_cast<std::size_t>(5 + c.entries_rows + 2)) << c.ib;
    DifferenceList d;
    build_differences(s.IC, c.ib < 20 ? c.ib : 20, d);
    EXPECT_EQ(d.NUTAL, c.ib >= 20 ? 210 : 15);
  }
}

TEST_F(DifferenceTableTest, EqualLinesDoNotStopTheTable) {
  s.IB = 3;
  s.IC = scaled({1000, 1000, 3000});
  s.IT40 = 40;
  print_difference_table(s);
  const auto got = lines_of(full.str());
  // Six entries, one of them the zero difference: five rows.
  EXPECT_EQ(got.size(), 5u + 5u + 2u);
  // Indices 5 to 9 are the entry rows, just after the headings.
  for (std::size_t i = 5; i < 10; ++i) EXPECT_EQ(got[i].find(" .000000"), std::string::npos);
}

}  // namespace
}  // namespace korva
