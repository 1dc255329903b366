/*
 * Forms all differences of the test lines, scores them by how many other entries lie near a
 * multiple of them, and prints the best in falling order of score. build_differences has to run
 * before count_multiples, which reads its NVD and NUTAL. print_difference_table then uses NDS both
 * as score and as the mark of a printed row.
 */
#include "driver/difference_table.hpp"

#include "report/line.hpp"
#include "report/print.hpp"

namespace korva {

void build_differences(const FVec<int, 20>& IC, int NDTAL, DifferenceList& d) {
  d.NDTAL = NDTAL;
  int n = 0;
  for (int I = NDTAL; I >= 2; --I) {
    d.NVD(++n) = IC(I);
    for (int K = I - 1; K >= 1; --K) d.NVD(++n) = IC(I) - IC(K);
  }
  if (NDTAL >= 1) d.NVD(++n) = IC(1);
  d.NUTAL = n;
}

void count_multiples(int IT40, DifferenceList& d) {
  for (int I = 1; I <= d.NUTAL; ++I) {
    const int v = d.NVD(I);
    if (v <= 0) {
      // A zero difference cannot divide and a negative one has no
      // multiples: leave the entry out of the analysis.
      d.NDS(I) = -1;
      continue;
    }
    const int delta = v / 16 < IT40 ? v / 16 : IT40;
    int count = 0;
    for (int J = 1; J <= d.NUTAL; ++J) {
      if (J == I) continue;
      const int w = d.NVD(J);
      const int n = w / v;
      if (n < 1) continue;
      // The division truncates, so the multiple above is tested too: v = 1000 and w = 2990 give n
      // = 2 and a remainder of 990, but 3 * 1000 - 2990 = 10 is within a delta of 40.
      if (w - n * v <= delta || (n + 1) * v - w <= delta) count = count + 1;
    }
    d.NDS(I) = count;
  }
}

int difference_column(int MAXDF, int v) {
  float p = 1.0f;
  const float maxdf = static_cast<float>(MAXDF);
  const float fv = static_cast<float>(v);
  // With MAXDF = 9000 and v = 5000, k = 1 leaves about 6000 - 5000 > 0 and k = 2 about 4000 - 5000
  // < 0, so the class is 2.
  for (int k = 1; k <= 9; ++k) {
    p = p * 0.66667f;
    if (p * maxdf - fv <= 0.0f) return k;
  }
  return 10;
}

void print_difference_table(RunState& s) {
  const int NUIT = s.LIN(12);
  const int NDTAL = s.IB < 20 ? s.IB : 20;

  to_full(s, Line() << " PROGRAM FOR DIFFERENCE ANALYSIS");
  to_full(s, Line() << kDifferenceReference);
  to_full(s, Line() << " NUMBER OF SINE SQUARE(THETA) USED=" << I(5, NDTAL) << NL
                    << "  DELTA=X/16 IF THIS IS LESS THAN" << F(10, 5, s.D2)
                    << " OTHERWISE DELTA=" << F(10, 5, s.D2));

  DifferenceList d;
  build_differences(s.IC, NDTAL, d);
  count_multiples(s.IT40, d);
  const int MAXDF = NDTAL >= 1 ? s.IC(NDTAL) : 0;

  to_full(s, Line() << "   NR MULT. DIFF.TABLE");
  const Line no_solution = free_form(" NO SOLUTION ACCEPTED.....THINK! ");
  s.io.put(NUIT, no_solution);

  // Entries left out of the analysis never become rows.
  int usable = 0;
  for (int I = 1; I <= d.NUTAL; ++I) usable += d.NDS(I) >= 0 ? 1 : 0;
  const int rows = usable < 20 ? usable : 20;
  for (int row = 1; row <= rows; ++row) {
    int best = 1;
    for (int I = 2; I <= d.NUTAL; ++I) {
      // The strict comparison keeps the first of equal scores. As rows is at most usable, an entry
      // marked -1 is not picked.
      if (d.NDS(I) > d.NDS(best)) best = I;
    }
    const int MULT = d.NDS(best);
    const float diff = static_cast<float>(d.NVD(best)) / 100000.0f;
    d.NDS(best) = -1;
    const int c = difference_column(MAXDF, d.NVD(best));
    to_full(s, Line() << I(5, row) << I(5, MULT) << X(90 - 9 * c) << F(9, 6, diff));
  }

  to_full(s, no_solution);
  to_full(s, Line() << " TEST FINISHED");
}

}  // namespace korva
