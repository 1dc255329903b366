#include "pattern/pattern_options.hpp"

namespace korva {

namespace {

struct AnodeLines {
  const char* name;
  double alpha1, alpha2;
};

// The same K-alpha-1 values as the wavelength options write to the card.
constexpr AnodeLines kLines[] = {{"Cu", 1.5405981, 1.5444260}, {"Co", 1.78897, 1.79285},
                                 {"Fe", 1.93604, 1.93998},     {"Cr", 2.28970, 2.29361},
                                 {"Mo", 0.70930, 0.71359},     {"Ag", 0.55941, 0.56381}};

}  // namespace

bool anode_lines(const std::string& anode, double& alpha1, double& alpha2) {
  for (const AnodeLines& a : kLines) {
    if (anode == a.name) {
      alpha1 = a.alpha1;
      alpha2 = a.alpha2;
      return true;
    }
  }
  return false;
}

}  // namespace korva
