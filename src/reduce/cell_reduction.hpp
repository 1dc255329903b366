#pragma once
// Reduction of an accepted monoclinic or triclinic cell: reduced cell,
// reduced-form number and the conventional cell by metric symmetry.

#include <string>

#include "reduce/metric.hpp"
#include "state/run_state.hpp"

namespace korva {

// What a reduction found, for callers that need more than the printed
// report. MC = 0: no reduction (the cell is no lattice, or the restart limit
// was reached); the other members are then unset.
struct ReductionOutcome {
  int MC = 0;
  Metric SP;  // reduced metric
  int ITYPE = 0;
  int NVTYP = 0;
  int LATT = 0;
  Metric ST;  // conventional metric before the final permutation
  Metric SB;  // conventional metric the constants come from
  float reduced[6] = {};
  float conventional[6] = {};
};

// Reduces the cell A, B, C (A), ALFA, BETA, GAMMA (degrees), prints the
// report to LDAT (condensed listing) and IOUT (full listing), and returns
// the conventional cell in the same six arguments. The run state supplies
// the channels and the constant matrix tables.
void REDUCT(RunState& s, int& IOUT, int& LDAT, float& A, float& B, float& C, float& ALFA,
            float& BETA, float& GAMMA);

// REDUCT, also handing back what it found.
void reduce_cell(RunState& s, int IOUT, int LDAT, float& A, float& B, float& C, float& ALFA,
                 float& BETA, float& GAMMA, ReductionOutcome& out);

// The printed name of a lattice code, e.g. "      MONOCLINIC C" for 7.
std::string lattice_line(int LATT);

}  // namespace korva
