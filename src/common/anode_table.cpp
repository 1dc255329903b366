#include "common/anode_table.hpp"

#include <cmath>

namespace korva {

namespace {

// Guard: Cu is the program's default wavelength, so "--anode Cu" runs as a
// classic input without WAVE does.
constexpr Anode kAnodes[] = {
    {"Cu", "1.5405981", 1.5405981, 1.5444260, 1.392218, 1.5418},
    {"Co", "1.78897", 1.78897, 1.79285, 1.620790, 1.7903},
    {"Fe", "1.93604", 1.93604, 1.93998, 1.756610, 1.9373},
    {"Cr", "2.28970", 2.28970, 2.29361, 2.084920, 2.2909},
    {"Mo", "0.70930", 0.70930, 0.71359, 0.632305, 0.7107},
    {"Ag", "0.55941", 0.55941, 0.56381, 0.497082, 0.5609},
};

}  // namespace

const Anode* find_anode(std::string_view name) {
  for (const Anode& a : kAnodes) {
    if (name == a.name) return &a;
  }
  return nullptr;
}

const Anode* anode_of_alpha1(double wave) {
  for (const Anode& a : kAnodes) {
    if (std::fabs(wave - a.alpha1) <= kSameWaveTolerance) return &a;
  }
  return nullptr;
}

std::vector<const char*> anode_names() {
  std::vector<const char*> names;
  for (const Anode& a : kAnodes) names.push_back(a.name);
  return names;
}

}  // namespace korva
