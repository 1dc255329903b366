#pragma once
// The class a reflection belongs to, named as the reflection conditions of
// its crystal family name them: "hkl" for a general triple; zones and rows
// ("0kl", "h0l", "hk0", "h00", "0k0", "00l") in every family, with the
// ones a family's symmetry makes alike named once: tetragonal "0kl" for
// h0l too and "h00" for 0k0, "hhl" and "hh0" for |h| = |k|; hexagonal
// (three indices) "h-hl" for h-hl, h0l and 0kl, "hhl" for hhl, h -2h l and
// 2h -h l; cubic "h00", "0kl", "hh0", "hhl", "hhh" for any order.

#include <string>

#include "symmetry/reflection_conditions.hpp"

namespace korva {

// family: a, m, o, t, h or c, as LatticeFamily.
std::string hkl_class(const Hkl& h, char family);

}  // namespace korva
