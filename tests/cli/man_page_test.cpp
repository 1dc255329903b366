/*
 * Checks the manual page from two sides: the page the program prints for --man-page, and one that
 * man_page() builds from made-up help texts full of characters roff treats specially. The first
 * test compares the printed page with index_help(), so the two cannot drift apart in their number
 * of options. Both look for exact roff fragments, which makes line breaks and escapes part of what
 * is tested.
 */
#include "cli/man_page.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "cli/index_options.hpp"
#include "run_fixture.hpp"
#include "results/program_version.hpp"

namespace korva {
namespace {

class ManPage : public ProgramRun {
 protected:
  std::string page() {
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
    // string cannot do.
    EXPECT_EQ(run({"--man-page"}), 0);
    return screen_.str();
  }
};

// Cuts from the heading's request up to the next .SH or the end of the page, keeping the last
// newline. A missing heading gives an empty string, so the searches in it fail as ordinary
// expectations.
std::string section(const std::string& page, const std::string& heading) {
  const auto at = page.find(".SH " + heading + "\n");
  if (at == std::string::npos) return {};
  const auto end = page.find("\n.SH ", at + 1);
  return page.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The page holds every usage form, every index option (with its value's
// name and the text of the following help lines) and every option group.
TEST_F(ManPage, HoldsBothHelpsWhole) {
  const std::string p = page();
  EXPECT_EQ(p.rfind(".TH KORVA90 1 \"\" \"korva90 ", 0), 0u);
  EXPECT_NE(p.find("\n.SH NAME\nkorva90 \\- indexes X\\-ray powder diffraction patterns by trial and "
                   "error\n"),
            std::string::npos);
  const std::string synopsis = section(p, "SYNOPSIS");
  for (const char* form : {"korva90", "korva90 INPUT FULL CONDENSED",
                           "korva90 index PEAKS [options]", "korva90 \\-\\-version",
                           "korva90 merge\\-summaries SUMMARY... \\-o MERGED"}) {
    // The closing \fR and newline make the match whole; otherwise plain "korva90" would be found
    // in any longer form.
    EXPECT_NE(synopsis.find(std::string(".TP\n\\fB") + form + "\\fR\n"), std::string::npos) << form;
  }
  EXPECT_NE(synopsis.find("\\fR\nindex a peak list (korva90 index \\-\\-help)\n"), std::string::npos);
  EXPECT_NE(section(p, "DESCRIPTION").find(".RS\n.nf\nprintf '%s\\en' data.dat"), std::string::npos);

  const std::string index = section(p, "INDEX");
  std::istringstream help(index_help());
  int options = 0;
  for (std::string line; std::getline(help, line);) {
    if (line.rfind("  -", 0) == 0) ++options;
  }
  // Usage forms start with korva90, not an escaped hyphen, so just the option entries count here.
  EXPECT_EQ(count(index, ".TP\n\\fB\\-"), options);
  EXPECT_NE(index.find(".TP\n\\fB\\-\\-anode\\fR \\fIX\\fR\nK\\-alpha\\-1 wavelength"),
            std::string::npos);
  EXPECT_NE(index.find(".TP\n\\fB\\-\\-min\\-significance\\fR \\fIS\\fR\nsmallest significance of a "
                       "peak, 1 to 1000 (default 5): its\ncurvature over"),
            std::string::npos);
  for (const char* group : {"Options", "Output", "Series (several PEAKS", "Search depth (one of"}) {
    EXPECT_NE(index.find(std::string(".SS\n") + group), std::string::npos) << group;
  }
}

// Only the page's own requests start a line: no help text becomes one, and
// no line starts with a blank (which would break the filled text).
TEST_F(ManPage, HelpTextNeverBecomesARequest) {
  const std::string p = man_page(
      "usage: korva90 -x \\n  do it\n"
      "                                     .so /etc/passwd\n\n"
      ".starts with a dot\n'and a quote\n  \\example-\n",
      "usage: korva90 index P\n.dot in the description\n\n  --opt V  .hidden\n  -q\n      'quoted\n",
      "korva90 9.9.9");
  const std::set<std::string> requests = {".TH", ".\\\"", ".nh", ".ad", ".SH", ".SS", ".TP", ".PP",
                                          ".RS", ".RE", ".nf", ".fi", ".I"};
  std::istringstream in(p);
  for (std::string line; std::getline(in, line);) {
    // Fatal because line[0] is read next.
    ASSERT_FALSE(line.empty()) << p;
    EXPECT_NE(line[0], ' ') << line;
    EXPECT_NE(line[0], '\'') << line;
    // The request name ends at the first blank, so ".SH NAME" is looked up as ".SH"; without a
    // blank the whole line is the name.
    if (line[0] == '.') EXPECT_EQ(requests.count(line.substr(0, line.find(' '))), 1u) << line;
  }
  EXPECT_EQ(p.rfind(".TH KORVA90 1 \"\" \"korva90 9.9.9\" \"User Commands\"\n", 0), 0u);
  // A backslash becomes \e, and \& shields a leading dot or quote. In "--opt V  .hidden" the dot
  // reaches the line start only once the description is split off, so it needs the shield too.
  for (const char* text : {"\\fBkorva90 \\-x \\en\\fR\ndo it\n", "\\&.so /etc/passwd\n",
                           "\\&.starts with a dot\n\\&'and a quote\n", "\\eexample\\-\n",
                           "\\&.dot in the description\n", "\\fB\\-\\-opt\\fR \\fIV\\fR\n\\&.hidden\n",
                           ".TP\n\\fB\\-q\\fR\n\\&'quoted\n"}) {
    EXPECT_NE(p.find(text), std::string::npos) << text << "\n" << p;
  }
}

}  // namespace
}  // namespace korva
