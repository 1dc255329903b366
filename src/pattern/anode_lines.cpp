/*
 * Looks up wavelengths by anode name in one small table, so the alpha and beta values of an anode
 * come from the same row; names must match exactly, including case.
 */
#include "pattern/pattern_options.hpp"

namespace korva {

namespace {

struct AnodeLines {
  const char* name;
  double alpha1, alpha2, beta;
};

// The same K-alpha-1 values as the wavelength options write to the card.
constexpr AnodeLines kLines[] = {
    {"Cu", 1.5405981, 1.5444260, 1.392218}, {"Co", 1.78897, 1.79285, 1.620790},
    {"Fe", 1.93604, 1.93998, 1.756610},     {"Cr", 2.28970, 2.29361, 2.084920},
    {"Mo", 0.70930, 0.71359, 0.632305},     {"Ag", 0.55941, 0.56381, 0.497082}};

}  // namespace

bool anode_lines(const std::string& anode, double& alpha1, double& alpha2) {
  for (const AnodeLines& a : kLines) {
    if (anode == a.name) {
      alpha1 = a.alpha1;
      alpha2 = a.alpha2;
      return true;
    }
  }
  // Both outputs stay untouched for an unknown anode.
  return false;
}

double anode_beta(const std::string& anode) {
  for (const AnodeLines& a : kLines) {
    if (anode == a.name) return a.beta;
  }
  // Zero marks an unknown anode.
  return 0.0;
}

}  // namespace korva
