#include "trials/triclinic_dominant_zone.hpp"

namespace korva {

// Not built yet: stores nothing.
void SHORTY(RunState& s) { (void)s; }

}  // namespace korva
