/*
 * Follows a cell through the refinement's arithmetic: PW83 turns the coefficients of a quadratic
 * form into edges and angles, PW62 or PW61 gives the derivatives of those constants, and PW52
 * combines the derivatives with a covariance into standard deviations, degrees and a volume.
 * Reference values come from known cells in double precision, while the routines work in single
 * precision, hence the tolerances. ISYM selects the crystal system and with it which coefficients
 * are read and which constants are written. Outputs start at a marker value, so a test can also
 * see what a routine left alone.
 */
#include "refine/cell_constants.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "refine_test_support.hpp"

namespace korva {
namespace {

using testing_refine::Cell;
using testing_refine::Form;
using testing_refine::form_of_cell;
using testing_refine::cell_of_form;
using testing_refine::rad;

constexpr float kWave = 1.5405981f;
// Must stay the same number as kWave: forms are built with this one and inverted by PW83 with the
// other, so a difference would scale every edge.
constexpr double kWaveD = 1.5405981;
// Edges and volumes are not negative and the angles in radians stay far from -7, so this value
// cannot be mistaken for a result.
constexpr float kUnset = -7.0f;

struct Out {
  float A = kUnset, B = kUnset, C = kUnset, AL = kUnset, BE = kUnset, GA = kUnset;
  // Starts outside 0 and 1, so either verdict proves that PW83 wrote it.
  int IOK = -1;
  float VTEST = kUnset;
};

// CEM is the upper limit for an edge and VOL the one for the volume. The defaults lie well above
// the known cells, whose longest edge is 12.991, so a test meets a limit only when it passes its
// own.
Out run_pw83(const Form& q, int ISYM, float CEM = 25.0f, float VOL = 2000.0f) {
  Out o;
  PW83(static_cast<float>(q.A11), static_cast<float>(q.A22), static_cast<float>(q.A33),
       static_cast<float>(q.A13), static_cast<float>(q.A12), static_cast<float>(q.A23), kWave,
       ISYM, o.A, o.B, o.C, o.AL, o.BE, o.GA, CEM, VOL, o.IOK, o.VTEST);
  return o;
}

// The form of each crystal system in the convention of the refinement:
// tetragonal and hexagonal carry the l^2 coefficient in A22.
Form system_form(int ISYM, const Cell& c) {
  // The full form is cut down to the coefficients the symmetry leaves free. The hexagonal A12 is
  // dropped as well, because it equals A11 and PW83 has to know that from ISYM.
  const Form full = form_of_cell(c, kWaveD);
  switch (ISYM) {
    case 1: return {full.A11, 0, 0, 0, 0, 0};
    case 2:
    case 4: return {full.A11, full.A33, 0, 0, 0, 0};
    case 3: return {full.A11, full.A22, full.A33, 0, 0, 0};
    case 5: return {full.A11, full.A22, full.A33, full.A13, 0, 0};
    default: return full;
  }
}

struct KnownCell {
  const char* name;
  int ISYM;
  Cell cell;  // angles in radians
};

// Other tests pick cells by position, 0 to 4 for the systems up to monoclinic and 6 for the obtuse
// triclinic cell, so new cells belong at the end.
const KnownCell kCells[] = {
    {"cubic", 1, {5.4309, 5.4309, 5.4309, rad(90), rad(90), rad(90)}},
    {"tetragonal", 2, {4.5937, 4.5937, 2.9587, rad(90), rad(90), rad(90)}},
    {"orthorhombic", 3, {8.48, 5.398, 6.958, rad(90), rad(90), rad(90)}},
    {"hexagonal", 4, {4.7589, 4.7589, 12.991, rad(90), rad(90), rad(120)}},
    {"monoclinic", 5, {7.21, 9.13, 5.32, rad(90), rad(104.5), rad(90)}},
    {"triclinic acute", 6, {5.1, 6.3, 7.4, rad(81.0), rad(86.0), rad(77.0)}},
    {"triclinic obtuse", 6, {5.1, 6.3, 7.4, rad(81.0), rad(97.0), rad(103.0)}},
};

// PW83 delivers triclinic angles as atan(sin/cos): obtuse ones minus pi.
double as_delivered(double angle) {
  // For example 97 degrees arrives as -83 and 103 as -77, while 81 stays as it is.
  return angle > testing_refine::kPiD / 2.0 ? angle - testing_refine::kPiD : angle;
}

TEST(CellConstantsPW83, GivesTheKnownCellOfEverySystemBack) {
  for (const KnownCell& k : kCells) {
    SCOPED_TRACE(k.name);
    const Out o = run_pw83(system_form(k.ISYM, k.cell), k.ISYM);
    EXPECT_EQ(o.IOK, 1);
    EXPECT_NEAR(o.A, k.cell.a, 2e-4);
    // The cubic case skips C and only systems with an independent b check B, because PW83 does not
    // copy equal edges; PW52 does that later.
    if (k.ISYM >= 2) EXPECT_NEAR(o.C, k.cell.c, 2e-4);
    if (k.ISYM == 3 || k.ISYM >= 5) EXPECT_NEAR(o.B, k.cell.b, 2e-4);
    // Only the constants the symmetry defines are written.
    if (k.ISYM == 1) {
      EXPECT_EQ(o.B, kUnset);
      EXPECT_EQ(o.C, kUnset);
    }
    if (k.ISYM == 2 || k.ISYM == 4) EXPECT_EQ(o.B, kUnset);
    // Compared without as_delivered: the monoclinic branch returns 104.5 degrees as a positive
    // obtuse angle, unlike the triclinic one.
    if (k.ISYM == 5) EXPECT_NEAR(o.BE, k.cell.be, 2e-5);
    if (k.ISYM == 6) {
      EXPECT_NEAR(o.AL, as_delivered(k.cell.al), 2e-5);
      EXPECT_NEAR(o.BE, as_delivered(k.cell.be), 2e-5);
      EXPECT_NEAR(o.GA, as_delivered(k.cell.ga), 2e-5);
      const Cell& c = k.cell;
      // The general volume formula, evaluated with the true angles in double precision; the
      // tolerance is relative because the volume is in the hundreds.
      const double v = c.a * c.b * c.c *
                       std::sqrt(1 - std::cos(c.al) * std::cos(c.al) - std::cos(c.be) * std::cos(c.be) -
                                 std::cos(c.ga) * std::cos(c.ga) +
                                 2 * std::cos(c.al) * std::cos(c.be) * std::cos(c.ga));
      EXPECT_NEAR(o.VTEST, v, v * 1e-5);
    } else {
      EXPECT_EQ(o.AL, kUnset);
      EXPECT_EQ(o.GA, kUnset);
      EXPECT_EQ(o.VTEST, kUnset);  // written by the triclinic branch only
      if (k.ISYM != 5) EXPECT_EQ(o.BE, kUnset);
    }
  }
}

TEST(CellConstantsPW83, CubicEdgeIsLambdaOverTwiceRootA11) {
  const Out o = run_pw83({0.02, 0, 0, 0, 0, 0}, 1);
  EXPECT_FLOAT_EQ(o.A, kWave / (2.0f * std::sqrt(0.02f)));
}

TEST(CellConstantsPW83, MonoclinicNearRightAngleIsExactlyTheRightAngleConstant) {
  // cos beta* below 0.0005: beta = 1.570796 and the edges use sin beta* ~ 1.
  Form q = system_form(5, {7.0, 8.0, 9.0, rad(90), rad(90), rad(90)});
  // Since cos beta* = A13 / (2 sqrt(A11 A33)), this sets it to 0.0004, just under the threshold.
  // Its sine differs from 1 by about 8e-8, which moves an edge of 7 by less than 1e-6.
  q.A13 = 0.0004 * 2.0 * std::sqrt(q.A11 * q.A33);
  const Out o = run_pw83(q, 5);
  EXPECT_EQ(o.BE, 1.570796f);
  EXPECT_NEAR(o.A, 7.0, 1e-4);
}

TEST(CellConstantsPW83, MonoclinicWithNegativeHLCoefficientReportsAnAcuteBeta) {
  // The same lattice as beta = 104.5 with the a axis reversed: beta = 75.5.
  Form q = system_form(5, {7.21, 9.13, 5.32, rad(90), rad(104.5), rad(90)});
  // A positive coefficient means a positive cos beta* and an obtuse beta; changing the sign gives
  // 180 - 104.5 = 75.5 degrees and leaves the edges as they were.
  q.A13 = -q.A13;
  const Out o = run_pw83(q, 5);
  EXPECT_NEAR(o.BE, rad(75.5), 2e-5);
  EXPECT_NEAR(o.A, 7.21, 2e-4);
  EXPECT_NEAR(o.C, 5.32, 2e-4);
}

TEST(CellConstantsPW83, NonPositiveDiagonalCoefficientGivesZeroEdge) {
  struct Case {
    int ISYM;
    Form q;
    float A, B, C;
  };
  // A bad coefficient zeroes only its own edge. In the tetragonal row it is A22 that is negative,
  // yet C becomes 0, because A22 carries the l^2 term there. In the monoclinic row A is the plain
  // lambda / (2 sqrt(A11)), with no sine of beta* in it.
  const Case cases[] = {
      {1, {0.0, 0, 0, 0, 0, 0}, 0.0f, kUnset, kUnset},
      {2, {0.02, -0.01, 0, 0, 0, 0}, kWave / (2.0f * std::sqrt(0.02f)), kUnset, 0.0f},
      {3, {0.02, 0.0, 0.03, 0, 0, 0}, kWave / (2.0f * std::sqrt(0.02f)), 0.0f,
       kWave / (2.0f * std::sqrt(0.03f))},
      {4, {-0.02, 0.01, 0, 0, 0, 0}, 0.0f, kUnset, kWave / (2.0f * std::sqrt(0.01f))},
      {5, {0.02, 0.03, -0.01, 0.005, 0, 0}, kWave / (2.0f * std::sqrt(0.02f)),
       kWave / (2.0f * std::sqrt(0.03f)), 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ISYM);
    const Out o = run_pw83(c.q, c.ISYM);
    // Outside the triclinic branch a zero edge is the only sign of a bad coefficient, so a caller
    // cannot rely on IOK alone.
    EXPECT_EQ(o.IOK, 1);
    EXPECT_FLOAT_EQ(o.A, c.A);
    EXPECT_FLOAT_EQ(o.B, c.B);
    EXPECT_FLOAT_EQ(o.C, c.C);
    EXPECT_TRUE(std::isfinite(o.A) && std::isfinite(o.C));
    if (c.ISYM == 5) EXPECT_EQ(o.BE, 1.570796f);  // no cos beta* without A33 > 0
  }
}

TEST(CellConstantsPW83, MonoclinicWithCosineBeyondOneHasZeroEdges) {
  // |cos beta*| > 1 is no cell: a and c would divide by sin beta* = 0 or a NaN.
  const Out o = run_pw83({0.02, 0.03, 0.01, 0.05, 0, 0}, 5);
  // Here cos beta* is 0.05 / (2 * sqrt(0.02 * 0.01)), about 1.77.
  EXPECT_EQ(o.A, 0.0f);
  EXPECT_EQ(o.C, 0.0f);
  EXPECT_TRUE(std::isfinite(o.BE));
}

TEST(CellConstantsPW83, TriclinicChecksRejectWhatIsNoAdmissibleCell) {
  const Form good = form_of_cell({5.1, 6.3, 7.4, rad(81.0), rad(97.0), rad(103.0)}, kWaveD);
  // A rough factor is enough: 0.9 * v is about 201, and the true volume is about 228, so the
  // volume test is sure to fail.
  const double v = 5.1 * 6.3 * 7.4 * 0.94;  // roughly the volume
  // The three flags record how far PW83 got before it refused: coefficients, cosines and
  // determinant are tested before anything is written, the volume is written before it is compared
  // with VOL, and angles and edges are written before the CEM tests.
  struct Case {
    const char* name;
    Form q;
    float CEM, VOL;
    bool volume_written, angles_written, a_written;
  };
  Form zero_a11 = good;
  zero_a11.A11 = 0.0;
  Form neg_a33 = good;
  neg_a33.A33 = -good.A33;
  Form big_a23 = good;
  // A mixed coefficient is twice the cosine times the root, so 2.1 stands for a cosine of 1.05.
  big_a23.A23 = 2.1 * std::sqrt(good.A22 * good.A33);
  Form big_a13 = good;
  big_a13.A13 = -2.1 * std::sqrt(good.A11 * good.A33);
  Form flat = good;  // each cosine within 1, metric determinant negative
  // The cosines are 0.9, 0.9 and -0.9, each valid alone, but 1 - 3 * 0.81 - 2 * 0.729 = -2.888, so
  // no real volume exists.
  flat.A23 = 1.8 * std::sqrt(good.A22 * good.A33);
  flat.A13 = 1.8 * std::sqrt(good.A11 * good.A33);
  flat.A12 = -1.8 * std::sqrt(good.A11 * good.A22);
  // The three CEM values step between the edges 5.1, 6.3 and 7.4: with 6.0 edge a passes and b is
  // refused, with 7.0 only c is.
  const Case cases[] = {
      {"A11 zero", zero_a11, 25.0f, 2000.0f, false, false, false},
      {"A33 negative", neg_a33, 25.0f, 2000.0f, false, false, false},
      {"cos alpha* beyond 1", big_a23, 25.0f, 2000.0f, false, false, false},
      {"cos beta* beyond -1", big_a13, 25.0f, 2000.0f, false, false, false},
      {"negative determinant", flat, 25.0f, 2000.0f, false, false, false},
      {"volume above the limit", good, 25.0f, static_cast<float>(v * 0.9), true, false, false},
      {"edge a above CEM", good, 5.0f, 2000.0f, true, true, true},
      {"edge b above CEM", good, 6.0f, 2000.0f, true, true, true},
      {"edge c above CEM", good, 7.0f, 2000.0f, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Out o = run_pw83(c.q, 6, c.CEM, c.VOL);
    EXPECT_EQ(o.IOK, 0);
    EXPECT_EQ(o.VTEST != kUnset, c.volume_written);
    EXPECT_EQ(o.AL != kUnset, c.angles_written);
    EXPECT_EQ(o.A != kUnset, c.a_written);
  }
  // The edge tests are "CEM - edge < 0": an edge equal to CEM passes.
  const Out ok = run_pw83(good, 6, 25.0f, 2000.0f);
  // Stops here on failure, since the values of this run serve as limits below. Reusing the
  // returned floats makes limit and value equal to the last bit, which typed decimals would not
  // guarantee; c is the longest edge.
  ASSERT_EQ(ok.IOK, 1);
  EXPECT_EQ(run_pw83(good, 6, ok.C, 2000.0f).IOK, 1);
  EXPECT_EQ(run_pw83(good, 6, 25.0f, ok.VTEST).IOK, 1);
}

// lambda^2/4 times the derivatives of the cell constants, by central
// differences in double precision. `params` maps the free coefficients of a
// symmetry onto the full form.
template <class ToFull>
void numeric_jacobian(const double* p, int n, ToFull to_full, const int* rows, int nrows,
                      double out[6][6]) {
  // Computes the six constants of the trial cell and keeps those listed in rows, so that output
  // row r matches row r + 1 of the routine's matrix even where b or angles are left out.
  auto constants = [&](const double* x, double* c) {
    const Cell cell = cell_of_form(to_full(x), kWaveD);
    const double all[6] = {cell.a, cell.b, cell.c, cell.al, cell.be, cell.ga};
    for (int r = 0; r < nrows; ++r) c[r] = all[rows[r]];
  };
  for (int j = 0; j < n; ++j) {
    double xp[6], xm[6];
    for (int k = 0; k < n; ++k) xp[k] = xm[k] = p[k];
    // The relative part suits coefficients of different size, and the fixed part keeps the step
    // above zero when a coefficient is 0.
    const double h = 1e-6 * std::fabs(p[j]) + 1e-9;
    xp[j] += h;
    xm[j] -= h;
    double cp[6], cm[6];
    constants(xp, cp);
    constants(xm, cm);
    // The factor lambda^2/4 belongs to the convention of S; PW52 takes it out again through the
    // 4/lambda^2 in its standard deviations.
    for (int r = 0; r < nrows; ++r) out[r][j] = kWaveD * kWaveD / 4.0 * (cp[r] - cm[r]) / (2 * h);
  }
}

void expect_jacobian(const Mat6& S, const double ref[6][6], int nrows, int n) {
  for (int r = 0; r < nrows; ++r) {
    // The tolerance follows the largest derivative of the row, since edges and angles differ in
    // scale and a small element beside a large one carries the rounding of the large one. The
    // fixed 1e-7 covers elements that are zero.
    double scale = 0.0;
    for (int j = 0; j < n; ++j) scale = std::fmax(scale, std::fabs(ref[r][j]));
    for (int j = 0; j < n; ++j) {
      EXPECT_NEAR(S(r + 1, j + 1), ref[r][j], 2e-4 * scale + 1e-7)
          << "row " << r + 1 << " column " << j + 1;
    }
  }
  for (int r = nrows; r < 6; ++r)
    for (int j = 0; j < 6; ++j) EXPECT_EQ(S(r + 1, j + 1), 0.0f);
}

TEST(CellConstantsJacobian, PW62MatchesTheDerivativesOfTheCell) {
  struct Case {
    int ISYM;
    Cell cell;
  };
  const Case cases[] = {
      {1, kCells[0].cell}, {2, kCells[1].cell}, {3, kCells[2].cell},
      {4, kCells[3].cell}, {5, kCells[4].cell},
      // A negative h*l coefficient: the acute beta the cell routine reports.
      {5, {7.21, 9.13, 5.32, rad(90), rad(75.5), rad(90)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ISYM);
    const Form q = system_form(c.ISYM, c.cell);
    double p[4] = {q.A11, q.A22, q.A33, q.A13};
    int n = 0, nrows = 0;
    int rows[4] = {0, 0, 0, 0};
    double ref[6][6] = {};
    // Captures n, nrows, rows and p by reference, so each case has to set them before it calls
    // run.
    auto run = [&](auto to_full) { numeric_jacobian(p, n, to_full, rows, nrows, ref); };
    switch (c.ISYM) {
      case 1:
        n = 1; nrows = 1; rows[0] = 0;
        run([](const double* x) { return Form{x[0], x[0], x[0], 0, 0, 0}; });
        break;
      case 2:
        // Row 2 of S belongs to c here, index 2 of the constants, because b is not independent;
        // the hexagonal case does the same.
        n = 2; nrows = 2; rows[0] = 0; rows[1] = 2;
        run([](const double* x) { return Form{x[0], x[0], x[1], 0, 0, 0}; });
        break;
      case 3:
        n = 3; nrows = 3; rows[0] = 0; rows[1] = 1; rows[2] = 2;
        run([](const double* x) { return Form{x[0], x[1], x[2], 0, 0, 0}; });
        break;
      case 4:
        n = 2; nrows = 2; rows[0] = 0; rows[1] = 2;
        // The third argument from the end repeats the first coefficient because the hexagonal form
        // is A11 (h^2 + h k + k^2), so a change of A11 must move A12 too.
        run([](const double* x) { return Form{x[0], x[0], x[1], 0, x[0], 0}; });
        break;
      default:
        // The fourth row is beta, index 4 of the constants, not alpha.
        n = 4; nrows = 4; rows[0] = 0; rows[1] = 1; rows[2] = 2; rows[3] = 4;
        run([](const double* x) { return Form{x[0], x[1], x[2], x[3], 0, 0}; });
        break;
    }
    Out o = run_pw83(q, c.ISYM);
    // PW83 leaves the dependent edges at the marker value, and PW62 takes them as arguments, so
    // they are filled in first.
    if (c.ISYM == 1) o.B = o.C = o.A;
    if (c.ISYM == 2 || c.ISYM == 4) o.B = o.A;
    Mat6 S;
    S(6, 6) = 99.0f;  // cleared by the routine
    PW62(o.A, o.B, o.C, o.BE, S, c.ISYM);
    expect_jacobian(S, ref, nrows, n);
  }
}

TEST(CellConstantsJacobian, PW61MatchesTheDerivativesOfTheTriclinicCell) {
  for (const KnownCell& k : kCells) {
    if (k.ISYM != 6) continue;
    SCOPED_TRACE(k.name);
    const Form q = form_of_cell(k.cell, kWaveD);
    const double p[6] = {q.A11, q.A22, q.A33, q.A13, q.A12, q.A23};
    const int rows[6] = {0, 1, 2, 3, 4, 5};
    double ref[6][6] = {};
    numeric_jacobian(p, 6, [](const double* x) { return Form{x[0], x[1], x[2], x[3], x[4], x[5]}; },
                     rows, 6, ref);
    // The reference differentiates the true angles. The shift by pi is constant and drops out of a
    // derivative, so both must agree in sign and size.
    const Out o = run_pw83(q, 6);  // obtuse angles arrive negative
    Mat6 S;
    PW61(o.A, o.B, o.C, o.AL, o.BE, o.GA, S);
    expect_jacobian(S, ref, 6, 6);
  }
}

// PW52 on a hand-made covariance: AMAT diagonal, S diagonal.
struct Pw52Out {
  float A, B, C, AL, BE, GA, DA, DB, DC, DAL, DBE, DGA, VOLM;
};

// The cell goes in by value and is copied into the result because PW52 overwrites it: edges are
// completed and angles change from radians to degrees.
Pw52Out run_pw52(int N, int NEKV, int ISYM, float V2, const Mat6& AMAT, const Mat6& S, float A,
                 float B, float C, float AL, float BE, float GA) {
  Pw52Out o{A, B, C, AL, BE, GA, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
  PW52(N, NEKV, ISYM, V2, kWave, AMAT, S, o.A, o.B, o.C, o.AL, o.BE, o.GA, o.DA, o.DB, o.DC, o.DAL,
       o.DBE, o.DGA, o.VOLM);
  return o;
}

TEST(CellConstantsPW52, PropagatesTheCovarianceThroughTheJacobian) {
  Mat6 AMAT, S;
  const float diag[6] = {4.0f, 9.0f, 16.0f, 25.0f, 36.0f, 49.0f};
  for (int i = 1; i <= 6; ++i) {
    AMAT(i, i) = diag[i - 1];
    S(i, i) = -0.5f * static_cast<float>(i);
  }
  AMAT(1, 2) = AMAT(2, 1) = 1.0f;  // a covariance term enters F(1) and F(2)
  S(1, 2) = 0.25f;
  const float V2 = 0.0003f;
  const int NEKV = 16, N = 6;
  // The variance is V2 over the degrees of freedom, 16 - 6 = 10, and 4/lambda^2 undoes the scale
  // of the derivatives; sigma is about 0.00923.
  const float sigma = std::sqrt(V2 / 10.0f) * 4.0f / (kWave * kWave);
  const Pw52Out o = run_pw52(N, NEKV, 6, V2, AMAT, S, 5.1f, 6.3f, 7.4f, 1.41f, -1.40f, 1.5f);
  // F(1) = sqrt(sum_JK AMAT(J,K) S(1,J) S(1,K)) * sigma.
  const double f1 = 4.0 * 0.25 + 2.0 * 1.0 * (-0.5) * 0.25 + 9.0 * 0.0625;
  // The sum is 1 - 0.25 + 0.5625 = 1.3125, so DA is about 0.0106; without the off-diagonal term it
  // would be larger. DB needs its diagonal term alone, as S(2, 1) is zero.
  EXPECT_NEAR(o.DA, std::sqrt(f1) * sigma, 1e-6);
  EXPECT_NEAR(o.DB, std::sqrt(9.0 * 1.0) * sigma, 1e-6);
  EXPECT_NEAR(o.DC, std::sqrt(16.0 * 2.25) * sigma, 1e-6);
  // Angle deviations come out in degrees, hence the conversion factor that the edges lack.
  EXPECT_NEAR(o.DAL, std::sqrt(25.0 * 4.0) * sigma * 57.2957993, 1e-4);
  EXPECT_NEAR(o.DBE, std::sqrt(36.0 * 6.25) * sigma * 57.2957993, 1e-4);
  EXPECT_NEAR(o.DGA, std::sqrt(49.0 * 9.0) * sigma * 57.2957993, 1e-4);
}

TEST(CellConstantsPW52, CompletesTheCellOfEverySystem) {
  Mat6 AMAT, S;
  AMAT(1, 1) = 1.0f;
  // Row 1 gets half the size of the others, so a deviation of 2 * DA shows that it was taken from
  // a later row and not copied from a.
  S(1, 1) = -1.0f;
  for (int i = 2; i <= 6; ++i) {
    AMAT(i, i) = 1.0f;
    S(i, i) = -2.0f;
  }
  const float V2 = 0.0002f;
  const float a = 5.4309f, c = 3.1f;
  {
    SCOPED_TRACE("cubic");
    // The 0.1 angles are filler that PW52 must replace by the angles the symmetry fixes.
    const Pw52Out o = run_pw52(1, 12, 1, V2, AMAT, S, a, kUnset, kUnset, 0.1f, 0.1f, 0.1f);
    EXPECT_EQ(o.B, a);
    EXPECT_EQ(o.C, a);
    EXPECT_GT(o.DA, 0.0f);
    EXPECT_EQ(o.DB, o.DA);
    EXPECT_EQ(o.DC, o.DA);
    EXPECT_EQ(o.AL, 90.0f);
    EXPECT_EQ(o.BE, 90.0f);
    EXPECT_EQ(o.GA, 90.0f);
    EXPECT_EQ(o.VOLM, a * a * a);
    EXPECT_EQ(o.DAL, 0.0f);
  }
  {
    SCOPED_TRACE("tetragonal");
    const Pw52Out o = run_pw52(2, 12, 2, V2, AMAT, S, a, kUnset, c, 0.1f, 0.1f, 0.1f);
    EXPECT_EQ(o.B, a);
    EXPECT_EQ(o.DB, o.DA);
    // C takes its deviation from row 2 of S, matching the two-row layout PW62 uses for this
    // system.
    EXPECT_FLOAT_EQ(o.DC, 2.0f * o.DA);
    EXPECT_EQ(o.VOLM, a * a * c);
    EXPECT_EQ(o.GA, 90.0f);
  }
  {
    SCOPED_TRACE("hexagonal");
    const Pw52Out o = run_pw52(2, 12, 4, V2, AMAT, S, 4.7589f, kUnset, 12.991f, 0.1f, 0.1f, 0.1f);
    EXPECT_EQ(o.B, 4.7589f);
    EXPECT_EQ(o.GA, 120.0f);
    EXPECT_EQ(o.AL, 90.0f);
    // The last factor is sin 120 degrees. The exact comparison depends on float rounding, so the
    // order of the product matters.
    EXPECT_EQ(o.VOLM, 4.7589f * 4.7589f * 12.991f * 0.866025388f);
  }
  {
    SCOPED_TRACE("orthorhombic");
    const Pw52Out o = run_pw52(3, 12, 3, V2, AMAT, S, 8.48f, 5.398f, 6.958f, 0.1f, 0.1f, 0.1f);
    EXPECT_FLOAT_EQ(o.DB, 2.0f * o.DA);
    EXPECT_FLOAT_EQ(o.DC, 2.0f * o.DA);
    EXPECT_EQ(o.VOLM, 8.48f * 5.398f * 6.958f);
    EXPECT_EQ(o.BE, 90.0f);
  }
  {
    SCOPED_TRACE("monoclinic at the right-angle constant");
    const Pw52Out o = run_pw52(4, 12, 5, V2, AMAT, S, 7.0f, 8.0f, 9.0f, 0.1f, 1.570796f, 0.1f);
    EXPECT_GT(o.BE, 90.0f);  // 1.570796 * 57.2957993 in single precision
    EXPECT_NEAR(o.BE, 90.0f, 5e-5f);
    EXPECT_EQ(o.AL, 90.0f);
    EXPECT_EQ(o.GA, 90.0f);
    // DBE comes from row 4, where monoclinic beta sits.
    EXPECT_FLOAT_EQ(o.DBE, 2.0f * o.DA * 57.2957993f);
    EXPECT_NEAR(o.VOLM, 504.0f, 1e-3f);
  }
  {
    SCOPED_TRACE("monoclinic obtuse");
    const float be = static_cast<float>(rad(104.5));
    const Pw52Out o = run_pw52(4, 12, 5, V2, AMAT, S, 7.21f, 9.13f, 5.32f, 0.0f, be, 0.0f);
    EXPECT_NEAR(o.BE, 104.5f, 1e-4f);
    EXPECT_NEAR(o.VOLM, 7.21 * 9.13 * 5.32 * std::sin(rad(104.5)), 1e-2);
  }
  {
    SCOPED_TRACE("triclinic with obtuse angles delivered negative");
    const Cell cell = kCells[6].cell;
    const Out p = run_pw83(form_of_cell(cell, kWaveD), 6);
    // Feeds PW83's output straight on, as -83 and -77 degrees in radians; adding 180 has to
    // restore 97 and 103 before they are reported.
    const Pw52Out o = run_pw52(6, 12, 6, V2, AMAT, S, p.A, p.B, p.C, p.AL, p.BE, p.GA);
    EXPECT_NEAR(o.AL, 81.0f, 2e-3f);
    EXPECT_NEAR(o.BE, 97.0f, 2e-3f);
    EXPECT_NEAR(o.GA, 103.0f, 2e-3f);
    EXPECT_NEAR(o.VOLM, p.VTEST, p.VTEST * 1e-4f);
    EXPECT_GT(o.DGA, 0.0f);
  }
}

TEST(CellConstantsPW52, NoDegreeOfFreedomGivesZeroStandardDeviations) {
  Mat6 AMAT, S;
  for (int i = 1; i <= 6; ++i) {
    AMAT(i, i) = 1.0f;
    S(i, i) = -1.0f;
  }
  // NEKV = N would divide by zero (an exact fit); NEKV < N is a negative
  // variance. Both give 0, and so does a negative propagated variance.
  for (int NEKV : {3, 2, 0}) {
    SCOPED_TRACE(NEKV);
    const Pw52Out o = run_pw52(3, NEKV, 3, 0.0001f, AMAT, S, 8.0f, 6.0f, 7.0f, 0, 0, 0);
    EXPECT_EQ(o.DA, 0.0f);
    EXPECT_EQ(o.DB, 0.0f);
    EXPECT_EQ(o.DC, 0.0f);
    // The volume does not depend on the statistics and must still be delivered.
    EXPECT_EQ(o.VOLM, 8.0f * 6.0f * 7.0f);
  }
  const Pw52Out exact = run_pw52(3, 3, 3, 0.0f, AMAT, S, 8.0f, 6.0f, 7.0f, 0, 0, 0);
  EXPECT_EQ(exact.DA, 0.0f);  // 0/0 as well
  // With seven degrees of freedom the fit itself is fine, but the variance of b is now negative.
  // Only DB drops to zero, so each constant is judged alone.
  AMAT(2, 2) = -1.0f;
  const Pw52Out neg = run_pw52(3, 10, 3, 0.0001f, AMAT, S, 8.0f, 6.0f, 7.0f, 0, 0, 0);
  EXPECT_GT(neg.DA, 0.0f);
  EXPECT_EQ(neg.DB, 0.0f);
}

}  // namespace
}  // namespace korva
