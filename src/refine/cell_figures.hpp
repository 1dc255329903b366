#pragma once
// The figures of one cell on one line list, for a caller that judges a cell
// found elsewhere (the recheck of a doubtful result): the cell's listing
// pass as it stands, without a new refinement and without printing.

#include "refine/listing_record.hpp"
#include "state/fixed_array.hpp"
#include "state/run_state.hpp"

namespace korva {

// A cell as the trials and the refinement carry it: its crystal system and
// the coefficients of its quadratic form.
struct CellForm {
  int ISYM = 0;
  float A11 = 0.0f, A22 = 0.0f, A33 = 0.0f, A12 = 0.0f, A13 = 0.0f, A23 = 0.0f;
};

// Observed lines 1..N: sin^2 theta and their tags.
struct LineList {
  const FVec<float, 100>& sq;
  const FVec<Text4, 100>& tags;
  int N = 0;
};

struct LineListFigures {
  // Over the first 20 lines (all lines when there are fewer). A line counts
  // as indexed by the nearest calculated line of any h k l within D1 (D2
  // beyond SSQTL).
  int U = 0;          // lines left unindexed
  float eps = 0.0f;   // mean |delta sin^2 theta| of the indexed ones
  int N20 = 0;        // distinct calculated lines up to the last line counted
  float M = 0.0f;     // sin^2 theta of that line / (2 eps N20)
  int M_rounded = 0;  // M rounded as the listing rounds its figures
  // The cell's indexed-line table over the whole list, and its M(20).
  ListingRecord table;
  int table_M20 = 0;
};

// `run` gives everything but the lines and the cell: tolerances, wavelength,
// index limits. Nothing is printed and `run` is not changed.
LineListFigures figures_on_lines(const RunState& run, const CellForm& cell, const LineList& lines);

// M = sq / (2 eps N20), and M rounded as the listing rounds (0 without
// indexed or calculated lines; an exact fit gets the figure cap).
void merit_from(float sq, float eps, int N20, int indexed, float& M, int& M_rounded);

}  // namespace korva
