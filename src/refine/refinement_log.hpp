#pragma once
// An optional record of every cell a run refines and lists, for callers that
// want the results as data (scripts, a recheck over several runs). The
// program's listings do not depend on it: a run without a log attached
// (RunState::refinement_log null) records nothing.

#include <vector>

#include "refine/least_squares.hpp"

namespace korva {

struct RefinedCell {
  int ISYM = 0;
  float A11 = 0.0f, A22 = 0.0f, A33 = 0.0f, A12 = 0.0f, A13 = 0.0f, A23 = 0.0f;
  // Edges in A, angles in degrees; standard deviations only where refined.
  CellConstants cell;
  bool refined = false;        // false: listed as " NOT REFINED UNIT CELL "
  bool complete_list = false;  // judged on the complete line list (after a first pass)
  int M20 = 0;                 // the figure of merit as listed
  int NOIND = 0;               // unindexed observed lines among the first 20
  bool accepted = false;       // the cell that ended the problem
};

struct RefinementLog {
  std::vector<RefinedCell> cells;  // in the order refined
};

}  // namespace korva
