#include "peaks/number_format.hpp"

#include "common/numbers.hpp"
#include "input/input_error.hpp"
#include "peaks/column_names.hpp"

namespace korva {

namespace {

// The formats tried, in the order preferred when they read alike.
constexpr NumberFormat kFormats[] = {
    {' ', false}, {';', false}, {',', false}, {'\t', false},
    {';', true},  {' ', true},  {'\t', true},
};

// The numbers of a body under a format, or nothing when a field is neither
// a number nor (for comma and semicolon lists) empty.
std::optional<std::vector<float>> numbers_of(std::string_view body, const NumberFormat& f) {
  std::vector<float> values;
  bool any = false;
  for (const std::string& field : split_fields(body, f.separator)) {
    if (field.empty()) {
      values.push_back(0.0f);
      continue;
    }
    const std::optional<float> v = number_in(field, f.decimal_comma);
    if (!v) return std::nullopt;
    values.push_back(*v);
    any = true;
  }
  if (!any) return std::nullopt;
  return values;
}

bool same_values(const std::optional<std::vector<float>>& a,
                 const std::optional<std::vector<float>>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || *a == *b;
}

}  // namespace

std::string format_name(const NumberFormat& f) {
  const char* sep = f.separator == ',' ? "commas"
                    : f.separator == ';' ? "semicolons"
                    : f.separator == '\t' ? "tabs"
                                          : "blanks";
  return std::string(sep) + (f.decimal_comma ? " with decimal commas" : "");
}

std::vector<std::string> split_fields(std::string_view body, char separator) {
  std::vector<std::string> fields;
  if (separator == ' ') {
    std::size_t pos = 0;
    while (pos < body.size()) {
      const auto start = body.find_first_not_of(" \t", pos);
      if (start == std::string_view::npos) break;
      const auto end = body.find_first_of(" \t", start);
      fields.emplace_back(body.substr(start, end == std::string_view::npos ? end : end - start));
      pos = end == std::string_view::npos ? body.size() : end;
    }
    return fields;
  }
  std::size_t start = 0;
  for (;;) {
    const auto end = body.find(separator, start);
    fields.push_back(trimmed(body.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (!fields.empty() && fields.back().empty()) fields.pop_back();
  return fields;
}

std::optional<float> number_in(std::string_view field, bool decimal_comma) {
  if (field.empty() || field.size() > 64) return std::nullopt;
  std::string text(field);
  if (decimal_comma) {
    if (text.find('.') != std::string::npos) return std::nullopt;
    const auto comma = text.find(',');
    if (comma != std::string::npos) {
      if (text.find(',', comma + 1) != std::string::npos) return std::nullopt;
      text[comma] = '.';
    }
  } else if (text.find(',') != std::string::npos) {
    return std::nullopt;
  }
  return float_in(text);
}

namespace {

// A header whose comma-separated fields are all names of columns, one of
// them the positions ("2theta,I"): the commas separate the columns.
bool header_with_commas(const std::vector<LineParts>& parts) {
  for (const LineParts& p : parts) {
    if (p.blank || p.comment || p.body.find(',') == std::string::npos) continue;
    const std::vector<std::string> fields = split_fields(p.body, ',');
    if (fields.size() < 2) continue;
    bool names = true, position = false;
    for (const std::string& f : fields) {
      const ColumnRole role = column_name(f).role;
      names = names && role != ColumnRole::Unknown && role != ColumnRole::Other;
      position = position || role == ColumnRole::Position;
    }
    if (names && position) return true;
  }
  return false;
}

}  // namespace

NumberFormat decide_number_format(const std::vector<TextLine>& lines,
                                  const std::vector<LineParts>& parts, const std::string& name,
                                  char separator, bool decimal_comma) {
  bool any_comma = false, any_semicolon = false;
  std::vector<std::size_t> numeric;  // lines worth counting: a body with a digit
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const LineParts& p = parts[i];
    if (p.blank || p.comment || !has_digit(p.body)) continue;
    numeric.push_back(i);
    any_comma = any_comma || p.body.find(',') != std::string::npos;
    any_semicolon = any_semicolon || p.body.find(';') != std::string::npos;
  }
  const bool chosen = separator != 0 || decimal_comma;
  std::vector<NumberFormat> candidates;
  for (const NumberFormat& f : kFormats) {
    if (separator != 0 && f.separator != separator) continue;
    if (decimal_comma && !f.decimal_comma) continue;
    if (!chosen) {
      // Unasked, a reading needs the marks it relies on; tabs alone are
      // never chosen (blanks read them).
      if (f.separator == '\t') continue;
      if (f.separator == ';' && !any_semicolon) continue;
      if ((f.separator == ',' || f.decimal_comma) && !any_comma) continue;
    }
    candidates.push_back(f);
  }
  if (candidates.empty()) return NumberFormat{separator == 0 ? ' ' : separator, decimal_comma};

  std::vector<int> count(candidates.size(), 0);
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    for (std::size_t i : numeric) count[k] += numbers_of(parts[i].body, candidates[k]) ? 1 : 0;
  }
  std::size_t best = 0;
  for (std::size_t k = 1; k < candidates.size(); ++k) {
    if (count[k] > count[best]) best = k;
  }
  // Guard: whole numbers between commas ("10,1") read as decimal commas as
  // well as columns; a header that names its columns between commas settles
  // it for the columns.
  if (header_with_commas(parts)) {
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      if (count[k] == count[best] && candidates[k].separator == ',' && !candidates[k].decimal_comma)
        return candidates[k];
    }
  }
  // Another format that reads as many lines must read them alike.
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (k == best || count[k] != count[best] || count[k] == 0) continue;
    for (std::size_t i : numeric) {
      const auto a = numbers_of(parts[i].body, candidates[best]);
      const auto b = numbers_of(parts[i].body, candidates[k]);
      if (same_values(a, b)) continue;
      const bool commas = candidates[best].decimal_comma != candidates[k].decimal_comma;
      throw FatalStop(name + ":" + std::to_string(lines[i].number) + ": \"" + parts[i].body +
                      "\" reads as columns separated by " + format_name(candidates[best]) +
                      " or by " + format_name(candidates[k]) + "; say which with " +
                      (commas ? "--decimal-comma or --separator" : "--separator"));
    }
  }
  return candidates[best];
}

}  // namespace korva
