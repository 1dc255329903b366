#include "refine/least_squares.hpp"

#include <cmath>

#include "refine/cell_constants.hpp"
#include "refine/gauss_jordan.hpp"
#include "refine/index_enumeration.hpp"
#include "refine/line_matching.hpp"
#include "refine/normal_equations.hpp"
#include "refine/residuals.hpp"
#include "refine/triple_walk.hpp"
#include "report/print.hpp"

namespace korva {

namespace {

// The coefficient that stands in for a non-positive diagonal coefficient in
// the limit counts: that of an axis of the largest allowed length CEM. Such
// a form is no lattice, but its passes must still end.
float limit_coefficient(const RunState& s, float c) {
  if (c > 0.0f) return c;
  return s.WAVE * s.WAVE / (4.0f * s.CEM * s.CEM);
}

// Largest n >= 0 with n^2 * c <= SSQTM (counted up from 1, then one back).
int largest_fitting(float c, float SSQTM) {
  int n = 1;
  while (n <= kIndexLimitCap && SSQTM - static_cast<float>(n * n) * c >= 0.0f) n = n + 1;
  return n - 1;
}

// Smallest n >= 1 with n^2 * c > SSQTM: one layer beyond the last that fits.
int first_beyond(float c, float SSQTM) {
  int n = 1;
  while (n < kIndexLimitCap && SSQTM - static_cast<float>(n * n) * c >= 0.0f) n = n + 1;
  return n;
}

// Largest |index| along axis i (0 h, 1 k, 2 l) of any triple with
// Q <= SSQTM for a positive definite form: sqrt(SSQTM * (M^-1)_ii), M the
// symmetric matrix of the form. -1 when the form is not positive definite.
// Worked in double from the float terms: only an integer bound comes out.
int skewed_form_bound(const RunState& s, float SSQTM, int axis) {
  const double a11 = static_cast<double>(s.A11), a22 = static_cast<double>(s.A22),
               a33 = static_cast<double>(s.A33);
  const double a12 = static_cast<double>(s.A12) / 2.0, a13 = static_cast<double>(s.A13) / 2.0,
               a23 = static_cast<double>(s.A23) / 2.0;
  const double minor12 = a11 * a22 - a12 * a12;
  const double det = a11 * (a22 * a33 - a23 * a23) - a12 * (a12 * a33 - a23 * a13) +
                     a13 * (a12 * a23 - a22 * a13);
  if (!(a11 > 0.0) || !(minor12 > 0.0) || !(det > 0.0)) return -1;
  const double cof[3] = {a22 * a33 - a23 * a23, a11 * a33 - a13 * a13, minor12};
  const double reach = std::sqrt(static_cast<double>(SSQTM) * cof[axis] / det);
  if (!(reach < static_cast<double>(kIndexLimitCap))) return kIndexLimitCap;
  return static_cast<int>(reach);
}

void print_cycle_header(RunState& s, int IPRINT, int ISTAY) {
  const Line header = Line() << NL << NL << " CYCLE RESULTS" << NL << NL;
  if (IPRINT == 1) to_full(s, header);
  if (ISTAY == 1) to_condensed(s, header);
}

}  // namespace

void index_limits(RunState& s, float SSQTM) {
  s.IHM = largest_fitting(limit_coefficient(s, s.A11), SSQTM);
  switch (s.ISYM) {
    case 2:
    case 4:
      s.IKM = s.IHM;
      s.ILM = first_beyond(limit_coefficient(s, s.A22), SSQTM);
      break;
    case 3:
    case 5:
    case 6:
      s.IKM = largest_fitting(limit_coefficient(s, s.A22), SSQTM);
      s.ILM = first_beyond(limit_coefficient(s, s.A33), SSQTM);
      if (s.ISYM != 3) {
        // Guard: the diagonal terms alone miss triples of a skewed form
        // (beta far from 90 degrees) that lie below SSQTM, which would drop
        // lines and undercount N20. Widen each limit to the reach of the
        // whole form; the order of the enumeration stays as it is.
        const int h = skewed_form_bound(s, SSQTM, 0);
        if (h >= 0) {
          const int k = skewed_form_bound(s, SSQTM, 1);
          const int l = skewed_form_bound(s, SSQTM, 2);
          if (h > s.IHM) s.IHM = h;
          if (k > s.IKM) s.IKM = k;
          if (l + 1 > s.ILM) s.ILM = l + 1 > kIndexLimitCap ? kIndexLimitCap : l + 1;
        }
      }
      break;
    default:
      s.IKM = s.IHM;
      s.ILM = s.IHM;
      break;
  }
  bound_index_walk(s.ISYM, s.IHM, s.IKM, s.ILM);
}

namespace {

// The walk of one pass for symmetry ISYM (see refinement_pass); returns the
// final IA: 0 once the triples are exhausted, 1 when the list is full.
// A triple above SSQTM does nothing, so the walk takes the triples a chunk
// at a time, computes their positions and keeps the places of those at or
// below SSQTM without a branch each, then treats those in walk order.
template <int ISYM>
int walk_pass(RunState& s, LeastSquaresWork& w, const ObservedLineSearch& observed,
              PositionIndex& listed) {
  IndexedLines& L = w.list;
  const FormCoefficients form{s.A11, s.A22, s.A33, s.A13, s.A12, s.A23};
  const int IHM = s.IHM, IKM = s.IKM, ILM = s.ILM;
  const float SSQTM = w.SSQTM;
  const float SQFI = w.SQFI, SQ20 = w.SQ20, SQ30 = w.SQ30;
  const bool observed_positions = s.INR != 0;
  constexpr int kChunk = 64;
  int H[kChunk], K[kChunk], HL[kChunk], inside[kChunk];
  float Q[kChunk];
  int IH = 0, IK = 0, IL = 0;
  float SSQTO = 0.0f;
  for (bool more = true; more;) {
    int n = 0;
    while (n < kChunk) {
      if (!advance_triple<ISYM>(IHM, IKM, ILM, IH, IK, IL)) {
        more = false;
        break;
      }
      H[n] = IH;
      K[n] = IK;
      HL[n] = IL;
      ++n;
    }
    for (int j = 0; j < n; ++j) Q[j] = form_position<ISYM>(form, H[j], K[j], HL[j]);
    int c = 0;
    for (int j = 0; j < n; ++j) {
      inside[c] = j;
      c += Q[j] - SSQTM > 0.0f ? 0 : 1;
    }
    for (int m = 0; m < c; ++m) {
      const int j = inside[m];
      const float SSQT = Q[j];
      int IA = 0;
      observed.PW51(SSQT, SSQTO, IA);

      // Calculated lines for the figures of merit; a position already listed
      // with an equivalent triple is the same line and is not counted again.
      int INNE = 0;
      if (SSQT <= SQFI) {
        PW80(SSQT, L.T2, L.IHT, L.IKT, L.ILT, H[j], K[j], HL[j], ISYM, listed, INNE);
        if (INNE == 0) w.NFI = w.NFI + 1;
      }
      if (INNE == 0) {
        if (SSQT <= SQ30) w.N30 = w.N30 + 1;
        if (SSQT <= SQ20) w.N20 = w.N20 + 1;
      }

      if (IA == 0) continue;
      // A refinement pass lists observed positions, the listing pass calculated ones.
      float value = observed_positions ? SSQTO : SSQT;
      const bool before = std::signbit(value);
      PW53(value, L.T2, L.N2, L.IHT, L.IKT, L.ILT, L.IQE, H[j], K[j], HL[j], ISYM, listed);
      if (std::signbit(value) != before) {
        L.N2 = L.N2 + 1;
        if (L.N2 >= kIndexedLineCapacity) return 1;
      }
    }
  }
  return 0;
}

}  // namespace

void refinement_pass(RunState& s, LeastSquaresWork& w) {
  w.list.N2 = 0;
  w.N20 = 0;
  w.N30 = 0;
  w.NFI = 0;
  w.SQFI = s.T1(s.N1);
  ObservedLineSearch& observed = w.observed;
  observed.prepare(s.T1, s.N1, s.SSQTL, s.D1, s.D2, w.SSQTM);
  PositionIndex& listed = w.listed;
  listed.clear();
  s.IA = with_symmetry(s.ISYM, [&](auto sym) { return walk_pass<sym.value>(s, w, observed, listed); });
}

void least_squares_cycle(RunState& s, LeastSquaresWork& w, int IPRINT, int ISTAY) {
  IndexedLines& L = w.list;
  PW55(L.T2, L.IQE, L.IHT, L.IKT, L.ILT, L.N2, s.ISYM, w.AMAT, w.BMAT, w.IEKV);
  if (w.IEKV == 0) {
    to_listings(s, Line() << " NUMBER OF EQ LESS THAN NUMBER OF PARAMETERS ");
    to_listings(s, Line() << " MAY INDICATE A HIGHER SYMMETRY ");
    to_listings(s, Line() << " TWO ALMOST IDENTICAL PARAMETERS ? ");
    to_listings(s, Line());
    s.INR = 0;
    return;
  }
  w.N = free_parameter_count(s.ISYM);
  PW84(w.AMAT, w.N, w.BMAT, w.ISOLB);
  // A singular system or a large shift of A11 or A22 ends the refinement
  // with the previous coefficients.
  if (w.ISOLB == 0 || std::fabs(s.A11 - w.BMAT(1)) - 0.001f > 0.0f ||
      std::fabs(s.A22 - w.BMAT(2)) - 0.001f > 0.0f) {
    s.INR = 0;
    return;
  }
  s.A11 = w.BMAT(1);
  s.A22 = w.BMAT(2);
  s.A33 = w.BMAT(3);
  s.A13 = w.BMAT(4);
  s.A12 = w.BMAT(5);
  s.A23 = w.BMAT(6);
  const Line coefficients = Line() << F(10, 6, s.A11) << F(10, 6, s.A22) << F(10, 6, s.A33)
                                   << F(10, 6, s.A13) << F(10, 6, s.A12) << F(10, 6, s.A23);
  if (IPRINT == 1) to_full(s, coefficients);
  if (ISTAY == 1) to_condensed(s, coefficients);
}

void refine_form(RunState& s, LeastSquaresWork& w, CellConstants& cell, int IPRINT, int ISTAY) {
  w.IOK = 1;
  print_cycle_header(s, IPRINT, ISTAY);
  w.IV = s.INR;
  w.NEKV = 0;

  w.SSQTM = s.T1(s.N1) + 2.0f * s.D2;
  index_limits(s, w.SSQTM);

  if (s.N1 >= 30) {
    w.SQ30 = s.T1(30);
    w.SQ20 = s.T1(20);
  } else {
    w.SQ30 = 0.0f;
    w.SQ20 = s.N1 >= 20 ? s.T1(20) : 0.0f;
  }
  w.NT20 = s.N1 >= 20 ? 20 : 0;
  w.NT30 = s.N1 >= 30 ? 30 : 0;

  for (;;) {
    refinement_pass(s, w);
    if (s.INR == 0) return;  // that was the listing pass
    if (w.IV == 0) {
      // Cycles used up: residuals, cell and standard deviations, then the
      // listing pass.
      const IndexedLines& L = w.list;
      PW71(L.T2, L.IHT, L.IKT, L.ILT, L.IQE, s.ISYM, L.N2, s.A11, s.A22, s.A33, s.A13, s.A12,
           s.A23, w.V2, w.NEKV);
      s.INR = 0;
      float volume = 0.0f;
      PW83(s.A11, s.A22, s.A33, s.A13, s.A12, s.A23, s.WAVE, s.ISYM, cell.A, cell.B, cell.C,
           cell.AL, cell.BE, cell.GA, s.CEM, s.VOL, w.IOK, volume);
      if (s.ISYM == 6) {
        if (w.IOK == 0) return;
        PW61(cell.A, cell.B, cell.C, cell.AL, cell.BE, cell.GA, w.S);
      } else {
        PW62(cell.A, cell.B, cell.C, cell.BE, w.S, s.ISYM);
      }
      PW52(w.N, w.NEKV, s.ISYM, w.V2, s.WAVE, w.AMAT, w.S, cell.A, cell.B, cell.C, cell.AL,
           cell.BE, cell.GA, cell.DA, cell.DB, cell.DC, cell.DAL, cell.DBE, cell.DGA, cell.VOLM);
      continue;
    }
    w.IV = w.IV - 1;
    least_squares_cycle(s, w, IPRINT, ISTAY);
  }
}

}  // namespace korva
