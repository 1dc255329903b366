#pragma once
// The options of `korva90 index PEAKS [options]` and the keyword card they
// make for the classic input reader.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/result_files.hpp"
#include "pattern/pattern_options.hpp"
#include "peaks/peak_list.hpp"

namespace korva {

// A bad option: the message says which and why.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

enum class SearchDepth { Default, NoMono, Thorough, Tric };

struct IndexOptions {
  bool help = false;
  bool version = false;             // --version
  std::string peaks;                // the first input
  std::vector<std::string> inputs;  // every input as given: files, folders, @lists
  std::string summary;              // --summary FILE.csv or FILE.jsonl (a series)
  PeakListOptions list;
  std::optional<float> wave;       // --wave or --anode
  std::string wave_text;           // as written to the card
  std::vector<std::string> cards;  // --card texts, in order
  std::string vol, cem, merit;     // shortcut values as written to the card
  SearchDepth depth = SearchDepth::Default;
  bool recheck = true;      // --no-recheck: false
  std::string jobs;         // --jobs value as written to the card
  std::string zero;         // --zero value as written to the card (ZERO)
  bool zero_fit = true;     // --no-zero: false (ZEROFIT=0)
  std::string stem;         // -o
  std::string write_input;  // --write-input
  ResultFiles results;
  PatternOptions pattern;  // the peak search of a measured profile
};

// Reads the arguments after "index". Throws UsageError.
IndexOptions parse_index_options(int argc, const char* const* argv);

// The card items of the run, in the order written: CHOICE for the unit,
// WAVE, the shortcuts, the search depth, RECHECK and JOBS, ZERO and ZEROFIT,
// then the --card items. Throws UsageError for a malformed or clashing item,
// or one the card reader would refuse (with `lines`, the number of observed
// lines once known, also for one that names no line). Sets *card_wave to a
// WAVE given on a --card.
std::vector<std::string> index_card_items(const IndexOptions& options,
                                          std::optional<float>* card_wave, int lines = -1);

// True when a --card text sets the keyword.
bool card_sets(const std::vector<std::string>& cards, const std::string& key);

// The value a --card text gives the keyword (the last one), empty if none.
std::string card_value_of(const std::vector<std::string>& cards, const std::string& key);

// The --card texts without the items of the keywords; a text left with no
// item is dropped.
std::vector<std::string> cards_without(const std::vector<std::string>& cards,
                                       const std::vector<std::string>& keys);

// The CHOICE value of a unit (q is written as d).
int choice_of_unit(PeakUnit unit);

// The help text of the index command, made from the option definitions.
std::string index_help();

}  // namespace korva
