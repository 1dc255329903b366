#include "trials/triclinic_line_combinations.hpp"

#include "refine/cell_constants.hpp"
#include "refine/gauss_jordan.hpp"
#include "report/print.hpp"
#include "trials/line_counters.hpp"
#include "trials/solution_store.hpp"
#include "trials/triclinic_index_table.hpp"

namespace korva {

namespace {

constexpr int kTriclinic = 6;  // ISYM of the cells built here

// Row i of the index matrix and right-hand side from the table row IDX(i):
// the k^2, l^2, hk, hl, kl coefficients, and the line value less the h^2
// share of A11.
void build_row(FMat<float, 6, 6>& A, FVec<float, 6>& B, const FVec<float, 5>& SQ, float A11,
               const FVec<int, 5>& IDX, int i) {
  const int r = IDX(i);
  for (int j = 1; j <= 5; ++j) A(i, j) = static_cast<float>(triclinic_coefficient(r, j + 1));
  B(i) = SQ(i) - static_cast<float>(triclinic_coefficient(r, 1)) * A11;
}

// The first value from `from` on that position p may take and that positions
// 1..p-1 do not hold; 0 when the range is exhausted.
int admissible_value(const FVec<int, 5>& IDX, int p, int from) {
  const IndexRange& range = kTriclinicIndexRange[p - 1];
  for (int v = from; v <= range.last; v += range.step) {
    bool taken = false;
    for (int q = 1; q < p; ++q) taken = taken || IDX(q) == v;
    if (!taken) return v;
  }
  return 0;
}

// True when every line of combination c is one of the observed lines.
bool combination_present(const RunState& s, int c) {
  for (int i = 0; i < 5; ++i) {
    if (!line_present(s, kCombinationLines[c][i])) return false;
  }
  return true;
}

// Steps 1-8 for one trial form X1..X6 (A11, A22, A33, A12, A13, A23): the
// cell check, the density screen, the count, the volume limit, the trial
// lines and the store. True when the cell indexes every test line and the
// search must stop for its refinement.
bool evaluate(RunState& s, const TrialLimits& lim, float X1, float X2, float X3, float X4, float X5,
              float X6) {
  float a = 0.0f, b = 0.0f, c = 0.0f, al = 0.0f, be = 0.0f, ga = 0.0f;
  float volume = 0.0f;
  int IOOK = 0;
  PW83(X1, X2, X3, X5, X4, X6, s.WAVE, kTriclinic, a, b, c, al, be, ga, s.CEM, s.VREL, IOOK, volume);
  if (IOOK == 0) return false;

  if (s.DEN > 0.00001f) {
    // Unlike the other searches a cell that fits no Z passes.
    const float R = s.VSK / (volume * volume);
    if (density_screen(s, R, lim.IZTAL) == DensityFit::Fail) return false;
  }

  int K = 0;
  if (lim.count_tables != nullptr) {
    COUNT(s.T1, X1, X2, X3, X4, X5, X6, lim.SSQM, s.D1, s.D2, s.SSQTL, s.IB, s.IQ, K,
          *lim.count_tables);
  } else {
    COUNT(s.T1, X1, X2, X3, X4, X5, X6, lim.SSQM, s.D1, s.D2, s.SSQTL, s.IB, s.IQ, K);
  }
  if (K < s.IQ) return false;

  s.LIN(7) = s.LIN(7) + 1;  // triclinic solutions

  if (s.IVRA != 0) adapt_triclinic_volume_limit(s, volume);

  if (s.IUTSK != 0) {
    to_screen(s, Line() << X(1) << " TRICL. K=" << I(3, K) << " A11-A23=" << F(9, 6, X1)
                        << F(9, 6, X2) << F(9, 6, X3) << F(9, 6, X4) << F(9, 6, X5) << F(9, 6, X6));
    to_screen(s, Line() << " VOLYM=" << F(7, 1, volume) << " A**3");
    to_screen(s, Line() << " A,B,C=" << F(6, 2, a) << F(6, 2, b) << F(6, 2, c) << " AL,BE,GA="
                        << F(8, 2, trial_angle_degrees(al)) << F(8, 2, trial_angle_degrees(be)) << F(8, 2, trial_angle_degrees(ga)));
  }

  STORE(volume, X1, X2, X3, X4, X5, X6, s.ID, K, s.RO, s.KOTA);

  if (K >= s.IB) {
    s.LIN(16) = 1;  // interrupted: refine now, resume afterwards
    return true;
  }
  return false;
}

}  // namespace

void AMB(FMat<float, 6, 6>& A, FVec<float, 6>& B, const FVec<float, 5>& SQ, int& ISTOP, float A11,
         FVec<int, 5>& IDX) {
  if (ISTOP == 0) {
    ISTOP = 1;
    for (int i = 1; i <= 5; ++i) {
      IDX(i) = i;
      build_row(A, B, SQ, A11, IDX, i);
    }
    return;
  }
  // Odometer, position 5 fastest: a position that runs out is cleared and
  // the one before it advances.
  int p = 5;
  for (;;) {
    const int v = admissible_value(IDX, p, IDX(p) + kTriclinicIndexRange[p - 1].step);
    if (v != 0) {
      IDX(p) = v;
      build_row(A, B, SQ, A11, IDX, p);
      break;
    }
    IDX(p) = 0;
    p = p - 1;
    if (p == 0) {
      ISTOP = 0;  // every assignment given
      return;
    }
  }
  // The positions after the one that advanced start again from their first
  // admissible value.
  for (int q = p + 1; q <= 5; ++q) {
    IDX(q) = admissible_value(IDX, q, kTriclinicIndexRange[q - 1].first);
    build_row(A, B, SQ, A11, IDX, q);
  }
}

void LINES(const FVec<float, 100>& T1, float& SQ1, FVec<float, 5>& SQQ, int& ILINE,
           FVec<float, 5>& SQOLD) {
  if (ILINE == 0) {
    ILINE = 1;
    SQ1 = T1(1);
    for (int i = 1; i <= 5; ++i) SQQ(i) = T1(kCombinationLines[0][i - 1]);
    return;
  }
  for (int i = 1; i <= 5; ++i) SQOLD(i) = SQQ(i);
  if (ILINE < 1 || ILINE >= kLineCombinations) {
    ILINE = 0;  // all nine combinations done
    return;
  }
  // Only the positions whose line differs from the previous combination change.
  const int* now = kCombinationLines[ILINE];
  const int* before = kCombinationLines[ILINE - 1];
  for (int i = 1; i <= 5; ++i) {
    if (now[i - 1] != before[i - 1]) SQQ(i) = T1(now[i - 1]);
  }
  ILINE = ILINE + 1;
}

void MATMUL(const FMat<float, 6, 6>& AA, const FVec<float, 5>& SQQ, const FVec<float, 5>& SLD,
            FVec<float, 5>& HL, float& X2, float& X3, float& X4, float& X5, float& X6) {
  for (int i = 1; i <= 5; ++i) HL(i) = HL(i) - SLD(i) + SQQ(i);
  float x[5];
  for (int i = 1; i <= 5; ++i) {
    float sum = 0.0f;
    for (int j = 1; j <= 5; ++j) sum = sum + AA(i, j) * HL(j);
    x[i - 1] = sum;
  }
  X2 = x[0];
  X3 = x[1];
  X4 = x[2];
  X5 = x[3];
  X6 = x[4];
}

AssignmentStart first_combination(RunState& s, const TrialLimits& lim) {
  // A. The start combination.
  // Guard: without line 6 no combination is complete; the search has
  // nothing to do.
  if (!combination_present(s, 0)) {
    s.LIN(16) = 0;
    return AssignmentStart::Exhausted;
  }
  s.KLINE = 0;
  LINES(s.T1, s.SQ1, s.SQQ, s.KLINE, s.SLD);
  s.KLINE = 1;
  // B. The next assignment whose index matrix can be inverted.
  int ISOLV = 0;
  do {
    // AMB works on the saved system: the inversion destroys AA and BB.
    for (int j = 1; j <= 5; ++j) {
      for (int i = 1; i <= 5; ++i) s.AA(i, j) = s.AAA(i, j);
    }
    for (int i = 1; i <= 5; ++i) s.BB(i) = s.BBB(i);
    AMB(s.AA, s.BB, s.SQQ, s.ISTP, s.SQ1, s.IDX);
    for (int j = 1; j <= 5; ++j) {
      for (int i = 1; i <= 5; ++i) s.AAA(i, j) = s.AA(i, j);
    }
    for (int i = 1; i <= 5; ++i) s.BBB(i) = s.BB(i);
    if (s.ISTP == 0) {
      s.LIN(16) = 0;  // every assignment done
      return AssignmentStart::Exhausted;
    }
    for (int i = 1; i <= 5; ++i) s.HL(i) = s.BB(i);
    PW84(s.AA, 5, s.BB, ISOLV);
  } while (ISOLV == 0);  // a singular index matrix skips the assignment
  // C. The start combination's cell.
  if (evaluate(s, lim, s.SQ1, s.BB(1), s.BB(2), s.BB(3), s.BB(4), s.BB(5))) {
    return AssignmentStart::Interrupted;
  }
  return AssignmentStart::Evaluated;
}

bool remaining_combinations(RunState& s, const TrialLimits& lim) {
  // Guard: a combination that names a line beyond the observed ones is
  // skipped. The right-hand side HL keeps following the line values it was
  // last updated with (held here across the skipped ones), so the remaining
  // combinations get the solutions they would get otherwise.
  FVec<float, 5> held;
  bool holding = false;
  for (;;) {
    // D. Next line combination of the same assignment.
    LINES(s.T1, s.SQ1, s.SQQ, s.KLINE, s.SLD);
    if (s.KLINE == 0) return false;
    if (!combination_present(s, s.KLINE - 1)) {
      if (!holding) {
        for (int i = 1; i <= 5; ++i) held(i) = s.SLD(i);
        holding = true;
      }
      continue;
    }
    if (holding) {
      for (int i = 1; i <= 5; ++i) s.SLD(i) = held(i);
      holding = false;
    }
    float X2 = 0.0f, X3 = 0.0f, X4 = 0.0f, X5 = 0.0f, X6 = 0.0f;
    MATMUL(s.AA, s.SQQ, s.SLD, s.HL, X2, X3, X4, X5, X6);
    if (evaluate(s, lim, s.SQ1, X2, X3, X4, X5, X6)) return true;
  }
}

void line_combination_search(RunState& s, const TrialLimits& lim, bool start) {
  if (!start && remaining_combinations(s, lim)) return;
  for (;;) {
    if (first_combination(s, lim) != AssignmentStart::Evaluated) return;
    if (remaining_combinations(s, lim)) return;
  }
}

}  // namespace korva
