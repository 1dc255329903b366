#include "reduce/reduced_forms.hpp"

#include <gtest/gtest.h>

namespace korva {
namespace {

// The fields follow the argument order of make_metric, which is not the order in which a metric
// stores its slots.
struct Six {
  float A, B, C, D, E, F;
};

// The special conditions, one rule per case; T = 0.25 keeps every boundary
// exact.
TEST(CellReductionScond, RulesAndBoundaries) {
  struct Case {
    const char* what;
    Six in;
    int ITYPE;
    Six out;
    int out_ITYPE;
  };
  // Equality rows sit on T itself: 10.25 - 10 = 0.25 still counts as a = b, while 10.5 does not.
  // In the |D| = B/2 row for type II all signs turn positive and E becomes |E| + |F| = 1 + 2 = 3.
  // In the sum row 9 + 2 + 4 = 15 = (10 + 20)/2, so D becomes -(20 - 4 - 9) = -7 and E becomes
  // -(10 - 2 - 4) = -4.
  const Case cases[] = {
      {"a = b: larger |D| moves to E",
       {10, 10.25f, 30, -4, -2, -1},
       2,
       {10, 10.25f, 30, -2, -4, -1},
       2},
      {"a = b within T only", {10, 10.5f, 30, -4, -2, -1}, 2, {10, 10.5f, 30, -4, -2, -1}, 2},
      {"|D| - T > |E| is strict", {10, 10, 30, -2.25f, -2, -1}, 2, {10, 10, 30, -2.25f, -2, -1}, 2},
      {"b = c: larger |E| moves to F", {10, 20, 20, 1, 4, 2}, 1, {10, 20, 20, 1, 2, 4}, 1},
      {"type II, |D| = B/2 and F != 0 becomes type I",
       {10, 20, 30, -10, -1, -2},
       2,
       {10, 20, 30, 10, 3, 2},
       1},
      {"type II, |D| - B/2 = T still counts",
       {10, 20, 30, -10.25f, -1, -2},
       2,
       {10, 20, 30, 10.25f, 3, 2},
       1},
      {"type II, |D| - B/2 over T does not",
       {10, 20, 30, -10.5f, -1, -2},
       2,
       {10, 20, 30, -10.5f, -1, -2},
       2},
      {"type II, |D| = B/2 needs |F| > T",
       {10, 20, 30, -10, -1, -0.25f},
       2,
       {10, 20, 30, -10, -1, -0.25f},
       2},
      {"type II, |E| = A/2", {10, 20, 30, -1, -5, -2}, 2, {10, 20, 30, 3, 5, 2}, 1},
      {"type II, |F| = A/2", {10, 20, 30, -1, -2, -5}, 2, {10, 20, 30, 3, 2, 5}, 1},
      {"type II, |D|+|E|+|F| = (A+B)/2", {10, 20, 30, -9, -2, -4}, 2, {10, 20, 30, -7, -4, -4}, 2},
      {"type I, |D| = B/2 with |F| > 2|E|", {10, 20, 30, 10, 1, 3}, 1, {10, 20, 30, 10, 2, 3}, 1},
      {"type I, |E| = A/2 with |F| > 2|D|", {10, 20, 30, 1, 5, 3}, 1, {10, 20, 30, 2, 5, 3}, 1},
      {"type I, |F| = A/2 with |E| > 2|D|", {10, 20, 30, 1, 3, 5}, 1, {10, 20, 30, 2, 3, 5}, 1},
      {"no condition applies", {10, 20, 30, 3, 2, 1}, 1, {10, 20, 30, 3, 2, 1}, 1},
  };
  for (const auto& c : cases) {
    Metric S = make_metric(c.in.A, c.in.B, c.in.C, c.in.D, c.in.E, c.in.F);
    int ITYPE = c.ITYPE;
    SCOND(S, 0.25f, ITYPE);
    const Metric want = make_metric(c.out.A, c.out.B, c.out.C, c.out.D, c.out.E, c.out.F);
    // Going through make_metric on both sides keeps the comparison independent of the storage
    // order, but the slot number in a failure message is a storage index.
    for (int i = 0; i < 6; ++i)
      EXPECT_FLOAT_EQ(S.data()[i], want.data()[i]) << c.what << " slot " << i;
    EXPECT_EQ(ITYPE, c.out_ITYPE) << c.what;
  }
}

// Forms from the ends of the table, the fall-through between groups, the
// order of rows, and the two mended rows (14 and 43), each with a cell that
// the unmended row gets wrong.
TEST(CellReductionForm, FormsAndLatticeCodes) {
  struct Case {
    const char* what;
    Six m;
    int ITYPE;
    int NVTYP;
    // Several forms share one code: 14, 17, 20, 25 and 43 all give 7, so the code alone would not
    // show which row matched.
    int LATT;
  };
  // Row order matters where a cell fits two rows: D = -75 = -B/2 with E = F = 0 must stop at 40
  // although 35 fits too. For form 43, D = -(150 - 20)/2 = -65 and E = -(100 - 20)/2 = -40.
  const Case cases[] = {
      {"cubic F", {100, 100, 100, 50, 50, 50}, 1, 1, 1},
      {"cubic P", {100, 100, 100, 0, 0, 0}, 2, 3, 3},
      {"cubic I", {100, 100, 100, -100.0f / 3.0f, -100.0f / 3.0f, -100.0f / 3.0f}, 2, 5, 4},
      {"rhombohedral, a = b = c type I", {100, 100, 100, 20, 20, 20}, 1, 2, 2},
      {"tetragonal P, a = b < c", {100, 100, 150, 0, 0, 0}, 2, 11, 8},
      {"hexagonal P, a = b < c", {100, 100, 150, 0, 0, -50}, 2, 12, 9},
      {"form 14: a = b < c, D = E", {100, 100, 200, -20, -20, -10}, 2, 14, 7},
      {"form 17 (not 14): a = b < c, D != E", {100, 100, 200, -20, -30, -50}, 2, 17, 7},
      {"a = b < c type I matching nothing of its groups", {100, 100, 150, 10, 20, 30}, 1, 31, 11},
      {"form 43 (not 44): D = -(B-|F|)/2, E = -(A-|F|)/2",
       {100, 150, 200, -65, -40, -20},
       2,
       43,
       7},
      {"a < b < c type II with F = 0 and general D, E", {100, 150, 200, -13, -7, 0}, 2, 44, 11},
      {"a < b < c type II, F = 0: 40 before 35", {100, 150, 200, -75, 0, 0}, 2, 40, 10},
      {"a < b < c type II, |F| > T: 38 before 34", {100, 150, 200, 0, 0, -50}, 2, 38, 10},
      {"a < b < c type II, |F| > T: 34", {100, 150, 200, 0, 0, -20}, 2, 34, 14},
      {"a < b < c type II, monoclinic P with E", {100, 150, 200, 0, -20, 0}, 2, 33, 14},
      {"a < b < c type II, orthorhombic P", {100, 150, 200, 0, 0, 0}, 2, 32, 13},
      {"a < b < c type I, general", {100, 150, 200, 13, 7, 3}, 1, 31, 11},
      {"a < b = c type I, |E| = |F|", {100, 150, 150, 10, 20, 20}, 1, 20, 7},
      {"a < b = c type II, F = -|E| (25)", {100, 150, 150, -10, -20, -20}, 2, 25, 7},
  };
  for (const auto& c : cases) {
    int NVTYP = 0, LATT = 0;
    FORM(make_metric(c.m.A, c.m.B, c.m.C, c.m.D, c.m.E, c.m.F), c.ITYPE, NVTYP, LATT, TOL);
    EXPECT_EQ(NVTYP, c.NVTYP) << c.what;
    EXPECT_EQ(LATT, c.LATT) << c.what;
  }
}

}  // namespace
}  // namespace korva
