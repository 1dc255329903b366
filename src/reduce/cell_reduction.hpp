#pragma once
// Reduction of an accepted monoclinic or triclinic cell: reduced cell,
// reduced-form number and the conventional cell by metric symmetry.

#include "state/run_state.hpp"

namespace korva {

// Reduces the cell A, B, C (A), ALFA, BETA, GAMMA (degrees), prints the
// report to LDAT (condensed listing) and IOUT (full listing), and returns
// the conventional cell in the same six arguments. The run state supplies
// the channels and the constant matrix tables.
void REDUCT(RunState& s, int& IOUT, int& LDAT, float& A, float& B, float& C, float& ALFA,
            float& BETA, float& GAMMA);

}  // namespace korva
