/*
 * Keeps the symmetry operations that can extinguish a reflection and tests index triples against
 * them. The list from extinction_operations feeds both absence tests, which stop at the first
 * operation that extinguishes the triple.
 */
#include "symmetry/reflection_conditions.hpp"

#include <cmath>

namespace korva {

namespace {

// Translations in the database are multiples of 1/24 at the finest; the
// margin only absorbs their rounding in double.
constexpr double kWhole = 1e-6;

bool whole(double x) { return std::fabs(x - std::round(x)) < kWhole; }

bool fixes(const ExtinctionOperation& op, const Hkl& h) {
  for (int j = 0; j < 3; ++j) {
    // The triple multiplies R from the left, as a row vector, so the sum runs down column j.
    if (h[0] * op.R[0][j] + h[1] * op.R[1][j] + h[2] * op.R[2][j] != h[j]) return false;
  }
  return true;
}

bool extinguishes(const ExtinctionOperation& op, const Hkl& h) {
  // For y to -y with t = (0, 0, 1/2), 1 0 1 is fixed with phase 0.5 and vanishes; 1 0 2 has phase
  // 1 and stays.
  return fixes(op, h) && !whole(h[0] * op.t[0] + h[1] * op.t[1] + h[2] * op.t[2]);
}

}  // namespace

std::vector<ExtinctionOperation> extinction_operations(const int (*rotations)[3][3],
                                                       const double (*translations)[3], int n) {
  std::vector<ExtinctionOperation> out;
  for (int k = 0; k < n; ++k) {
    const double* t = translations[k];
    // Whole translations give a whole phase for any integer triple.
    if (whole(t[0]) && whole(t[1]) && whole(t[2])) continue;
    ExtinctionOperation op;
    bool identity = true;
    for (int i = 0; i < 3; ++i) {
      op.t[i] = t[i];
      for (int j = 0; j < 3; ++j) {
        op.R[i][j] = rotations[k][i][j];
        identity = identity && op.R[i][j] == (i == j ? 1 : 0);
      }
    }
    op.pure_translation = identity;
    out.push_back(op);
  }
  return out;
}

bool reflection_absent(const std::vector<ExtinctionOperation>& ops, const Hkl& h) {
  for (const ExtinctionOperation& op : ops) {
    if (extinguishes(op, h)) return true;
  }
  return false;
}

bool lattice_absent(const std::vector<ExtinctionOperation>& ops, const Hkl& h) {
  for (const ExtinctionOperation& op : ops) {
    if (op.pure_translation && extinguishes(op, h)) return true;
  }
  return false;
}

}  // namespace korva
