/*
 * Turns an answer into a request for space_group_hints and translates the reply. answer_lattice
 * picks the lattice code and cell; the longer overload adds wavelength, tolerances and observed
 * lines, then maps the violating lines back to the table's numbers. The shorter overload chains
 * the two and gives no hints when there is no lattice.
 */
#include "results/answer_space_groups.hpp"

#include "common/text.hpp"

namespace korva {

namespace {

std::array<double, 6> cell_of(const CellConstants& k) {
  return {static_cast<double>(k.A),  static_cast<double>(k.B),  static_cast<double>(k.C),
          static_cast<double>(k.AL), static_cast<double>(k.BE), static_cast<double>(k.GA)};
}

}  // namespace

std::optional<AnswerLattice> answer_lattice(const FinalAnswer& a) {
  if (a.cell == nullptr) return std::nullopt;
  if (const LatticeAnswer& L = a.lattice; L.present) {
    // The answer's Bravais lattice on its conventional cell.
    return AnswerLattice{L.code, {L.cell.a, L.cell.b, L.cell.c, L.cell.alpha, L.cell.beta, L.cell.gamma}};
  }
  // Ordered by ISYM 1 to 6, hence the index isym - 1: ISYM 5 gives "mP".
  static constexpr const char* kPrimitive[] = {"cP", "tP", "oP", "hP", "mP", "aP"};
  // System and cell must come from the same source: both from the zero refinement when that is the
  // answer, otherwise both from the listed cell.
  const int isym = a.zero_answer ? a.zero_ISYM : a.cell->ISYM;
  if (isym < 1 || isym > 6) return std::nullopt;
  return AnswerLattice{kPrimitive[isym - 1], cell_of(a.zero_answer ? a.zero_cell : a.cell->cell)};
}

std::vector<SpaceGroupHint> answer_space_group_hints(const ProblemResults& r, const FinalAnswer& a,
                                                     const AnswerLattice& lattice,
                                                     const LineIntensities& intensity) {
  if (a.cell == nullptr || r.problem == nullptr || !r.problem->parameters_read) return {};
  const ProblemParameters& p = r.problem->parameters;
  HintRequest rq;
  rq.lattice = lattice.code;
  rq.cell = lattice.cell;
  rq.wave = static_cast<double>(p.WAVE);
  rq.tolerance = {static_cast<double>(p.D1), static_cast<double>(p.SSQTL), static_cast<double>(p.D2)};
  // Each observed line once, in the order of its number.
  std::map<int, ObservedLine> lines;
  for (const ListedLine& l : a.cell->listing.rows) {
    // When several rows carry the same observed number, the first one is kept.
    if (l.kind == ListedLine::Kind::Calculated || l.observed <= 0 || lines.count(l.observed) > 0) continue;
    ObservedLine o;
    // The zero refined with the answer's cell moves every line by it.
    o.two_theta = static_cast<double>(l.tth_obs) - (a.zero_answer ? a.zero : 0.0);
    const auto it = intensity.find(trim_blanks(l.tag));
    // With no intensities at all the field keeps its default; with some, a line whose tag is not
    // found is marked by -1.
    if (!intensity.empty()) o.intensity = it != intensity.end() ? static_cast<double>(it->second) : -1.0;
    lines[l.observed] = o;
  }
  // The map runs in ascending order, so numbers[i] is the table number of rq.lines[i].
  std::vector<int> numbers;
  for (const auto& [number, line] : lines) {
    numbers.push_back(number);
    rq.lines.push_back(line);
  }
  std::vector<SpaceGroupHint> hints = space_group_hints(rq);
  // The violating lines by their numbers in the table.
  for (SpaceGroupHint& h : hints) {
    for (int& v : h.violating_lines) v = numbers[static_cast<std::size_t>(v - 1)];
  }
  return hints;
}

std::vector<SpaceGroupHint> answer_space_group_hints(const ProblemResults& r, const FinalAnswer& a,
                                                     const LineIntensities& intensity) {
  const std::optional<AnswerLattice> lattice = answer_lattice(a);
  if (!lattice) return {};
  return answer_space_group_hints(r, a, *lattice, intensity);
}

}  // namespace korva
