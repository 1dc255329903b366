/*
 * Classifies a reduced metric by its lattice. The special conditions are applied first, since they
 * choose one of several equally short cells and may turn type II into type I; the lengths stay as
 * they are. The form search then picks a starting group from which lengths are equal within the
 * tolerance and takes the first row whose type and test fit. Special forms stand before the looser
 * ones that would also accept them, so the order of rows is part of the logic.
 */
#include "reduce/reduced_forms.hpp"

#include <cmath>
#include <iterator>
#include <utility>

namespace korva {

namespace {

// Guard: each change restarts the special conditions; on float values near
// the tolerance nothing proves that this settles, so the passes are
// bounded. A real cell needs a handful.
constexpr int kMaxConditionPasses = 64;

// One pass of the special conditions; true when it changed the metric.
bool condition_pass(Metric& S, float T, int& ITYPE) {
  // The lengths are copies, but D, E and F refer into S, so assigning them changes the metric.
  const float A = S(1, 1), B = S(1, 2), C = S(1, 3);
  float& D = S(2, 1);
  float& E = S(2, 2);
  float& F = S(2, 3);
  // The magnitudes are taken before any assignment, so the branches below can overwrite D, E and F
  // in turn and still compute from the old values.
  const float aD = std::fabs(D), aE = std::fabs(E), aF = std::fabs(F);
  // With a and b equally long, exchanging them swaps D and E, and the smaller magnitude goes
  // first. The margin T stops the swap from undoing itself: 3 and 2 become 2 and 3, and the test
  // then fails.
  if (std::fabs(A - B) <= T && aD - T > aE) {
    std::swap(D, E);
    return true;
  }
  // The same rule for b and c. Returning after each change makes the next pass start again from
  // the first test, so with three equal lengths the passes sort |D|, |E|, |F| upwards.
  if (std::fabs(B - C) <= T && aE - T > aF) {
    std::swap(E, F);
    return true;
  }
  if (ITYPE == 2) {
    // At D = -B/2 the axis b + c is as long as c. Using it turns the products into B/2, E + F and
    // F, and reversing a makes them all positive: B = 20 with -10, -1, -3 gives 10, 4, 3 as type
    // I.
    if (std::fabs(aD - B / 2.0f) <= T && aF - T > 0.0f) {
      D = aD;
      E = aE + aF;
      F = aF;
      ITYPE = 1;
    } else if (std::fabs(aE - A / 2.0f) <= T && aF - T > 0.0f) {
      // Here c is replaced by a + c, which adds F to D.
      D = aD + aF;
      E = aE;
      F = aF;
      ITYPE = 1;
    } else if (std::fabs(aF - A / 2.0f) <= T && aE - T > 0.0f) {
      // Here b is replaced by a + b, which adds E to D.
      D = aD + aE;
      E = aE;
      F = aF;
      ITYPE = 1;
    } else if (std::fabs(aD + aE + aF - (A + B) / 2.0f) <= T && A - T - 2.0f * aE - aF > 0.0f) {
      // The axis c is replaced by -(a + b + c), of equal length at this boundary, and the cell
      // stays type II. A = 10, B = 12 with -5, -2, -4 gives -3, -4, -4. The quantity A - 2|E| -
      // |F| changes sign, here from 2 to -2, so the step does not repeat.
      D = aF + aD - B;
      E = aF + aE - A;
    } else {
      return false;
    }
    return true;
  }
  if (std::fabs(aD - B / 2.0f) <= T && aF - T > 2.0f * aE) {
    E = F - E;
  } else if (std::fabs(aE - A / 2.0f) <= T && aF - T > 2.0f * aD) {
    D = F - D;
  } else if (std::fabs(aF - A / 2.0f) <= T && aE - T > 2.0f * aD) {
    D = E - D;
  } else {
    return false;
  }
  return true;
}

// The letters of a metric, as the form tests read them.
struct Letters {
  // T travels with the letters because the tests are plain function pointers, which a lambda with
  // captures could not become.
  float A, B, C, D, E, F, T;
  bool near(float x, float y) const { return std::fabs(x - y) <= T; }
  float aD() const { return std::fabs(D); }
  float aE() const { return std::fabs(E); }
  float aF() const { return std::fabs(F); }
};

enum class CellType { I, II, ANY };

struct FormRule {
  int form;
  int LATT;
  CellType type;
  bool (*test)(const Letters&);
};

// The reduced-form table, group by group, in the order the tests are tried.
// Group a = b = c.
constexpr FormRule kEqualThree[] = {
    {1, 1, CellType::I,
     [](const Letters& m) {
       // This row must precede form 2, whose test of three equal products it would also pass.
       return m.near(m.D, m.A / 2.0f) && m.near(m.E, m.A / 2.0f) && m.near(m.F, m.A / 2.0f);
     }},
    {2, 2, CellType::I, [](const Letters& m) { return m.near(m.E, m.D) && m.near(m.F, m.D); }},
    {3, 3, CellType::ANY, [](const Letters& m) { return m.aD() + m.aE() + m.aF() <= m.T; }},
    {5, 4, CellType::ANY,
     [](const Letters& m) {
       // Three products of -A/3 also have equal magnitudes, so this row must come before form 4.
       return m.near(m.D, -m.A / 3.0f) && m.near(m.E, -m.A / 3.0f) && m.near(m.F, -m.A / 3.0f);
     }},
    {4, 2, CellType::ANY,
     [](const Letters& m) { return m.near(m.aD(), m.aE()) && m.near(m.aD(), m.aF()); }},
    {6, 5, CellType::ANY,
     [](const Letters& m) {
       // D and E are equal and the magnitudes add up to A: A = 10 with F = -4 needs D = E = -3.
       return m.near(m.D, -(m.A - m.aF()) / 2.0f) && m.near(m.E, -(m.A - m.aF()) / 2.0f);
     }},
    {7, 5, CellType::ANY,
     [](const Letters& m) {
       // Comparing a letter with minus its own magnitude is a sign test: it holds for zero, for
       // negative values and for positive ones up to T/2. Many rows below use it.
       return m.near(m.D, -m.aD()) && m.near(m.E, -(m.A - m.aD()) / 2.0f) &&
              m.near(m.F, -(m.A - m.aD()) / 2.0f);
     }},
    {8, 6, CellType::ANY, [](const Letters& m) { return m.near(m.F, -(m.A - m.aD() - m.aE())); }},
};
// Group a = b < c.
constexpr FormRule kEqualFirstTwo[] = {
    {9, 2, CellType::I,
     [](const Letters& m) {
       return m.near(m.E, m.A / 2.0f) && m.near(m.D, m.A / 2.0f) && m.near(m.F, m.A / 2.0f);
     }},
    {10, 7, CellType::I, [](const Letters& m) { return m.near(m.D, m.E); }},
    {11, 8, CellType::ANY, [](const Letters& m) { return m.aD() + m.aE() + m.aF() <= m.T; }},
    {12, 9, CellType::ANY,
     [](const Letters& m) { return m.aD() + m.aE() <= m.T && m.near(m.F, -m.A / 2.0f); }},
    {13, 10, CellType::ANY,
     [](const Letters& m) { return m.aD() + m.aE() <= m.T && m.near(m.F, -m.aF()); }},
    {15, 5, CellType::ANY,
     [](const Letters& m) {
       // With D = E = -A/2 and F = 0 the test of form 16 holds too, so this row has to come first.
       return m.near(m.D, -m.A / 2.0f) && m.near(m.E, -m.A / 2.0f) && m.aF() <= m.T;
     }},
    {16, 12, CellType::ANY,
     [](const Letters& m) { return m.near(m.F, -(m.A - 2.0f * m.aD())) && m.near(m.E, -m.aD()); }},
    // Guard: form 14 (mC, type II) also needs D = E; without it every form 17
    // cell, and primitive ones with a = b, end here with a conventional cell
    // that is not monoclinic.
    {14, 7, CellType::ANY,
     [](const Letters& m) {
       // Form 16 cells also pass this test, so they must have been caught by the row above.
       return m.near(m.D, m.E) && m.near(m.E, -m.aE()) && m.near(m.F, -m.aF());
     }},
    {17, 7, CellType::ANY,
     [](const Letters& m) {
       // The three magnitudes add up to A, as in A = 10 with D = -2, E = -3, F = -5.
       return m.near(m.F, -(m.A - m.aD() - m.aE())) && m.near(m.D, -m.aD());
     }},
};
// Group a < b = c.
constexpr FormRule kEqualLastTwo[] = {
    {18, 5, CellType::I,
     [](const Letters& m) {
       // Form 19 asks for the same E and F but leaves D free, so the narrower test stands first.
       return m.near(m.D, m.A / 4.0f) && m.near(m.E, m.A / 2.0f) && m.near(m.F, m.A / 2.0f);
     }},
    {19, 6, CellType::I,
     [](const Letters& m) { return m.near(m.E, m.A / 2.0f) && m.near(m.F, m.A / 2.0f); }},
    {20, 7, CellType::I, [](const Letters& m) { return m.near(m.aE(), m.aF()); }},
    {21, 8, CellType::ANY, [](const Letters& m) { return m.aD() + m.aE() + m.aF() <= m.T; }},
    {22, 9, CellType::ANY,
     [](const Letters& m) { return m.aE() + m.aF() <= m.T && m.near(m.D, -m.B / 2.0f); }},
    {23, 10, CellType::ANY,
     [](const Letters& m) { return m.near(m.D, -m.aD()) && m.aE() + m.aF() == 0.0f; }},
    {24, 2, CellType::ANY,
     [](const Letters& m) {
       // For A = 6 and B = 20 this asks for D = -9, E = F = -2. Form 25 compares just E and F and
       // would accept the same cell, hence the order.
       return m.near(m.D, -(m.B - m.A / 3.0f) / 2.0f) && m.near(m.E, -m.A / 3.0f) &&
              m.near(m.F, -m.A / 3.0f);
     }},
    {25, 7, CellType::ANY, [](const Letters& m) { return m.near(m.F, -m.aE()); }},
};
// Group a < b < c: type I, then type II with |F| > T, then type II.
constexpr FormRule kAllDifferent[] = {
    {26, 12, CellType::I,
     [](const Letters& m) {
       return m.near(m.D, m.A / 4.0f) && m.near(m.E, m.A / 2.0f) && m.near(m.F, m.A / 2.0f);
     }},
    {27, 7, CellType::I,
     [](const Letters& m) { return m.near(m.E, m.A / 2.0f) && m.near(m.F, m.A / 2.0f); }},
    {28, 7, CellType::I,
     [](const Letters& m) { return m.near(m.D, m.F / 2.0f) && m.near(m.E, m.A / 2.0f); }},
    {29, 7, CellType::I,
     [](const Letters& m) { return m.near(m.D, m.E / 2.0f) && m.near(m.F, m.A / 2.0f); }},
    {30, 7, CellType::I,
     [](const Letters& m) { return m.near(m.D, m.B / 2.0f) && m.near(m.E, m.F / 2.0f); }},
    {31, 11, CellType::I, [](const Letters&) { return true; }},

    {38, 10, CellType::II,
     [](const Letters& m) {
       // Form 34 needs only a non-positive F here, so the exact value -A/2 is tried before it.
       return m.aF() > m.T && m.near(m.F, -m.A / 2.0f) && m.aD() + m.aE() <= m.T;
     }},
    {34, 14, CellType::II,
     [](const Letters& m) {
       return m.aF() > m.T && m.near(m.F, -m.aF()) && m.aD() + m.aE() <= m.T;
     }},
    {39, 7, CellType::II,
     [](const Letters& m) {
       return m.aF() > m.T && m.near(m.D, -m.aD()) && m.near(m.F, -m.A / 2.0f) && m.aE() <= m.T;
     }},
    // Guard: the third test of form 43 is F = -|F|; with -|F|/2 it holds only
    // for |F| <= 2 TOL and every form 43 cell (mC) would end as form 44 (aP).
    {43, 7, CellType::II,
     [](const Letters& m) {
       // The magnitudes add up to (A + B)/2: A = 10, B = 14, F = -4 needs D = -5 and E = -3.
       return m.aF() > m.T && m.near(m.D, -(m.B - m.aF()) / 2.0f) &&
              m.near(m.E, -(m.A - m.aF()) / 2.0f) && m.near(m.F, -m.aF());
     }},
    {44, 11, CellType::II,
     [](const Letters& m) {
       // Type II products are not positive, so this row takes what is left with |F| > T. The rows
       // after it can therefore omit F from their tests.
       return m.aF() > m.T && m.near(m.D, -m.aD()) && m.near(m.E, -m.aE()) && m.near(m.F, -m.aF());
     }},

    {32, 13, CellType::II, [](const Letters& m) { return m.aD() <= m.T && m.aE() <= m.T; }},
    {40, 10, CellType::II,
     [](const Letters& m) { return m.near(m.D, -m.B / 2.0f) && m.aE() <= m.T; }},
    {35, 14, CellType::II, [](const Letters& m) { return m.near(m.D, -m.aD()) && m.aE() <= m.T; }},
    {36, 10, CellType::II,
     [](const Letters& m) { return m.near(m.E, -m.A / 2.0f) && m.aD() <= m.T; }},
    {33, 14, CellType::II, [](const Letters& m) { return m.near(m.E, -m.aE()) && m.aD() <= m.T; }},
    {42, 6, CellType::II,
     [](const Letters& m) { return m.near(m.D, -m.B / 2.0f) && m.near(m.E, -m.A / 2.0f); }},
    {41, 7, CellType::II,
     [](const Letters& m) { return m.near(m.D, -m.B / 2.0f) && m.near(m.E, -m.aE()); }},
    {37, 7, CellType::II,
     [](const Letters& m) { return m.near(m.D, -m.aD()) && m.near(m.E, -m.A / 2.0f); }},
    {44, 11, CellType::II, [](const Letters&) { return true; }},
};

struct FormGroup {
  const FormRule* rows;
  int count;
};

// The chain of groups, from the most equal lengths down.
constexpr FormGroup kGroups[] = {
    {kEqualThree, static_cast<int>(std::size(kEqualThree))},
    {kEqualFirstTwo, static_cast<int>(std::size(kEqualFirstTwo))},
    {kEqualLastTwo, static_cast<int>(std::size(kEqualLastTwo))},
    {kAllDifferent, static_cast<int>(std::size(kAllDifferent))},
};

bool applies(CellType type, int ITYPE) {
  // Any ITYPE other than 2 counts as type I, as in the special conditions.
  if (type == CellType::I) return ITYPE != 2;
  if (type == CellType::II) return ITYPE == 2;
  return true;
}

}  // namespace

// S keeps its axis order throughout, because the passes alter products and not lengths. ITYPE can
// go from 2 to 1 but not back. If the pass limit is reached, the metric of the last pass stands.
void SCOND(Metric& S, float TOL, int& ITYPE) {
  for (int pass = 0; pass < kMaxConditionPasses; ++pass) {
    if (!condition_pass(S, TOL, ITYPE)) return;
  }
}

void FORM(const Metric& S, int ITYPE, int& NVTYP, int& LATT, float TOL) {
  const Letters m{S(1, 1), S(1, 2), S(1, 3), S(2, 1), S(2, 2), S(2, 3), TOL};
  int first;
  // The lengths must already be ascending. With TOL = 0.05, lengths 10, 10.02 and 12 start in
  // group 1; when A and B agree, C is compared with A.
  if (m.B - m.A - TOL > 0.0f) {
    first = m.C - m.B - TOL > 0.0f ? 3 : 2;
  } else {
    first = m.C - m.A - TOL > 0.0f ? 1 : 0;
  }
  // A cell that no row of its starting group accepts goes on to the later groups. The last one
  // ends with an unconditional row for each type, forms 31 and 44, so NVTYP and LATT do get set.
  for (int g = first; g < 4; ++g) {
    for (int r = 0; r < kGroups[g].count; ++r) {
      const FormRule& rule = kGroups[g].rows[r];
      if (applies(rule.type, ITYPE) && rule.test(m)) {
        NVTYP = rule.form;
        LATT = rule.LATT;
        return;
      }
    }
  }
}

}  // namespace korva
