#pragma once
// The units a wavelength is written in: m, nm, pm and A (written "A", "Å",
// "angstrom", "angstroms" or "ang"). A unit is a whole word: "Mo" or
// "monochromatic" after a value is no unit.

#include <optional>
#include <string_view>

namespace korva {

struct WaveUnit {
  double angstrom = 1.0;  // A per unit
  const char* name = "";  // as the screen shows it: "m", "nm", "pm", "A"
};

// The unit the word names (given in lower case: "a", "nm", "\xc3\xa5"), or
// nothing.
std::optional<WaveUnit> wave_unit(std::string_view word);

}  // namespace korva
