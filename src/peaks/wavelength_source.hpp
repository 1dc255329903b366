#pragma once
// The wavelength a peak file states: a line "wavelength: 1.5406",
// "# Wavelength: 4.066e-11 m", "lambda = 0.7093 A", or a column of equal
// values named "Wavelength". A value is converted to Å by its unit (m, nm,
// pm, Å); without a unit a tube line written in nm (0.154) is read as nm,
// any other value as Å.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "peaks/line_parts.hpp"
#include "peaks/text_lines.hpp"

namespace korva {

struct StatedWave {
  double angstrom = 0.0;
  std::string how;  // "0.154 nm", as the screen line shows the reading
};

// The value in Å; nothing for a unit the reader does not know.
std::optional<StatedWave> wave_in_angstrom(double value, std::string_view unit);

// The wavelength a metadata or comment line states, or nothing.
std::optional<StatedWave> wave_of_line(const LineParts& parts, bool decimal_comma);

}  // namespace korva
