/*
 * Runs the classic cell reduction on a metric and finds its conventional cell again among the
 * lattice's own vectors. The constants go in as single precision and come back without axes, so
 * matching_cell supplies the basis change and centring_of confirms that it is P or C.
 */
#include "answer/conventional_setting.hpp"

#include <algorithm>
#include <memory>

#include "answer/bravais_search.hpp"
#include "reduce/cell_reduction.hpp"
#include "state/run_state.hpp"

namespace korva {

std::optional<ReducedSetting> reduction_setting(const Mat3& G) {
  const Cell6 k = cell_of_metric(G);
  auto state = std::make_unique<RunState>();  // no channel attached: nothing is printed
  RunState& s = *state;
  s.IOUT = UNIT_FULL;
  s.LIN(12) = UNIT_CONDENSED;
  float A = static_cast<float>(k.a), B = static_cast<float>(k.b), C = static_cast<float>(k.c);
  float AL = static_cast<float>(k.alpha), BE = static_cast<float>(k.beta),
        GA = static_cast<float>(k.gamma);
  ReductionOutcome out;
  reduce_cell(s, s.IOUT, s.LIN(12), A, B, C, AL, BE, GA, out);
  // Lattice codes 7 and 14 are the monoclinic C and P lattices, 11 the
  // triclinic one.
  if (out.MC == 0 || (out.LATT != 7 && out.LATT != 14 && out.LATT != 11)) return std::nullopt;
  const auto at = [&](int i) { return static_cast<double>(out.conventional[i]); };
  const Cell6 want{at(0), at(1), at(2), at(3), at(4), at(5), 0};
  const double top = std::max({want.a * want.a, want.b * want.b, want.c * want.c});
  // The tolerance grows with the longest edge: 10 A gives 0.002 x 100 = 0.2 A^2, while 5 A stays
  // at the floor of 0.1.
  const std::optional<Mat3> M = matching_cell(G, want, std::max(0.1, 2e-3 * top));
  if (!M) return std::nullopt;
  const std::optional<Centring> c = centring_of(*M);
  if (!c || (*c != Centring::P && *c != Centring::C)) return std::nullopt;
  return ReducedSetting{*M, *c, out.LATT != 11};
}

}  // namespace korva
