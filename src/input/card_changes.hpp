#pragma once
// Changes a caller makes to a problem while it is read: one observed line
// left out of the list and a few keyword values replaced. The input reader
// applies them after the cards are read, so the parameter header and every
// limit derived from the cards show the changed values.

#include <span>

namespace korva {

struct CardChanges {
  int omit_line = 0;               // observed line (numbered as typed) left out; 0 = none
  bool two_volume = false;         // VOL = -|VOL|
  bool double_tolerances = false;  // D1 and D2 doubled
  int merit = 0;                   // > 0: MERIT set to this value
  bool triclinic = false;          // TRIC=1
  int volume_factor = 0;           // > 0: VOL = -volume_factor*|VOL|, within its range
  float cem_at_least = 0.0f;       // > 0: CEM raised to this value, within its range
  bool zero_given = false;         // a 2-theta or theta list is corrected by a trial zero
  double zero = 0.0;               // the trial zero in degrees 2-theta: 2theta - zero is used
};

// Applies the keyword changes to the values the cards gave. A changed run
// is one run of a recheck and never starts a recheck of its own (RECHECK=0).
void apply_card_changes(const CardChanges& c, std::span<int> ints, std::span<float> reals);

}  // namespace korva
