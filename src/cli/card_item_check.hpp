#pragma once
// The keyword items the index command writes on its card, checked before the
// run by the card reader's own rules (lengths, numbers it can hold, value
// ranges, the density keywords), so that a bad value is refused naming the
// option that gave it rather than a line of the generated input.

#include <string>
#include <vector>

namespace korva {

struct CardItem {
  std::string key;
  std::string value;
  std::string origin;  // the option as the user wrote it, e.g. --card "NIX=2"
};

// The first problem as "ORIGIN: problem", or "" when the card reader will
// take every item.
// With `lines` (the number of observed lines, when known), also the checks
// that depend on it.
std::string card_item_problem(const std::vector<CardItem>& items, int lines = -1);

}  // namespace korva
