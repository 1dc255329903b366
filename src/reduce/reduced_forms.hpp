#pragma once
// Identification of the reduced form: the special conditions that make a
// reduced cell unique, and its place among the 44 forms of the reduced-form
// table with the lattice code of its conventional cell.

#include "reduce/metric.hpp"

namespace korva {

// Enforces the special conditions on an ordered reduced metric (exchanges
// of equal-length products, boundary cases of type II and type I cells).
void SCOND(Metric& S, float TOL, int& ITYPE);

// Form number NVTYP (1..44) and lattice code LATT (1..14) of the reduced
// metric S of cell type ITYPE.
void FORM(const Metric& S, int ITYPE, int& NVTYP, int& LATT, float TOL);

}  // namespace korva
