#include "driver/outcome_review.hpp"

namespace korva {

// Placeholder until the review lands: the trials end at once.
void TREOC(RunState& s, int& IGOE) {
  (void)s;
  IGOE = 3;
}

}  // namespace korva
