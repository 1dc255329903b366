/*
 * Reads the arguments of the index command into IndexOptions and turns these into the
 * KEYWORD=value items of the classic card. parse_index_options checks the options and most
 * conflicts among them; index_card_items then takes the --card texts apart and settles what they
 * share with the options, so it needs the parsed result. Both report wrong use by throwing
 * UsageError. Options that end up on the card are kept as text in the card's own form, and an
 * empty text means that the option was not given.
 */
#include "driver/index_options.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "input/keyword_ranges.hpp"
#include "input/keyword_table.hpp"

namespace korva {

namespace {

// The wavelength is kept as text so that it reaches the card digit for digit; the number used for
// the peaks is converted from the same text.
struct Anode {
  const char* name;
  const char* wave;  // K-alpha-1 wavelength, A
};

// Guard: Cu is the program's default wavelength, so "--anode Cu" runs as a
// classic input without WAVE does.
constexpr Anode kAnodes[] = {{"Cu", "1.5405981"}, {"Co", "1.78897"}, {"Fe", "1.93604"},
                             {"Cr", "2.28970"},   {"Mo", "0.70930"}, {"Ag", "0.55941"}};

// The limits quoted in this text are plain words: a change of the JOBS range, of kMaxPeaks or of a
// default has to be made here as well.
const char* const kHelp =
    "usage: korva90 index PEAKS [options]\n"
    "Indexes a peak list, or the peaks found in a measured profile (see below).\n"
    "A peak list: columns separated by blanks, commas or semicolons; lines starting\n"
    "with #, ! or ; and blank lines are comments; a first line of words is a header.\n"
    "The listings go to STEM.lis and STEM.short beside PEAKS (STEM = PEAKS without its\n"
    "extension).\n"
    "\n"
    "  --column N          column holding the line positions (default 1)\n"
    "  --unit U            what the column holds: 2theta (default), theta, d, q or sin2\n"
    "  --intensity N       column of intensities for the plot (0: none; default: a column\n"
    "                      the header calls I, Int, Intensity, Counts, Height ..., or column\n"
    "                      2 of a two-column list)\n"
    "  --wave W            wavelength in A (default 1.5405981, Cu K-alpha-1)\n"
    "  --anode X           K-alpha-1 wavelength of Cu, Co, Fe, Cr, Mo or Ag (and, for a\n"
    "                      profile, its K-alpha-2)\n"
    "  --card \"K=V, ...\"   any keywords of the classic keyword card (e.g. \"NIX=2, D1=0.0003\")\n"
    "  --vol V             largest cell volume, A^3 (VOL)\n"
    "  --cem C             largest cell edge, A (CEM)\n"
    "  --merit M           M(20) required to accept a cell (MERIT)\n"
    "  --no-recheck        no recheck of a doubtful result (on by default: RECHECK=1)\n"
    "  --jobs N            threads for the recheck, 0 to 64 (JOBS; 0: the machine's, at most 8)\n"
    "Search depth (one of):\n"
    "  (default)           cubic down to monoclinic (MONO=130)\n"
    "  --no-mono           cubic down to orthorhombic, no monoclinic trials (MONO=0)\n"
    "  --thorough          every system at half, then full VOL; triclinic if none accepted "
    "(VOL<0)\n"
    "  --tric              straight to the triclinic trials (TRIC=1)\n"
    "Output:\n"
    "  -o STEM             write the listings to STEM.lis and STEM.short\n"
    "  --write-input FILE  also write the classic input file of this run\n"
    "  --json FILE         write the results as JSON\n"
    "  --plot FILE.svg     draw the fit (observed and calculated lines, differences)\n"
    "  --help              show this text\n"
    "Measured profiles (a diffractometer file, or a text of many evenly spaced points):\n"
    "  --range MIN:MAX     search only this 2-theta range, degrees (either end may be left out)\n"
    "  --min-significance S  smallest significance of a peak, 1 to 1000 (default 5): its\n"
    "                      curvature over the curvature's standard deviation from counting\n"
    "  --max-peaks N       at most N peaks, the lowest in angle, go to the indexing (1 to 99;\n"
    "                      default 99)\n"
    "  --peaks FILE.csv    write the peaks found as a peak list that index reads back\n"
    "  --peaks-only        search the peaks, show them (and write --peaks), do not index\n"
    "  --kalpha2 M         fit (each peak a K-alpha-1/K-alpha-2 doublet), strip (remove\n"
    "                      K-alpha-2 before the search) or none; default: fit when the file\n"
    "                      names two wavelengths or --anode is given, else none\n";

bool parse_int(const std::string& text, int& value) {
  // The whole text must be used up: "12x" stops early and fails, as do an empty text and a number
  // too large for int. from_chars takes a minus sign but no plus sign and no leading blanks.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool parse_real(const std::string& text, float& value) {
  const char* first = text.data();
  // from_chars does not accept a leading plus sign, so it is stepped over here.
  if (!text.empty() && *first == '+') ++first;
  const auto [end, ec] =
      std::from_chars(first, text.data() + text.size(), value, std::chars_format::fixed);
  // The fixed format leaves the exponent of "1e3" unread, so the end test refuses it. The finite
  // test is needed because from_chars reads "inf" and "nan" as numbers.
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() &&
         std::isfinite(value);
}

// A real as a card value: the shortest decimal form with a point.
std::string card_real(float v) {
  // The fixed form has no exponent, which card_value would refuse; the largest float takes 39
  // digits and fits the buffer. For example 1500 becomes "1500." and 0.25 stays "0.25".
  char buf[48];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string t(buf, r.ptr);
  if (t.find('.') == std::string::npos) t += ".";
  return t;
}

std::vector<std::string> keyword_names() {
  std::vector<std::string> names;
  const std::string table = keyword_table();
  std::size_t pos = 0;
  // The table is a run of names between stars, closed by a star and a point: "*VOL*CEM*." gives
  // VOL and CEM. The star that ends a name also starts the next, so pos moves to it and not past
  // it. A name without a closing star takes the rest of the table and ends the loop.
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
  // A leading plus sign passes as well. "-12." and ".5" are accepted; "1.2.3" and "1e5" are not.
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
  // At least one digit is required, so an empty text, a lone sign and a lone point are refused.
  return digit;
}

// The range of JOBS as the keyword checks have it.
IntegerRange jobs_range() {
  for (const IntegerRange& r : integer_ranges()) {
    if (r.keyword == KW_JOBS) return r;
  }
  // Reached only when the table has no entry for JOBS; --jobs then accepts nothing but 0.
  return {KW_JOBS, 0, 0};
}

// The options of the peak search of a measured profile; false for another
// option. `value` takes the option's argument.
template <class Value>
bool parse_pattern_option(const std::string& a, Value&& value, PatternOptions& p) {
  // value() is called only after a name has matched, so an option that is not known here uses up
  // no argument and the caller can go on testing it.
  if (a == "--range") {
    const std::string v = value();
    const std::size_t colon = v.find(':');
    float lo = 0.0f, hi = 0.0f;
    // An empty side counts as valid and leaves its number at 0: "10:60" sets both ends, "10:" only
    // the lower and ":60" only the upper. Without a colon both sides fail.
    const bool lo_ok = colon != std::string::npos && (colon == 0 || parse_real(v.substr(0, colon), lo));
    const bool hi_ok = colon != std::string::npos &&
                       (colon + 1 == v.size() || parse_real(v.substr(colon + 1), hi));
    // The order of the ends is tested only when both are given, since a missing one is still 0
    // here. MIN must lie below 180, while MAX may be 180 itself.
    if (!lo_ok || !hi_ok || v == ":" || (colon > 0 && colon + 1 < v.size() && !(lo < hi)) ||
        lo < 0.0f || hi < 0.0f || lo >= 180.0f || hi > 180.0f) {
      throw UsageError("--range \"" + v +
                       "\": expected MIN:MAX in degrees 2-theta, 0 to 180, MIN below MAX "
                       "(either may be left out)");
    }
    // Only an end that was given is stored, so the other keeps what PatternOptions starts with.
    if (colon > 0) p.range_min = static_cast<double>(lo);
    if (colon + 1 < v.size()) p.range_max = static_cast<double>(hi);
  } else if (a == "--min-significance") {
    const std::string v = value();
    float s = 0.0f;
    if (!parse_real(v, s) || !(s >= 1.0f && s <= 1000.0f))
      throw UsageError("--min-significance \"" + v + "\": expected a number from 1 to 1000");
    p.min_significance = static_cast<double>(s);
  } else if (a == "--max-peaks") {
    const std::string v = value();
    int n = 0;
    if (!parse_int(v, n) || n < 1 || n > kMaxPeaks)
      throw UsageError("--max-peaks \"" + v + "\": expected a number of peaks from 1 to " +
                       std::to_string(kMaxPeaks));
    p.max_peaks = n;
  } else if (a == "--peaks") {
    const std::string v = value();
    if (v.empty()) throw UsageError("--peaks needs a file name");
    if (!p.peaks_csv.empty()) throw UsageError("--peaks is given twice");
    p.peaks_csv = v;
  } else if (a == "--peaks-only") {
    p.peaks_only = true;
  } else if (a == "--kalpha2") {
    const std::string v = value();
    if (v == "fit") {
      p.alpha2 = Alpha2Mode::Fit;
    } else if (v == "strip") {
      p.alpha2 = Alpha2Mode::Strip;
    } else if (v == "none") {
      p.alpha2 = Alpha2Mode::None;
    } else {
      throw UsageError("--kalpha2 \"" + v + "\": use fit, strip or none");
    }
  } else {
    return false;
  }
  return true;
}

// One card item still split at its equals sign, so that index_card_items can look up a key or
// change a value before the parts are joined.
struct Item {
  std::string key;
  std::string value;
  std::string origin;
};

}  // namespace

const char* index_help() { return kHelp; }

// The CHOICE value that tells the program what the input lines hold. D and Q share one value
// because index_command converts Q to d before it writes the lines.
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
  // A value outside the enumeration is treated like 2theta.
  return 3;
}

IndexOptions parse_index_options(int argc, const char* const* argv) {
  IndexOptions o;
  bool depth_given = false;
  std::string depth_option;
  std::string wave_option;
  // Starts at 0, so argv must hold the arguments alone, without the program or command name.
  // --help does not end the loop: a wrong option after it is still reported.
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    // Advances the loop's own index, so a branch must call it once and keep the result. The next
    // argument is taken whatever it looks like, even if it starts with a dash.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError(a + " needs a value");
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--column" || a == "--intensity") {
      const std::string v = value();
      int n = 0;
      const bool ok = parse_int(v, n) && (a == "--column" ? n >= 1 : n >= 0);
      if (!ok) {
        throw UsageError(a + " \"" + v + "\": expected a column number" +
                         (a == "--column" ? " from 1" : " (0: none)"));
      }
      (a == "--column" ? o.list.column : o.list.intensity_column) = n;
    } else if (a == "--unit") {
      const std::string v = value();
      const auto u = peak_unit_from_name(v);
      if (!u)
        throw UsageError("--unit \"" + v + "\": unknown unit (use 2theta, theta, d, q or sin2)");
      o.list.unit = *u;
    } else if (a == "--wave" || a == "--anode") {
      // One variable serves both options, so --wave and --anode exclude each other and neither can
      // be repeated. It holds the option's name for the message.
      if (!wave_option.empty())
        throw UsageError(a + ": the wavelength is already given by " + wave_option);
      wave_option = a;
      const std::string v = value();
      if (a == "--wave") {
        float w = 0.0f;
        if (!parse_real(v, w) || !(w > 0.0f))
          throw UsageError("--wave \"" + v + "\": expected a positive wavelength in A");
        o.wave = w;
        // Written anew from the number, so that "+1.50" goes on the card as "1.5".
        o.wave_text = card_real(w);
      } else {
        const Anode* found = nullptr;
        for (const Anode& an : kAnodes) {
          // The match is exact, capitals included: "Cu" is found, "cu" is not.
          if (v == an.name) found = &an;
        }
        if (found == nullptr)
          throw UsageError("--anode \"" + v + "\": unknown anode (use Cu, Co, Fe, Cr, Mo or Ag)");
        o.wave_text = found->wave;
        o.wave = std::strtof(found->wave, nullptr);
        o.pattern.anode = found->name;
      }
    } else if (parse_pattern_option(a, value, o.pattern)) {
      // an option of the peak search of a measured profile
    } else if (a == "--card") {
      o.cards.push_back(value());
    } else if (a == "--vol" || a == "--cem" || a == "--merit") {
      const std::string v = value();
      // The text doubles as the mark that the option was given. This works because the stored
      // forms are never empty, not even for --merit 0, which gives "0".
      std::string& target = a == "--vol" ? o.vol : a == "--cem" ? o.cem : o.merit;
      if (!target.empty()) throw UsageError(a + " is given twice");
      if (a == "--merit") {
        int m = 0;
        if (!parse_int(v, m) || m < 0)
          throw UsageError("--merit \"" + v + "\": expected a whole number");
        target = std::to_string(m);
      } else {
        float r = 0.0f;
        if (!parse_real(v, r) || !(r > 0.0f)) {
          throw UsageError(a + " \"" + v + "\": expected a positive number" +
                           (a == "--vol" ? " (use --thorough for the two-volume mode)" : ""));
        }
        target = card_real(r);
      }
    } else if (a == "--no-mono" || a == "--thorough" || a == "--tric") {
      // One depth option per run, so even the same one given twice is refused.
      if (depth_given)
        throw UsageError(a + ": the search depth is already given by " + depth_option);
      depth_given = true;
      depth_option = a;
      o.depth = a == "--no-mono"    ? SearchDepth::NoMono
                : a == "--thorough" ? SearchDepth::Thorough
                                    : SearchDepth::Tric;
    } else if (a == "--no-recheck") {
      o.recheck = false;
    } else if (a == "--jobs") {
      const std::string v = value();
      if (!o.jobs.empty()) throw UsageError("--jobs is given twice");
      // The limits come from the table of the keyword checks, so the option and the keyword on the
      // card share one range.
      const IntegerRange range = jobs_range();
      int n = 0;
      if (!parse_int(v, n) || n < range.lowest || n > range.highest) {
        throw UsageError("--jobs \"" + v + "\": expected a number of threads from " +
                         std::to_string(range.lowest) + " to " + std::to_string(range.highest) +
                         " (0: the machine's)");
      }
      o.jobs = std::to_string(n);
    } else if (a == "-o" || a == "--write-input" || a == "--json" || a == "--plot") {
      const std::string v = value();
      if (v.empty()) throw UsageError(a + " needs a file name");
      std::string& target = a == "-o"              ? o.stem
                            : a == "--write-input" ? o.write_input
                            : a == "--json"        ? o.results.json
                                                   : o.results.plot;
      if (!target.empty()) throw UsageError(a + " is given twice");
      target = v;
    } else if (!a.empty() && a[0] == '-' && a.size() > 1) {
      // A lone dash does not come here: it is taken as the name of the peak list below.
      throw UsageError("unknown option \"" + a + "\" (see korva90 index --help)");
    } else {
      if (!o.peaks.empty())
        throw UsageError("one peak list only: \"" + o.peaks + "\" and \"" + a + "\"");
      o.peaks = a;
    }
  }
  // Tested after the loop, so that the order of the options does not matter.
  if (o.pattern.peaks_only && o.results.wanted())
    throw UsageError("--peaks-only writes no JSON file or plot (use --peaks FILE.csv)");
  // --help excuses only the missing peak list.
  if (!o.help && o.peaks.empty())
    throw UsageError("no peak list given (usage: korva90 index PEAKS [options])");
  return o;
}

// Returns the items in card order: those derived from options first, then those of the --card
// texts. card_wave may be null and is set only when a --card holds WAVE.
std::vector<std::string> index_card_items(const IndexOptions& o, std::optional<float>* card_wave) {
  const std::vector<std::string> names = keyword_names();
  std::vector<Item> user;
  for (const std::string& text : o.cards) {
    std::string compact;
    for (char c : text) {
      // Blanks are dropped everywhere, so "NIX = 2, D1 = 0.0003" is read as "NIX=2" and
      // "D1=0.0003".
      if (c != ' ' && c != '\t') compact += c;
    }
    std::size_t start = 0;
    while (start <= compact.size()) {
      const std::size_t end = std::min(compact.find(',', start), compact.size());
      const std::string item = compact.substr(start, end - start);
      // Moved on before the tests below, so that a skipped item cannot hold up the loop. After the
      // last item start is one past the length, which ends it; the empty piece after a trailing
      // comma is simply skipped.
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
      // The unit also decides which values index_command writes, so a CHOICE from the card could
      // contradict the lines.
      if (key == "CHOICE") throw UsageError("--card: CHOICE is set by --unit");
      if (key == "CONTINUE")
        throw UsageError("--card: CONTINUE cannot be used, a peak list is one problem");
      // user collects the items of all --card options, so a keyword repeated in a second --card is
      // found too.
      for (const Item& u : user) {
        if (u.key == key) throw UsageError("--card: " + key + " is given twice");
      }
      user.push_back({key, val, "--card"});
    }
  }
  // Returns a pointer into user, which stays valid because user is not extended from here on. The
  // Thorough case changes a value through it.
  const auto in_card = [&](const std::string& key) -> Item* {
    for (Item& u : user) {
      if (u.key == key) return &u;
    }
    return nullptr;
  };

  std::vector<Item> items;
  items.push_back({"CHOICE", std::to_string(choice_of_unit(o.list.unit)), ""});
  // A WAVE from the card is only checked and reported here; it joins the result with the other
  // user items at the end. With no wavelength given at all, no WAVE is written and the program's
  // default holds.
  if (const Item* w = in_card("WAVE")) {
    if (o.wave) throw UsageError("--card: WAVE is given twice (by --wave/--anode and --card)");
    float v = 0.0f;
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
    items.push_back({sc.key, sc.value, sc.option});
  }

  switch (o.depth) {
    case SearchDepth::Default:
      // The default depth yields to a MONO on the card, whereas --no-mono and --tric below refuse
      // a card that sets the same keyword.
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
      // VOL can be in one list only, as the shortcut loop has refused it in both. The sign is
      // therefore changed in place, wherever the value came from.
      for (Item& it : items) {
        if (it.key == "VOL") vol = &it;
      }
      // Without any VOL the limit is 2000. Otherwise "1500." becomes "-1500.", "+1500" becomes
      // "-1500", and a value that is already negative stays. value[0] exists because both sources
      // give at least one digit.
      if (vol == nullptr) {
        items.push_back({"VOL", "-2000.", "--thorough"});
      } else if (vol->value[0] != '-') {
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
  std::vector<std::string> out;
  // No keyword can appear twice in the output: the checks above either throw or leave out the
  // derived item when the card has the same key. A new derived item needs such a check as well.
  for (const Item& it : items) out.push_back(it.key + "=" + it.value);
  for (const Item& it : user) out.push_back(it.key + "=" + it.value);
  return out;
}

}  // namespace korva
