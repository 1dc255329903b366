/*
 * Picks sets of four base lines and solves the form X h^2 + Y k^2 + Z l^2 + U hl through them by
 * Cramer's rule. The work is split by row: minors of rows one and two feed those of rows one to
 * three, and both stay in the caller's MocMinors, so a new fourth triple costs only the expansion
 * along row four. A solution then passes through moc_limits, which stops at the first failed
 * limit.
 */
#include "trials/monoclinic_solver.hpp"

#include "report/print.hpp"
#include "trials/trial_common.hpp"

namespace korva {

void SELE(RunState& s) {
  int& IS1 = s.IS1;
  int& IS2 = s.IS2;
  int& IS3 = s.IS3;
  int& IS4 = s.IS4;
  int& NU = s.NU;
  const int ISC = s.ISC;
  const int MS = s.MS;
  static constexpr int kFirst[3][4] = {{1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 4, 5}};
  static constexpr int kChosen[3][3] = {{1, 2, 3}, {1, 2, 4}, {1, 3, 4}};
  static constexpr int kExtra[4][4] = {{1, 3, 4, 5}, {1, 2, 3, 6}, {2, 3, 4, 5}, {1, 2, 3, 7}};
  if (NU >= 1 && NU <= 3) {
    if (ISC > 5) {
      IS1 = ISC;
      IS2 = kChosen[NU - 1][0];
      IS3 = kChosen[NU - 1][1];
      IS4 = kChosen[NU - 1][2];
    } else {
      IS1 = kFirst[NU - 1][0];
      IS2 = kFirst[NU - 1][1];
      IS3 = kFirst[NU - 1][2];
      IS4 = kFirst[NU - 1][3];
    }
  } else if (NU >= 4 && NU <= 7 && NU <= MS) {
    IS1 = kExtra[NU - 4][0];
    IS2 = kExtra[NU - 4][1];
    IS3 = kExtra[NU - 4][2];
    IS4 = kExtra[NU - 4][3];
    to_listings(s, Line() << " SELECTED BASE LINES=" << I(3, IS1) << I(3, IS2) << I(3, IS3)
                          << I(3, IS4));
  } else {
    // Reached for NU = 8, for an extra set above MS, and for NU = 0, so a caller must start at 1.
    // IS1 to IS4 keep the previous set.
    NU = 0;
    return;
  }
  ++NU;
}

// With k, l and U not negative, a lower triple caught here gives a calculated value at least as
// large as the higher one's: (2, 1, 1) against (1, 0, 1) yields 0. Equal triples with h >= 0 are
// rejected too.
void IMP(int IH1, int IK1, int IL1, int IH2, int IK2, int IL2, int& IOK) {
  const int abs_h2 = IH2 < 0 ? -IH2 : IH2;
  IOK = (IH1 >= 0 && IL1 >= IL2 && IK1 >= IK2 && IH1 >= abs_h2) ? 0 : 1;
}

namespace {

// Column values (h^2, k^2, l^2, hl) of one base line.
struct IndexRow {
  int v[4];
};
IndexRow index_row(int h, int k, int l) { return {{h * h, k * k, l * l, h * l}}; }

// (-1)^n as +1 or -1.
int sign_of(int n) { return n % 2 == 0 ? 1 : -1; }

}  // namespace

void moc_minors_12(int IH1, int IK1, int IL1, int IH2, int IK2, int IL2, float SQ1, float SQ2,
                   MocMinors& M) {
  const IndexRow r1 = index_row(IH1, IK1, IL1);
  const IndexRow r2 = index_row(IH2, IK2, IL2);
  for (int a = 0; a < 4; ++a) {
    for (int b = a + 1; b < 4; ++b) M.P2[a][b] = r1.v[a] * r2.v[b] - r1.v[b] * r2.v[a];
    M.Q2[a] = SQ1 * static_cast<float>(r2.v[a]) - static_cast<float>(r1.v[a]) * SQ2;
  }
}

void moc_minors_123(int IH3, int IK3, int IL3, float SQ3, MocMinors& M) {
  const IndexRow r3 = index_row(IH3, IK3, IL3);
  // 3 x 3 minors along row three: columns x < y < z.
  for (int j = 0; j < 4; ++j) {
    int c[3];
    int n = 0;
    for (int x = 0; x < 4; ++x)
      if (x != j) c[n++] = x;
    // The columns in c ascend, so only the entries of P2 with a < b, the ones moc_minors_12 fills,
    // are read.
    M.M3[j] = r3.v[c[0]] * M.P2[c[1]][c[2]] - r3.v[c[1]] * M.P2[c[0]][c[2]] +
              r3.v[c[2]] * M.P2[c[0]][c[1]];
  }
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b)
      M.N3[a][b] = SQ3 * static_cast<float>(M.P2[a][b]) - static_cast<float>(r3.v[a]) * M.Q2[b] +
                   static_cast<float>(r3.v[b]) * M.Q2[a];
}

int moc_limits(float X, float Y, float Z, float U, float XL, float UL, float VTEST, float DEN,
               int IZTAL, const FVec<float, 100>& VOL1, const FVec<float, 100>& VOL2,
               float& VST2) {
  if (U * U / (X * Z) > UL) return 0;
  // SB is sin^2 beta: X = Z = U = 0.01 gives 1 - 0.25 = 0.75. X and Z must not be zero.
  const float SB = 1.0f - U * U / (4.0f * X * Z);
  VST2 = Y * (X * Z) * SB;
  if (VST2 < VTEST) return 0;
  if (X * SB < XL) return 0;
  if (Z * SB < XL) return 0;
  if (DEN > 0.00001f && density_screen(VOL1, VOL2, VST2, IZTAL) != DensityFit::Pass) return 0;
  return 1;
}

void MOC(int IH1, int IK1, int IL1, int IH2, int IK2, int IL2, int IH3, int IK3, int IL3, int IH4,
         int IK4, int IL4, float SQ1, float SQ2, float SQ3, float SQ4, float& X, float& Y,
         float& Z, float& U, int& IO1, int& IO2, int& IO3, int& ISOLV, float XL, float UL,
         float VTEST, float DEN, int IZTAL, const FVec<float, 100>& VOL1,
         const FVec<float, 100>& VOL2, float& VST2, MocMinors& M) {
  ISOLV = 0;
  // The minors also contain SQ1 to SQ3, so a changed observed value needs its flag set just as a
  // changed triple does, or old minors are used.
  if (IO1 != 0 || IO2 != 0) moc_minors_12(IH1, IK1, IL1, IH2, IK2, IL2, SQ1, SQ2, M);
  if (IO1 != 0 || IO2 != 0 || IO3 != 0) moc_minors_123(IH3, IK3, IL3, SQ3, M);
  IO1 = 0;
  IO2 = 0;
  IO3 = 0;

  // Expansion along row four: column t of the index matrix has the cofactor
  // sign (-1)^(t+1) (t counted from 0).
  const IndexRow r4 = index_row(IH4, IK4, IL4);
  int D = 0;
  for (int t = 0; t < 4; ++t) D += sign_of(t + 1) * r4.v[t] * M.M3[t];
  // The determinant is an integer, so this test for dependent rows needs no tolerance. X, Y, Z and
  // U keep their earlier values.
  if (D == 0) return;

  // Numerator of unknown j: the index matrix with column j replaced by the
  // observed values, expanded along row four the same way.
  float NUM[4];
  for (int j = 0; j < 4; ++j) {
    // solve_fourth_lines repeats this sum term by term from 0.0f; another order here could round
    // differently and break their agreement.
    float sum = 0.0f;
    for (int t = 0; t < 4; ++t) {
      if (t == j) {
        sum += static_cast<float>(sign_of(t + 1) * M.M3[j]) * SQ4;
        continue;
      }
      int a = -1, b = -1;
      for (int x = 0; x < 4; ++x) {
        if (x == t || x == j) continue;
        if (a < 0) a = x; else b = x;
      }
      // The observed column stands at position p among the remaining three;
      // bringing it to the front costs p exchanges.
      const int p = j - (t < j ? 1 : 0);
      // For j = 2, t = 0 the columns left are 1 and 3, p is 1 and the sign is +1.
      sum += static_cast<float>(sign_of(t + 1 + p) * r4.v[t]) * M.N3[a][b];
    }
    NUM[j] = sum;
  }
  const float DD = static_cast<float>(D);

  // Each unknown is stored before its test, so a failure leaves the later ones from an earlier
  // call.
  U = NUM[3] / DD;
  if (U < 0.0f) return;
  X = NUM[0] / DD;
  if (X < XL) return;
  Y = NUM[1] / DD;
  if (Y < XL) return;
  Z = NUM[2] / DD;
  if (Z < XL) return;
  ISOLV = moc_limits(X, Y, Z, U, XL, UL, VTEST, DEN, IZTAL, VOL1, VOL2, VST2);
}

}  // namespace korva
