#include "results/profile_screen_summary.hpp"

#include <gtest/gtest.h>

#include "pattern/profile_run.hpp"
#include "refine/refinement_log.hpp"

namespace korva {
namespace {

// The hint follows a run that fitted no K-alpha-2 though the doublet test
// saw it, when the last problem ended without a cell; not otherwise.
TEST(DoubletHint, OnlyWhenDoubletsWereSeenAndLeftOut) {
  RefinementLog unsolved;
  unsolved.problems.push_back({});
  const struct {
    const char* what;
    Alpha2Mode mode;
    int partners;
    const RefinementLog* log;
    const char* hint;
  } cases[] = {
      {"seen, no cell", Alpha2Mode::None, 4, &unsolved, " K-ALPHA-2 DOUBLETS SEEN: TRY --anode Cu\n"},
      {"too few seen", Alpha2Mode::None, 2, &unsolved, ""},
      {"doublets fitted", Alpha2Mode::Fit, 4, &unsolved, ""},
      {"no problem ran", Alpha2Mode::None, 4, nullptr, ""},
  };
  for (const auto& c : cases) {
    ProfileRun run;
    run.settings.alpha2 = c.mode;
    run.doublets.ran = true;
    run.doublets.tested = 10;
    run.doublets.partners = c.partners;
    run.tube = "Cu";
    EXPECT_EQ(doublet_hint(run, c.log != nullptr ? *c.log : RefinementLog{}), c.hint) << c.what;
  }
}

}  // namespace
}  // namespace korva
