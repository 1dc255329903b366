#pragma once
// The space-group hints of a problem's answer: its Bravais lattice and
// conventional cell, the observed lines of its indexed-line table with the
// intensities the peak file gave, the problem's wavelength and tolerances.
// The screen line and the JSON report both take the hints from here.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "results/final_answer.hpp"
#include "results/problem_results.hpp"
#include "symmetry/space_group_hints.hpp"

namespace korva {

// Line intensities by the lines' tags (blanks trimmed).
using LineIntensities = std::map<std::string, float>;

// A Bravais lattice code with the conventional cell on its axes.
struct AnswerLattice {
  std::string code;               // "mP", "oC", "hR", ...
  std::array<double, 6> cell{};   // a b c alpha beta gamma
};

// The lattice the hints take for an answer: its Bravais lattice on its
// conventional cell (else the primitive lattice of the answer's crystal
// system, on the answer's cell). Nothing without a cell.
std::optional<AnswerLattice> answer_lattice(const FinalAnswer& a);

// The hints for the answer on the given lattice; empty when the problem has
// no parameters or the answer no cell.
std::vector<SpaceGroupHint> answer_space_group_hints(const ProblemResults& r, const FinalAnswer& a,
                                                     const AnswerLattice& lattice,
                                                     const LineIntensities& intensity);

// The same on the answer's lattice as answer_lattice gives it.
std::vector<SpaceGroupHint> answer_space_group_hints(const ProblemResults& r, const FinalAnswer& a,
                                                     const LineIntensities& intensity);

}  // namespace korva
