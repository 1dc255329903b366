#pragma once
// A value with its e.s.d. in the crystallographer's notation: the e.s.d. in
// units of the last digit, one digit, two when the first would be 1
// ("10.6035(4)", "106.432(15)"); a value without one at a fixed number of
// decimals.

#include <string>

namespace korva {

// esd <= 0: the value at `plain_decimals` decimals, without parentheses.
std::string esd_text(double value, double esd, int plain_decimals);

// The decimals the e.s.d. notation gives an e.s.d. (0 for one of 2 or more).
int esd_decimals(double esd);

// The cell of a lattice as the answer lines give it: "CUBIC I (cI)
// A=10.6035(4) B=10.6035 C=10.6035 ALPHA=90 BETA=90 GAMMA=90 VOL=1192.2(3)";
// edges equal to a by symmetry with a's digits and no e.s.d., angles the
// system fixes as whole numbers. code: the Bravais lattice ("cI").
struct Cell6;
std::string lattice_cell_text(const std::string& code, const Cell6& cell, const Cell6& esd,
                              bool has_esd);

}  // namespace korva
