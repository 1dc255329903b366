#include "cli/index_command.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "cli/index_options.hpp"
#include "cli/index_report.hpp"
#include "cli/output_names.hpp"
#include "cli/profile_peaks.hpp"
#include "cli/series_command.hpp"
#include "cli/program.hpp"
#include "cli/result_files.hpp"
#include "cli/run_session.hpp"
#include "input/input_error.hpp"
#include "input/input_file_writer.hpp"
#include "pattern/profile_detection.hpp"
#include "peaks/classic_input_check.hpp"
#include "peaks/line_parts.hpp"
#include "peaks/profile_check.hpp"
#include "peaks/text_lines.hpp"
#include "refine/refinement_log.hpp"
#include "results/peak_search_json.hpp"
#include "results/program_version.hpp"

namespace korva {

namespace {

constexpr float kDefaultWave = 1.5405981f;
constexpr float kTwoPi = 6.2831855f;

int failure(std::ostream& errors, const std::string& message) {
  errors << "korva90: " << message << '\n';
  return 1;
}

std::string stem_of(const std::string& peaks) {
  std::filesystem::path p(peaks);
  p.replace_extension();
  return p.string();
}

// The listings' stem: -o STEM, or the peak list without its extension. A
// stem that names a folder ("out/", ".", "..") puts the listings of the
// peak list's own stem into that folder, never hidden files ".lis".
std::string listing_stem(const std::string& stem, const std::string& peaks) {
  if (stem.empty()) return stem_of(peaks);
  const std::filesystem::path p(stem);
  const std::string last = p.filename().string();
  if (last.empty() || last == "." || last == "..")
    return (p / std::filesystem::path(stem_of(peaks)).filename()).lexically_normal().string();
  return stem;
}

// The tag of a line: its line number in the peak file, right-aligned.
std::string tag_of(int line) {
  if (line > 9999) return "    ";
  std::string t = std::to_string(line);
  return std::string(4 - t.size(), ' ') + t;
}

// Writes text to a file that must not be one of the inputs; returns the
// reason of a failure, or "".
std::string write_file(const std::string& name, const std::string& text) {
  if (std::filesystem::is_directory(name)) return "it is a directory";
  errno = 0;
  std::ofstream out(name, std::ios::out | std::ios::trunc);
  if (!out.is_open()) return errno != 0 ? std::strerror(errno) : "it cannot be opened";
  out << text;
  out.flush();
  return out ? std::string() : std::string("writing it failed");
}


std::string wave_shown(float w) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(w));
  return buf;
}

// The shortest decimal form of the float with a point, as a card value.
std::string card_number(float v) {
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string t(buf, r.ptr);
  if (t.find('.') == std::string::npos) t += ".";
  return t;
}

// The trials build cells from at least four distinct lines, four of them
// with sin^2 theta up to 0.327; a list that cannot give them is refused
// here, naming the peak file, rather than by the input reader.
void check_enough_lines(const PeakList& list, const std::string& name, float wave) {
  const int distinct = static_cast<int>(list.peaks.size());
  std::string left;
  if (list.merged > 0) {
    left += std::to_string(list.merged) +
            (list.merged == 1 ? " duplicate merged" : " duplicates merged");
  }
  if (list.out_of_reach > 0) {
    left += (left.empty() ? "" : ", ") + std::to_string(list.out_of_reach) +
            " out of reach of the wavelength";
  }
  if (distinct < 4) {
    throw FatalStop(name + ": " + std::to_string(distinct) +
                    (distinct == 1 ? " distinct line" : " distinct lines") +
                    (left.empty() ? "" : " (" + left + ")") + "; at least 4 are needed");
  }
  // The margin keeps the test on the safe side of the input reader's own,
  // whose adjustment by higher orders moves a value by less than it.
  int low = 0;
  for (const Peak& p : list.peaks) low += p.sin2 - 0.3271f > 0.0f ? 0 : 1;
  if (low < 4) {
    throw FatalStop(name + ": only " + std::to_string(low) +
                    (low == 1 ? " line has" : " lines have") +
                    " sin2(theta) <= 0.327 at the wavelength " + wave_shown(wave) +
                    " A; at least 4 are needed" +
                    (list.unit == PeakUnit::D || list.unit == PeakUnit::Q
                         ? " (for a d list a shorter --wave brings more lines below it)"
                         : " (the trials build cells from the lowest lines)"));
  }
}

// Stop messages of the input reader name lines of the input made from the
// peak list; they are restated with the peak file's own line, or as coming
// from the keyword card the options made.
// The option that wrote a keyword to the card.
std::string option_of_keyword(const IndexOptions& o, const std::string& key) {
  for (const std::string& card : o.cards) {
    if (card.find(key + "=") != std::string::npos) return "--card";
  }
  if (key == "WAVE") return "--wave";
  if (key == "VOL") return o.vol.empty() ? "--thorough" : "--vol";
  if (key == "CEM") return "--cem";
  if (key == "MERIT") return "--merit";
  if (key == "JOBS") return "--jobs";
  if (key == "MONO") return "--no-mono";
  if (key == "TRIC") return "--tric";
  return "the keyword card made from the options";
}

std::string restated(const std::string& message, const std::string& input_name,
                     const std::string& peaks, const PeakList& list, const IndexOptions& o) {
  const std::string prefix = input_name + ":";
  if (message.rfind(prefix, 0) != 0) return message;
  std::size_t k = prefix.size();
  int line = 0;
  while (k < message.size() && message[k] >= '0' && message[k] <= '9' && line < 1000000) {
    line = line * 10 + (message[k] - '0');
    ++k;
  }
  if (k == prefix.size() || k >= message.size() || message[k] != ':') return message;
  const std::string problem = message.substr(k + 1);
  const int peak = line - 2;  // line 1 is the title
  if (peak >= 0 && peak < static_cast<int>(list.peaks.size())) {
    return peaks + ":" + std::to_string(list.peaks[static_cast<std::size_t>(peak)].line) + ":" +
           problem;
  }
  // A keyword the card reader refuses came from an option; anything else
  // (too few test lines after the screening) is the peak list's.
  const std::string what = problem.substr(problem.find_first_not_of(' '));
  std::size_t key = 0;
  while (key < what.size() && what[key] >= 'A' && what[key] <= 'Z') ++key;
  const bool keyword = (key > 0 && key < what.size() && what[key] == '=') ||
                       what.find("keyword card") != std::string::npos;
  if (keyword && key > 0 && what[key] == '=') {
    return "index: " + option_of_keyword(o, what.substr(0, key)) + ":" + problem;
  }
  if (keyword) return "index: the keyword card made from the options:" + problem;
  return peaks + ":" + problem;
}

// One screen line on what the reading took from where.
std::string reading_line(const PeakList& list, const std::string& name, float wave,
                         const std::string& wave_from) {
  std::string t = " PEAK LIST " + name + ": LINES " + std::to_string(list.first_line) + "-" +
                  std::to_string(list.last_line) + ", COLUMN " + std::to_string(list.column) +
                  " READ AS " + peak_unit_name(list.unit) + " (" + list.unit_source;
  if (list.column_source != list.unit_source && list.column_source != "DEFAULT")
    t += "; COLUMN BY " + list.column_source;
  t += ")";
  if (list.intensity_column > 0) {
    t += ", INTENSITY COLUMN " + std::to_string(list.intensity_column) + " (" +
         list.intensity_source + ")";
  }
  if (list.separator != ' ' || list.decimal_comma) {
    t += std::string(", ") + (list.separator == ',' ? "COMMAS" : list.separator == ';' ? "SEMICOLONS"
                             : list.separator == '\t' ? "TABS" : "BLANKS") +
         " BETWEEN COLUMNS" + (list.decimal_comma ? ", DECIMAL COMMAS" : "");
  }
  t += ", WAVELENGTH " + wave_shown(wave) + " A " + wave_from;
  return t;
}

// A classic input file given to index runs as the classic form runs it.
int classic_file_run(const IndexOptions& o, std::ostream& screen, std::ostream& errors) {
  const struct {
    bool given;
    const char* option;
  } reading[] = {{o.list.column > 0 || !o.list.column_name.empty(), "--column"},
                 {o.list.unit.has_value(), "--unit"},
                 {o.list.intensity_column >= 0, "--intensity"},
                 {o.list.separator != 0, "--separator"},
                 {o.list.decimal_comma, "--decimal-comma"},
                 {o.wave.has_value(), "--wave/--anode"},
                 {!o.cards.empty(), "--card"},
                 {!o.vol.empty() || !o.cem.empty() || !o.merit.empty(), "--vol/--cem/--merit"},
                 {o.depth != SearchDepth::Default, "the search depth"},
                 {!o.recheck || !o.jobs.empty(), "--no-recheck/--jobs"},
                 {!o.write_input.empty(), "--write-input"}};
  for (const auto& r : reading) {
    if (r.given) {
      return failure(errors, "index: " + o.peaks +
                                 " is a classic input file, whose own keyword card decides; " +
                                 r.option + " cannot change it");
    }
  }
  const std::string stem = o.stem.empty() ? stem_of(o.peaks) : o.stem;
  const std::string full = stem + ".lis", condensed = stem + ".short";
  errors << "korva90: note: " << o.peaks
         << " is a classic input file (a title, the lines, a zero line and a keyword card): it is"
            " run as \"korva90 " << o.peaks << " " << full << " " << condensed << "\" runs it\n";
  std::vector<std::string> args = {"korva90", o.peaks, full, condensed};
  if (!o.results.json.empty()) args.insert(args.end(), {"--json", o.results.json});
  if (!o.results.plot.empty()) args.insert(args.end(), {"--plot", o.results.plot});
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream keyboard;
  return run_program(static_cast<int>(argv.size()), argv.data(), keyboard, screen, errors);
}
}  // namespace

int index_command(int argc, const char* const* argv, std::ostream& screen, std::ostream& errors) {
  IndexOptions o;
  try {
    o = parse_index_options(argc, argv);
    if (o.help) {
      screen << index_help();
      return 0;
    }
    if (o.version) {
      screen << program_version() << '\n';
      return 0;
    }
  } catch (const UsageError& e) {
    return failure(errors, std::string("index: ") + e.what());
  }
  if (is_series(o)) return series_command(o, screen, errors);
  return run_index(o, screen, errors, nullptr);
}

int run_index(const IndexOptions& given, std::ostream& screen, std::ostream& errors,
              IndexReport* report) {
  IndexOptions o = given;  // the reading settles the unit and the wavelength
  std::vector<std::string> items;
  std::optional<float> card_wave;
  try {
    items = index_card_items(o, &card_wave);
  } catch (const UsageError& e) {
    return failure(errors, std::string("index: ") + e.what());
  }

  // The peak list: a regular file of text lines.
  if (report != nullptr) report->failure = FileFailure::Unreadable;
  std::error_code status_error;
  const auto peak_status = std::filesystem::status(o.peaks, status_error);
  if (std::filesystem::is_directory(peak_status))
    return failure(errors, "cannot open the peak list \"" + o.peaks + "\": it is a directory");
  if (std::filesystem::exists(peak_status) && !std::filesystem::is_regular_file(peak_status)) {
    return failure(errors, "cannot read the peak list \"" + o.peaks +
                               "\": it is not a regular file (a device or a pipe)");
  }
  PeakList list;
  int lines_read = 0;
  float wave = kDefaultWave;
  std::string wave_from = "(DEFAULT)";
  // A measured profile (by its format, or a text of many evenly spaced
  // points): its peak search gives the lines.
  std::optional<ProfileRun> profile;
  if (looks_like_profile(o.peaks)) {
    if (report != nullptr) report->failure = FileFailure::Refused;
    const int status = profile_peak_list(o, card_wave, items, profile, list, screen, errors);
    if (status >= 0) return status;
    lines_read = static_cast<int>(list.peaks.size());
    wave = o.wave ? *o.wave : card_wave ? *card_wave : kDefaultWave;
    try {
      index_card_items(o, nullptr, static_cast<int>(list.peaks.size()));
    } catch (const UsageError& e) {
      return failure(errors, std::string("index: ") + e.what());
    }
  } else {
    const std::string refusal = pattern_options_with_peak_list(o);
    if (!refusal.empty()) return failure(errors, refusal);
    errno = 0;
    std::ifstream peak_file(o.peaks, std::ios::binary);
    if (!peak_file.is_open()) {
      return failure(errors,
                     "cannot open the peak list \"" + o.peaks + "\"" +
                         (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()));
    }
    std::vector<TextLine> text;
    try {
      text = read_text_lines(peak_file, o.peaks);
    } catch (const FatalStop& e) {
      return failure(errors, std::string(e.what()) + binary_file_note(o.peaks));
    }
    if (peak_file.bad()) return failure(errors, o.peaks + ": the peak list cannot be read");
    peak_file.close();
    if (looks_like_classic_input(text)) return classic_file_run(o, screen, errors);

    if (report != nullptr) report->failure = FileFailure::Refused;
    try {
      list = read_peak_list(text, o.peaks, o.list);
      std::vector<float> positions;
      for (const Peak& p : list.peaks) positions.push_back(p.position);
      if (looks_like_profile(positions)) {
        const std::string pattern = o.peaks + ": lines " + std::to_string(list.first_line) + "-" +
                                    std::to_string(list.last_line) + " are a measured pattern (" +
                                    std::to_string(positions.size()) + " evenly spaced points";
        // A long scan written from high to low angles is no short scan:
        // the peak search takes the points in ascending order only.
        if (positions.back() < positions.front()) {
          throw FatalStop(pattern +
                          ", descending); the peak search reads a scan in ascending order: "
                          "reverse the points");
        }
        throw FatalStop(pattern +
                        "), too short a scan for the peak search; give the positions of its "
                        "peaks");
      }
      o.list.unit = list.unit;
      if (o.wave) {
        wave = *o.wave;
        wave_from = "(OPTION)";
        if (list.wave && std::fabs(*list.wave - static_cast<double>(wave)) > 1e-4 * *list.wave) {
          list.warnings.push_back(o.peaks + ": the wavelength " + wave_shown(wave) +
                                  " A of the option is used, while " +
                                  lower_case(list.wave_source) + " states " + list.wave_text);
        }
      } else if (card_wave) {
        wave = *card_wave;
        wave_from = "(--card)";
      } else if (list.wave) {
        // Guard: the wavelength the file states must lie in the range the
        // input reader accepts; the message names the line, not the card.
        const double w = *list.wave;
        if (!(w >= 0.1 && w <= 10.0)) {
          throw FatalStop(o.peaks + ": the wavelength " + list.wave_text + " (" +
                          lower_case(list.wave_source) + ") is " + wave_shown(static_cast<float>(w)) +
                          " A, outside the range 0.1 to 10 A; give --wave");
        }
        wave = static_cast<float>(w);
        o.wave = wave;
        o.wave_text = card_number(wave);
        wave_from = "FROM " + list.wave_source;
        if (list.wave_text.find(" A") == std::string::npos) wave_from += " (" + list.wave_text + ")";
      }
      items = index_card_items(o, nullptr);
      lines_read = static_cast<int>(list.peaks.size());
      prepare_peaks(list, o.peaks, list.unit, wave);
      check_enough_lines(list, o.peaks, wave);
      // The card checks that need the number of lines (SELECT).
      index_card_items(o, nullptr, static_cast<int>(list.peaks.size()));
    } catch (const FatalStop& e) {
      return failure(errors, e.what());
    } catch (const UsageError& e) {
      return failure(errors, std::string("index: ") + e.what());
    }
  }

  // Output names, none of them an input or another output.
  const std::string stem = listing_stem(o.stem, o.peaks);
  const ResultFiles results = results_in_folders(o.results, stem);
  const std::string full_name = stem + ".lis";
  const std::string short_name = stem + ".short";
  const struct {
    const char* what;
    std::string name;
  } outputs[] = {{"full listing", full_name},
                 {"condensed listing", short_name},
                 {"input file", o.write_input},
                 {"JSON file", results.json},
                 {"plot", results.plot}};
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
  const std::string clash = result_file_clash(results, {});
  if (!clash.empty()) return failure(errors, clash);

  // The classic input of this run.
  std::vector<InputLine> lines;
  for (const Peak& p : list.peaks) {
    const float v = list.unit == PeakUnit::Q ? kTwoPi / p.position : p.position;
    if (input_value_field(v).empty()) {
      if (report != nullptr) report->failure = FileFailure::Refused;
      return failure(errors, o.peaks + ":" + std::to_string(p.line) +
                                 ": the value cannot be written in 16 columns");
    }
    lines.push_back({v, tag_of(p.line)});
  }
  const std::string title = std::filesystem::path(o.peaks).filename().string();
  const std::string input_text = input_file_text(title, lines, items);

  for (const std::string& w : list.warnings) errors << "korva90: warning: " << w << '\n';
  if (list.out_of_reach > 0) {
    errors << "korva90: warning: " << o.peaks << ":" << list.first_out_of_reach << ": "
           << list.out_of_reach << (list.out_of_reach == 1 ? " line" : " lines")
           << " out of reach of the wavelength " << wave_shown(wave)
           << " A (sin2(theta) >= 1) left out\n";
  }
  if (list.merged > 0) {
    errors << "korva90: warning: " << o.peaks << ": " << list.merged
           << (list.merged == 1 ? " duplicate line merged" : " duplicate lines merged") << '\n';
  }
  if (list.dropped > 0) {
    errors << "korva90: warning: " << o.peaks << ": " << (list.dropped + kMaxPeaks)
           << " lines; the first " << kMaxPeaks << " by position are used, " << list.dropped
           << " left out\n";
  }

  if (report != nullptr) report->failure = FileFailure::Output;
  if (!o.write_input.empty()) {
    const std::string why = write_file(o.write_input, input_text);
    if (!why.empty())
      return failure(errors, "cannot write the input file \"" + o.write_input + "\": " + why);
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

  if (!profile) screen << reading_line(list, o.peaks, wave, wave_from) << '\n';
  screen << " DAVRIN\"S KORVA90\n"
         << "          FOR VAX/VMS SYSTEMS\n"
         << "          ORIGINAL VERSION   JAN 31,1990\n"
         << "          NORDAL VERSION    MAR 9, 1990\n";

  std::istringstream input(input_text);
  RefinementLog own_log;
  RefinementLog& log = report != nullptr ? report->log : own_log;
  const std::string input_name =
      o.write_input.empty() ? o.peaks + " (as input file)" : o.write_input;
  Session session{input,  input_name,
                  full,   condensed,
                  screen, errors,
                  results.wanted() || report != nullptr ? &log : nullptr};
  if (report != nullptr) session.threads = report->threads;
  session.restate = [&](const std::string& m) { return restated(m, input_name, o.peaks, list, o); };
  std::string stop_message;
  const int status = run_session(session, &stop_message);
  if (report != nullptr) {
    report->stop_message = stop_message;
    report->failure = full && condensed ? FileFailure::Refused : FileFailure::Output;
  }

  int written = 0;
  if (results.wanted()) {
    ResultSource source;
    source.interface = "index";
    source.input_file = o.peaks;
    source.peak_list = {{"file", o.peaks},
                        {"unit", peak_unit_name(list.unit)},
                        {"column", list.column},
                        {"intensity_column", list.intensity_column},
                        {"lines_read", lines_read},
                        {"duplicates_merged", list.merged},
                        {"lines_left_out", list.dropped},
                        {"lines_used", static_cast<int>(list.peaks.size())}};
    if (list.has_intensity) {
      for (const Peak& p : list.peaks) source.intensity[std::to_string(p.line)] = p.intensity;
    }
    if (profile) {
      source.peak_search = peak_search_json(*profile);
      source.profile = &*profile;
    }
    written = write_result_files(results, log, source, stop_message, errors);
  }
  screen << " LISTINGS: " << full_name << " (FULL), " << short_name << " (CONDENSED)\n";
  if (status != 0) return status;
  if (report != nullptr) report->failure = FileFailure::Output;
  if (written != 0) return written;
  screen << "SUCCESSFUL END OF KORVA90\n";
  return 0;
}

}  // namespace korva
