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
  // Changes of the stages that run the whole recheck again; applied before
  // the others, which then work on the values they leave.
  float vol_at_least = 0.0f;       // > 0: |VOL| raised to this, its sign kept
  int ms_at_least[3] = {0, 0, 0};  // > 0: MS1, MS2, MS3 raised to these, within their range
  int mono_if_none = 0;            // > 0: MONO set to this where the card gives MONO=0
  // The observed lines as read, not adjusted by their higher orders (IDIV=0).
  bool unsharpened = false;
};

// Applies the keyword changes to the values the cards gave. A changed run
// is one run of a recheck and never starts a recheck of its own (RECHECK=0).
void apply_card_changes(const CardChanges& c, std::span<int> ints, std::span<float> reals);

}  // namespace korva
