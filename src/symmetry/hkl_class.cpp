#include "symmetry/hkl_class.hpp"

#include <cstdlib>

namespace korva {

std::string hkl_class(const Hkl& h) {
  static constexpr char kLetter[3] = {'h', 'k', 'l'};
  std::string out;
  for (std::size_t i = 0; i < 3; ++i) {
    if (h[i] == 0) {
      out += '0';
      continue;
    }
    std::size_t same = i;
    for (std::size_t j = 0; j < i; ++j) {
      if (h[j] != 0 && std::abs(h[j]) == std::abs(h[i])) {
        same = j;
        break;
      }
    }
    if (same != i && (h[same] > 0) != (h[i] > 0)) out += '-';
    out += kLetter[same];
  }
  return out;
}

}  // namespace korva
