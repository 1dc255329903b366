#include "trials/monoclinic_dominant_zone.hpp"

namespace korva {

// Not built yet: stores nothing.
void TWODIM(RunState& s) { (void)s; }

}  // namespace korva
