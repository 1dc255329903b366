/*
 * Works on the line list in place, in three stages whose order matters. Sharpening comes first, so
 * the copy stored in the run state holds the improved values. The copy comes before the removal,
 * so it still has the lines that the trials skip. Values and tags move together throughout, and
 * both use 1-based positions.
 */
#include "input/line_screening.hpp"

#include <algorithm>
#include <cmath>

#include "report/line.hpp"

namespace korva {

namespace {

// The scans look at the first seven places; a shorter list is scanned only
// as far as it goes.
constexpr int kScreened = 7;

float tolerance_at(float t, float D1, float SSQTL, float D2) { return t < SSQTL ? D1 : D2; }

}  // namespace

void PDIV(FVec<float, 100>& T1, FVec<Text4, 100>& TAGUT, int& N1, float D1, float SSQTL, float D2,
          int IDIV, int NDISP, int IOUT, int& I26, int& I27, int NUIT, int& MINNE, RunState& s) {
  MINNE = 0;

  if (IDIV != 0) {
    for (int n = 2; n <= 4; ++n) {
      const float n2 = static_cast<float>(n * n);
      for (int N = 1; N <= std::min(kScreened, N1); ++N) {
        const float t = T1(N) * n2;
        const float tol = tolerance_at(t, D1, SSQTL, D2);
        for (int I = N + 1; I <= N1; ++I) {
          if (std::fabs(T1(I) - t) <= tol) {
            // The error of the higher line is divided by n2 as well. With D1 = 0.0002, 0.01003 * 4
            // = 0.04012 matches a line at 0.0400, and the value becomes 0.0100. The first match in
            // list order wins.
            T1(N) = T1(I) / n2;
            break;
          }
        }
      }
    }
  }

  s.NDELN1 = N1;
  for (int I = 1; I <= N1; ++I) {
    s.SQD(I) = T1(I);
    s.SQDI(I) = TAGUT(I);
  }

  // Each removal moves later lines down and can bring an eighth line into the scanned seven, so
  // the scan restarts. It ends because N1 shrinks each time.
  bool removed = true;
  while (removed) {
    removed = false;
    for (int n = 2; n <= 4 && !removed; ++n) {
      const int n2 = n * n;
      const int last = std::min(kScreened, N1);
      for (int N = 1; N <= last && !removed; ++N) {
        const float t = T1(N) * static_cast<float>(n2);
        const float tol = tolerance_at(t, D1, SSQTL, D2);
        for (int I = N + 1; I <= last; ++I) {
          if (!(std::fabs(T1(I) - t) <= tol)) continue;
          const int M = I + MINNE;
          const Line msg = Line() << " LINE NUMBER=" << korva::I(3, M)
                                  << " SHOULD NOT BE INCLUDED IN THE KORVA" << NL
                                  << " BASE LINE SETS. SINE SQUARE THETA FOR THIS LINE ="
                                  << korva::I(3, n2) << NL
                                  << " TIMES SINE SQUARE THETA FOR LINE NUMBER =" << korva::I(3, N)
                                  << NL << " LINE NUMBER=" << korva::I(3, M)
                                  << " WILL BE SKIPPED IN THE TRIAL PHASE.";
          s.io.put(NDISP, msg);
          s.io.put(IOUT, msg);
          s.io.put(NUIT, msg);
          MINNE = MINNE + 1;
          for (int K = I; K < N1; ++K) {
            T1(K) = T1(K + 1);
            TAGUT(K) = TAGUT(K + 1);
          }
          N1 = N1 - 1;
          // Both limits follow the shortened list; without a removal they keep the caller's
          // values.
          I26 = std::min(N1, 19);
          I27 = I26 - 3;
          removed = true;  // scan again from n = 2, N = 1
          break;
        }
      }
    }
  }

  MINNE = 0;
}

}  // namespace korva
