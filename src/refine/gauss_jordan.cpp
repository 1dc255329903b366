/*
 * Inverts the leading N x N block in place while solving for B, one pivot per stage. Each stage
 * brings the largest remaining element onto the diagonal by a row swap, scales that row and clears
 * its column from the other rows. The recorded swaps are replayed on the columns only after the
 * last stage. N may not exceed 6, the size of the bookkeeping arrays.
 */
#include "refine/gauss_jordan.hpp"

#include <cmath>

namespace korva {

void PW84(Mat6& A, int N, Vec6& B, int& ISOLB) {
  ISOLB = 1;
  float determinant = 1.0f;  // kept for completeness; no caller uses it
  int mark[6] = {0, 0, 0, 0, 0, 0};
  int stage_row[6] = {0, 0, 0, 0, 0, 0};
  int stage_col[6] = {0, 0, 0, 0, 0, 0};

  for (int s = 1; s <= N; ++s) {
    // Full pivoting: the largest element among the unmarked rows and columns;
    // the first maximum in row-then-column order wins.
    float big = 0.0f;
    int irow = 0;
    int icol = 0;
    for (int j = 1; j <= N; ++j) {
      if (mark[j - 1] != 0) continue;
      for (int k = 1; k <= N; ++k) {
        if (mark[k - 1] != 0) continue;
        if (std::fabs(A(j, k)) > big) {
          big = std::fabs(A(j, k));
          irow = j;
          icol = k;
        }
      }
    }
    if (irow == 0) {
      ISOLB = 0;
      return;
    }
    // One mark serves row and column alike, because the swap below puts the pivot on the diagonal
    // at icol.
    mark[icol - 1] = 1;
    if (irow != icol) {
      determinant = -determinant;
      for (int l = 1; l <= N; ++l) {
        const float t = A(irow, l);
        A(irow, l) = A(icol, l);
        A(icol, l) = t;
      }
      const float t = B(irow);
      B(irow) = B(icol);
      B(icol) = t;
    }
    stage_row[s - 1] = irow;
    stage_col[s - 1] = icol;
    const float pivot = A(icol, icol);
    if (pivot == 0.0f) {
      ISOLB = 0;
      return;
    }
    determinant = determinant * pivot;
    // Storing 1 before the division leaves 1/pivot here, as the inverse needs: with N = 1, A = 4
    // and B = 8 end as 0.25 and 2.
    A(icol, icol) = 1.0f;
    for (int l = 1; l <= N; ++l) A(icol, l) = A(icol, l) / pivot;
    B(icol) = B(icol) / pivot;
    for (int r = 1; r <= N; ++r) {
      if (r == icol) continue;
      const float t = A(r, icol);
      A(r, icol) = 0.0f;
      for (int l = 1; l <= N; ++l) A(r, l) = A(r, l) - t * A(icol, l);
      B(r) = B(r) - t * B(icol);
    }
  }
  // Undo the column interchanges in reverse order of the stages.
  for (int s = N; s >= 1; --s) {
    const int r = stage_row[s - 1];
    const int c = stage_col[s - 1];
    if (r == c) continue;
    // B takes no part, since its entries already stand in the order of the unknowns.
    for (int k = 1; k <= N; ++k) {
      const float t = A(k, r);
      A(k, r) = A(k, c);
      A(k, c) = t;
    }
  }
  (void)determinant;
}

}  // namespace korva
