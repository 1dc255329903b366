/*
 * Moves a metric into its conventional setting by integer changes of axes carried out by TCELL.
 * The tables have to be loaded into the run state first, because the final permutation is read
 * from MA there, copied to NVEKT and applied from that copy. The re-setting of the monoclinic
 * forms needs no table: it reorders the axes and builds its own matrix.
 */
#include "reduce/conventional_cell.hpp"

#include <cmath>
#include <utility>

namespace korva {

namespace {

// Matrix of each reduced form, rows one after the other (form 1 first).
constexpr int kFormMatrices[44][9] = {
    {1, -1, 1, 1, 1, -1, -1, 1, 1},     // 1
    {1, -1, 0, -1, 0, 1, -1, -1, -1},   // 2
    {1, 0, 0, 0, 1, 0, 0, 0, 1},        // 3
    {1, -1, 0, -1, 0, 1, -1, -1, -1},   // 4
    {1, 0, 1, 1, 1, 0, 0, 1, 1},        // 5
    {0, 1, 1, 1, 0, 1, 1, 1, 0},        // 6
    {1, 0, 1, 1, 1, 0, 0, 1, 1},        // 7
    {-1, -1, 0, -1, 0, -1, 0, -1, -1},  // 8
    {1, 0, 0, -1, 1, 0, -1, -1, 3},     // 9
    {1, 1, 0, 1, -1, 0, 0, 0, -1},      // 10
    {1, 0, 0, 0, 1, 0, 0, 0, 1},        // 11
    {1, 0, 0, 0, 1, 0, 0, 0, 1},        // 12
    {1, 1, 0, -1, 1, 0, 0, 0, 1},       // 13
    {1, 1, 0, -1, 1, 0, 0, 0, 1},       // 14
    {1, 0, 0, 0, 1, 0, 1, 1, 2},        // 15
    {-1, -1, 0, 1, -1, 0, 1, 1, 2},     // 16
    {-1, 0, -1, -1, -1, 0, 0, 1, 1},    // 17
    {0, -1, 1, 1, -1, -1, 1, 0, 0},     // 18
    {-1, 0, 0, 0, -1, 1, -1, 1, 1},     // 19
    {0, 1, 1, 0, 1, -1, -1, 0, 0},      // 20
    {0, 1, 0, 0, 0, 1, 1, 0, 0},        // 21
    {0, 1, 0, 0, 0, 1, 1, 0, 0},        // 22
    {0, 1, 1, 0, -1, 1, 1, 0, 0},       // 23
    {1, 2, 1, 0, -1, 1, 1, 0, 0},       // 24
    {0, 1, 1, 0, -1, 1, 1, 0, 0},       // 25
    {1, 0, 0, -1, 2, 0, -1, 0, 2},      // 26
    {0, -1, 1, -1, 0, 0, 1, -1, -1},    // 27
    {-1, 0, 0, -1, 0, 2, 0, 1, 0},      // 28
    {1, 0, 0, 1, -2, 0, 0, 0, -1},      // 29
    {0, 1, 0, 0, 1, -2, -1, 0, 0},      // 30
    {1, 0, 0, 0, 1, 0, 0, 0, 1},        // 31
    {1, 0, 0, 0, 1, 0, 0, 0, 1},        // 32
    {1, 0, 0, 0, 1, 0, 0, 0, 1},        // 33
    {-1, 0, 0, 0, 0, -1, 0, -1, 0},     // 34
    {0, -1, 0, -1, 0, 0, 0, 0, -1},     // 35
    {1, 0, 0, -1, 0, -2, 0, 1, 0},      // 36
    {1, 0, 2, 1, 0, 0, 0, 1, 0},        // 37
    {-1, 0, 0, 1, 2, 0, 0, 0, -1},      // 38
    {-1, -2, 0, -1, 0, 0, 0, 0, -1},    // 39
    {0, -1, 0, 0, 1, 2, -1, 0, 0},      // 40
    {0, -1, -2, 0, -1, 0, -1, 0, 0},    // 41
    {-1, 0, 0, 0, -1, 0, 1, 1, 2},      // 42
    {-1, 0, 0, -1, -1, -2, 0, -1, 0},   // 43
    {1, 0, 0, 0, 1, 0, 0, 0, 1},        // 44
};

// Final permutations: 1 triclinic type I, 2 triclinic type II,
// 3 monoclinic P, 4 orthorhombic I, F and P.
constexpr int kFinalPermutations[4][9] = {
    {0, -1, 0, 0, 0, -1, 1, 0, 0},
    {0, 1, 0, 0, 0, 1, 1, 0, 0},
    {0, 0, -1, 0, -1, 0, -1, 0, 0},
    {0, 1, 0, 0, 0, 1, 1, 0, 0},
};

// Exchanging two axes exchanges their squared lengths and the products each has with the third
// axis. The product of the pair itself stays: D here, F for a and b, E for a and c.
void swap_axes_b_c(Metric& S) {
  std::swap(S(1, 2), S(1, 3));
  std::swap(S(2, 2), S(2, 3));
}
void swap_axes_a_b(Metric& S) {
  std::swap(S(1, 1), S(1, 2));
  std::swap(S(2, 1), S(2, 2));
}
void swap_axes_a_c(Metric& S) {
  std::swap(S(1, 1), S(1, 3));
  std::swap(S(2, 1), S(2, 3));
}

}  // namespace

// Element (row, column) lands at index 3 * (row - 1) + column, the layout copy_matrix reads back;
// the 3 that ends form 9 goes to NE(9, 9).
void load_reduction_tables(RunState& s) {
  for (int n = 1; n <= 44; ++n) {
    for (int i = 1; i <= 9; ++i) s.NE(i, n) = kFormMatrices[n - 1][i - 1];
  }
  for (int k = 1; k <= 4; ++k) {
    for (int i = 1; i <= 9; ++i) s.MA(i, k) = kFinalPermutations[k - 1][i - 1];
  }
}

void CENTR(int NVTYP, Metric& SM) {
  if (NVTYP != 17 && NVTYP != 27 && NVTYP != 43) return;
  // The largest product magnitude into E.
  const float aD = std::fabs(SM(2, 1)), aE = std::fabs(SM(2, 2)), aF = std::fabs(SM(2, 3));
  if (aD > aE) {
    if (aD < aF) {
      swap_axes_b_c(SM);
    } else if (aD > aF) {
      swap_axes_a_b(SM);
    }
  } else if (aE < aF) {
    swap_axes_b_c(SM);
  }
  // This swap exchanges D with F and leaves E alone, so ordering A >= C does not disturb the
  // choice made above.
  if (SM(1, 1) < SM(1, 3)) swap_axes_a_c(SM);
  IntMatrix M;
  // The sign makes the new a the shorter diagonal of a and c, with squared length A + C - 2|E|: A
  // = 10, C = 8, E = 4 gives 10, and the new E is |E| - C = -4.
  M(1, 1) = SM(2, 2) > 0.0f ? 1 : -1;
  M(1, 3) = -1;
  M(2, 2) = 1;
  M(3, 3) = 1;
  const Metric old = SM;
  TCELL(old, SM, M);
}

void TRANSINT(RunState& s, const Metric& ST, Metric& SB, int LATT, int ITYPE, int& KALLE) {
  int k = 0;
  if (LATT == 11) {
    // Matrix 1 takes the axes -b, -c, a, so the products become -E, -F, D; matrix 2 takes b, c, a
    // and keeps the signs.
    k = ITYPE == 1 ? 1 : 2;
  } else if (LATT == 14) {
    // The new axes are -c, -b, -a: A trades with C and D with F, while E stays.
    k = 3;
  } else if (LATT == 6 || LATT == 12 || LATT == 13) {
    k = 4;
  } else {
    // Guard: no permutation belongs to other lattice codes; the metric is
    // passed on unchanged.
    SB = ST;
    KALLE = 0;
    return;
  }
  copy_matrix(s.MA, k, s.NVEKT);
  TCELL(ST, SB, s.NVEKT);
  KALLE = k;
}

}  // namespace korva
