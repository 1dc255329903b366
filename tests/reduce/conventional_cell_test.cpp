#include "reduce/conventional_cell.hpp"

#include <gtest/gtest.h>

#include "../state/captured_state.hpp"

namespace korva {
namespace {

void expect_metric(const Metric& S, const Metric& want, const char* what) {
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(S.data()[i], want.data()[i]) << what << " slot " << i;
}

IntMatrix form_matrix(RunState& s, int form) {
  IntMatrix M;
  copy_matrix(s.NE, form, M);
  return M;
}

// The tables are read row by row: form 9's third row is -a - b + 3c.
TEST(CellReductionConventional, FormMatricesReadByRows) {
  test_support::CapturedState cap;
  load_reduction_tables(cap.s);
  const IntMatrix M = form_matrix(cap.s, 9);
  EXPECT_EQ(M(3, 1), -1);
  EXPECT_EQ(M(3, 2), -1);
  EXPECT_EQ(M(3, 3), 3);
  EXPECT_EQ(M(2, 1), -1);
  EXPECT_EQ(M(2, 2), 1);
  EXPECT_EQ(cap.s.MA(3, 1), 0);  // MA 1 row 1: 0 -1 0
  EXPECT_EQ(cap.s.MA(2, 1), -1);
  EXPECT_EQ(cap.s.MA(7, 3), -1);  // MA 3 row 3: -1 0 0
}

TEST(CellReductionConventional, FormMatricesGiveTheConventionalMetric) {
  test_support::CapturedState cap;
  load_reduction_tables(cap.s);
  Metric ST;
  // Form 3 (cubic P) keeps the reduced metric.
  const Metric cubic = make_metric(25, 25, 25, 0, 0, 0);
  TCELL(cubic, ST, form_matrix(cap.s, 3));
  expect_metric(ST, cubic, "form 3");
  // Form 1: the primitive cell of a face-centred cubic lattice with
  // A = B = C = x and D = E = F = x/2 gives squared edges 2x, no products.
  TCELL(make_metric(8, 8, 8, 4, 4, 4), ST, form_matrix(cap.s, 1));
  expect_metric(ST, make_metric(16, 16, 16, 0, 0, 0), "form 1");
  // Form 9 (rhombohedral, a = b < c): c' = -a - b + 3c, so
  // C' = A + B + 9C + 2(F - 3E - 3D) with A = B = 4, C = 9, D = E = F = 2.
  TCELL(make_metric(4, 4, 9, 2, 2, 2), ST, form_matrix(cap.s, 9));
  EXPECT_FLOAT_EQ(ST(1, 3), 4.0f + 4.0f + 81.0f + 2.0f * (2.0f - 6.0f - 6.0f));
}

// A triclinic type I result is re-set to (-b, -c, a), type II to (b, c, a);
// monoclinic P to (-c, -b, -a).
TEST(CellReductionConventional, TransintPermutations) {
  struct Case {
    const char* what;
    int LATT, ITYPE, KALLE;
    Metric in, out;
  };
  const Case cases[] = {
      {"triclinic type I", 11, 1, 1, make_metric(4, 9, 16, 1, 2, 3),
       make_metric(9, 16, 4, -2, -3, 1)},
      {"triclinic type II", 11, 2, 2, make_metric(4, 9, 16, -1, -2, -3),
       make_metric(9, 16, 4, -2, -3, -1)},
      {"monoclinic P", 14, 2, 3, make_metric(4, 9, 16, 0, -2, 0), make_metric(16, 9, 4, 0, -2, 0)},
      {"orthorhombic P", 13, 2, 4, make_metric(4, 9, 16, 0, 0, 0), make_metric(9, 16, 4, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    test_support::CapturedState cap;
    load_reduction_tables(cap.s);
    Metric SB;
    int KALLE = 0;
    TRANSINT(cap.s, c.in, SB, c.LATT, c.ITYPE, KALLE);
    EXPECT_EQ(KALLE, c.KALLE) << c.what;
    expect_metric(SB, c.out, c.what);
  }
}

// CENTR brings the largest product into E, the longer of a and c first,
// and replaces a by a - c (E > 0) or -a - c.
TEST(CellReductionConventional, CentrResetsThreeForms) {
  const Metric in = make_metric(4, 9, 16, -1, -3, -2);
  Metric SM = in;
  CENTR(20, SM);
  expect_metric(SM, in, "other forms untouched");
  // |E| is already largest; A < C, so a and c are exchanged:
  // (16, 9, 4; D -2, E -3, F -1); then a' = -a - c:
  // A' = 16 + 4 + 2(-3) = 14, D' = b.c = -2 kept,
  // E' = (-a-c).c = -E - C = 3 - 4 = -1, F' = (-a-c).b = -F - D = 3.
  SM = in;
  CENTR(17, SM);
  expect_metric(SM, make_metric(14, 9, 4, -2, -1, 3), "form 17");
}

}  // namespace
}  // namespace korva
