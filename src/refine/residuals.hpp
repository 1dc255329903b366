#pragma once
// Residual sum of squares of the single-indexed entries for the current form.

#include "refine/indexed_lines.hpp"

namespace korva {

void PW71(const LineReals& T2, const LineInts& IHT, const LineInts& IKT, const LineInts& ILT,
          const LineInts& IQE, int ISYM, int N2, float A11, float A22, float A33, float A13,
          float A12, float A23, float& V2, int& NEKV);

}  // namespace korva
