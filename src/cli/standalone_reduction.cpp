#include "cli/standalone_reduction.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "reduce/cell_reduction.hpp"
#include "reduce/metric.hpp"
#include "refine/refinement_driver.hpp"
#include "state/run_state.hpp"

namespace korva {

namespace {

const char* const kNames[6] = {"a", "b", "c", "alpha", "beta", "gamma"};

// The whole text as a number, read the same in every locale; a value
// beyond single precision (1e-40, 1e50) or an infinity is read too, so that
// the range checks below name it.
bool parse_number(const char* text, double& value) {
  if (text == nullptr) return false;
  std::string_view t(text);
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  return ec == std::errc() && end == t.data() + t.size() && !std::isnan(value);
}

// Edges the reduction's single-precision metric holds with room to spare
// (squared lengths, their products and the volume stay finite and normal)
// and its report prints: edges below 1000 A in the input, reduced and
// conventional cells (the last up to some 2.5 times the reduced edges), and
// volumes below 10^7 A3.
constexpr double kShortestEdge = 0.001;
constexpr double kLongestEdge = 200.0;

// Guard: rounding gives a cell without volume in exact arithmetic (gamma
// near 0 with alpha and beta apart, say) a tiny positive one in single
// precision, and the reduction then works on noise. The volume is taken in
// double precision from the cosines and must reach this share of a b c.
constexpr double kLeastVolumeShare = 1.0e-6;

double volume_share(const double angle[3]) {
  const double rad = 3.14159265358979323846 / 180.0;
  const double ca = std::cos(angle[0] * rad), cb = std::cos(angle[1] * rad),
               cg = std::cos(angle[2] * rad);
  const double q = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
  return q > 0.0 ? std::sqrt(q) : 0.0;
}

}  // namespace

std::string reduction_cell_problem(const double given[6], const std::string texts[6],
                                   float cell[6]) {
  for (int i = 0; i < 6; ++i) {
    if (std::isnan(given[i])) return std::string(kNames[i]) + " \"" + texts[i] + "\" is not a number";
    if (i < 3 && !(given[i] >= kShortestEdge && given[i] <= kLongestEdge)) {
      return std::string("edge ") + kNames[i] + " must lie between 0.001 and 200 A, got " + texts[i];
    }
    if (i >= 3 && !(given[i] > 0.0 && given[i] < 180.0)) {
      return std::string("angle ") + kNames[i] + " must lie between 0 and 180 degrees, got " +
             texts[i];
    }
  }
  for (int i = 0; i < 6; ++i) cell[i] = static_cast<float>(given[i]);
  // The cell must pass what the reduction checks (the metric after its sign
  // normalisation), and have a volume in exact arithmetic too.
  Metric S = metric_of_cell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
  int type = 0;
  TRANS(S, type);
  if (!is_proper_cell(S) || volume_share(given + 3) < kLeastVolumeShare) {
    return "the angles " + texts[3] + " " + texts[4] + " " + texts[5] +
           " make no cell (no positive volume)";
  }
  return {};
}

ReductionRecord reduced_cell_record(const float cell[6]) {
  auto state = std::make_unique<RunState>();  // no channel attached: the report is not printed
  RunState& s = *state;
  s.IOUT = UNIT_FULL;
  s.LIN(12) = UNIT_CONDENSED;
  float A = cell[0], B = cell[1], C = cell[2], AL = cell[3], BE = cell[4], GA = cell[5];
  ReductionOutcome out;
  reduce_cell(s, s.IOUT, s.LIN(12), A, B, C, AL, BE, GA, out);
  return reduction_record(out);
}

int reduce_command(int count, const char* const* values, std::ostream& out, std::ostream& errors) {
  if (count != 6) {
    errors << "korva90: --reduce needs six numbers: a b c alpha beta gamma (edges in A, angles in"
              " degrees)\n";
    return 1;
  }
  double given[6];
  std::string texts[6];
  for (int i = 0; i < 6; ++i) {
    texts[i] = values[i] != nullptr ? values[i] : "";
    if (!parse_number(values[i], given[i])) {
      errors << "korva90: --reduce: " << kNames[i] << " \"" << texts[i] << "\" is not a number\n";
      return 1;
    }
  }
  float cell[6];
  if (const std::string problem = reduction_cell_problem(given, texts, cell); !problem.empty()) {
    errors << "korva90: --reduce: " << problem << '\n';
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
