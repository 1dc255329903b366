/*
 * Turns the coefficients of the quadratic form in h, k, l into cell constants and carries the
 * spread of the fit over to them. PW83 gives edges and angles in radians; PW62, or PW61 for the
 * triclinic case, takes the derivatives of those constants; PW52 combines the derivatives with
 * AMAT and the residual V2. PW52 also converts the angles to degrees in place, so the derivatives
 * must be taken before it. ISYM has to be the same throughout, because it decides what each
 * coefficient slot means.
 */
#include "refine/cell_constants.hpp"

#include <cmath>

#include "state/float_math.hpp"

namespace korva {

namespace {

constexpr float kPi = 3.1415929f;
constexpr float kRightAngle = 1.570796f;
constexpr float kDegPerRad = 57.2957993f;
constexpr float kRadPerDeg = 0.0174532998f;

// lambda / denominator; an edge whose denominator is not positive (a form
// with a non-positive diagonal coefficient, or a monoclinic form whose h*l
// coefficient makes |cos beta*| reach 1) has no length and is reported as 0.
float edge(float WAVE, float denominator) {
  // Written as a negation so that a NaN denominator also gives 0.
  if (!(denominator > 0.0f)) return 0.0f;
  return WAVE / denominator;
}

// 2*sqrt(c), or 0 for a non-positive coefficient (edge() then gives 0).
float twice_root(float c) { return c > 0.0f ? 2.0f * fsqrt(c) : 0.0f; }

// Direct angle from its cosine: atan(sin/cos), right angle near cos = 0.
float angle_from_cosine(float c) {
  // Cosines below 0.0005, within about 0.03 degrees of a right angle, skip the division. An obtuse
  // angle comes out negative, since atan stays within 90 degrees of zero: c = -0.5 gives -60
  // degrees, meaning 120. PW61 and PW52 add the half turn.
  if (std::fabs(c) - 0.0005f >= 0.0f) {
    float r = 1.0f - c * c;
    if (r < 0.0f) r = 0.0f;  // rounding just beyond |cos| = 1
    return fatan(fsqrt(r) / c);
  }
  return kRightAngle;
}

void monoclinic_cell(float A11, float A22, float A33, float A13, float WAVE, float& A, float& B,
                     float& C, float& BE) {
  float cbs = 0.0f;
  // Both coefficients must be positive for the root. Otherwise the cosine stays 0, and the edge of
  // the bad coefficient comes out as 0.
  if (A11 > 0.0f && A33 > 0.0f) cbs = A13 / (2.0f * fsqrt(A11 * A33));
  float r = 1.0f - cbs * cbs;
  const float sbs = r > 0.0f ? fsqrt(r) : 0.0f;
  if (cbs - 0.0005f >= 0.0f) {
    // The cosine of the direct angle is -cbs: cbs = 0.5 gives pi - 60 degrees = 120 degrees. The
    // result lies between 0 and pi, so unlike the triclinic angles it needs no later correction.
    BE = kPi - fatan(sbs / cbs);
  } else if (-cbs - 0.0005f >= 0.0f) {
    // A negative h*l coefficient: beta below 90 degrees in this setting.
    BE = fatan(sbs / -cbs);
  } else {
    BE = kRightAngle;
  }
  // The sine enters for a and c, the axes that enclose beta. WAVE = 2, A11 = 0.01, sbs = 0.866
  // gives about 11.5.
  A = edge(WAVE, twice_root(A11) * sbs);
  B = edge(WAVE, twice_root(A22));
  C = edge(WAVE, twice_root(A33) * sbs);
}

// Builds the reciprocal cell and inverts it. IOK must be 1 on entry, as it is only cleared here. A
// rejection returns at once and leaves the outputs not yet reached untouched, so the constants
// mean something only while IOK is still 1.
void triclinic_cell(float A11, float A22, float A33, float A13, float A12, float A23, float WAVE,
                    float& A, float& B, float& C, float& AL, float& BE, float& GA, float CEM,
                    float VOL, int& IOK, float& VTEST) {
  // A coefficient times 4 / WAVE^2 is the squared length of a reciprocal axis.
  const float s = 4.0f / (WAVE * WAVE);
  if (!(A11 > 0.0f) || !(A22 > 0.0f) || !(A33 > 0.0f)) {
    IOK = 0;
    return;
  }
  const float as = fsqrt(A11 * s);
  const float bs = fsqrt(A22 * s);
  const float cs = fsqrt(A33 * s);
  const float cas = A23 / (2.0f * fsqrt(A22 * A33));
  if (std::fabs(cas) - 1.0f > 0.0f) {
    IOK = 0;
    return;
  }
  const float cbs = A13 / (2.0f * fsqrt(A11 * A33));
  if (std::fabs(cbs) - 1.0f > 0.0f) {
    IOK = 0;
    return;
  }
  const float cgs = A12 / (2.0f * fsqrt(A11 * A22));
  // This is the squared volume of the reciprocal cell for unit edges; it is 1 when all three
  // cosines are 0. A negative value belongs to angles that cannot close a cell.
  const float g = 1.0f - cas * cas + 2.0f * cas * cbs * cgs - cbs * cbs - cgs * cgs;
  if (g < 0.0f) {
    IOK = 0;
    return;
  }
  const float vs = fsqrt(g) * as * bs * cs;
  // With g = 0 the division gives infinity, which the following comparison with a finite VOL
  // rejects.
  VTEST = 1.0f / vs;
  if (VTEST - VOL > 0.0f) {
    IOK = 0;
    return;
  }
  // With g >= 0, |cos gamma*| <= 1 holds except for rounding; such a form is
  // no cell either.
  if (std::fabs(cgs) - 1.0f > 0.0f) {
    IOK = 0;
    return;
  }
  const float sas = fsqrt(1.0f - cas * cas);
  const float sbs = fsqrt(1.0f - cbs * cbs);
  const float sgs = fsqrt(1.0f - cgs * cgs);
  // The standard relation between reciprocal and direct angles, used in cyclic form for the three
  // cosines.
  const float ca = (cbs * cgs - cas) / (sbs * sgs);
  const float cb = (cas * cgs - cbs) / (sas * sgs);
  const float cg = (cas * cbs - cgs) / (sas * sbs);
  AL = angle_from_cosine(ca);
  BE = angle_from_cosine(cb);
  GA = angle_from_cosine(cg);
  A = bs * cs * sas / vs;
  // CEM is the upper limit for each edge. It is tested edge by edge, so a rejection at B leaves A
  // and the angles already written.
  if (CEM - A < 0.0f) {
    IOK = 0;
    return;
  }
  B = as * cs * sbs / vs;
  if (CEM - B < 0.0f) {
    IOK = 0;
    return;
  }
  C = as * bs * sgs / vs;
  if (CEM - C < 0.0f) {
    IOK = 0;
    return;
  }
}

}  // namespace

// The coefficient slots are filled without gaps, so their meaning depends on ISYM. B is not set
// for ISYM 2 and 4, nor B and C in the default case; PW52 copies them from A. Outside the
// triclinic case IOK stays 1 and a bad coefficient shows as an edge of 0.
void PW83(float A11, float A22, float A33, float A13, float A12, float A23, float WAVE, int ISYM,
          float& A, float& B, float& C, float& AL, float& BE, float& GA, float CEM, float VOL,
          int& IOK, float& VTEST) {
  IOK = 1;
  switch (ISYM) {
    case 2:
      A = edge(WAVE, twice_root(A11));
      // With a = b there is one coefficient for both, and the second slot belongs to c.
      C = edge(WAVE, twice_root(A22));
      break;
    case 3:
      A = edge(WAVE, twice_root(A11));
      B = edge(WAVE, twice_root(A22));
      C = edge(WAVE, twice_root(A33));
      break;
    case 4:
      // In the hexagonal cell A11 is WAVE^2 / (3 a^2): WAVE = 1.5 and A11 = 0.03 give 1.5 / 0.3 =
      // 5.
      A = edge(WAVE, A11 > 0.0f ? fsqrt(3.0f * A11) : 0.0f);
      C = edge(WAVE, twice_root(A22));
      break;
    case 5:
      monoclinic_cell(A11, A22, A33, A13, WAVE, A, B, C, BE);
      break;
    case 6:
      triclinic_cell(A11, A22, A33, A13, A12, A23, WAVE, A, B, C, AL, BE, GA, CEM, VOL, IOK, VTEST);
      break;
    default:
      A = edge(WAVE, twice_root(A11));
      break;
  }
}

namespace {

void clear(Mat6& S) {
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) S(i, j) = 0.0f;
}

}  // namespace

// Row i, column j holds the derivative of constant i by coefficient j, without the factor 4 /
// WAVE^2 that PW52 supplies. For a = WAVE / (2 sqrt(A11)) the full derivative is -2 a^3 / WAVE^2,
// which leaves -a^3 / 2 here. Entries not assigned stay zero and drop out of the sums in PW52.
void PW62(float A, float B, float C, float BE, Mat6& S, int ISYM) {
  clear(S);
  switch (ISYM) {
    case 2:
      S(1, 1) = -(A * A * A) / 2.0f;
      S(2, 2) = -(C * C * C) / 2.0f;
      break;
    case 3:
      S(1, 1) = -(A * A * A) / 2.0f;
      S(2, 2) = -(B * B * B) / 2.0f;
      S(3, 3) = -(C * C * C) / 2.0f;
      break;
    case 4:
      // The factor 3/8 replaces 1/2 because a is WAVE / sqrt(3 A11) in this case.
      S(1, 1) = -3.0f * (A * A * A) / 8.0f;
      S(2, 2) = -(C * C * C) / 2.0f;
      break;
    case 5: {
      // BE is still in radians. The fourth row is beta and the fourth column A13.
      const float cb = fcos(BE);
      const float sb = fsin(BE);
      const float s2b = fsin(2.0f * BE);
      S(1, 1) = -(A * A * A) / 2.0f;
      S(1, 3) = -A * C * C * cb * cb / 2.0f;
      S(1, 4) = -A * A * C * cb / 2.0f;
      S(2, 2) = -(B * B * B) / 2.0f;
      S(3, 1) = -A * A * C * cb * cb / 2.0f;
      S(3, 3) = -(C * C * C) / 2.0f;
      S(3, 4) = -A * C * C * cb / 2.0f;
      S(4, 1) = A * A * s2b / 4.0f;
      S(4, 3) = C * C * s2b / 4.0f;
      S(4, 4) = A * C * sb / 2.0f;
      break;
    }
    default:
      S(1, 1) = -(A * A * A) / 2.0f;
      break;
  }
}

void PW61(float A, float B, float C, float AL, float BE, float GA, Mat6& S) {
  clear(S);
  // PW83 returns obtuse angles as negative values. The half turn is added to local copies, so the
  // caller's angles keep their sign until PW52 corrects them.
  if (AL < 0.0f) AL = AL + kPi;
  if (BE < 0.0f) BE = BE + kPi;
  if (GA < 0.0f) GA = GA + kPi;
  const float ca = fcos(AL), sa = fsin(AL), s2a = fsin(2.0f * AL);
  const float cb = fcos(BE), sb = fsin(BE), s2b = fsin(2.0f * BE);
  const float cg = fcos(GA), sg = fsin(GA), s2g = fsin(2.0f * GA);
  // Each of these serves one element, the derivative of an angle by the coefficient of the axis
  // opposite to it: alpha by A11, beta by A22, gamma by A33.
  const float ua = 2.0f * cb * cg - (cb * cb + cg * cg) * ca;
  const float ub = 2.0f * ca * cg - (ca * ca + cg * cg) * cb;
  const float ug = 2.0f * ca * cb - (ca * ca + cb * cb) * cg;
  // Columns: A11, A22, A33, A13, A12, A23.
  S(1, 1) = -(A * A * A) / 2.0f;
  S(1, 2) = -A * B * B * cg * cg / 2.0f;
  S(1, 3) = -A * C * C * cb * cb / 2.0f;
  S(1, 4) = -A * A * C * cb / 2.0f;
  S(1, 5) = -A * A * B * cg / 2.0f;
  S(1, 6) = -A * B * C * cb * cg / 2.0f;

  S(2, 1) = -B * A * A * cg * cg / 2.0f;
  S(2, 2) = -(B * B * B) / 2.0f;
  S(2, 3) = -B * C * C * ca * ca / 2.0f;
  S(2, 4) = -A * B * C * ca * cg / 2.0f;
  S(2, 5) = -B * B * A * cg / 2.0f;
  S(2, 6) = -B * B * C * ca / 2.0f;

  S(3, 1) = -C * A * A * cb * cb / 2.0f;
  S(3, 2) = -C * B * B * ca * ca / 2.0f;
  S(3, 3) = -(C * C * C) / 2.0f;
  S(3, 4) = -C * C * A * cb / 2.0f;
  S(3, 5) = -A * B * C * ca * cb / 2.0f;
  S(3, 6) = -C * C * B * ca / 2.0f;

  // At three right angles the cosines, ua and s2a vanish and B * C / 2 in column 6 is what
  // remains, so alpha then depends on A23 alone.
  S(4, 1) = A * A * ua / (2.0f * sa);
  S(4, 2) = B * B * s2a / 4.0f;
  S(4, 3) = C * C * s2a / 4.0f;
  S(4, 4) = A * C * sa * cg / 2.0f;
  S(4, 5) = A * B * sa * cb / 2.0f;
  S(4, 6) = B * C * sa / 2.0f;

  // The element of this row without a cosine is in column 4, since A13 couples a and c; for gamma
  // it is in column 5.
  S(5, 1) = A * A * s2b / 4.0f;
  S(5, 2) = B * B * ub / (2.0f * sb);
  S(5, 3) = C * C * s2b / 4.0f;
  S(5, 4) = A * C * sb / 2.0f;
  S(5, 5) = A * B * sb * ca / 2.0f;
  S(5, 6) = B * C * sb * cg / 2.0f;

  S(6, 1) = A * A * s2g / 4.0f;
  S(6, 2) = B * B * s2g / 4.0f;
  S(6, 3) = C * C * ug / (2.0f * sg);
  S(6, 4) = A * C * sg * ca / 2.0f;
  S(6, 5) = A * B * sg / 2.0f;
  S(6, 6) = B * C * sg * cb / 2.0f;
}

void PW52(int N, int NEKV, int ISYM, float V2, float WAVE, const Mat6& AMAT, const Mat6& S,
          float& A, float& B, float& C, float& AL, float& BE, float& GA, float& DA, float& DB,
          float& DC, float& DAL, float& DBE, float& DGA, float& VOLM) {
  // Variance of unit weight. Without a degree of freedom left (NEKV <= N,
  // an exact fit) the variance is taken as 0: no spread can be estimated.
  float w = 0.0f;
  const int freedom = NEKV - N;
  if (freedom > 0) w = V2 / static_cast<float>(freedom);
  if (w < 0.0f) w = 0.0f;
  // The factor 4 / WAVE^2 completes the derivatives in S, which were stored without it.
  const float sigma = fsqrt(w) * 4.0f / (WAVE * WAVE);

  float F[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  // F and Mat6 have room for six, so N may be at most 6. Row L of S must describe the same
  // constant that the switch below reads from F[L - 1].
  for (int L = 1; L <= N && L <= 6; ++L) {
    float f = 0.0f;
    // The double sum includes the cross terms, so correlations between coefficients count. For N =
    // 1 it is AMAT(1, 1) * S(1, 1)^2.
    for (int J = 1; J <= N; ++J)
      for (int K = 1; K <= N; ++K) f = f + AMAT(J, K) * S(L, J) * S(L, K);
    // Rounding can push the sum just below zero; that and NaN become a spread of 0.
    if (!(f > 0.0f)) f = 0.0f;
    F[L - 1] = fsqrt(f) * sigma;
  }

  // Constants fixed by symmetry keep these zeros as their spread.
  DB = 0.0f;
  DC = 0.0f;
  DAL = 0.0f;
  DBE = 0.0f;
  DGA = 0.0f;
  DA = F[0];
  switch (ISYM) {
    case 2:
      B = A;
      DB = DA;
      // The second refined constant is c here, so its spread is F[1] and not F[2].
      DC = F[1];
      VOLM = A * B * C;
      AL = 90.0f;
      BE = 90.0f;
      GA = 90.0f;
      break;
    case 3:
      DB = F[1];
      DC = F[2];
      VOLM = A * B * C;
      AL = 90.0f;
      BE = 90.0f;
      GA = 90.0f;
      break;
    case 4:
      B = A;
      DB = DA;
      DC = F[1];
      GA = 120.0f;
      // The factor is sin(120 degrees): A = 5 and C = 10 give a volume of about 216.5.
      VOLM = A * B * C * 0.866025388f;
      AL = 90.0f;
      BE = 90.0f;
      break;
    case 5:
      DB = F[1];
      DC = F[2];
      // BE is overwritten in degrees, so the volume below converts it back. A second call on the
      // same values would scale it again.
      BE = BE * kDegPerRad;
      DBE = F[3] * kDegPerRad;
      VOLM = A * B * C * fsin(BE * kRadPerDeg);
      AL = 90.0f;
      GA = 90.0f;
      break;
    case 6: {
      DB = F[1];
      DC = F[2];
      AL = AL * kDegPerRad;
      // A negative angle stands for an obtuse one: -60 becomes 120.
      if (AL < 0.0f) AL = AL + 180.0f;
      BE = BE * kDegPerRad;
      if (BE < 0.0f) BE = BE + 180.0f;
      GA = GA * kDegPerRad;
      if (GA < 0.0f) GA = GA + 180.0f;
      // The spreads follow the row order of PW61, alpha, beta, gamma, and change from radians to
      // degrees like the angles.
      DAL = F[3] * kDegPerRad;
      DBE = F[4] * kDegPerRad;
      DGA = F[5] * kDegPerRad;
      const float ca = fcos(AL * kRadPerDeg);
      const float cb = fcos(BE * kRadPerDeg);
      const float cg = fcos(GA * kRadPerDeg);
      float h = 1.0f - ca * ca + 2.0f * ca * cb * cg - cb * cb - cg * cg;
      // Angles that cannot close a cell, or close it flat, give volume 0 instead of the root of a
      // negative number.
      if (h <= 0.0f) h = 0.0f;
      VOLM = A * B * C * fsqrt(h);
      break;
    }
    default:
      B = A;
      C = A;
      DB = DA;
      DC = DA;
      VOLM = A * B * C;
      AL = 90.0f;
      BE = 90.0f;
      GA = 90.0f;
      break;
  }
}

}  // namespace korva
