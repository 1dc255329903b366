#pragma once
// An optional record of every cell a run refines and lists, for callers that
// want the results as data (scripts, a recheck over several runs). The
// program's listings do not depend on it: a run without a log attached
// (RunState::refinement_log null) records nothing.

#include <string>
#include <vector>

#include "refine/least_squares.hpp"
#include "refine/listing_record.hpp"

namespace korva {

// What the cell reduction found for an accepted monoclinic or triclinic
// cell. found = false: the reduction ran but left the cell as it was.
struct ReductionRecord {
  bool ran = false;
  bool found = false;
  float reduced[6] = {};  // a, b, c (A), alpha, beta, gamma (degrees)
  float reduced_volume = 0.0f;
  int form = 0;         // reduced-form number 1..44
  int LATT = 0;         // lattice code 1..14
  std::string lattice;  // e.g. "MONOCLINIC C"
  float conventional[6] = {};
  float conventional_volume = 0.0f;
};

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
  int problem = 0;             // 0-based index into RefinementLog::problems (0 without records)
  ListingRecord listing;       // the indexed-line table and figures as listed
  ReductionRecord reduction;   // the reduction of an accepted cell, where it ran
};

// The parameters a problem ran with, after the input reader set them.
struct ProblemParameters {
  int MERIT = 0, NIX = 0;
  float D1 = 0.0f, SSQTL = 0.0f, D2 = 0.0f, WAVE = 0.0f, CEM = 0.0f;
  float VOL = 0.0f;         // the largest volume (the magnitude given)
  bool two_volume = false;  // a negative VOL was given
  int MONO = 0, TRIC = 0, OMIT = 0, SELECT = 0, SHORT = 0;
  int USE = 0, IQ = 0;     // test lines and the number a trial cell must index
  int lines = 0;           // observed lines after the screening
  int complete_lines = 0;  // observed lines before it
  float DENS = 0.0f, EDENS = 0.0f, MOLW = 0.0f;
};

struct ProblemRecord {
  std::string title;
  ProblemParameters parameters;
  bool parameters_read = false;  // false: the input reader stopped before it set them
  bool stopped = false;          // the refinement ended the problem (an accepted cell, or a halt)
};

struct RefinementLog {
  std::vector<RefinedCell> cells;  // in the order refined
  // The title and parameters of each problem, in the order read.
  std::vector<ProblemRecord> problems;
};

}  // namespace korva
