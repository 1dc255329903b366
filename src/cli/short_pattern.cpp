#include "cli/short_pattern.hpp"

#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <numbers>
#include <ostream>
#include <sstream>
#include <vector>

#include "cli/failure_message.hpp"
#include "cli/index_options.hpp"
#include "cli/index_peak_list.hpp"
#include "cli/index_report.hpp"
#include "cli/index_run.hpp"
#include "common/card_numbers.hpp"
#include "common/numbers.hpp"
#include "input/input_error.hpp"
#include "input/input_file_writer.hpp"
#include "input/input_reader.hpp"
#include "input/keyword_table.hpp"
#include "state/channels.hpp"
#include "state/run_state.hpp"

namespace korva {

std::optional<int> too_few_test_lines(const std::string& text, const std::string& name) {
  auto s = std::make_unique<RunState>();
  std::istringstream input(text);
  s->IIN = UNIT_INPUT;
  s->IOUT = UNIT_FULL;
  s->LIN(12) = UNIT_CONDENSED;
  s->LIN(11) = UNIT_SCREEN;
  s->io.attach_input(s->IIN, &input, name);
  try {
    PWINL(*s);  // no output unit is attached: the reading writes nothing
  } catch (const TooFewTestLines&) {
    return s->IB;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

namespace {

// The scaled tolerances as card items, "D1=...<sep>D2=...".
std::string tolerance_items(const ShortPatternRecord& sp, const char* separator) {
  std::string t;
  if (sp.D1 > 0.0f) t = "D1=" + card_number(sp.D1);
  if (sp.D2 > 0.0f) t += (t.empty() ? "" : separator) + std::string("D2=") + card_number(sp.D2);
  return t;
}

// The d value of a line in A. A zero given for a 2-theta (or theta) list
// corrects the angle first, as the input reader would.
double d_of(const Peak& p, PeakUnit unit, double wave, double zero) {
  const double v = static_cast<double>(p.position);
  const double rad = std::numbers::pi / 180.0;
  switch (unit) {
    case PeakUnit::TwoTheta:
      return wave / (2.0 * std::sin((v - zero) * 0.5 * rad));
    case PeakUnit::Theta:
      return wave / (2.0 * std::sin((v - 0.5 * zero) * rad));
    case PeakUnit::Sin2:
      return wave / (2.0 * std::sqrt(v));
    case PeakUnit::D:
      return v;
    case PeakUnit::Q:
      return 2.0 * std::numbers::pi / v;
  }
  return v;
}

// The zero the user gave (--zero or a --card ZERO), 0 without one.
double given_zero(const IndexOptions& o) {
  const std::string text = !o.zero.empty() ? o.zero : card_value_of(o.cards, "ZERO");
  return double_in(text).value_or(0.0);
}

// The options of the run at the working wavelength: a d list, WAVE = W',
// D1 and D2 as in `sp` where it scaled them, no zero.
IndexOptions working_options(const IndexOptions& given, const ShortPatternRecord& sp) {
  IndexOptions o = given;
  o.list.unit = PeakUnit::D;
  o.wave = sp.working_wave;
  o.wave_text = card_number(sp.working_wave);
  o.zero.clear();
  o.cards = cards_without(given.cards, {"WAVE", "ZERO"});
  const std::string tolerances = tolerance_items(sp, ",");
  if (!tolerances.empty()) o.cards.push_back(tolerances);
  return o;
}

}  // namespace

std::string short_pattern_lines(const ShortPatternRecord& sp) {
  std::string t = " SHORT PATTERN: " + std::to_string(sp.test_lines) +
                  (sp.test_lines == 1 ? " LINE" : " LINES") +
                  " BELOW SIN2(THETA) = 0.327 AT THE WAVELENGTH " + fixed_decimals(static_cast<double>(sp.wave), 6) +
                  " A; RUN AT A WORKING WAVELENGTH " + fixed_decimals(static_cast<double>(sp.working_wave), 6) + " A\n";
  const std::string tolerances = tolerance_items(sp, " ");
  if (!tolerances.empty())
    t += " TOLERANCES " + tolerances + " (THE DEFAULTS SCALED TO THE WORKING WAVELENGTH)\n";
  return t;
}

int settle_short_pattern(const IndexOptions& given, IndexPeaks& pk, std::string& text,
                         std::ostream& errors, IndexReport* report) {
  const std::string& name = pk.options.peaks;
  const std::optional<int> refused = too_few_test_lines(text, name);
  if (!refused && pk.few_low_lines.empty()) return -1;
  const auto keep_refusal = [&]() {
    if (pk.few_low_lines.empty()) return -1;  // the run reports the reader's refusal
    if (report != nullptr) report->failure = FileFailure::Refused;
    return failure(errors, pk.few_low_lines);
  };
  const std::vector<Peak>& peaks = pk.list.peaks;
  const int n = static_cast<int>(peaks.size());
  if (n < 4) return keep_refusal();

  const double wave = static_cast<double>(pk.wave);
  const double zero = given_zero(pk.options);
  std::vector<double> d;
  for (const Peak& p : peaks) d.push_back(d_of(p, pk.list.unit, wave, zero));
  const int k = std::min(n, kShortPatternLines);
  const float working =
      static_cast<float>(2.0 * d[static_cast<std::size_t>(k - 1)] * std::sqrt(kShortPatternSin2));
  const float scale = working / pk.wave;
  ShortPatternRecord sp;
  sp.on = true;
  sp.wave = pk.wave;
  sp.working_wave = working;
  sp.lines_used = k;
  sp.d_line = static_cast<float>(d[static_cast<std::size_t>(k - 1)]);
  const std::array<float, REAL_KEYWORDS> defaults = real_defaults();
  if (!card_sets(given.cards, "D1")) sp.D1 = defaults[KW_D1 - FIRST_REAL_KEYWORD] * scale;
  if (!card_sets(given.cards, "D2")) sp.D2 = defaults[KW_D2 - FIRST_REAL_KEYWORD] * scale;

  IndexOptions o = working_options(given, sp);
  std::vector<std::string> items;
  std::vector<InputLine> lines;
  try {
    items = index_card_items(o, nullptr, n);
  } catch (const UsageError&) {
    return keep_refusal();
  }
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    const float v = static_cast<float>(d[i]);
    if (!std::isfinite(v) || !(v > 0.0f) || input_value_field(v).empty()) return keep_refusal();
    lines.push_back({v, line_tag(peaks[i].line)});
  }
  const std::string title = std::filesystem::path(name).filename().string();
  const std::string working_text = input_file_text(title, lines, items);
  // Guard: a list whose d values still give fewer than four test lines (the
  // higher orders the reader leaves out of them) keeps its refusal.
  if (too_few_test_lines(working_text, name)) return keep_refusal();

  sp.test_lines = refused ? *refused : 0;
  if (!refused) {
    for (const Peak& p : peaks) sp.test_lines += p.sin2 - 0.327f > 0.0f ? 0 : 1;
  }
  pk.short_pattern = sp;
  text = working_text;
  pk.items = items;
  if (pk.profile) pk.profile->card_note.clear();  // the list read back runs as this one
  return -1;
}

}  // namespace korva
