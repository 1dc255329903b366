// Whole runs of the program with the default keywords on sample patterns:
// the accepted cell against the known one, and the closing lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "whole_run.hpp"

namespace korva {
namespace {

using whole_run::ProgramRun;

ProgramRun run_sample(const std::string& id) {
  return whole_run::run_text(whole_run::sample_text(id), id);
}

struct Edge {
  float value, sd;
};

// The edges a, b, c of the last cell block of a listing.
std::vector<Edge> last_edges(const std::string& listing) {
  std::vector<Edge> edges;
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    for (const char* label : {"   A =", "   B =", "   C ="}) {
      if (line.rfind(label, 0) == 0 && line.size() >= 26) {
        if (label[3] == 'A') edges.clear();
        edges.push_back({std::stof(line.substr(6, 10)), std::stof(line.substr(16, 10))});
      }
    }
  }
  return edges;
}

struct Sample {
  const char* id;
  std::array<float, 3> reference;  // any order of the axes
  float tolerance_in_sd;           // synthetic patterns: within this many standard deviations
  float relative;                  // measured patterns: relative tolerance instead
  const char* advice;              // closing advice of the system
};

TEST(SampleRuns, DefaultRunsEndWithTheKnownCell) {
  const Sample samples[] = {
      {"dev_001", {9.094623f, 9.094623f, 9.094623f}, 3.0f, 0.0f, " SET KS=0 TO CHECK THE SOLUTION..... "},
      {"dev_022", {11.671426f, 11.671426f, 4.576372f}, 3.0f, 0.0f, " SET KS=0 AND THS=0 TO CHECK THE SOLUTION.... "},
      {"dev_010", {9.286879f, 9.286879f, 17.412499f}, 3.0f, 0.0f, " SET KS=0 AND THS=0 TO CHECK THE SOLUTION.... "},
      {"dev_009", {7.452194f, 5.96996f, 4.947319f}, 3.0f, 0.0f, " END OF INDEXING CALCULATIONS"},
      {"dev_012", {15.776611f, 8.4379f, 11.537934f}, 3.0f, 0.0f, " END OF INDEXING CALCULATIONS"},
      {"mcm_y2o3", {10.5983f, 10.5983f, 10.5983f}, 0.0f, 0.0005f, " SET KS=0 TO CHECK THE SOLUTION..... "},
      {"mcm_nbs25_17_77", {11.189f, 11.189f, 9.4805f}, 0.0f, 0.0005f, " SET KS=0 AND THS=0 TO CHECK THE SOLUTION.... "},
      {"g2_fluorapatite_cu", {9.371724f, 9.371724f, 6.885867f}, 0.0f, 0.001f, " SET KS=0 AND THS=0 TO CHECK THE SOLUTION.... "},
  };
  for (const Sample& s : samples) {
    const ProgramRun r = run_sample(s.id);
    ASSERT_EQ(r.rc, 0) << s.id;
    EXPECT_NE(r.condensed.find(" THIS MAY BE THE SOLUTION !!! "), std::string::npos) << s.id;
    EXPECT_NE(r.condensed.find(s.advice), std::string::npos) << s.id;
    EXPECT_NE(r.screen.find(" ***** YOU HAVE OBTAINED AN INTERESTING RESULT ! *****"), std::string::npos);
    EXPECT_NE(r.screen.find("SUCCESSFUL END OF KORVA90"), std::string::npos);
    std::vector<Edge> edges = last_edges(r.condensed);
    ASSERT_EQ(edges.size(), 3u) << s.id;
    std::sort(edges.begin(), edges.end(), [](Edge a, Edge b) { return a.value < b.value; });
    std::array<float, 3> ref = s.reference;
    std::sort(ref.begin(), ref.end());
    for (int i = 0; i < 3; ++i) {
      const float tol = s.tolerance_in_sd > 0.0f ? s.tolerance_in_sd * edges[i].sd : s.relative * ref[i];
      EXPECT_NEAR(edges[i].value, ref[i], tol) << s.id << " edge " << i;
    }
  }
}

TEST(SampleRuns, UnsolvedPatternEndsWithTheDifferenceTable) {
  // A triclinic pattern with the default keywords: no monoclinic or
  // triclinic trials, so nothing is accepted.
  const ProgramRun r = run_sample("dev_002");
  ASSERT_EQ(r.rc, 0);
  EXPECT_NE(r.full.find(" PROGRAM FOR DIFFERENCE ANALYSIS\n"), std::string::npos);
  EXPECT_NE(r.full.find(" NUMBER OF SINE SQUARE(THETA) USED=   19\n"), std::string::npos);
  EXPECT_NE(r.full.find("   NR MULT. DIFF.TABLE\n"), std::string::npos);
  EXPECT_NE(r.full.find("  NO SOLUTION ACCEPTED.....THINK! \n TEST FINISHED\n"), std::string::npos);
  EXPECT_NE(r.condensed.find("  NO SOLUTION ACCEPTED.....THINK! \n"), std::string::npos);
  EXPECT_NE(r.full.find(" NUMBER OF CELLS WITH  16 OR MORE INDEXABLE LINES \n"), std::string::npos);
  EXPECT_EQ(r.full.find("THIS MAY BE THE SOLUTION"), std::string::npos);
  EXPECT_NE(r.screen.find("SUCCESSFUL END OF KORVA90"), std::string::npos);
}

}  // namespace
}  // namespace korva
