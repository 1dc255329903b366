/*
 * Gathers space-group settings into classes that extinguish the same reflections, and turns a
 * Bravais code with a cell into the key those classes are stored under. build_extinction_table
 * gives each setting a bit signature and merges equal signatures within one lattice key, while
 * extinction_table keeps one built table for the whole run. The letters lattice_family puts into a
 * key must match those the settings carry, since the map finds classes by key equality.
 */
#include "symmetry/extinction_classes.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace korva {

namespace {

// The absences of a setting over one half of the box (a reflection and its
// Friedel mate are absent together), one bit per triple.
std::vector<std::uint64_t> absence_signature(const std::vector<ExtinctionOperation>& ops) {
  std::vector<std::uint64_t> bits;
  std::size_t k = 0;
  for (int h = 0; h <= kClassBox; ++h) {
    for (int kk = h == 0 ? 0 : -kClassBox; kk <= kClassBox; ++kk) {
      // The lower bounds keep one of h and -h and leave out 0 0 0. With a box of 8 that makes
      // (17^3 - 1) / 2 = 2456 triples in 39 words, always visited in the same order, so equal
      // vectors mean equal absences.
      for (int l = (h == 0 && kk == 0) ? 1 : -kClassBox; l <= kClassBox; ++l, ++k) {
        if (k % 64 == 0) bits.push_back(0);
        if (reflection_absent(ops, {h, kk, l})) bits.back() |= std::uint64_t{1} << (k % 64);
      }
    }
  }
  return bits;
}

}  // namespace

ExtinctionTable build_extinction_table(const std::vector<SpaceGroupSetting>& settings) {
  ExtinctionTable table;
  std::map<LatticeFamily, std::map<std::vector<std::uint64_t>, std::size_t>> seen;
  for (const SpaceGroupSetting& s : settings) {
    // Rhombohedral groups are taken on hexagonal axes only.
    if (s.choice == "R") continue;
    const LatticeFamily f{s.family, s.centring, s.unique_axis};
    std::vector<ExtinctionClass>& classes = table.classes[f];
    auto [at, fresh] = seen[f].try_emplace(absence_signature(s.extinctions), classes.size());
    if (fresh) {
      classes.push_back({});
      classes.back().extinctions = s.extinctions;
      for (std::uint64_t word : at->first) classes.back().absences += std::popcount(word);
    }
    // Looked up by index only after the push_back above, which may move the vector's elements.
    ExtinctionClass& c = classes[at->second];
    c.symmetry = std::max(c.symmetry, s.point_order);
    // A group may reach one class through several settings; the symbol of the first is kept.
    const bool listed = std::any_of(c.groups.begin(), c.groups.end(),
                                    [&](const GroupInSetting& g) { return g.number == s.number; });
    if (!listed) c.groups.push_back({s.number, s.symbol});
  }
  for (auto& [family, classes] : table.classes) {
    for (ExtinctionClass& c : classes) {
      std::stable_sort(c.groups.begin(), c.groups.end(),
                       [](const GroupInSetting& a, const GroupInSetting& b) { return a.number < b.number; });
      c.symbol = c.groups.front().symbol;
    }
  }
  return table;
}

const ExtinctionTable& extinction_table() {
  static const ExtinctionTable table = build_extinction_table(read_space_group_settings());
  return table;
}

std::optional<LatticeFamily> lattice_family(std::string_view code, const std::array<double, 6>& cell) {
  if (code.size() != 2) return std::nullopt;
  const char family = code[0];
  const char centring = code[1] == 'S' ? 'C' : code[1];
  static constexpr std::string_view kAllowed[] = {"aP", "mP", "mA", "mB", "mC", "mI", "oP",
                                                  "oA", "oB", "oC", "oI", "oF", "tP", "tI",
                                                  "hP", "hR", "cP", "cI", "cF"};
  const std::string normal{family, centring};
  if (std::find(std::begin(kAllowed), std::end(kAllowed), normal) == std::end(kAllowed)) {
    return std::nullopt;
  }
  LatticeFamily f{family, centring, 0};
  if (family == 'm') {
    // The angle farthest from 90 degrees names the unique axis.
    f.unique_axis = 'b';
    // Offsets up to 0.001 degree count as right angles. Angles 90, 90, 120 give offsets 0, 0, 30
    // and choose c; equal offsets keep the earlier axis.
    double far = 1e-3;
    for (int i = 0; i < 3; ++i) {
      const double off = std::fabs(cell[3 + static_cast<std::size_t>(i)] - 90.0);
      if (off > far) {
        far = off;
        f.unique_axis = static_cast<char>('a' + i);
      }
    }
  }
  return f;
}

}  // namespace korva
