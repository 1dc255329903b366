/*
 * Checks the filter that keeps certain fixed notices off the screen: is_classic_notice judges a
 * single line without its newline, and NoticeFilter, a stream wrapped around another, passes on
 * the lines that are not notices.
 */
#include "cli/screen_notices.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace korva {
namespace {

// The notices go whole; lines that only look like them stay.
TEST(ScreenNotices, LeavesOutTheNoticesOnly) {
  const struct {
    const char* what;
    const char* line;
    bool notice;
  } cases[] = {
      {"banner note", "  OPTIMIZED CODE - VERSION JANUARY 1990 ", true},
      {"result", " ***** YOU HAVE OBTAINED AN INTERESTING RESULT ! *****", true},
      {"print", " ***** PRINT ONLY THE CONDENSED OUTPUT FILE (*.KRV_LOG). *****", true},
      {"paper", " ***** SAVE PAPER..DO NOT PRINT THE BIG OUTPUT FILE (*.KRV_OUT) . *****", true},
      {"note 1", " LINE NUMBER= 12 SHOULD NOT BE INCLUDED IN THE KORVA", true},
      {"note 2", " BASE LINE SETS. SINE SQUARE THETA FOR THIS LINE =  9", true},
      {"note 3", " TIMES SINE SQUARE THETA FOR LINE NUMBER =  2", true},
      {"note 4", " LINE NUMBER= 12 WILL BE SKIPPED IN THE TRIAL PHASE.", true},
      {"trial heading", " ** CUBIC TEST ********************* MAX. VOLUME= 2000.", false},
      {"line number alone", " LINE NUMBER= 12", false},
      {"answer", " RESULT: CUBIC A=10.60376 B=10.60376", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_classic_notice(c.line), c.notice) << c.what;
}

// A line can be judged only when it is complete, so an unfinished one is held back even through a
// flush. Here " LINE NUMBER=  6 SHOULD NOT" becomes a notice with the next write and vanishes
// whole.
TEST(ScreenNotices, FilterPassesOtherLinesInOrder) {
  std::ostringstream out;
  {
    NoticeFilter f(out);
    f << " READ\n ***** YOU HAVE OBTAINED AN INTERESTING RESULT ! *****\n";
    f.flush();  // a flush passes on no part of a line
    f << " LINE NUMBER=  6 SHOULD NOT";
    f.flush();
    EXPECT_EQ(out.str(), " READ\n");
    f << " BE INCLUDED IN THE KORVA\n RESULT: X\n tail";
  }
  // The filter's life has ended by now, so "tail", which never got a newline, must have been
  // passed on too.
  EXPECT_EQ(out.str(), " READ\n RESULT: X\n tail");
}

}  // namespace
}  // namespace korva
