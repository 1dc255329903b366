#pragma once
// Small text helpers every layer shares: ASCII case folding (the program
// never depends on the locale) and the UTF-8 byte-order mark some editors
// put at the start of a text file.

#include <string>
#include <string_view>

namespace korva {

// The text with A-Z made a-z; other bytes as they are.
std::string lower_case(std::string_view text);

// The text with a-z made A-Z; other bytes as they are.
std::string upper_case(std::string_view text);

// The text without its leading and trailing blanks (a line's tag).
std::string trim_blanks(std::string_view text);

// Drops a UTF-8 byte-order mark at the start of the text; true when there was one.
bool drop_byte_order_mark(std::string& text);

}  // namespace korva
