/*
 * Gives choose_lattice the lines of a known cell together with another description of the lattice,
 * and expects the known cell and its centring back. lines_of computes the first 30 lines from
 * truth and centring, and form_of_cell turns the search cell into the quadratic form. Both use
 * kWave, so in.wave must be that wavelength too, or the form and the lines would be on different
 * scales.
 */
#include "answer/lattice_choice.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lattice_cells.hpp"

namespace korva {
namespace {

using testing::form_of_cell;
using testing::lines_of;

struct ChoiceCase {
  const char* what;
  Cell6 truth;
  Centring centring;
  Cell6 search;  // the cell the search found
  // Crystal system of the search cell, not of the answer: in the table 1 goes with cubic, 2
  // tetragonal, 3 orthorhombic, 4 hexagonal and 5 monoclinic cells.
  int ISYM;
  const char* code;
  Cell6 want;  // the answer's conventional cell
};

// Cells that index the same lines: the answer is the smallest cell of the
// highest symmetry among those with the same lines.
TEST(LatticeChoice, TakesTheSmallestCellOfHighestSymmetry) {
  const double r3 = std::sqrt(3.0), r2 = std::sqrt(2.0);
  // A supercell indexes the same lines with larger indices: with a = 8.2 for 4.1 the true 1 0 0
  // becomes 2 0 0. The wanted cell is therefore the smaller one.
  const ChoiceCase cases[] = {
      {"body-centred cubic found as primitive cubic", {10.6, 10.6, 10.6, 90, 90, 90},
       Centring::I, {10.6, 10.6, 10.6, 90, 90, 90}, 1, "cI", {10.6, 10.6, 10.6, 90, 90, 90}},
      {"face-centred cubic found as primitive cubic", {5.41, 5.41, 5.41, 90, 90, 90},
       Centring::F, {5.41, 5.41, 5.41, 90, 90, 90}, 1, "cF", {5.41, 5.41, 5.41, 90, 90, 90}},
      {"body-centred cubic found as tetragonal a/sqrt2, c/2", {12.18, 12.18, 12.18, 90, 90, 90},
       Centring::I, {12.18 / r2, 12.18 / r2, 6.09, 90, 90, 90}, 2, "cI",
       {12.18, 12.18, 12.18, 90, 90, 90}},
      {"hexagonal found as orthorhombic C", {5.0, 5.0, 8.0, 90, 90, 120}, Centring::P,
       {5.0, 5.0 * r3, 8.0, 90, 90, 90}, 3, "hP", {5.0, 5.0, 8.0, 90, 90, 120}},
      {"rhombohedral found as hexagonal", {4.76, 4.76, 12.99, 90, 90, 120}, Centring::R,
       {4.76, 4.76, 12.99, 90, 90, 120}, 4, "hR", {4.76, 4.76, 12.99, 90, 90, 120}},
      {"monoclinic a = c, beta = 120 is hexagonal", {5.0, 5.0, 7.0, 90, 90, 120}, Centring::P,
       {5.0, 7.0, 5.0, 90, 120, 90}, 5, "hP", {5.0, 5.0, 7.0, 90, 90, 120}},
      {"orthorhombic x2 supercell", {4.1, 5.2, 6.3, 90, 90, 90}, Centring::P,
       {8.2, 5.2, 6.3, 90, 90, 90}, 3, "oP", {4.1, 5.2, 6.3, 90, 90, 90}},
      {"orthorhombic x4 supercell", {4.1, 5.2, 6.3, 90, 90, 90}, Centring::P,
       {8.2, 10.4, 6.3, 90, 90, 90}, 3, "oP", {4.1, 5.2, 6.3, 90, 90, 90}},
      {"orthorhombic x8 supercell", {4.1, 5.2, 6.3, 90, 90, 90}, Centring::P,
       {8.2, 10.4, 12.6, 90, 90, 90}, 3, "oP", {4.1, 5.2, 6.3, 90, 90, 90}},
      {"monoclinic x2 supercell", {5.3, 7.1, 9.2, 90, 104, 90}, Centring::P,
       {5.3, 14.2, 9.2, 90, 104, 90}, 5, "mP", {5.3, 7.1, 9.2, 90, 104, 90}},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    LatticeSearchInput in;
    in.lines = lines_of(c.truth, c.centring, 30);
    in.S = form_of_cell(c.search);
    in.ISYM = c.ISYM;
    in.wave = testing::kWave;
    const LatticeChoice ch = choose_lattice(in);
    EXPECT_EQ(ch.answer.code(), c.code);
    const Cell6& k = ch.answer.fit.cell;
    EXPECT_NEAR(k.a, c.want.a, 1e-3);
    EXPECT_NEAR(k.b, c.want.b, 1e-3);
    EXPECT_NEAR(k.c, c.want.c, 1e-3);
    EXPECT_NEAR(k.alpha, c.want.alpha, 1e-2);
    EXPECT_NEAR(k.beta, c.want.beta, 1e-2);
    EXPECT_NEAR(k.gamma, c.want.gamma, 1e-2);
    // Besides having the right edges and angles, the chosen cell must leave none of the lines
    // counted here without indices.
    EXPECT_EQ(ch.answer.figures.unindexed_20, 0);
  }
}

}  // namespace
}  // namespace korva
