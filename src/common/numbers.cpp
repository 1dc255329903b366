#include "common/numbers.hpp"

#include <charconv>
#include <cmath>

namespace korva {

namespace {

template <typename T>
std::optional<T> number_in_field(std::string_view field) {
  const char* first = field.data();
  const char* last = field.data() + field.size();
  if (first != last && *first == '+') ++first;
  if (first == last) return std::nullopt;
  // Only digits, a point, signs and an exponent make a number: from_chars
  // alone would take "inf" and "nan".
  for (const char* c = first; c != last; ++c) {
    if (!((*c >= '0' && *c <= '9') || *c == '.' || *c == '-' || *c == '+' || *c == 'e' ||
          *c == 'E')) {
      return std::nullopt;
    }
  }
  T value{};
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> double_in(std::string_view field) { return number_in_field<double>(field); }

std::optional<float> float_in(std::string_view field) { return number_in_field<float>(field); }

}  // namespace korva
