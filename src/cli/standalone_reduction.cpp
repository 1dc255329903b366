#include "cli/standalone_reduction.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "reduce/cell_reduction.hpp"
#include "reduce/metric.hpp"
#include "state/run_state.hpp"

namespace korva {

namespace {

const char* const kNames[6] = {"a", "b", "c", "alpha", "beta", "gamma"};

// The whole text as a finite number, or false.
bool parse_number(const char* text, float& value) {
  if (text == nullptr || *text == '\0') return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtof(text, &end);
  return end != text && *end == '\0' && errno == 0 && std::isfinite(value);
}

}  // namespace

int reduce_command(int count, const char* const* values, std::ostream& out, std::ostream& errors) {
  if (count != 6) {
    errors << "korva90: --reduce needs six numbers: a b c alpha beta gamma (edges in A, angles in"
              " degrees)\n";
    return 1;
  }
  float cell[6];
  for (int i = 0; i < 6; ++i) {
    if (!parse_number(values[i], cell[i])) {
      errors << "korva90: --reduce: " << kNames[i] << " \"" << values[i] << "\" is not a number\n";
      return 1;
    }
    if (i < 3 && !(cell[i] > 0.0f)) {
      errors << "korva90: --reduce: edge " << kNames[i] << " must be positive, got " << values[i]
             << '\n';
      return 1;
    }
    if (i >= 3 && !(cell[i] > 0.0f && cell[i] < 180.0f)) {
      errors << "korva90: --reduce: angle " << kNames[i]
             << " must lie between 0 and 180 degrees, got " << values[i] << '\n';
      return 1;
    }
  }
  if (!is_proper_cell(metric_of_cell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]))) {
    errors << "korva90: --reduce: the angles " << values[3] << ' ' << values[4] << ' ' << values[5]
           << " make no cell (no positive volume)\n";
    return 1;
  }

  // The report goes once to out, as the full listing; the condensed listing
  // has nothing attached.
  auto state = std::make_unique<RunState>();
  RunState& s = *state;
  s.IOUT = UNIT_FULL;
  s.LIN(12) = UNIT_CONDENSED;
  s.io.attach_output(UNIT_FULL, &out);
  int IOUT = s.IOUT, LDAT = s.LIN(12);
  REDUCT(s, IOUT, LDAT, cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
  out.flush();
  return 0;
}

}  // namespace korva
