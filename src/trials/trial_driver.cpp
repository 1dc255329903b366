#include "trials/trial_driver.hpp"

namespace korva {

// Placeholder until the trial sections land: a phase that stores nothing.
void TREOB(RunState& s) {
  s.ID = 0;
  s.MRA = 0;
  s.IGOT = 0;
}

}  // namespace korva
