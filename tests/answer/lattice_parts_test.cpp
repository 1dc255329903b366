#include <gtest/gtest.h>

#include <cmath>

#include "answer/bravais_search.hpp"
#include "answer/centring.hpp"
#include "answer/conventional_setting.hpp"
#include "answer/lattice_figures.hpp"
#include "answer/sublattices.hpp"
#include "lattice_cells.hpp"

namespace korva {
namespace {

// The sublattices of Z^3: 7 of index 2, 13 of index 3, 35 of index 4, each
// once (no two span the same lattice).
TEST(Sublattices, EachOfIndexTwoThreeFourOnce) {
  for (const auto& [n, count] : {std::pair{2, 7}, {3, 13}, {4, 35}}) {
    const std::vector<Mat3> b = sublattice_bases(n);
    ASSERT_EQ(b.size(), static_cast<std::size_t>(count)) << n;
    for (std::size_t i = 0; i < b.size(); ++i) {
      EXPECT_NEAR(determinant(b[i]), n, 1e-9);
      for (std::size_t j = 0; j < i; ++j) {
        const Mat3 r = multiply(b[i], inverse(b[j]));
        EXPECT_FALSE(is_integral(r) && std::fabs(std::fabs(determinant(r)) - 1) < 1e-9)
            << n << ": " << i << " and " << j;
      }
    }
  }
}

// Centrings from the basis change that built the cell; a cell that doubles
// one axis and the reverse rhombohedral setting are none.
TEST(Centring, FromTheBasisChange) {
  const struct {
    const char* what;
    Mat3 M;
    std::optional<Centring> want;
  } cases[] = {
      {"primitive", identity3(), Centring::P},
      {"body-centred from the primitive rhombohedron", {{{0, 1, 1}, {1, 0, 1}, {1, 1, 0}}}, Centring::I},
      {"face-centred", {{{-1, 1, 1}, {1, -1, 1}, {1, 1, -1}}}, Centring::F},
      {"C", {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}}, Centring::C},
      {"A", {{{1, 0, 0}, {0, 1, 1}, {0, -1, 1}}}, Centring::A},
      {"rhombohedral obverse", {{{1, -1, 0}, {0, 1, -1}, {1, 1, 1}}}, Centring::R},
      {"rhombohedral reverse", {{{-1, 1, 0}, {0, -1, 1}, {1, 1, 1}}}, std::nullopt},
      {"a doubled", {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(centring_of(c.M), c.want) << c.what;
  EXPECT_TRUE(allows(Centring::R, -1, 0, 2));
  EXPECT_FALSE(allows(Centring::R, 1, 0, 2));
  EXPECT_TRUE(allows(Centring::F, 1, 1, 1));
  EXPECT_FALSE(allows(Centring::F, 1, 1, 0));
}

// The Bravais lattice of a metric given by an odd basis of the lattice,
// within the reduction's 0.05 A^2 and no further.
TEST(BravaisLattice, OfTheMetricWithinTheTolerance) {
  const Mat3 skew{{{1, 1, 0}, {0, 1, 0}, {1, 2, 1}}};  // a unimodular change
  const struct {
    const char* what;
    Cell6 conventional;
    Mat3 primitive;  // a primitive basis in the conventional cell's axes
    const char* code;
  } cases[] = {
      {"cubic F", {5.43, 5.43, 5.43, 90, 90, 90}, {{{0, .5, .5}, {.5, 0, .5}, {.5, .5, 0}}}, "cF"},
      {"cubic I", {10.6, 10.6, 10.6, 90, 90, 90}, {{{-.5, .5, .5}, {.5, -.5, .5}, {.5, .5, -.5}}}, "cI"},
      {"tetragonal I", {4.0, 4.0, 9.0, 90, 90, 90}, {{{-.5, .5, .5}, {.5, -.5, .5}, {.5, .5, -.5}}}, "tI"},
      {"rhombohedral", {4.76, 4.76, 12.99, 90, 90, 120},
       {{{2. / 3, 1. / 3, 1. / 3}, {-1. / 3, 1. / 3, 1. / 3}, {-1. / 3, -2. / 3, 1. / 3}}}, "hR"},
      {"hexagonal", {3.2, 3.2, 5.2, 90, 90, 120}, identity3(), "hP"},
      {"orthorhombic C", {5.0, 8.0, 6.0, 90, 90, 90}, {{{.5, .5, 0}, {-.5, .5, 0}, {0, 0, 1}}}, "oC"},
      {"orthorhombic F", {5.0, 8.0, 6.0, 90, 90, 90}, {{{0, .5, .5}, {.5, 0, .5}, {.5, .5, 0}}}, "oF"},
      {"monoclinic C", {5.5, 10.2, 8.66, 90, 113.6, 90}, {{{.5, .5, 0}, {-.5, .5, 0}, {0, 0, 1}}}, "mC"},
      {"monoclinic P", {5.3, 7.1, 9.2, 90, 104, 90}, identity3(), "mP"},
      {"triclinic", {5.3, 7.1, 9.2, 80, 104, 95}, identity3(), "aP"},
      {"tetragonal 0.01 A from cubic", {5.43, 5.43, 5.44, 90, 90, 90}, identity3(), "tP"},
  };
  for (const auto& c : cases) {
    const Mat3 basis = multiply(skew, c.primitive);
    const Mat3 G = congruent(basis, metric_of_cell(c.conventional));
    const BravaisCell b = bravais_lattice(G, MetricTolerance{});
    EXPECT_EQ(b.code(), c.code) << c.what;
    const Cell6 k = cell_of_metric(b.G);
    const double want = cell_of_metric(metric_of_cell(c.conventional)).volume;
    EXPECT_NEAR(k.volume, want, 1e-6 * want) << c.what;
  }
  // 0.001 A from cubic: within 0.05 A^2, the lattice is cubic.
  const BravaisCell near = bravais_lattice(metric_of_cell({5.43, 5.43, 5.431, 90, 90, 90}), {});
  EXPECT_EQ(near.code(), "cP");
}

// M(N) and F(N) counted over the reflections the centring allows: the
// lines of a body-centred cell indexed by it and by the primitive cell of
// the same edges, whose further calculated lines lower its figures.
TEST(LatticeFigures, CountedOverTheAllowedReflections) {
  const Cell6 cube{10.6, 10.6, 10.6, 90, 90, 90};
  const ObservedLines obs = testing::lines_of(cube, Centring::I, 20);
  const Mat3 S = testing::form_of_cell(cube);
  const LatticeFigures body = lattice_figures(obs, S, Centring::I);
  const LatticeFigures plain = lattice_figures(obs, S, Centring::P);
  EXPECT_EQ(body.unindexed_20, 0);
  EXPECT_EQ(plain.unindexed_20, 0);
  EXPECT_EQ(body.M_lines, 20);
  EXPECT_EQ(body.F_calculated, 20);  // every allowed line observed
  EXPECT_GT(plain.F_calculated, 30);
  EXPECT_EQ(body.M, static_cast<int>(kFigureCap));  // perfect lines
  EXPECT_TRUE(indices_span_space(body));
  for (const IndexedLine& l : body.lines) EXPECT_EQ((l.hkl[0] + l.hkl[1] + l.hkl[2]) % 2, 0);
}

// The cimetidine-like monoclinic cell found in another setting (beta
// 111.3) is given in the reduction's conventional cell (beta 106.4).
TEST(ConventionalSetting, MonoclinicInTheReductionsCell) {
  const Cell6 conventional{10.393, 18.820, 6.824, 90, 106.43, 90};
  // a' = a + c: the same lattice with another beta.
  const Mat3 other{{{1, 0, 1}, {0, 1, 0}, {0, 0, 1}}};
  const Mat3 G = congruent(other, metric_of_cell(conventional));
  EXPECT_GT(std::fabs(cell_of_metric(G).beta - 106.43), 1.0);
  const std::optional<ReducedSetting> r = reduction_setting(G);
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->monoclinic);
  EXPECT_EQ(r->centring, Centring::P);
  const Cell6 k = cell_of_metric(congruent(r->M, G));
  EXPECT_NEAR(k.a, 10.393, 1e-3);
  EXPECT_NEAR(k.b, 18.820, 1e-3);
  EXPECT_NEAR(k.c, 6.824, 1e-3);
  EXPECT_NEAR(k.beta, 106.43, 1e-2);
}

}  // namespace
}  // namespace korva

namespace korva {
namespace {

TEST(LinePositions, NameEachPositionByItsPlainestTriple) {
  // Cubic: 321 and 211, not 2 1 -3 or 1 2 1; hexagonal: 2 1 0 before 1 2 0.
  struct Case {
    Cell6 cell;
    Centring centring;
    std::array<int, 3> first, expected;
  };
  const Case cases[] = {
      {{5.0, 5.0, 5.0, 90, 90, 90, 0}, Centring::P, {2, 1, 3}, {3, 2, 1}},
      {{5.0, 5.0, 5.0, 90, 90, 90, 0}, Centring::I, {1, 1, 2}, {2, 1, 1}},
      {{4.0, 4.0, 6.0, 90, 90, 120, 0}, Centring::P, {1, 2, 0}, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    const Mat3 S = testing::form_of_cell(c.cell);
    const double s = S[0][0] * c.first[0] * c.first[0] + S[1][1] * c.first[1] * c.first[1] +
                     S[2][2] * c.first[2] * c.first[2] +
                     2 * (S[0][1] * c.first[0] * c.first[1] + S[0][2] * c.first[0] * c.first[2] +
                          S[1][2] * c.first[1] * c.first[2]);
    const std::vector<LinePosition> p = line_positions(S, c.centring, 0.9);
    const std::size_t i = nearest_position(p, s);
    ASSERT_LT(i, p.size());
    EXPECT_EQ(p[i].hkl.front(), c.expected);
  }
}

}  // namespace
}  // namespace korva
