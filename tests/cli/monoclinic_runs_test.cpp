// Whole runs with the monoclinic trials switched on: the accepted cell of
// monoclinic samples, and every keyword that steers the monoclinic passes
// on a pattern that no cell fits, so that each pass and line set runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "whole_run.hpp"

namespace korva {
namespace {

using whole_run::ProgramRun;

// Runs tests/data/ID.dat with `extra` put before the END* of its card;
// `first_lines` > 0 keeps only that many observed lines.
ProgramRun run_with_card(const std::string& id, const std::string& extra, int first_lines = 0) {
  using namespace whole_run;
  return run_text(with_cards(whole_run::first_lines(sample_text(id), first_lines), extra), id);
}

bool has(const std::string& text, const std::string& what) {
  return text.find(what) != std::string::npos;
}
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// The value after `label` on the last line of the listing that starts with it.
float last_value(const std::string& listing, const std::string& label, std::size_t offset) {
  float v = NAN;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(label, 0) == 0) v = std::stof(line.substr(offset, 10));
  }
  return v;
}

TEST(MonoclinicRuns, MonoclinicSamplesEndWithTheKnownCell) {
  struct Sample {
    const char* id;
    std::array<float, 3> edges;  // any order of a and c
    float beta, relative;
  };
  const Sample samples[] = {
      {"dev_007", {5.508377f, 10.204559f, 8.661411f}, 113.596689f, 0.001f},
      {"mcm_nh4_2ni_so4_2_6h2o", {9.1896f, 12.4755f, 6.2427f}, 106.927f, 0.001f},
  };
  for (const Sample& c : samples) {
    SCOPED_TRACE(c.id);
    const ProgramRun r = run_with_card(c.id, "MONO=130");
    ASSERT_EQ(r.rc, 0);
    EXPECT_TRUE(has(r.condensed, " THIS MAY BE THE SOLUTION !!! "));
    EXPECT_FALSE(has(r.condensed, "TO CHECK THE SOLUTION"));  // no advice for monoclinic cells
    EXPECT_TRUE(has(r.screen, "SUCCESSFUL END OF KORVA90"));
    std::array<float, 3> got = {last_value(r.condensed, "   A =", 6),
                                last_value(r.condensed, "   B =", 6),
                                last_value(r.condensed, "   C =", 6)};
    EXPECT_NEAR(got[1], c.edges[1], c.relative * c.edges[1]);  // the unique axis b
    std::array<float, 3> want = c.edges;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], c.relative * want[i]);
    EXPECT_NEAR(last_value(r.condensed, "   B =", 37), c.beta, 0.05f);
    EXPECT_EQ(last_value(r.condensed, "   A =", 37), 90.0f);  // alpha
  }
}

// The accepted cell of a monoclinic run is reduced after the closing lines:
// the whole block in both listings, then the advice of the stop.
TEST(MonoclinicRuns, AcceptedCellIsReducedInBothListings) {
  const ProgramRun r = run_with_card("mcm_nh4_2ni_so4_2_6h2o", "MONO=130");
  ASSERT_EQ(r.rc, 0);
  const std::string block =
      " END OF INDEXING CALCULATIONS\n"
      "\n"
      "\n"
      " The following unit cell reduction is ONLY valid if,\n"
      " and ONLY IF the unit cell found is PRIMITIVE.\n"
      " If the unit cell found is not primitive, you have to\n"
      " convert the cell to a primitive one and run a cell \n"
      " reduction program separately. \n"
      "\n"
      "       *** INPUT CELL *** \n"
      "      A=  9.18784 B= 12.47182 C=  6.24150\n"
      "      ALFA= 90.000 BETA=106.917 GAMMA= 90.000\n"
      "      TOLERANCE= .0500\n"
      "\n"
      "      VOLUME OF INPUT CELL=    684.26 A3\n"
      "\n"
      "       *** REDUCED-CELL *** \n"
      "      A=  6.24150 B=  9.18784 C= 12.47182\n"
      "      ALFA= 90.0000 BETA= 90.0000 GAMMA=106.9174\n"
      "\n"
      "      VOLUME OF THE REDUCED CELL=    684.26 A3\n"
      "\n"
      "      REDUCED FORM NUMBER = 34 INT.TAB.1,SECT. 5.1\n"
      "\n"
      "       *** CONVENTIONAL CELL  (METRIC SYMMETRY) *** \n"
      "      MONOCLINIC P\n"
      "      A=  9.18784 B= 12.47182 C=  6.24150\n"
      "      ALFA= 90.0000 BETA=106.9174 GAMMA= 90.0000\n"
      "\n"
      "      VOLUME OF THE CONVENTIONAL CELL=    684.26 A3\n"
      "\n"
      " IF YOU WANT TO LOOK FOR A BETTER SOLUTION YOU \n"
      " MAY TRY TO INCREASE THE PARAMETER MERIT ABOVE    36\n"
      "....OR PERHAPS THIS WAS THE BEST SOLUTION...\n";
  EXPECT_TRUE(has(r.condensed, block)) << r.condensed;
  EXPECT_TRUE(has(r.full, block));
  EXPECT_EQ(count_of(r.full, " *** INPUT CELL *** "), 1);
}

TEST(MonoclinicRuns, UnsolvedPatternRunsEveryPassAndEndsWithTheDifferenceTable) {
  const ProgramRun r = run_with_card("dev_023", "MONO=130");
  ASSERT_EQ(r.rc, 0);
  const char* listing_lines[] = {
      " ** MONOCLINIC TEST **************** MAX. VOLUME= 2000.\n MAX BETA ALLOWED=  130 DEG.\n"
      " (020)-SEARCH\n SELECTED BASE LINES (1,2,3,4) (1,2,3,5) (1,2,4,5)\n"
      " BASE LINE ONE.(HKL)-MAX=    2    2    2 MAX H+K+L=    2\n"
      " BASE LINE TWO.(HKL)-MAX=    2    2    2 MAX H+K+L=    3\n"
      " BASE LINE THREE.(HKL)-MAX=    2    2    2 MAX H+K+L=    3\n"
      " BASE LINE FOUR.(HKL)-MAX=    2    2    2 MAX H+K+L=    4\n",
  };
  for (const char* l : listing_lines) {
    EXPECT_TRUE(has(r.full, l));
    EXPECT_TRUE(has(r.condensed, l));
  }
  EXPECT_TRUE(has(r.screen,
                  " ** MONOCLINIC TEST **************** MAX. VOLUME= 2000.\n (020)-SEARCH\n"
                  " END OF (020)-SEARCH\n  MONOCLINIC DOMINANT ZONE TEST  \n"));
  EXPECT_TRUE(has(r.screen, "  END OF MONOCLINIC DOMINANT ZONE TEST \n"));
  EXPECT_TRUE(has(r.full, " PROGRAM FOR DIFFERENCE ANALYSIS\n"));
  EXPECT_TRUE(has(r.full, "  NO SOLUTION ACCEPTED.....THINK! \n TEST FINISHED\n"));
  EXPECT_TRUE(has(r.full, " IN MONOCLINIC (020)-TESTS "));
  EXPECT_TRUE(has(r.full, " IN MONOCLINIC GENERAL TESTS "));
  EXPECT_TRUE(has(r.screen, "SUCCESSFUL END OF KORVA90"));
}

TEST(MonoclinicRuns, EveryMonoclinicKeywordEndsTheRun) {
  struct Case {
    const char* card;
    std::vector<std::string> present;  // in both listings
    std::vector<std::string> absent;   // from both listings and the screen
  };
  const std::string general = " SELECTED BASE LINES (1,2,3,4) (1,2,3,5) (1,2,4,5)\n";
  const std::string zone = "  MONOCLINIC DOMINANT ZONE TEST  \n";
  const Case cases[] = {
      {"MONO=-130", {" MAX BETA ALLOWED= -130 DEG.\n"}, {" (020)-SEARCH", general}},
      {"MONO=130,SHORT=0", {" (020)-SEARCH\n", general}, {zone}},
      {"MONO=-130,SHORT=0", {general}, {" (020)-SEARCH", zone}},
      {"MONO=130,MONOGAM=0", {general}, {}},
      {"MONO=130,MONOSET=7",
       {" SELECTED BASE LINES=  1  3  4  5\n", " SELECTED BASE LINES=  1  2  3  6\n",
        " SELECTED BASE LINES=  2  3  4  5\n", " SELECTED BASE LINES=  1  2  3  7\n"},
       {}},
      {"MONO=130,SELECT=8", {" SELECTED BASE LINES ( 8,1,2,3) ( 8,1,2,4) ( 8,1,3,4)\n"}, {general}},
      {"VOL=-2000",
       {" ** MONOCLINIC TEST **************** MAX. VOLUME= 1000.\n MAX BETA ALLOWED=  135 DEG.\n",
        " ** MONOCLINIC TEST **************** MAX. VOLUME= 2000.\n MAX BETA ALLOWED=  135 DEG.\n",
        " SELECTED BASE LINES=  1  2  3  7\n"},
       {" PROGRAM FOR DIFFERENCE ANALYSIS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    const ProgramRun r = run_with_card("dev_023", c.card);
    ASSERT_EQ(r.rc, 0);
    EXPECT_TRUE(has(r.screen, "SUCCESSFUL END OF KORVA90"));
    for (const std::string& p : c.present) {
      EXPECT_TRUE(has(r.full, p)) << p;
      EXPECT_TRUE(has(r.condensed, p)) << p;
    }
    for (const std::string& a : c.absent) {
      EXPECT_FALSE(has(r.full, a)) << a;
      EXPECT_FALSE(has(r.screen, a)) << a;
    }
  }
  // The two-volume mode runs the monoclinic test in both ranges, each with
  // its (020)-search.
  const ProgramRun r = run_with_card("dev_023", "VOL=-2000");
  EXPECT_EQ(count_of(r.full, " (020)-SEARCH\n"), 2);
  EXPECT_EQ(count_of(r.screen, zone), 2);
}

// With the higher systems switched off (KS=0, THS=0, OS1=0) every monoclinic
// pass runs on the few lines.
TEST(MonoclinicRuns, FewLinesEndNormally) {
  for (int n : {4, 5, 6, 7}) {
    SCOPED_TRACE(n);
    const ProgramRun r = run_with_card("dev_007", "MONO=130,KS=0,THS=0,OS1=0", n);
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(has(r.screen, "SUCCESSFUL END OF KORVA90"));
    EXPECT_TRUE(has(r.full, " ** MONOCLINIC TEST "));
    EXPECT_TRUE(has(r.screen, "  END OF MONOCLINIC DOMINANT ZONE TEST \n"));
  }
}

}  // namespace
}  // namespace korva
