#pragma once
// The class a reflection belongs to, named as reflection conditions name
// them: "hkl" for a general triple, "h0l", "0k0", "00l" for zones and rows,
// "hhl", "h-h0", "hkk" where indices repeat (a zero stays "0", an index of
// the same size as an earlier one repeats its letter, with "-" where the
// sign is opposite).

#include <string>

#include "symmetry/reflection_conditions.hpp"

namespace korva {

std::string hkl_class(const Hkl& h);

}  // namespace korva
