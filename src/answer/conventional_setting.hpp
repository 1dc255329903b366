#pragma once
// The conventional cell of a monoclinic or triclinic lattice as the classic
// cell reduction gives it (the CONVENTIONAL CELL block of the listing), and
// the basis change to it.

#include <optional>

#include "answer/centring.hpp"
#include "answer/lattice_math.hpp"

namespace korva {

struct ReducedSetting {
  Mat3 M = identity3();  // its axes in terms of the given primitive basis
  Centring centring = Centring::P;
  bool monoclinic = false;  // the reduction's lattice is monoclinic (else triclinic)
};

// G: the metric of a primitive basis of the lattice. None when the
// reduction finds no cell, names a lattice of another system, or its cell
// cannot be matched by lattice vectors.
std::optional<ReducedSetting> reduction_setting(const Mat3& G);

}  // namespace korva
