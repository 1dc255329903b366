#include "results/calculated_lines.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "refine/index_enumeration.hpp"

namespace korva {

namespace {

// Largest |index| along each axis of a triple with Q <= q_max: the square
// root of q_max times the diagonal of the inverse of the form's matrix.
// False when the form is not positive definite.
bool index_reach(const RefinedCell& c, double q_max, int (&reach)[3]) {
  const double a11 = static_cast<double>(c.A11), a22 = static_cast<double>(c.A22),
               a33 = static_cast<double>(c.A33);
  double g[3][3] = {};
  switch (c.ISYM) {
    case 2:  // tetragonal: A11 (h^2 + k^2) + A22 l^2
      g[0][0] = g[1][1] = a11;
      g[2][2] = a22;
      break;
    case 4:  // hexagonal: A11 (h^2 + hk + k^2) + A22 l^2
      g[0][0] = g[1][1] = a11;
      g[0][1] = g[1][0] = a11 / 2.0;
      g[2][2] = a22;
      break;
    case 3:
    case 5:
    case 6:
      g[0][0] = a11;
      g[1][1] = a22;
      g[2][2] = a33;
      g[0][2] = g[2][0] = static_cast<double>(c.A13) / 2.0;
      if (c.ISYM == 6) {
        g[0][1] = g[1][0] = static_cast<double>(c.A12) / 2.0;
        g[1][2] = g[2][1] = static_cast<double>(c.A23) / 2.0;
      }
      if (c.ISYM == 3) g[0][2] = g[2][0] = 0.0;
      break;
    default:  // cubic: A11 (h^2 + k^2 + l^2)
      g[0][0] = g[1][1] = g[2][2] = a11;
      break;
  }
  const double cof[3] = {g[1][1] * g[2][2] - g[1][2] * g[2][1],
                         g[0][0] * g[2][2] - g[0][2] * g[2][0],
                         g[0][0] * g[1][1] - g[0][1] * g[1][0]};
  const double det = g[0][0] * cof[0] - g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  if (!(g[0][0] > 0.0) || !(cof[2] > 0.0) || !(det > 0.0)) return false;
  for (int i = 0; i < 3; ++i) {
    const double r = std::sqrt(q_max * cof[i] / det);
    reach[i] = r < kIndexLimitCap ? static_cast<int>(r) + 1 : kIndexLimitCap;
  }
  return true;
}

}  // namespace

std::vector<CalculatedLine> calculated_lines(const RefinedCell& c, double sin2_max) {
  int reach[3] = {};
  if (!(sin2_max > 0.0) || !index_reach(c, sin2_max, reach)) return {};
  int IHM = reach[0], IKM = reach[1], ILM = reach[2];
  if (c.ISYM == 1 || c.ISYM < 1 || c.ISYM > 6) IHM = IKM = ILM = std::max({IHM, IKM, ILM});
  if (c.ISYM == 2 || c.ISYM == 4) IKM = IHM = std::max(IHM, IKM);
  bound_index_walk(c.ISYM, IHM, IKM, ILM);

  // Equal positions come out bit-identical (the multipliers are formed in
  // integers), so a map by value collects the triples of one line.
  std::map<float, std::vector<std::array<int, 3>>> by_position;
  int IH = 0, IK = 0, IL = 0, IA = 0;
  float Q = 0.0f;
  for (;;) {
    PW50(c.A11, c.A22, c.A33, c.A13, c.A12, c.A23, c.ISYM, IHM, IKM, ILM, IH, IK, IL, Q, IA);
    if (IA == 0) break;
    if (!(Q > 0.0f) || static_cast<double>(Q) > sin2_max) continue;
    by_position[Q].push_back({IH, IK, IL});
  }
  std::vector<CalculatedLine> out;
  for (auto& [q, triples] : by_position) {
    if (out.size() >= kMaxCalculatedLines) break;
    out.push_back({q, std::move(triples)});
  }
  return out;
}

}  // namespace korva
