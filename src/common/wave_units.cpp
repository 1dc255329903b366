#include "common/wave_units.hpp"

namespace korva {

namespace {

struct UnitWord {
  const char* word;  // lower case (Å has no ASCII lower case: both are listed)
  WaveUnit unit;
};

const UnitWord kUnitWords[] = {
    {"m", {1e10, "m"}},
    {"nm", {10.0, "nm"}},
    {"pm", {0.01, "pm"}},
    {"a", {1.0, "A"}},
    {"\xc3\x85", {1.0, "A"}},      // Å, U+00C5
    {"\xc3\xa5", {1.0, "A"}},      // å
    {"\xe2\x84\xab", {1.0, "A"}},  // the angstrom sign, U+212B
    {"angstrom", {1.0, "A"}},
    {"angstroms", {1.0, "A"}},
    {"ang", {1.0, "A"}},
};

}  // namespace

std::optional<WaveUnit> wave_unit(std::string_view word) {
  for (const UnitWord& u : kUnitWords) {
    if (word == u.word) return u.unit;
  }
  return std::nullopt;
}

}  // namespace korva
