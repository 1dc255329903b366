/*
 * Builds the text of an input file in memory, in the order the reader takes it: title, observed
 * lines, end marker, keyword cards.
 */
#include "input/input_file_writer.hpp"

#include <charconv>

namespace korva {

namespace {

constexpr std::size_t kValueWidth = 16;
constexpr std::size_t kCardLine = 72;

}  // namespace

std::string input_value_field(float value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  std::string text(buf, r.ptr);
  // The extra 1 keeps a column free for a point added below. 1e20 needs 21 digits in fixed form,
  // so it becomes "1e+20" and then "1.e+20".
  if (text.size() + 1 > kValueWidth) {
    r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    text.assign(buf, r.ptr);
  }
  // Guard: a number without a point is read with its last six digits as
  // decimals, so every value gets one.
  if (text.find('.') == std::string::npos) {
    const auto e = text.find('e');
    text.insert(e == std::string::npos ? text.size() : e, ".");
  }
  if (text.size() > kValueWidth) return {};
  return std::string(kValueWidth - text.size(), ' ') + text;
}

std::string input_file_text(const std::string& title, const std::vector<InputLine>& lines,
                            const std::vector<std::string>& card_items) {
  std::string out;
  // The title must stay on one line, or its rest would be read as an observed line.
  for (char c : title) out += (c == '\n' || c == '\r') ? ' ' : c;
  out += '\n';
  for (const InputLine& l : lines) {
    std::string tag = l.tag.substr(0, 4);
    out += input_value_field(l.value) + "   " + tag + '\n';
  }
  out += "        0.000000\n";
  std::string card;
  for (const std::string& item : card_items) {
    const std::string piece = item + ",";
    // The 1 counts the joining blank. An item too long for a card still goes out whole on its own
    // line.
    if (!card.empty() && card.size() + 1 + piece.size() > kCardLine) {
      out += card + '\n';
      card.clear();
    }
    if (!card.empty()) card += ' ';
    card += piece;
  }
  // The 5 stands for a blank and "END*": a card of 67 characters takes them, one of 68 is written
  // out first.
  if (!card.empty() && card.size() + 5 > kCardLine) {
    out += card + '\n';
    card.clear();
  }
  out += card + (card.empty() ? "" : " ") + "END*\n";
  return out;
}

}  // namespace korva
