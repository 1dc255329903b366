/*
 * Gives a result at most one reason for doubt, testing acceptance, then merit, then the first
 * unindexed line, and turns that reason into its key.
 */
#include "recheck/recheck_doubt.hpp"

namespace korva {

DoubtVerdict doubt_of(bool accepted, int M20, int first_unindexed) {
  DoubtVerdict v;
  v.M20 = M20;
  if (!accepted) {
    v.why = Doubt::NothingAccepted;
  } else if (M20 < kDoubtfulMerit) {
    v.why = Doubt::LowMerit;
  } else if (first_unindexed >= 1 && first_unindexed <= kDoubtfulLines) {
    v.why = Doubt::LineUnindexed;
    v.line = first_unindexed;
  }
  return v;
}

const char* doubt_key(Doubt why) {
  switch (why) {
    case Doubt::NothingAccepted:
      return "nothing_accepted";
    case Doubt::LowMerit:
      return "low_merit";
    case Doubt::LineUnindexed:
      return "line_unindexed";
    case Doubt::None:
      break;
  }
  return "none";
}

}  // namespace korva
