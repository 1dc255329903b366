#include "input/control_cards.hpp"

#include <cstdint>

#include "input/input_error.hpp"
#include "report/line.hpp"

namespace korva {

namespace {

constexpr int kCardWidth = 80;
constexpr int kMaxItem = 26;
constexpr int kMaxKeyword = 10;
constexpr int kMaxValue = 15;

// Guard: a card is 80 columns and whatever stands after column 80 is not
// read. Text there (often an item pushed over the edge) is not dropped
// silently: the error stream gets a warning naming the line and column.
void warn_beyond_card(Channels& io, int unit, const std::string& card) {
  const std::size_t first = card.find_first_not_of(" \t", kCardWidth);
  if (first == std::string::npos) return;
  std::string text = card.substr(first);
  if (text.size() > 20) text = text.substr(0, 20) + "...";
  io.put(UNIT_ERRORS, Line() << "korva90: " << io.input_name(unit) << ":"
                             << std::to_string(io.line_number(unit)) << ": warning: text from column "
                             << std::to_string(first + 1) << " on is ignored (keyword cards are "
                             << std::to_string(kCardWidth) << " columns): \"" << text << "\"");
}

std::string next_card(Channels& io, int unit, const char* what) {
  std::string card;
  if (!io.read_line(unit, card)) {
    throw FatalStop(io.input_name(unit) + ":" + std::to_string(io.line_number(unit) + 1) +
                    ": end of file " + what + " (the keyword cards must end with END*)");
  }
  warn_beyond_card(io, unit, card);
  card.resize(kCardWidth, ' ');
  return card;
}

// Keyword number of KEY in the table, counting used entries ("/") but never
// matching them; marks the found entry used. 0 when not found.
int look_up(std::string& table, const std::string& key) {
  int number = 0;
  std::size_t pos = 0;
  while (pos + 1 < table.size() && (table[pos] == '*' || table[pos] == '/') && table[pos + 1] != '.') {
    const std::size_t start = pos + 1;
    const std::size_t end = table.find_first_of("*/", start);
    if (end == std::string::npos) break;
    ++number;
    if (table[pos] == '*' && end - start == key.size() && table.compare(start, key.size(), key) == 0) {
      table[pos] = '/';
      return number;
    }
    pos = end;
  }
  return 0;
}

void restore_table(std::string& table) {
  for (char& c : table) {
    if (c == '/') c = '*';
  }
}

}  // namespace

void ATNCS(char J, int& K, int& L) {
  if (J >= '0' && J <= '9') {
    K = J - '0';
    L = 0;
  } else {
    L = 1;
  }
}

void ATNC(int& IT, float& RT, int LT, int& IQ, std::string& IVAL) {
  if (static_cast<int>(IVAL.size()) < LT) IVAL.resize(static_cast<std::size_t>(LT), ' ');
  const std::string_view field(IVAL.data(), static_cast<std::size_t>(LT));
  bool negative = false;
  const std::size_t minus = field.find('-');
  if (minus != std::string_view::npos) {
    negative = true;
    IVAL[minus] = ' ';
  }
  const std::size_t point = field.find('.');
  if (point == std::string_view::npos) {
    // Integer: digits from the right, each times its power of ten. Values
    // beyond 32 bits are refused as invalid rather than wrapped.
    std::int64_t value = 0;
    std::int64_t power = 1;
    for (int i = LT - 1; i >= 0; --i) {
      const char c = field[static_cast<std::size_t>(i)];
      if (c == ' ') continue;
      int digit = 0, bad = 0;
      ATNCS(c, digit, bad);
      if (bad != 0 || power > 1000000000LL) {
        IQ = 3;
        return;
      }
      value += digit * power;
      power *= 10;
      if (value > 2147483647LL) {
        IQ = 3;
        return;
      }
    }
    IT = static_cast<int>(negative ? -value : value);
    IQ = 1;
    return;
  }
  // Real: integer part from the right, then the fraction digit by digit.
  float value = 0.0f;
  float power = 1.0f;
  for (int i = static_cast<int>(point) - 1; i >= 0; --i) {
    const char c = field[static_cast<std::size_t>(i)];
    if (c == ' ') continue;
    int digit = 0, bad = 0;
    ATNCS(c, digit, bad);
    if (bad != 0) {
      IQ = 3;
      return;
    }
    value = value + static_cast<float>(digit) * power;
    power = power * 10.0f;
  }
  float divisor = 1.0f;
  for (int i = static_cast<int>(point) + 1; i < LT; ++i) {
    const char c = field[static_cast<std::size_t>(i)];
    if (c == ' ') continue;
    int digit = 0, bad = 0;
    ATNCS(c, digit, bad);
    if (bad != 0) {
      IQ = 3;
      return;
    }
    divisor = divisor * 10.0f;
    value = value + static_cast<float>(digit) / divisor;
  }
  RT = negative ? -value : value;
  IQ = 2;
}

void FFCCR(std::string& IFILD, std::span<int> NFILD, std::span<float> RFILD, int IR, int& IER,
           int IIN, Channels& io) {
  IER = CARD_OK;
  std::string card = next_card(io, IIN, "before the keyword cards");
  int col = 0;
  for (;;) {
    // Collect one item, blanks removed; it may run over several cards.
    std::string item;
    char delimiter = 0;
    while (delimiter == 0) {
      if (col >= kCardWidth) {
        card = next_card(io, IIN, "inside the keyword cards");
        col = 0;
      }
      const char c = card[static_cast<std::size_t>(col++)];
      if (c == ' ') continue;
      if (c == ',' || c == '*') {
        delimiter = c;
        break;
      }
      item += c;
      if (static_cast<int>(item.size()) > kMaxItem) {
        IER = CARD_TOO_LONG;
        restore_table(IFILD);
        return;
      }
    }
    const std::size_t eq = item.find('=');
    const std::string key = item.substr(0, eq);
    std::string value = (eq == std::string::npos) ? std::string() : item.substr(eq + 1);
    if (static_cast<int>(key.size()) > kMaxKeyword || static_cast<int>(value.size()) > kMaxValue) {
      IER = CARD_TOO_LONG;
      break;
    }
    if (delimiter == '*' && key.compare(0, 3, "END") == 0) break;
    // An item without "=" names no value: it is refused like an unknown
    // keyword instead of silently setting a keyword to zero.
    const int number = (eq == std::string::npos) ? 0 : look_up(IFILD, key);
    if (number == 0) {
      IER = CARD_UNKNOWN;
      break;
    }
    int it = 0;
    float rt = 0.0f;
    int kind = 0;
    ATNC(it, rt, kMaxValue, kind, value);
    if (kind == 3) {
      IER = CARD_BAD_NUMBER;
      break;
    }
    if (number < IR) {
      const std::size_t at = static_cast<std::size_t>(number - 1);
      if (at < NFILD.size()) {
        if (kind == 1) {
          NFILD[at] = it;
        } else if (rt > -2147483648.0f && rt < 2147483648.0f) {
          NFILD[at] = static_cast<int>(rt);
          IER = CARD_INT_TRUNCATED;
        } else {
          IER = CARD_BAD_NUMBER;  // no integer can hold it
          break;
        }
      }
    } else {
      const std::size_t at = static_cast<std::size_t>(number - IR);
      if (at < RFILD.size()) {
        if (kind == 2) {
          RFILD[at] = rt;
        } else {
          RFILD[at] = static_cast<float>(it);
          IER = CARD_REAL_FROM_INT;
        }
      }
    }
  }
  restore_table(IFILD);
}

}  // namespace korva
