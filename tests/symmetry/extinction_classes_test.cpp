#include "symmetry/extinction_classes.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace korva {
namespace {

const std::vector<ExtinctionClass>& classes(const LatticeFamily& f) {
  static const std::vector<ExtinctionClass> none;
  const auto it = extinction_table().classes.find(f);
  return it == extinction_table().classes.end() ? none : it->second;
}

// The class that holds a group's setting of the given symbol.
const ExtinctionClass* class_of(const LatticeFamily& f, const std::string& symbol) {
  for (const ExtinctionClass& c : classes(f)) {
    for (const GroupInSetting& g : c.groups) {
      if (g.symbol == symbol) return &c;
    }
  }
  return nullptr;
}

std::vector<int> numbers(const ExtinctionClass& c) {
  std::vector<int> n;
  for (const GroupInSetting& g : c.groups) n.push_back(g.number);
  return n;
}

// The number of extinction symbols of each lattice on fixed axes, as the
// tables of reflection conditions count them: the grouping by absences
// must find exactly these.
TEST(ExtinctionClasses, AsManyAsTheExtinctionSymbols) {
  const struct {
    LatticeFamily f;
    std::size_t count;
  } cases[] = {{{'a', 'P', 0}, 1},  {{'m', 'P', 'b'}, 8}, {{'m', 'C', 'b'}, 2}, {{'o', 'P', 0}, 71},
               {{'o', 'C', 0}, 9},  {{'o', 'I', 0}, 8},   {{'o', 'F', 0}, 5},   {{'t', 'P', 0}, 23},
               {{'t', 'I', 0}, 8},  {{'h', 'P', 0}, 7},   {{'h', 'R', 0}, 2},   {{'c', 'P', 0}, 7},
               {{'c', 'I', 0}, 5},  {{'c', 'F', 0}, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(classes(c.f).size(), c.count) << c.f.family << c.f.centring;
  }
  // All 230 groups appear among the lattices of standard axes.
  std::vector<int> seen;
  for (const auto& [f, list] : extinction_table().classes) {
    for (const ExtinctionClass& c : list) {
      for (const GroupInSetting& g : c.groups) seen.push_back(g.number);
    }
  }
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  EXPECT_EQ(seen.size(), 230u);
}

TEST(ExtinctionClasses, GroupsThatThePositionsCannotTellApart) {
  const LatticeFamily mpb{'m', 'P', 'b'}, hp{'h', 'P', 0}, op{'o', 'P', 0}, cf{'c', 'F', 0};
  const ExtinctionClass* pc = class_of(mpb, "P 1 c 1");
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(numbers(*pc), (std::vector<int>{7, 13}));
  EXPECT_EQ(pc->symbol, "P 1 c 1");
  const ExtinctionClass* p21c = class_of(mpb, "P 1 21/c 1");
  ASSERT_NE(p21c, nullptr);
  EXPECT_EQ(numbers(*p21c), (std::vector<int>{14}));
  // Quartz: the enantiomorphs share a class.
  const ExtinctionClass* quartz = class_of(hp, "P 31 2 1");
  ASSERT_NE(quartz, nullptr);
  EXPECT_EQ(quartz, class_of(hp, "P 32 2 1"));
  // Pnma and Pn21a; another setting of Pnma is another class on the same axes.
  const ExtinctionClass* pnma = class_of(op, "P n m a");
  ASSERT_NE(pnma, nullptr);
  EXPECT_EQ(numbers(*pnma), (std::vector<int>{33, 62}));
  EXPECT_EQ(pnma->symbol, "P n 21 a");
  const ExtinctionClass* pbnm = class_of(op, "P b n m");
  ASSERT_NE(pbnm, nullptr);
  EXPECT_NE(pbnm, pnma);
  // Two origin choices of one group count once.
  const ExtinctionClass* fd3m = class_of(cf, "F d -3 m");
  ASSERT_NE(fd3m, nullptr);
  EXPECT_EQ(numbers(*fd3m), (std::vector<int>{203, 227}));
  EXPECT_EQ(fd3m->symmetry, 48);
}

TEST(ExtinctionClasses, LatticeCodesOnTheCellsAxes) {
  const std::array<double, 6> beta{7.0, 8.0, 9.0, 90.0, 104.0, 90.0};
  const std::array<double, 6> gamma{7.0, 8.0, 9.0, 90.0, 90.0, 96.5};
  const std::array<double, 6> right{7.0, 8.0, 9.0, 90.0, 90.0, 90.0};
  const struct {
    const char* code;
    const std::array<double, 6>& cell;
    std::optional<LatticeFamily> f;
  } cases[] = {
      {"mP", beta, LatticeFamily{'m', 'P', 'b'}},  {"mP", gamma, LatticeFamily{'m', 'P', 'c'}},
      {"mC", right, LatticeFamily{'m', 'C', 'b'}}, {"mS", beta, LatticeFamily{'m', 'C', 'b'}},
      {"oS", right, LatticeFamily{'o', 'C', 0}},   {"hR", right, LatticeFamily{'h', 'R', 0}},
      {"cF", right, LatticeFamily{'c', 'F', 0}},   {"tF", right, std::nullopt},
      {"cC", right, std::nullopt},                 {"P", right, std::nullopt},
      {"oPx", right, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(lattice_family(c.code, c.cell), c.f) << c.code;
}

}  // namespace
}  // namespace korva
