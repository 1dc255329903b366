#pragma once
// Cell constants of a metric, with the conventional setting of the
// hexagonal and monoclinic lattices.

#include "reduce/metric.hpp"

namespace korva {

// a, b, c (A) and alpha, beta, gamma (degrees) of S; GRAD is degrees per
// radian. LATT 9 puts the 120 degree angle in gamma, LATT 7 and 14 put the
// unique monoclinic angle in beta; other codes leave the setting alone.
void CELL(const Metric& S, float& A, float& B, float& C, float& ALFA, float& BETA, float& GAMMA,
          float GRAD, int LATT);

}  // namespace korva
