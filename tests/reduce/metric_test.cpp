/*
 * Checks the arithmetic on a cell's metric, the squared edges A, B, C and the products D = b.c, E
 * = a.c, F = a.b, with small numbers that can be followed by hand. Cases are written as a Six in
 * that order, turned into a Metric, passed through one operation and compared by row and column.
 * TRANS and ORDNA change the metric in place, while TCELL writes the transformed metric to a
 * second one.
 */
#include "reduce/metric.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korva {
namespace {

struct Six {
  float A, B, C, D, E, F;
};

Metric metric(const Six& v) { return make_metric(v.A, v.B, v.C, v.D, v.E, v.F); }

void expect_metric(const Metric& S, const Six& v, const char* what) {
  EXPECT_FLOAT_EQ(S(1, 1), v.A) << what;
  EXPECT_FLOAT_EQ(S(1, 2), v.B) << what;
  EXPECT_FLOAT_EQ(S(1, 3), v.C) << what;
  EXPECT_FLOAT_EQ(S(2, 1), v.D) << what;
  EXPECT_FLOAT_EQ(S(2, 2), v.E) << what;
  EXPECT_FLOAT_EQ(S(2, 3), v.F) << what;
}

// The metric has two rows and three columns stored column by column, so each squared edge is
// followed by the product below it.
TEST(CellReductionMetric, StorageOrderIsADBECF) {
  const Metric S = make_metric(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
  const float expected[6] = {1.0f, 4.0f, 2.0f, 5.0f, 3.0f, 6.0f};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(S.data()[i], expected[i]);
}

// Sign normalisation: the sign patterns, and the two ways a product counts
// as zero (cosine at most 0.0001, or the product below 0.001).
TEST(CellReductionMetric, TransNormalisesSignsAndZeroes) {
  struct Case {
    const char* what;
    Six in;
    Six out;
    int ITYPE;
  };
  // In the cells with squared edges of 100 the cosine is the product over 100, so 0.009 gives
  // 0.00009. With squared edges of 0.01, the product 0.0009 has a cosine of 0.09, so only the
  // limit on the product itself can make it zero.
  const Case cases[] = {
      {"all positive", {100, 100, 100, 10, 20, 30}, {100, 100, 100, 10, 20, 30}, 1},
      {"all negative", {100, 100, 100, -10, -20, -30}, {100, 100, 100, -10, -20, -30}, 2},
      {"one negative", {100, 100, 100, 10, -20, 30}, {100, 100, 100, -10, -20, -30}, 2},
      {"two negative", {100, 100, 100, -10, -20, 30}, {100, 100, 100, 10, 20, 30}, 1},
      {"a zero turns the rest negative",
       {100, 100, 100, 0, 20, 30},
       {100, 100, 100, 0, -20, -30},
       2},
      {"cosine 0.00009 is zero", {100, 100, 100, 0.009f, 20, 30}, {100, 100, 100, 0, -20, -30}, 2},
      {"cosine 0.00011 is kept",
       {100, 100, 100, 0.011f, 20, 30},
       {100, 100, 100, 0.011f, 20, 30},
       1},
      {"product 0.0009 is zero",
       {0.01f, 0.01f, 0.01f, 0.0009f, 0.002f, 0.003f},
       {0.01f, 0.01f, 0.01f, 0, -0.002f, -0.003f},
       2},
      {"product 0.0011 is kept",
       {0.01f, 0.01f, 0.01f, 0.0011f, 0.002f, 0.003f},
       {0.01f, 0.01f, 0.01f, 0.0011f, 0.002f, 0.003f},
       1},
  };
  for (const auto& c : cases) {
    Metric S = metric(c.in);
    // Starts at neither type, so a call that failed to set it would show.
    int ITYPE = 0;
    TRANS(S, ITYPE);
    expect_metric(S, c.out, c.what);
    EXPECT_EQ(ITYPE, c.ITYPE) << c.what;
  }
}

// Products D, E, F are labelled 1, 2, 3 and must follow their pair of axes.
TEST(CellReductionMetric, OrdnaCasesAndTies) {
  struct Case {
    const char* what;
    Six in;
    Six out;
  };
  // In the first case a and c change places, so b.c and a.b swap while a.c stays: 1, 2, 3 becomes
  // 3, 2, 1. Equal edges keep their input order, which the labels show though the lengths cannot.
  const Case cases[] = {
      {"a > b > c", {3, 2, 1, 1, 2, 3}, {1, 2, 3, 3, 2, 1}},
      {"a > c > b", {3, 1, 2, 1, 2, 3}, {1, 2, 3, 2, 3, 1}},
      {"c > a > b", {2, 1, 3, 1, 2, 3}, {1, 2, 3, 2, 1, 3}},
      {"b > a > c", {2, 3, 1, 1, 2, 3}, {1, 2, 3, 3, 1, 2}},
      {"b > c > a", {1, 3, 2, 1, 2, 3}, {1, 2, 3, 1, 3, 2}},
      {"ordered", {1, 2, 3, 1, 2, 3}, {1, 2, 3, 1, 2, 3}},
      {"a = b > c", {2, 2, 1, 1, 2, 3}, {1, 2, 2, 3, 1, 2}},
      {"a > b = c keeps b before c", {2, 1, 1, 1, 2, 3}, {1, 1, 2, 2, 3, 1}},
      {"a = c > b", {2, 1, 2, 1, 2, 3}, {1, 2, 2, 2, 1, 3}},
      {"a < b = c unchanged", {1, 2, 2, 1, 2, 3}, {1, 2, 2, 1, 2, 3}},
      {"all equal unchanged", {2, 2, 2, 1, 2, 3}, {2, 2, 2, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    Metric S = metric(c.in);
    ORDNA(S);
    expect_metric(S, c.out, c.what);
  }
}

TEST(CellReductionMetric, VolumeOfKnownCells) {
  float V = 0.0f;
  VOL(make_metric(4, 9, 16, 0, 0, 0), V);
  EXPECT_FLOAT_EQ(V, 24.0f);
  // Primitive cell of a face-centred cubic lattice: a^3 / sqrt(2).
  VOL(make_metric(4, 4, 4, 2, 2, 2), V);
  // The determinant is 64 + 16 - 48 = 32, whose root is 5.657.
  EXPECT_NEAR(V, 8.0f / std::sqrt(2.0f), 1e-5f);
  // A flat cell has no volume.
  VOL(make_metric(1, 1, 4, 1, 2, 1), V);
  // The determinant here is 4 + 4 - 1 - 4 - 4 = -1. The negated comparison accepts zero, a
  // negative value and NaN alike.
  EXPECT_FALSE(V > 1e-3f);
}

TEST(CellReductionMetric, TcellAppliesRowsAsNewAxes) {
  const Metric S = make_metric(4, 9, 16, 1, 2, 3);
  IntMatrix M;
  // a' = b, b' = a + c, c' = -a + 2b
  M(1, 2) = 1;
  // Read by columns instead, the matrix would give a' = b - c and A' = 9 + 16 - 2 = 23, not 9.
  M(2, 1) = 1;
  M(2, 3) = 1;
  M(3, 1) = -1;
  M(3, 2) = 2;
  Metric T;
  TCELL(S, T, M);
  // With a.a = 4, b.b = 9, c.c = 16, b.c = 1, a.c = 2, a.b = 3:
  // A' = b.b = 9; B' = (a+c).(a+c) = 4 + 16 + 4 = 24;
  // C' = (-a+2b).(-a+2b) = 4 + 36 - 12 = 28;
  // D' = (a+c).(-a+2b) = -4 + 6 - 2 + 2 = 2; E' = b.(-a+2b) = -3 + 18 = 15;
  // F' = b.(a+c) = 3 + 1 = 4.
  expect_metric(T, {9, 24, 28, 2, 15, 4}, "explicit rows");
}

TEST(CellReductionMetric, ProperCellNeedsPositiveLengthsAndVolume) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(is_proper_cell(make_metric(4, 9, 16, 1, 2, 3)));
  EXPECT_FALSE(is_proper_cell(make_metric(0, 9, 16, 0, 0, 0)));
  EXPECT_FALSE(is_proper_cell(make_metric(4, -9, 16, 0, 0, 0)));
  // All three lengths are positive here, so only the volume can reject the cell.
  EXPECT_FALSE(is_proper_cell(make_metric(1, 1, 4, 1, 2, 1)));
  EXPECT_FALSE(is_proper_cell(make_metric(4, 9, nan, 0, 0, 0)));
  // NaN is tried in a product as well as in a length, as either must be refused.
  EXPECT_FALSE(is_proper_cell(make_metric(4, 9, 16, nan, 0, 0)));
}

}  // namespace
}  // namespace korva
