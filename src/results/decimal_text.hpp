#pragma once
// Numbers as the peak-search writers print them.

#include <string>

namespace korva {

// v with a fixed number of decimals ("%.*f").
std::string fixed_decimals(double v, int decimals);

// The shortest text that reads back to the same float.
std::string shortest_decimal(float v);

}  // namespace korva
