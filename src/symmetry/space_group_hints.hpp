#pragma once
// What the observed lines of an indexed pattern say about the space group:
// for a Bravais lattice on a conventional cell, the extinction classes of
// its groups that the lines allow, best first.
//
// A line violates a class when every reflection of the cell within the
// tolerance of it is absent in that class (a line with no reflection near
// it is unindexed by the cell and says nothing of extinctions). Classes
// with more than one violation are left out: one impurity line must not
// eliminate the true class. The rest are ranked by their violations, then
// by the reflections they allow inside the observed range that no line
// shows, each weighted by how strong the lines around it are (an allowed
// reflection missing among strong lines counts more than one missing among
// lines at the noise), then by the highest symmetry among their groups,
// then by the more extinctions (where the lines cannot tell two classes
// apart, the one that explains more of what is missing), then by their
// lowest group number.

#include <array>
#include <string>
#include <vector>

#include "symmetry/extinction_classes.hpp"

namespace korva {

struct ObservedLine {
  double two_theta = 0.0;  // degrees
  double intensity = -1.0;  // negative: not given
};

// The indexing's tolerance in sin^2 theta: D1 for a calculated line below
// SSQTL, D2 from it on; a line within it matches.
struct SinTolerance {
  double D1 = 0.0, SSQTL = 0.0, D2 = 0.0;
  double at(double sin2_calc) const { return sin2_calc < SSQTL ? D1 : D2; }
};

struct HintRequest {
  std::string lattice;            // Bravais code: "mP", "oC", "hR" (hexagonal axes), ...
  std::array<double, 6> cell{};   // conventional a b c (A) alpha beta gamma (degrees)
  double wave = 0.0;              // A
  std::vector<ObservedLine> lines;
  SinTolerance tolerance;
};

// A class of reflections that decided a hint: at how many calculated
// positions inside the observed range the class extinguishes reflections of
// it (beyond the lattice's centring) where no line is, and at how many near
// an observed line (overlapped there by an allowed reflection, or violated).
struct HintEvidence {
  std::string hkl_class;        // "h0l", "0k0", ...
  int absent_unobserved = 0;
  int absent_near_observed = 0;  // overlapped by an allowed reflection, or a violation
  std::vector<Hkl> examples;     // one triple of each of the first unobserved positions
};

struct SpaceGroupHint {
  std::string symbol;  // the class, as its lowest-numbered group on the cell's axes
  std::vector<GroupInSetting> groups;
  int violations = 0;
  std::vector<int> violating_lines;  // 1-based, in the order of the request's lines
  int unobserved_allowed = 0;        // allowed positions in the observed range no line shows
  double unobserved_weighted = 0.0;  // the same, each weighted by the lines around it
  std::vector<HintEvidence> evidence;
};

inline constexpr int kMaxHintViolations = 1;
inline constexpr std::size_t kEvidenceExamples = 3;

// Weight of an unobserved allowed reflection when the lines have
// intensities: the median intensity of the observed lines nearest to it in
// 2-theta (this many) over the median of all, held within the bounds.
inline constexpr std::size_t kWeightNeighbours = 4;
inline constexpr double kWeightLow = 0.1, kWeightHigh = 10.0;

// Empty for an unknown lattice code, a cell that is not one, or no line.
std::vector<SpaceGroupHint> space_group_hints(const HintRequest& request,
                                              const ExtinctionTable& table = extinction_table());

}  // namespace korva
