#pragma once
// How a cell with its centring indexes the observed lines: each line's
// nearest calculated line within its window, the unindexed lines among the
// first 20, M(N) and F(N) over the reflections the centring allows, and
// whether two cells calculate the same lines over the observed range.

#include <array>
#include <vector>

#include "answer/line_positions.hpp"
#include "answer/observed_lines.hpp"

namespace korva {

struct IndexedLine {
  int observed = 0;  // 1-based
  double sin2_obs = 0.0;  // as the figures took it (corrected by a zero)
  bool indexed = false;
  std::array<int, 3> hkl{};  // the first triple of the nearest position
  double sin2_calc = 0.0, two_theta_calc = 0.0;
};

struct LatticeFigures {
  int unindexed_20 = 0;  // unindexed among the first 20 lines
  int unindexed = 0;     // in the whole list
  int M = 0;             // M(N), N = M_lines = min(20, lines), rounded
  int M_lines = 0;
  double F = 0.0;  // F(N) over every line
  int F_lines = 0;
  double F_delta = 0.0;  // mean |delta 2-theta| of F
  int F_calculated = 0;  // calculated lines up to the last observed one
  std::vector<IndexedLine> lines;
};

// Figures above this are given as the cap, as the listing caps its own.
inline constexpr double kFigureCap = 9999.0;

LatticeFigures lattice_figures(const ObservedLines& obs, const Mat3& S, Centring c);

// True when the indices of the indexed lines span the three dimensions: a
// cell whose indexed lines all lie in one plane of reciprocal space (an
// axis so short that no line of the range depends on it) is not determined
// by them.
bool indices_span_space(const LatticeFigures& f);

// True when every calculated line of one cell up to the last observed line
// lies within tol of one of the other's, both ways.
bool same_lines(const Mat3& S1, Centring c1, const Mat3& S2, Centring c2, double highest,
                double tol);

}  // namespace korva
