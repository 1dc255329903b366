#pragma once
// The answer as a CIF 1.1 data block: the conventional cell with its
// e.s.d.s, the crystal system and Bravais lattice, the wavelength, the zero
// refined with the cell, and the indexed lines as a powder-dictionary peak
// loop with a reflection loop giving their indices.

#include <string>

#include "results/final_answer.hpp"

namespace korva {

struct CifSource {
  std::string block = "korva90";  // the data block's name (made CIF-safe)
  std::string title;
  double wave = 1.5405981;
  // The first space-group hint, written as _space_group_name_H-M_alt with
  // the note that the absences suggest it; empty: not written.
  std::string space_group;
};

// Empty for an answer without a cell.
std::string answer_cif(const FinalAnswer& a, const CifSource& source);

}  // namespace korva
