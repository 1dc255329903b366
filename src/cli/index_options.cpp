/*
 * Turns the arguments of `korva90 index` into IndexOptions, and those into the KEYWORD=value items
 * of a classic card. The library first fills a Given with the texts as typed, while validators
 * refuse bad ones; parse_index_options then converts the texts, and the help is printed from the
 * same definitions. index_card_items later merges the options with the user's --card texts and
 * refuses a keyword that both set. Refusals leave as UsageError, so a caller gets either a
 * finished result or an exception.
 */
#include "cli/index_options.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "cli/card_item_check.hpp"
#include "common/anode_table.hpp"
#include "common/card_numbers.hpp"
#include "common/numbers.hpp"
#include "input/keyword_ranges.hpp"
#include "input/keyword_table.hpp"
#include "results/program_version.hpp"

namespace korva {

namespace {

// Succeeds only if the whole text is one finite number. In fixed format the parse of "1e2" stops
// at the e, and the test on `end` refuses it. from_chars takes no leading plus, hence the skip. It
// does read "inf" and "nan", which isfinite turns away, and a number too large for a float comes
// back as an error code.
bool parse_real(const std::string& text, float& value) {
  const char* first = text.data();
  if (!text.empty() && *first == '+') ++first;
  const auto [end, ec] =
      std::from_chars(first, text.data() + text.size(), value, std::chars_format::fixed);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() &&
         std::isfinite(value);
}

// Cuts the names out of the table's text, where a star leads each name and the next star ends it;
// a star followed by a dot, or by nothing, ends the list. A text such as "*VOL*CEM*." gives VOL
// and CEM. If no star follows the last name, it runs to the end of the text and `pos` becomes
// npos, which stops the loop.
std::vector<std::string> keyword_names() {
  std::vector<std::string> names;
  const std::string table = keyword_table();
  std::size_t pos = 0;
  while (pos < table.size() && table[pos] == '*' && pos + 1 < table.size() &&
         table[pos + 1] != '.') {
    const std::size_t end = table.find('*', pos + 1);
    names.push_back(table.substr(pos + 1, end - pos - 1));
    pos = end;
  }
  return names;
}

// A card value as the card reader takes it: digits with at most one point
// and an optional leading minus sign, no exponent.
bool card_value(const std::string& v) {
  // A leading plus is passed over like the minus. At least one digit is needed, so "-", "." and an
  // empty text fail, while "-.5" and "2." pass.
  std::size_t i = (!v.empty() && (v[0] == '-' || v[0] == '+')) ? 1 : 0;
  bool digit = false, point = false;
  for (; i < v.size(); ++i) {
    if (v[i] >= '0' && v[i] <= '9') {
      digit = true;
    } else if (v[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// The range of JOBS as the keyword checks have it.
IntegerRange jobs_range() {
  for (const IntegerRange& r : integer_ranges()) {
    if (r.keyword == KW_JOBS) return r;
  }
  // Reached only when the ranges hold no entry for JOBS; 0 to 0 then leaves 0 as the one value
  // allowed.
  return {KW_JOBS, 0, 0};
}

using Item = CardItem;

}  // namespace

// D and Q share the number 4, so a unit cannot be recovered from its number. The return after the
// switch serves a value outside the enumeration and treats it as 2theta.
int choice_of_unit(PeakUnit unit) {
  switch (unit) {
    case PeakUnit::Sin2:
      return 0;
    case PeakUnit::Theta:
      return 2;
    case PeakUnit::TwoTheta:
      return 3;
    case PeakUnit::D:
    case PeakUnit::Q:
      return 4;
  }
  return 3;
}

namespace {

// The help layout: "usage" and the description, then each group of options
// with the value's name after the option and the text in a column.
class HelpFormat : public CLI::Formatter {
 public:
  HelpFormat() { column_width(22); }
  // Gives only the value's name. The library's own version would add notes such as the options
  // that each one excludes, which the help texts here already say in words.
  std::string make_option_opts(const CLI::Option* opt) const override {
    return opt->get_type_name().empty() ? std::string() : " " + opt->get_type_name();
  }
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
    std::string out = "usage: korva90 index PEAKS... [options]\n" + app->get_description() + "\n";
    for (const std::string& group : app->get_groups()) {
      // nonpositional() keeps PEAKS out of the groups, as the usage line shows it already.
      const auto opts = app->get_options(
          [&](const CLI::Option* o) { return o->get_group() == group && o->nonpositional(); });
      if (opts.empty()) continue;
      // The general group gets a blank line in place of a heading. The match is by text, so a
      // group under another name is printed with its name.
      out += group == kOptions ? "\n" : group + ":\n";
      for (const CLI::Option* o : opts) out += make_option(o, false);
    }
    return out;
  }
  static constexpr const char* kOptions = "Options";
};

// What the options read before they become IndexOptions: every value text
// as given, each checked when it is read.
struct Given {
  std::vector<std::string> peaks;
  // An empty text means that the option was not given, and parse_index_options tests for just
  // that. The checks therefore have to refuse an empty value; otherwise an option typed with ""
  // would be passed over in silence.
  std::string column, intensity, separator, unit, wave, zero, anode, vol, cem, merit, jobs;
  std::vector<std::string> cards;
  std::string stem, write_input, json, plot, page, summary, cif;
  std::string range, min_significance, max_peaks, peaks_csv, kalpha2;
  bool peaks_only = false;
  bool decimal_comma = false;
  bool no_zero = false;
  bool no_mono = false, thorough = false, tric = false, no_recheck = false;
};

// A value check: the library's validator (a range, a set) decides; the
// message names the option, the value and what it expects. A second value
// of the same option is refused too.
CLI::Validator value_check(const std::string& option, const CLI::Validator& library,
                           const std::string& expected) {
  // Shared, because the library copies validators and all copies must see the same flag. It
  // belongs to one set of definitions: define_options makes new flags at each call, so an earlier
  // parse cannot make an option look repeated.
  auto seen = std::make_shared<bool>(false);
  return CLI::Validator(
      [option, library, expected, seen](std::string& value) -> std::string {
        if (*seen) throw UsageError(option + " is given twice");
        *seen = true;
        // A library validator may rewrite the text it is given, so it works on a copy and Given
        // receives what the user typed.
        std::string copy = value;
        if (!library(copy).empty()) throw UsageError(option + " \"" + value + "\": " + expected);
        return {};
      },
      "");
}

// A whole number (an optional sign, digits), as the card takes it.
bool whole_text(const std::string& text, int& value) {
  const char* first = text.data();
  if (!text.empty() && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// The forms the library's ranges read and the card does not (1e2, 0x10,
// blanks) are refused by these.
const CLI::Validator kWhole(
    [](std::string& value) -> std::string {
      int n = 0;
      return whole_text(value, n) ? "" : "not a whole number";
    },
    "");
const CLI::Validator kFixed(
    [](std::string& value) -> std::string {
      float v = 0.0f;
      return parse_real(value, v) ? "" : "not a number";
    },
    "");

// Any text but an empty one.
const CLI::Validator kNamed(
    [](std::string& value) -> std::string { return value.empty() ? "empty" : ""; }, "");

// Lets a --card text through unread; index_card_items checks its items once all the cards are
// known.
const CLI::Validator kAnything([](std::string&) -> std::string { return {}; }, "");

// A keyword without an entry yields 0 to 0, so its option would refuse every value but 0 instead
// of accepting any number.
RealRange real_range(int keyword) {
  for (const RealRange& r : real_ranges()) {
    if (r.keyword == keyword) return r;
  }
  return {keyword, 0.0f, 0.0f, false, false};
}

// A range's bound as the messages print it: 0.1, 10, 100000.
std::string bound(float v) { return fixed_number(v); }

CLI::Validator real_in(int keyword) {
  const RealRange r = real_range(keyword);
  // Both checks must pass: the range judges the size of the number, kFixed the way it is written.
  return CLI::Range(r.lowest, r.highest) & kFixed;
}

std::string between(int keyword, const char* unit) {
  const RealRange r = real_range(keyword);
  return "from " + bound(r.lowest) + " to " + bound(r.highest) + " " + unit;
}

std::vector<std::string> anode_choices() {
  std::vector<std::string> names;
  for (const char* a : korva::anode_names()) names.push_back(a);
  return names;
}

// A column: a number from 1, or a header name of at most 64 characters.
const CLI::Validator kColumn(
    [](std::string& value) -> std::string {
      int n = 0;
      if (whole_text(value, n)) return n >= 1 ? "" : "below 1";
      // A text of digits and signs alone that did not fit an int, such as 99999999999, is an error
      // and not a header name. A name like "Int2" has letters and passes.
      const bool digits = !value.empty() && value.find_first_not_of("+-0123456789") == std::string::npos;
      return !digits && !value.empty() && value.size() <= 64 ? "" : "not a column";
    },
    "");

// The separator's name as the option takes it; '\0' for none.
char separator_of(const std::string& v) {
  return v == "blank" || v == "blanks" || v == " " ? ' '
         : v == "tab" || v == "tabs" || v == "\t"  ? '\t'
         : v == "comma" || v == ","                 ? ','
         : v == "semicolon" || v == ";"             ? ';'
                                                    : '\0';
}

// '\0' also stands for "no separator given" in the list options, so an unknown name has to be
// refused here or it would pass for a missing option.
const CLI::Validator kSeparatorName(
    [](std::string& value) -> std::string { return separator_of(value) != '\0' ? "" : "unknown"; },
    "");

// A 2-theta range MIN:MAX, either end left out, 0 to 180, MIN below MAX.
bool range_text(const std::string& v, std::optional<double>& lo, std::optional<double>& hi) {
  // "20:80" sets both ends, ":80" leaves `lo` unset, and ":" is refused because it limits nothing.
  // Equal ends are refused, and so is a second colon, since "20:30" is not a number. The lower end
  // must stay below 180, while the upper may be 180. On false, `lo` or `hi` may already be set, so
  // they count only after true.
  const std::size_t colon = v.find(':');
  if (colon == std::string::npos || v == ":") return false;
  float a = 0.0f, b = 0.0f;
  if (colon > 0) {
    if (!parse_real(v.substr(0, colon), a) || a < 0.0f || a >= 180.0f) return false;
    lo = static_cast<double>(a);
  }
  if (colon + 1 < v.size()) {
    if (!parse_real(v.substr(colon + 1), b) || b < 0.0f || b > 180.0f) return false;
    hi = static_cast<double>(b);
  }
  return !(lo && hi) || *lo < *hi;
}

const CLI::Validator kRange(
    [](std::string& value) -> std::string {
      // The values parsed here are dropped; parse_index_options calls range_text again to keep
      // them.
      std::optional<double> lo, hi;
      return range_text(value, lo, hi) ? "" : "not a range";
    },
    "");

const CLI::Validator kUnitName(
    [](std::string& value) -> std::string {
      return peak_unit_from_name(value) ? "" : "unknown unit";
    },
    "");

// The options of the command, their help and their checks, in one place:
// the parser and the help text are both made from it.
void define_options(CLI::App& app, Given& g) {
  app.description(
      "Indexes a peak list: the longest run of lines with the same columns of numbers (blanks,\n"
      "tabs, commas or semicolons between them); lines before it are metadata, a line of words\n"
      "just before it a header that names the columns; lines starting with #, ! or ; are comments.\n"
      "A measured profile (a diffractometer file, or a text of many evenly spaced points) is\n"
      "searched for its peaks first, and those are indexed.\n"
      "The listings go to STEM.lis and STEM.short beside PEAKS (STEM = PEAKS without its\n"
      "extension).");
  app.formatter(std::make_shared<HelpFormat>());
  // No file at all is accepted here, so that parse_index_options can refuse it with a message that
  // shows the usage.
  app.add_option("PEAKS", g.peaks)->expected(0, -1);

  // The limits come from the keyword checks, so the option and its error message follow a change
  // there. The help text of --jobs spells out "0 to 64" and has to be changed by hand.
  const IntegerRange jobs = jobs_range();
  // Ties an option's name, help, check and message together, and through value_check refuses a
  // second use. --card is added without it because it may be repeated. The returned option lets
  // the caller set a group or an exclusion.
  const auto value = [&](const char* name, std::string& target, const char* type,
                         const char* help, const CLI::Validator& library, const std::string& expected) {
    return app.add_option(name, target, help)->type_name(type)->check(
        value_check(name, library, expected));
  };
  value("--column", g.column, "N|NAME",
        "column holding the line positions, by number or header name\n"
        "(default: the first the header names as a position, else 1)",
        kColumn, "expected a column number from 1 or a header name");
  value("--unit", g.unit, "U",
        "what the column holds: 2theta, theta, d, q or sin2 (default: what\n"
        "the header or the line tag says, else 2theta)",
        kUnitName, "unknown unit (use 2theta, theta, d, q or sin2)");
  value("--intensity", g.intensity, "N",
        "column of intensities for the plot (0: none; default: a column\n"
        "the header calls I, Int, Intensity, Counts, Height ..., or column\n"
        "2 of a two-column list)",
        CLI::Range(0, std::numeric_limits<int>::max()) & kWhole, "expected a column number (0: none)");
  value("--separator", g.separator, "S",
        "what separates the columns: blank, tab, comma or semicolon\n"
        "(default: decided from the file)",
        kSeparatorName, "expected blank, tab, comma or semicolon");
  // disable_flag_override makes the library refuse forms such as --decimal-comma=false.
  // library_refusal also relies on it to tell flags from options that take a value, so a new flag
  // needs it too.
  app.add_flag("--decimal-comma", g.decimal_comma, "the numbers are written with decimal commas")
      ->disable_flag_override();
  CLI::Option* wave =
      value("--wave", g.wave, "W",
            "wavelength in A (default: what the file states, else 1.5405981,\n"
            "Cu K-alpha-1)",
            real_in(KW_WAVE), "expected a wavelength " + between(KW_WAVE, "A"));
  CLI::Option* anode =
      value("--anode", g.anode, "X", "K-alpha-1 wavelength of Cu, Co, Fe, Cr, Mo or Ag",
            CLI::IsMember(anode_choices()), "unknown anode (use Cu, Co, Fe, Cr, Mo or Ag)");
  anode->description(
      "K-alpha-1 wavelength of Cu, Co, Fe, Cr, Mo or Ag (and, for a\n"
      "profile, its K-alpha-2)");
  // The two would set the same wavelength. library_refusal gives this clash its own message.
  wave->excludes(anode);
  app.add_option("--card", g.cards,
                 "any keywords of the classic keyword card (e.g. \"NIX=2, D1=0.0003\")")
      ->type_name("\"K=V, ...\"")
      ->check(kAnything);
  value("--vol", g.vol, "V", "largest cell volume, A^3 (VOL)", real_in(KW_VOL),
        "expected a volume " + between(KW_VOL, "A^3") +
            " (use --thorough for the two-volume mode)");
  value("--cem", g.cem, "C", "largest cell edge, A (CEM)", real_in(KW_CEM),
        "expected a cell edge " + between(KW_CEM, "A"));
  value("--merit", g.merit, "M", "M(20) required to accept a cell (MERIT)",
        CLI::Range(0, std::numeric_limits<int>::max()) & kWhole, "expected a whole number from 0");
  app.add_flag("--no-recheck", g.no_recheck,
               "no recheck of a doubtful result (on by default: RECHECK=1)")
      ->disable_flag_override();
  value("--jobs", g.jobs, "N",
        "threads for the recheck, 0 to 64 (JOBS; 0: the machine's, at most 8);\n"
        "with a series: files indexed at once (default: the machine's)",
        CLI::Range(jobs.lowest, jobs.highest) & kWhole,
        "expected a number of threads from " + std::to_string(jobs.lowest) + " to " +
            std::to_string(jobs.highest) + " (0: the machine's)");

  value("--zero", g.zero, "Z",
        "a known zero of the 2theta scale in degrees, -1 to 1: every run\n"
        "uses 2theta - Z (ZERO); no zero is estimated",
        CLI::Range(-1.0f, 1.0f) & kFixed, "expected a zero in degrees 2theta from -1 to 1");
  app.add_flag("--no-zero", g.no_zero, "no zero treatment in the recheck (ZEROFIT=0)")
      ->disable_flag_override();

  // The search depth: at most one of the three.
  const char* depth = "Search depth (one of; default: cubic down to monoclinic, MONO=130)";
  CLI::Option* depths[] = {
      app.add_flag("--no-mono", g.no_mono, "cubic down to orthorhombic, no monoclinic trials (MONO=0)"),
      app.add_flag("--thorough", g.thorough,
                   "every system at half, then full VOL; triclinic if none accepted (VOL<0)"),
      app.add_flag("--tric", g.tric, "straight to the triclinic trials (TRIC=1)")};
  // Each flag excludes the other two, so when parse_index_options picks the depth at most one of
  // them is set and the order of its tests does not matter.
  for (CLI::Option* d : depths) {
    d->group(depth)->disable_flag_override();
    for (CLI::Option* other : depths) {
      if (other != d) d->excludes(other);
    }
  }

  const auto file = [&](const char* name, std::string& target, const char* type, const char* help) {
    value(name, target, type, help, kNamed, "needs a file name")->group("Output");
  };
  file("-o", g.stem, "STEM", "write the listings to STEM.lis and STEM.short");
  file("--write-input", g.write_input, "FILE", "also write the classic input file of this run");
  file("--json", g.json, "FILE", "write the results as JSON");
  file("--plot", g.plot, "FILE.svg", "draw the fit (observed and calculated lines, differences)");
  file("--html", g.page, "FILE.html",
       "write one page with the answer, the pattern to zoom, the cells and\n"
       "the lines (a series: DIR/ with a page a file and DIR/index.html)");
  file("--cif", g.cif, "FILE.cif", "write the answer as a CIF block (cell with e.s.d.s, lattice, lines)");
  app.set_help_flag("-h,--help", "show this text")->group("Output");
  app.set_version_flag("--version", program_version(), "show the program's version")->group("Output");

  const char* profiles =
      "Measured profiles (a diffractometer file, or a text of many evenly spaced points)";
  value("--range", g.range, "MIN:MAX",
        "search only this 2-theta range, degrees (either end may be left out)", kRange,
        "expected MIN:MAX in degrees 2-theta, 0 to 180, MIN below MAX (either may be left out)")
      ->group(profiles);
  value("--min-significance", g.min_significance, "S",
        "smallest significance of a peak, 1 to 1000 (default 5): its\n"
        "curvature over the curvature's standard deviation from counting",
        CLI::Range(1.0f, 1000.0f) & kFixed, "expected a number from 1 to 1000")
      ->group(profiles);
  // The limit and the error message follow kMaxPeaks, but the 99 in the help text is written out
  // and must be kept in step with it.
  value("--max-peaks", g.max_peaks, "N",
        "at most N peaks, the lowest in angle, go to the indexing (1 to 99;\n"
        "default 99)",
        CLI::Range(1, kMaxPeaks) & kWhole,
        "expected a number of peaks from 1 to " + std::to_string(kMaxPeaks))
      ->group(profiles);
  value("--peaks", g.peaks_csv, "FILE.csv",
        "write the peaks found as a peak list that index reads back\n"
        "(DIR/: one table a file, named from the file)",
        kNamed, "needs a file name")
      ->group(profiles);
  app.add_flag("--peaks-only", g.peaks_only,
               "search the peaks, show them (and write --peaks), do not index")
      ->disable_flag_override()
      ->group(profiles);
  // "strip" passes this check although the message does not offer it: parse_index_options has to
  // see the word to refuse it with the reason.
  value("--kalpha2", g.kalpha2, "M",
        "fit (each peak a K-alpha-1/K-alpha-2 doublet) or none; default:\n"
        "fit with --anode, with the file's K-alpha-2, with a --wave at a\n"
        "tube's K-alpha-1, and with no wavelength given when the peaks\n"
        "show Cu doublets; else none",
        CLI::IsMember({"fit", "strip", "none"}), "use fit or none")
      ->group(profiles);

  const char* series = "Series (several PEAKS, a folder, or @LIST with one file name a line)";
  value("--summary", g.summary, "FILE",
        "one row per file and problem, CSV (or JSON lines for .jsonl);\n"
        "-o DIR, --json DIR/, --plot DIR/, --html DIR/ and --cif DIR/ name folders\n"
        "for the listings and result files (names from the input file names, made\n"
        "unique)",
        kNamed, "needs a file name")
      ->group(series);
}

// The message of a refusal the library itself made (the checks above throw
// UsageError with their own).
std::string library_refusal(const CLI::ParseError& e, const CLI::App& app, const Given& g,
                            const std::vector<std::string>& args) {
  if (dynamic_cast<const CLI::ExcludesError*>(&e) != nullptr) {
    // Two options pairs are declared exclusive, the wavelengths and the search depths. The texts
    // in `g` show whether both wavelengths were given; if not, the clash must be among the depth
    // flags.
    if (!g.wave.empty() && !g.anode.empty()) return "--wave and --anode both give the wavelength: give one";
    return "only one search depth can be given: --no-mono, --thorough or --tric";
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
    for (const std::string& extra : app.remaining()) {
      // Names the first leftover that looks like an option. A lone "-" does not count as one.
      if (extra.size() > 1 && extra[0] == '-')
        return "unknown option \"" + extra + "\" (see korva90 index --help)";
    }
    return "unexpected argument (see korva90 index --help)";
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
    // Finds the argument to blame by going through them as typed. "--tric=1" has text after a
    // flag's name, so the flag "takes no value"; a closing "--wave" has nothing after it and
    // "needs a value". The last argument is recognised by its address, so an equal text earlier in
    // the list does not match. Arguments that name no option, such as files, are passed over.
    for (const std::string& a : args) {
      const std::string name = a.substr(0, a.find('='));
      const CLI::Option* opt = app.get_option_no_throw(name);
      if (opt == nullptr) continue;
      const bool flag = opt->get_disable_flag_override();
      if (flag && name.size() < a.size()) return name + " takes no value";
      if (!flag && name.size() == a.size() && &a == &args.back())
        return name + " needs a value";
    }
  }
  return std::string(e.what()) + " (see korva90 index --help)";
}

// The value text of a checked whole-number option.
int whole(const std::string& text) {
  // The result of whole_text is not looked at because the option's validator has already accepted
  // the text. An empty text would come back as 0, so callers test for that first.
  int n = 0;
  whole_text(text, n);
  return n;
}

}  // namespace

std::string index_help() {
  CLI::App app;
  // The options hold references into `g`, so it has to live as long as the app is used.
  Given g;
  define_options(app, g);
  return app.help();
}

IndexOptions parse_index_options(int argc, const char* const* argv) {
  CLI::App app;
  Given g;
  define_options(app, g);
  IndexOptions o;
  std::vector<std::string> args(argv, argv + argc);
  std::reverse(args.begin(), args.end());  // the library takes them last first
  try {
    // Requests for help or the version arrive as exceptions derived from ParseError, so their
    // handlers must stand before the general one. Both return at once, with the other options left
    // unconverted.
    app.parse(args);
  } catch (const CLI::CallForHelp&) {
    o.help = true;
    return o;
  } catch (const CLI::CallForVersion&) {
    o.version = true;
    return o;
  } catch (const CLI::ParseError& e) {
    throw UsageError(library_refusal(e, app, g, std::vector<std::string>(argv, argv + argc)));
  }
  for (const std::string& p : g.peaks) {
    if (p.empty()) throw UsageError("an empty file name");
  }
  if (g.peaks.empty())
    throw UsageError("no peak list given (usage: korva90 index PEAKS [options])");
  // With several inputs this is just the first one; `inputs` holds the whole list in the order
  // given.
  o.peaks = g.peaks[0];
  o.inputs = g.peaks;
  o.summary = g.summary;

  if (!g.column.empty()) {
    // kColumn has accepted the text, so one that is not a whole number is a header name. Only one
    // of the two fields is set.
    int n = 0;
    if (whole_text(g.column, n)) {
      o.list.column = n;
    } else {
      o.list.column_name = g.column;
    }
  }
  if (!g.separator.empty()) o.list.separator = separator_of(g.separator);
  o.list.decimal_comma = g.decimal_comma;
  // With a decimal comma, "1,5 2,5" is two numbers; if commas separated the columns too, such a
  // line could not be split in one way only.
  if (o.list.decimal_comma && o.list.separator == ',')
    throw UsageError("--decimal-comma: the commas cannot also separate the columns (--separator comma)");
  if (!g.intensity.empty()) o.list.intensity_column = whole(g.intensity);
  // kUnitName has refused unknown names, so the optional holds a value here.
  if (!g.unit.empty()) o.list.unit = *peak_unit_from_name(g.unit);
  if (!g.wave.empty()) {
    float w = 0.0f;
    if (!parse_real(g.wave, w)) {
      throw UsageError("--wave \"" + g.wave + "\": expected a wavelength " + between(KW_WAVE, "A"));
    }
    // `wave` records that a wavelength was given and `wave_text` is what index_card_items writes
    // on the card, so they have to be set together.
    o.wave = w;
    o.wave_text = card_number(w);
  }
  // The card gets the table's own text, and the number is read from that same text, so both carry
  // the same digits. A --wave is not overwritten, since the two options exclude each other.
  if (const Anode* an = find_anode(g.anode)) {
    o.wave_text = an->alpha1_text;
    o.wave = float_in(an->alpha1_text);
  }
  o.cards = g.cards;
  o.pattern.anode = g.anode;
  // kRange has already accepted the text. An end left out stays unset in the pattern options.
  if (!g.range.empty()) range_text(g.range, o.pattern.range_min, o.pattern.range_max);
  if (!g.min_significance.empty()) {
    float v = 0.0f;
    parse_real(g.min_significance, v);
    o.pattern.min_significance = static_cast<double>(v);
  }
  if (!g.max_peaks.empty()) o.pattern.max_peaks = whole(g.max_peaks);
  o.pattern.peaks_csv = g.peaks_csv;
  o.pattern.peaks_only = g.peaks_only;
  if (g.kalpha2 == "fit") o.pattern.alpha2 = Alpha2Mode::Fit;
  // Guard: stripping K-alpha-2 off the counts leaves ghost peaks where the
  // measured doublet differs from the model by a little (a line shape, a
  // wavelength rounded in the file), and a ghost among the first lines
  // costs the cell; a stored command gets this message, not a wrong cell.
  if (g.kalpha2 == "strip") {
    throw UsageError("--kalpha2 strip leaves ghost peaks of K-alpha-2 on measured patterns: "
                     "use --kalpha2 fit");
  }
  // Without --kalpha2 neither mode is assigned, and alpha2 keeps the value that IndexOptions
  // starts with.
  if (g.kalpha2 == "none") o.pattern.alpha2 = Alpha2Mode::None;
  // `given` and `target` are references into `g` and `o`, so the loop writes straight into the
  // options. A further real-valued option needs a row here and its own definition in
  // define_options.
  const struct {
    const char* option;
    const std::string& given;
    std::string& target;
    int keyword;
    const char* unit;
    const char* what;
  } reals[] = {{"--vol", g.vol, o.vol, KW_VOL, "A^3", "a volume"},
               {"--cem", g.cem, o.cem, KW_CEM, "A", "a cell edge"}};
  for (const auto& r : reals) {
    if (r.given.empty()) continue;
    float v = 0.0f;
    if (!parse_real(r.given, v)) {
      throw UsageError(std::string(r.option) + " \"" + r.given + "\": expected " + r.what + " " +
                       between(r.keyword, r.unit));
    }
    r.target = card_number(v);
  }
  // Going through an int gives the number its plain form: "+020" becomes "20".
  if (!g.merit.empty()) o.merit = std::to_string(whole(g.merit));
  if (!g.jobs.empty()) o.jobs = std::to_string(whole(g.jobs));
  if (!g.zero.empty()) {
    float z = 0.0f;
    parse_real(g.zero, z);  // checked by the option's validator
    o.zero = card_number(z);
  }
  o.zero_fit = !g.no_zero;
  o.depth = g.no_mono    ? SearchDepth::NoMono
            : g.thorough ? SearchDepth::Thorough
            : g.tric     ? SearchDepth::Tric
                         : SearchDepth::Default;
  o.recheck = !g.no_recheck;
  o.stem = g.stem;
  o.write_input = g.write_input;
  o.results.json = g.json;
  o.results.plot = g.plot;
  o.results.page = g.page;
  o.results.cif = g.cif;
  // These outputs show the result of the indexing, which --peaks-only leaves out. The peak table
  // is not among them and stays allowed.
  if (o.pattern.peaks_only && o.results.wanted())
    throw UsageError("--peaks-only writes no JSON file, plot or page (use --peaks FILE.csv)");
  return o;
}

namespace {

// The items of a --card text, blanks left out ("END*" and empty ones too).
std::vector<std::string> card_text_items(const std::string& text) {
  // Blanks go before the split, so they vanish inside an item too: "NIX = 2, , END*" gives the
  // single item "NIX=2".
  std::string compact;
  for (char c : text) {
    if (c != ' ' && c != '\t') compact += c;
  }
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= compact.size()) {
    // After the last comma `find` gives npos, which min turns into the text's size; `start` then
    // becomes size + 1 and the loop ends. Without min, `end + 1` would wrap to 0 and the loop
    // would start over.
    const std::size_t end = std::min(compact.find(',', start), compact.size());
    std::string item = compact.substr(start, end - start);
    start = end + 1;
    if (!item.empty() && item != "END*") out.push_back(std::move(item));
  }
  return out;
}

// An item without "=" is its own key, because substr with npos takes the whole text.
std::string item_key(const std::string& item) { return item.substr(0, item.find('=')); }

}  // namespace

// Compares whole keys, capitals included, so a search for "ZERO" does not find "ZEROFIT=0". The
// cards need not have been checked: a bare "ZERO" counts as set.
bool card_sets(const std::vector<std::string>& cards, const std::string& key) {
  for (const std::string& text : cards) {
    for (const std::string& item : card_text_items(text)) {
      if (item_key(item) == key) return true;
    }
  }
  return false;
}

// If the key stands more than once, the last item with an "=" wins. An empty result means either
// that the key is absent or that nothing follows its "="; card_sets tells the two apart.
std::string card_value_of(const std::vector<std::string>& cards, const std::string& key) {
  std::string value;
  for (const std::string& text : cards) {
    for (const std::string& item : card_text_items(text)) {
      // The size test passes over a bare key, for which substr would start beyond the end and
      // throw.
      if (item_key(item) == key && item.size() > key.size()) value = item.substr(key.size() + 1);
    }
  }
  return value;
}

// Builds the texts anew from their items: "NIX=2, VOL=900" without VOL becomes "NIX=2". Blanks,
// empty items and "END*" are lost on the way, and a card with nothing left is dropped, so the
// result may have fewer entries than `cards`.
std::vector<std::string> cards_without(const std::vector<std::string>& cards,
                                       const std::vector<std::string>& keys) {
  std::vector<std::string> out;
  for (const std::string& text : cards) {
    std::string kept;
    for (const std::string& item : card_text_items(text)) {
      if (std::find(keys.begin(), keys.end(), item_key(item)) != keys.end()) continue;
      kept += (kept.empty() ? "" : ",") + item;
    }
    if (!kept.empty()) out.push_back(kept);
  }
  return out;
}

// Works in two lists: `user` takes the checked items of the --card texts, `items` those that
// follow from the options. A keyword found in both is refused, except where the card's value is
// meant to stand. `card_wave` may be null and is written only when the wavelength comes from a
// card, so the caller must set it beforehand.
std::vector<std::string> index_card_items(const IndexOptions& o, std::optional<float>* card_wave,
                                          int lines) {
  const std::vector<std::string> names = keyword_names();
  std::vector<Item> user;
  for (const std::string& text : o.cards) {
    // Split in the same way as in card_text_items, but here an item without "=" is an error and
    // the original text is kept for the messages.
    std::string compact;
    for (char c : text) {
      if (c != ' ' && c != '\t') compact += c;
    }
    std::size_t start = 0;
    while (start <= compact.size()) {
      const std::size_t end = std::min(compact.find(',', start), compact.size());
      const std::string item = compact.substr(start, end - start);
      start = end + 1;
      if (item.empty() || item == "END*") continue;
      const std::size_t eq = item.find('=');
      if (eq == std::string::npos)
        throw UsageError("--card \"" + text + "\": \"" + item + "\" is not KEYWORD=value");
      const std::string key = item.substr(0, eq);
      const std::string val = item.substr(eq + 1);
      bool known = false;
      for (const std::string& n : names) known = known || n == key;
      if (!known) {
        throw UsageError("--card \"" + text + "\": unknown keyword \"" + key +
                         "\" (keywords are in capitals)");
      }
      if (!card_value(val)) {
        throw UsageError("--card \"" + text + "\": the value of " + key + " is not a number: \"" +
                         val + "\"");
      }
      if (key == "CHOICE") throw UsageError("--card: CHOICE is set by --unit");
      if (key == "CONTINUE")
        throw UsageError("--card: CONTINUE cannot be used, a peak list is one problem");
      // `user` gathers the items of all --card options, so a keyword repeated in a second --card
      // is caught as well.
      for (const Item& u : user) {
        if (u.key == key) throw UsageError("--card: " + key + " is given twice");
      }
      user.push_back({key, val, "--card \"" + text + "\""});
    }
  }
  // The card reader's own checks, before a --card value is used here.
  if (const std::string problem = card_item_problem(user); !problem.empty()) throw UsageError(problem);
  // The pointer leads into `user`, which must not grow from here on or the pointer would dangle.
  // It is not const because --thorough changes a card's VOL in place.
  const auto in_card = [&](const std::string& key) -> Item* {
    for (Item& u : user) {
      if (u.key == key) return &u;
    }
    return nullptr;
  };

  std::vector<Item> items;
  // A unit that is still unset counts as 2theta and gives CHOICE=3.
  items.push_back({"CHOICE", std::to_string(choice_of_unit(o.list.unit.value_or(PeakUnit::TwoTheta))), ""});
  if (const Item* w = in_card("WAVE")) {
    if (o.wave) throw UsageError("--card: WAVE is given twice (by --wave/--anode and --card)");
    float v = 0.0f;
    // card_value only looked at the form of the number, so "0" and "-1.5" get this far and are
    // refused here.
    if (!parse_real(w->value, v) || !(v > 0.0f))
      throw UsageError("--card: WAVE must be a positive wavelength");
    if (card_wave != nullptr) *card_wave = v;
  } else if (o.wave) {
    items.push_back({"WAVE", o.wave_text, "--wave"});
  }
  const struct {
    const char* key;
    const std::string& value;
    const char* option;
  } shortcuts[] = {{"VOL", o.vol, "--vol"}, {"CEM", o.cem, "--cem"}, {"MERIT", o.merit, "--merit"}};
  for (const auto& sc : shortcuts) {
    if (sc.value.empty()) continue;
    if (in_card(sc.key)) {
      throw UsageError(std::string(sc.key) + " is given twice (by " + sc.option + " and --card)");
    }
    items.push_back({sc.key, sc.value, std::string(sc.option) + " \"" + sc.value + "\""});
  }

  switch (o.depth) {
    case SearchDepth::Default:
      // A default gives way to the card's own MONO. The depths asked for by a flag refuse such a
      // clash instead, because the user then gave two answers.
      if (!in_card("MONO")) items.push_back({"MONO", "130", "index"});
      break;
    case SearchDepth::NoMono:
      if (in_card("MONO")) throw UsageError("--no-mono: MONO is also given by --card");
      items.push_back({"MONO", "0", "--no-mono"});
      break;
    case SearchDepth::Tric:
      if (in_card("TRIC")) throw UsageError("--tric: TRIC is also given by --card");
      items.push_back({"TRIC", "1", "--tric"});
      break;
    case SearchDepth::Thorough: {
      // The two-volume mode is a negative VOL; its magnitude stays the limit.
      Item* vol = in_card("VOL");
      // A --vol stands in `items` by now, and one given beside a card's VOL was refused above, so
      // there is at most one VOL to find. The pointer is used before anything more is added to
      // `items`, which could move its elements.
      for (Item& it : items) {
        if (it.key == "VOL") vol = &it;
      }
      if (vol == nullptr) {
        items.push_back({"VOL", "-2000.", "--thorough"});
      } else if (vol->value[0] != '-') {
        // "1500" and "+1500" both become "-1500"; a value that is negative already is left alone.
        // The first character can be read because neither source lets an empty value through.
        vol->value = "-" + (vol->value[0] == '+' ? vol->value.substr(1) : vol->value);
      }
      break;
    }
  }
  // The recheck is on unless switched off (RECHECK=0 is the card's default,
  // so --no-recheck writes nothing); a RECHECK on a --card stands.
  if (!o.recheck) {
    if (in_card("RECHECK")) throw UsageError("--no-recheck: RECHECK is also given by --card");
  } else if (!in_card("RECHECK")) {
    items.push_back({"RECHECK", "1", "index"});
  }
  if (!o.jobs.empty()) {
    if (in_card("JOBS")) throw UsageError("JOBS is given twice (by --jobs and --card)");
    items.push_back({"JOBS", o.jobs, "--jobs"});
  }
  // The first check saw only the card texts. This one sees them merged with the items from the
  // options, so a conflict between the two sources can show, and it is also given the number of
  // lines.
  std::vector<Item> all = items;
  all.insert(all.end(), user.begin(), user.end());
  if (const std::string problem = card_item_problem(all, lines); !problem.empty())
    throw UsageError(problem);
  if (!o.zero.empty()) {
    if (in_card("ZERO")) throw UsageError("ZERO is given twice (by --zero and --card)");
    items.push_back({"ZERO", o.zero, "--zero"});
  }
  if (!o.zero_fit) {
    if (in_card("ZEROFIT")) throw UsageError("--no-zero: ZEROFIT is also given by --card");
    items.push_back({"ZEROFIT", "0", "--no-zero"});
  }
  // Items from the options come first, then those of the cards in the order typed. No keyword is
  // in both lists, so the order does not decide which value counts.
  std::vector<std::string> out;
  for (const Item& it : items) out.push_back(it.key + "=" + it.value);
  for (const Item& it : user) out.push_back(it.key + "=" + it.value);
  return out;
}

}  // namespace korva
