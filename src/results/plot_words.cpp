/*
 * Words the hover texts from small parts: tick_words joins its triples through hkl_text and ends
 * with position_text.
 */
#include "results/plot_words.hpp"

#include "results/svg_text.hpp"

namespace korva {

std::string hkl_text(const std::array<int, 3>& hkl) {
  return std::to_string(hkl[0]) + " " + std::to_string(hkl[1]) + " " + std::to_string(hkl[2]);
}

std::string position_text(double two_theta, double d) {
  std::string t = "2\u03b8=" + svg_number(two_theta, 3) + "\u00b0";
  if (d > 0.0) t += ", d=" + svg_number(d, 4) + " \u00c5";
  return t;
}

std::string tick_words(const AnswerTick& tick, char centring) {
  std::string what;
  for (std::size_t i = 0; i < tick.hkl.size(); ++i) {
    if (!what.empty()) what += " / ";
    what += hkl_text(tick.hkl[i]);
    // A triple without an entry in allowed is not marked, so a shorter allowed list leaves the
    // later triples plain.
    if (i < tick.allowed.size() && !tick.allowed[i])
      what += std::string(" (forbidden by ") + centring + ")";
  }
  return what + ": " + position_text(tick.two_theta, tick.d);
}

}  // namespace korva
