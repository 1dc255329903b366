/*
 * Checks keyword items one after another by giving each to the card reader, FFCCR, as a small card
 * of its own, with arrays that start from the defaults. Values already read stay in the arrays, so
 * the range checks and the closing checks on density and SELECT see the items together. The first
 * problem ends the check and is returned with the origin of the item it is blamed on.
 */
#include "cli/card_item_check.hpp"

#include <array>
#include <sstream>

#include "input/control_cards.hpp"
#include "input/keyword_ranges.hpp"
#include "input/keyword_table.hpp"
#include "state/channels.hpp"

namespace korva {

namespace {

// Reads one item with the card reader into the value arrays.
int read_item(const CardItem& item, std::array<int, INTEGER_KEYWORDS>& ints,
              std::array<float, REAL_KEYWORDS>& reals) {
  // With key NIX and value 2 the reader sees "NIX=2,END*"; the END* closes the card after this
  // single item.
  std::istringstream card(item.key + "=" + item.value + ",END*");
  Channels io;
  io.attach_input(UNIT_INPUT, &card, "");
  std::string table = keyword_table();
  int IER = CARD_OK;
  FFCCR(table, ints, reals, FIRST_REAL_KEYWORD, IER, UNIT_INPUT, io);
  return IER;
}

}  // namespace

std::string card_item_problem(const std::vector<CardItem>& items, int lines) {
  std::array<int, INTEGER_KEYWORDS> ints = integer_defaults();
  std::array<float, REAL_KEYWORDS> reals = real_defaults();
  const CardItem* dens = nullptr;
  const CardItem* select = nullptr;
  for (const CardItem& item : items) {
    const std::string written = item.key + "=" + item.value;
    switch (read_item(item, ints, reals)) {
      case CARD_TOO_LONG:
        return item.origin + ": " + written +
               " is too long for the keyword card (at most 26 characters, values at most 15)";
      case CARD_BAD_NUMBER:
        return item.origin + ": the value of " + item.key +
               " is beyond what the keyword card can hold (whole numbers up to 2147483647)";
      case CARD_UNKNOWN:
        return item.origin + ": unknown keyword \"" + item.key + "\"";
      default:
        break;
    }
    // Only this item's value changed, so a range error is its own.
    const std::string range = keyword_range_error(ints, reals);
    if (!range.empty()) return item.origin + ": " + range;
    if (item.key == "DENS") dens = &item;
    if (item.key == "SELECT") select = &item;
  }
  // Keyword numbers of reals begin at FIRST_REAL_KEYWORD, so that much is taken off to get the
  // index; integer keywords count from 1, hence the minus 1 for SELECT below.
  const auto R = [&](int n) { return reals[static_cast<std::size_t>(n - FIRST_REAL_KEYWORD)]; };
  const std::string density = density_keyword_error(R(KW_DENS), R(KW_EDENS), R(KW_MOLW));
  if (!density.empty()) return (dens != nullptr ? dens->origin : std::string("--card")) + ": " + density;
  if (lines >= 0 && select != nullptr) {
    const std::string problem = select_keyword_error(ints[KW_SELECT - 1], lines);
    if (!problem.empty()) return select->origin + ": " + problem;
  }
  return {};
}

}  // namespace korva
