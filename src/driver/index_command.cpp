/*
 * Turns a peak list or a measured profile into the text of a classic input file, runs the indexing
 * session on that text and writes the listings and the result files. Options are parsed first,
 * because they decide the wavelength, the unit and the output names. The output names are compared
 * with the input and with one another before a listing is opened. A refusal prints one message and
 * returns 1; after the session its own status takes precedence over that of the result files.
 */
#include "driver/index_command.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "cli/profile_peaks.hpp"
#include "driver/index_options.hpp"
#include "driver/result_files.hpp"
#include "driver/run_session.hpp"
#include "input/input_error.hpp"
#include "input/input_file_writer.hpp"
#include "pattern/profile_detection.hpp"
#include "refine/refinement_log.hpp"

namespace korva {

namespace {

// The same value as the Cu entry of the anode table in index_options.cpp; the two have to be
// changed together.
constexpr float kDefaultWave = 1.5405981f;
constexpr float kTwoPi = 6.2831855f;

int failure(std::ostream& errors, const std::string& message) {
  errors << "korva90: " << message << '\n';
  return 1;
}

std::string stem_of(const std::string& peaks) {
  std::filesystem::path p(peaks);
  // Drops the last extension only and keeps the directory: "data/a.b.xy" gives "data/a.b", so the
  // listings land beside the peak list.
  p.replace_extension();
  return p.string();
}

// The tag of a line: its line number in the peak file, right-aligned.
std::string tag_of(int line) {
  if (line > 9999) return "    ";
  std::string t = std::to_string(line);
  return std::string(4 - t.size(), ' ') + t;
}

// Writes text to a file that must not be one of the inputs.
bool write_file(const std::string& name, const std::string& text) {
  std::ofstream out(name, std::ios::out | std::ios::trunc);
  out << text;
  // Flushing before the state is tested lets a failure to write the buffered text, such as a full
  // disk, show in the result.
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace

int index_command(int argc, const char* const* argv, std::ostream& screen, std::ostream& errors) {
  IndexOptions o;
  std::vector<std::string> items;
  std::optional<float> card_wave;
  try {
    o = parse_index_options(argc, argv);
    if (o.help) {
      screen << index_help();
      return 0;
    }
    items = index_card_items(o, &card_wave);
  } catch (const UsageError& e) {
    return failure(errors, std::string("index: ") + e.what());
  }
  // At most one of the two is set, as index_card_items throws when the wavelength comes from both
  // an option and a card.
  const float wave = o.wave ? *o.wave : card_wave ? *card_wave : kDefaultWave;

  // The peak list.
  if (std::filesystem::is_directory(o.peaks))
    return failure(errors, "cannot open the peak list \"" + o.peaks + "\": it is a directory");
  // Cleared first, so that a value left by an earlier call is not reported as the reason when the
  // open fails.
  errno = 0;
  std::ifstream peak_file(o.peaks);
  if (!peak_file.is_open()) {
    return failure(errors,
                   "cannot open the peak list \"" + o.peaks + "\"" +
                       (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
  }
  PeakList list;
  int lines_read = 0;
  // A measured profile: its peak search gives the lines.
  std::optional<ProfileRun> profile;
  if (looks_like_profile(o.peaks)) {
    peak_file.close();
    const int status = profile_peak_list(o, card_wave, items, profile, list, screen, errors);
    // A status of 0 or more ends the command here; a negative one means that list is filled and
    // the run goes on with it.
    if (status >= 0) return status;
    lines_read = static_cast<int>(list.peaks.size());
  } else {
    const std::string refusal = pattern_options_with_peak_list(o);
    if (!refusal.empty()) return failure(errors, refusal);
    try {
      list = read_peak_list(peak_file, o.peaks, o.list);
      // Taken before prepare_peaks works on the list, so that the results can state the lines read
      // beside the lines used.
      lines_read = static_cast<int>(list.peaks.size());
      prepare_peaks(list, o.peaks, o.list.unit, wave);
    } catch (const FatalStop& e) {
      return failure(errors, e.what());
    }
    peak_file.close();
  }

  // Output names, none of them an input or another output.
  const std::string stem = o.stem.empty() ? stem_of(o.peaks) : o.stem;
  const std::string full_name = stem + ".lis";
  const std::string short_name = stem + ".short";
  const struct {
    const char* what;
    std::string name;
  } outputs[] = {{"full listing", full_name},
                 {"condensed listing", short_name},
                 {"input file", o.write_input},
                 {"JSON file", o.results.json},
                 {"plot", o.results.plot}};
  // Compares a name with the earlier ones only, so a pair is tested once. An empty name is an
  // output that was not asked for.
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    if (outputs[i].name.empty()) continue;
    if (same_path(outputs[i].name, o.peaks)) {
      return failure(errors, std::string("refusing to write the ") + outputs[i].what +
                                 " over the peak list \"" + o.peaks + "\"");
    }
    for (std::size_t k = 0; k < i; ++k) {
      if (!outputs[k].name.empty() && same_path(outputs[i].name, outputs[k].name)) {
        return failure(errors, std::string("the ") + outputs[k].what + " and the " +
                                   outputs[i].what + " would be the same file \"" +
                                   outputs[i].name + "\"");
      }
    }
  }
  const std::string clash = result_file_clash(o.results, {});
  if (!clash.empty()) return failure(errors, clash);

  // The classic input of this run.
  std::vector<InputLine> lines;
  for (const Peak& p : list.peaks) {
    // Q values go into the input as d = 2 pi / Q, for example 2.0 becomes about 3.1416. This fits
    // choice_of_unit, which gives Q the same CHOICE as d.
    const float v = o.list.unit == PeakUnit::Q ? kTwoPi / p.position : p.position;
    if (input_value_field(v).empty()) {
      return failure(errors, o.peaks + ":" + std::to_string(p.line) +
                                 ": the value cannot be written in 16 columns");
    }
    lines.push_back({v, tag_of(p.line)});
  }
  const std::string title = std::filesystem::path(o.peaks).filename().string();
  const std::string input_text = input_file_text(title, lines, items);

  if (list.merged > 0) {
    errors << "korva90: warning: " << o.peaks << ": " << list.merged
           << (list.merged == 1 ? " duplicate line merged" : " duplicate lines merged") << '\n';
  }
  if (list.dropped > 0) {
    errors << "korva90: warning: " << o.peaks << ": " << (list.dropped + kMaxPeaks)
           << " lines; the first " << kMaxPeaks << " by position are used, " << list.dropped
           << " left out\n";
  }

  // The file is a copy for the user: the session below reads input_text from memory, whether or
  // not the copy is written.
  if (!o.write_input.empty() && !write_file(o.write_input, input_text)) {
    return failure(errors, "cannot write the input file \"" + o.write_input + "\"");
  }

  errno = 0;
  std::ofstream full(full_name, std::ios::out | std::ios::trunc);
  if (!full.is_open()) {
    return failure(errors,
                   "cannot open full listing \"" + full_name + "\"" +
                       (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
  }
  errno = 0;
  std::ofstream condensed(short_name, std::ios::out | std::ios::trunc);
  if (!condensed.is_open()) {
    return failure(errors,
                   "cannot open condensed listing \"" + short_name + "\"" +
                       (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
  }

  screen << " DAVRIN\"S KORVA90\n"
         << "          FOR VAX/VMS SYSTEMS\n"
         << "          ORIGINAL VERSION   JAN 31,1990\n"
         << "          NORDAL VERSION    MAR 9, 1990\n";

  std::istringstream input(input_text);
  RefinementLog log;
  const std::string input_name =
      o.write_input.empty() ? o.peaks + " (as input file)" : o.write_input;
  // The log is handed over only when a JSON file or plot is wanted; otherwise the session gets a
  // null pointer.
  Session session{
      input, input_name, full, condensed, screen, errors, o.results.wanted() ? &log : nullptr};
  std::string stop_message;
  const int status = run_session(session, &stop_message);

  int written = 0;
  // Also done when the session ended with a non-zero status; stop_message is passed on for that
  // case.
  if (o.results.wanted()) {
    ResultSource source;
    source.interface = "index";
    source.input_file = o.peaks;
    source.peak_list = {{"file", o.peaks},
                        {"unit", peak_unit_name(o.list.unit)},
                        {"column", o.list.column},
                        {"intensity_column", list.intensity_column},
                        {"lines_read", lines_read},
                        {"duplicates_merged", list.merged},
                        {"lines_left_out", list.dropped},
                        {"lines_used", static_cast<int>(list.peaks.size())}};
    if (list.has_intensity) {
      // The key is the line number without padding, the same number that tag_of puts on the input
      // line.
      for (const Peak& p : list.peaks) source.intensity[std::to_string(p.line)] = p.intensity;
    }
    if (profile) {
      source.peak_search = peak_search_json(*profile);
      // Points into the local profile, which has to stay alive until write_result_files has
      // returned.
      source.profile = &*profile;
    }
    written = write_result_files(o.results, log, source, stop_message, errors);
  }
  screen << " LISTINGS: " << full_name << " (FULL), " << short_name << " (CONDENSED)\n";
  if (status != 0) return status;
  if (written != 0) return written;
  screen << "SUCCESSFUL END OF KORVA90\n";
  return 0;
}

}  // namespace korva
