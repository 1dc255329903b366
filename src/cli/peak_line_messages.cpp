/*
 * Replaces the place a reader message names, a line of the input made from the peak list, by one
 * the user can look up: a line of the peak file, an option, or the peak file as a whole. The line
 * number is tried first as an index into the list; the text of the problem decides only when no
 * peak stands at that line.
 */
#include "cli/peak_line_messages.hpp"

#include "cli/index_options.hpp"
#include "peaks/peak_list.hpp"

namespace korva {

namespace {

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

}  // namespace

std::string restated(const std::string& message, const std::string& input_name,
                     const std::string& peaks, const PeakList& list, const IndexOptions& o) {
  const std::string prefix = input_name + ":";
  if (message.rfind(prefix, 0) != 0) return message;
  std::size_t k = prefix.size();
  int line = 0;
  // The bound is tested before each digit, so line reaches at most 9999999 and cannot overflow. A
  // longer number leaves a digit where the colon is expected, and the message goes back unchanged.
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
  const std::size_t first = problem.find_first_not_of(' ');
  const std::string what = first == std::string::npos ? std::string() : problem.substr(first);
  std::size_t key = 0;
  while (key < what.size() && what[key] >= 'A' && what[key] <= 'Z') ++key;
  const bool keyword = (key > 0 && key < what.size() && what[key] == '=') ||
                       what.find("keyword card") != std::string::npos;
  if (keyword && key > 0 && what[key] == '=') {
    // For a problem " WAVE=x" key stops at 4, on the equals sign, and with no --card holding WAVE=
    // the result is "index: --wave: WAVE=x".
    return "index: " + option_of_keyword(o, what.substr(0, key)) + ":" + problem;
  }
  if (keyword) return "index: the keyword card made from the options:" + problem;
  return peaks + ":" + problem;
}

}  // namespace korva
