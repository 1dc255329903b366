/*
 * Looks up an anode's wavelengths in the shared anode table; an unknown name gives false with the
 * outputs untouched, or 0.0.
 */
#include "common/anode_table.hpp"
#include "pattern/pattern_options.hpp"

namespace korva {

bool anode_lines(const std::string& anode, double& alpha1, double& alpha2) {
  const Anode* a = find_anode(anode);
  if (a == nullptr) return false;
  alpha1 = a->alpha1;
  alpha2 = a->alpha2;
  return true;
}

double anode_beta(const std::string& anode) {
  const Anode* a = find_anode(anode);
  return a == nullptr ? 0.0 : a->beta;
}

}  // namespace korva
