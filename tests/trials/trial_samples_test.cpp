// The trial groups on sample patterns with known cells (synthetic patterns
// with noise and real measured patterns), all keywords at their defaults:
// the group of the pattern's crystal system stores its cell.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "trial_test_support.hpp"
#include "trials/trial_driver.hpp"

namespace korva {
namespace {

using namespace trial_test;

struct Sample {
  const char* file;
  int ISYM;              // group whose form describes the cell
  float a, b, c;         // reference cell edges (b ignored for cubic, tetragonal, hexagonal)
};

// Rows 1..3 of the stored entry the reference cell gives (XA, YA, ZA).
std::array<float, 3> rows_of(const Sample& p, float WAVE) {
  const float w = WAVE * WAVE / 4.0f;
  const auto inv = [&](float e) { return w / (e * e); };
  switch (p.ISYM) {
    case 1:
      return {inv(p.a), inv(p.a), inv(p.a)};
    case 2:
      return {inv(p.a), inv(p.c), inv(p.a)};
    case 4:
      return {inv(p.a) * 4.0f / 3.0f, inv(p.c), inv(p.a) * 4.0f / 3.0f};
    default: {
      std::array<float, 3> r = {inv(p.a), inv(p.b), inv(p.c)};
      std::sort(r.begin(), r.end(), [](float x, float y) { return x > y; });
      return r;
    }
  }
}

// Heading and base-line lines of each group with the default limits.
std::vector<std::string> listing_of(int ISYM) {
  switch (ISYM) {
    case 1:
      return {" ** CUBIC TEST ********************* MAX. VOLUME= 2000.", " SELECTED BASE LINES (1) (2)",
              " BASE LINE ONE.(HKL)-MAX=    4    4    4 MAX H+K+L=    6"};
    case 2:
    case 4:
      return {ISYM == 2 ? " ** TETRAGONAL TEST **************** MAX. VOLUME= 2000."
                        : " ** HEXAGONAL TEST ***************** MAX. VOLUME= 2000.",
              " SELECTED BASE LINES (1,2) (1,3) (2,3)",
              " BASE LINE ONE.(HKL)-MAX=    4    4    4 MAX H+K+L=    4",
              " BASE LINE TWO.(HKL)-MAX=    4    4    4 MAX H+K+L=    4"};
    default:
      return {" ** ORTHORHOMBIC TEST ************** MAX. VOLUME= 2000.",
              " SELECTED BASE LINES (1,2,3) (1,2,4) (1,2,5) (1,3,4) (2,3,4) (1,2,6) ",
              " BASE LINE ONE.(HKL)-MAX=    2    2    2 MAX H+K+L=    3",
              " BASE LINE TWO.(HKL)-MAX=    2    2    2 MAX H+K+L=    4",
              " BASE LINE THREE.(HKL)-MAX=    2    2    2 MAX H+K+L=    4"};
  }
}

void check_samples(const std::vector<Sample>& samples) {
  for (const Sample& p : samples) {
    TrialRun run;
    RunState& s = run.s;
    load_problem(run, p.file);
    // The groups in the order the review runs them, up to the pattern's own.
    for (int isym : {1, 2, 4, 3}) {
      run.clear_output();
      s.ISYM = isym;
      s.ID = 0;
      TREOB(s);
      if (isym == p.ISYM) break;
    }
    expect_listings(run, listing_of(p.ISYM), p.file);
    EXPECT_TRUE(stored(s, rows_of(p, s.WAVE), 0.005f)) << p.file;
  }
}

TEST(CubicTrials, StoresTheCellOfCubicSamples) {
  check_samples({{"dev_001.dat", 1, 9.094623f, 0.0f, 0.0f}, {"mcm_y2o3.dat", 1, 10.5983f, 0.0f, 0.0f}});
}

TEST(TetragonalTrials, StoresTheCellOfTetragonalSamples) {
  check_samples({{"dev_022.dat", 2, 11.671426f, 0.0f, 4.576372f},
                 {"mcm_nbs25_17_77.dat", 2, 11.189f, 0.0f, 9.4805f}});
}

TEST(HexagonalTrials, StoresTheCellOfHexagonalSamples) {
  check_samples({{"dev_010.dat", 4, 9.286879f, 0.0f, 17.412499f},
                 {"g2_fluorapatite_cu.dat", 4, 9.371724f, 0.0f, 6.885867f}});
}

TEST(OrthorhombicTrials, StoresTheCellOfOrthorhombicSamples) {
  check_samples({{"dev_009.dat", 3, 7.452194f, 5.96996f, 4.947319f},
                 {"dev_012.dat", 3, 15.776611f, 8.4379f, 11.537934f},
                 {"g2_pbso4_cu.dat", 3, 8.482f, 5.398f, 6.959f}});
}

}  // namespace
}  // namespace korva
