#pragma once
// Numbers as the program writes them for the keyword card and in its
// messages and tables: the shortest decimal text that reads back as the same
// single-precision value.

#include <string>

namespace korva {

// The shortest fixed-point text of the value with a point, as a card
// value takes it: 1.5405981 -> "1.5405981", 2000 -> "2000.".
std::string card_number(float v);

// The shortest fixed-point text of the value, without an added point:
// 0.1 -> "0.1", 10 -> "10".
std::string fixed_number(float v);

// The shortest text of the value in either notation: 1e-05, 445.98764.
std::string shortest_number(float v);

// The value with a fixed number of decimals ("%.*f"): tables and screen lines.
std::string fixed_decimals(double v, int decimals);

}  // namespace korva
