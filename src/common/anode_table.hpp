#pragma once
// The X-ray tubes the program knows by name: the K-alpha-1, K-alpha-2,
// K-beta and mean K-alpha wavelengths of each anode, in A. The option --anode, the card it
// writes and the peak search of a measured profile all read this table.

#include <string_view>
#include <vector>

namespace korva {

struct Anode {
  const char* name;         // "Cu"
  const char* alpha1_text;  // K-alpha-1 as the card writes it
  double alpha1, alpha2, beta;
  double alpha_mean;        // the weighted mean of the K-alpha doublet
};

// The anode of that name (as written: "Cu", not "cu"), or nullptr.
const Anode* find_anode(std::string_view name);

// How near a wavelength must lie to a tube's K-alpha-1, or to a file's, to
// be taken for it, A: the rounding of a typed value (1.5406 for 1.5405981).
inline constexpr double kSameWaveTolerance = 2e-4;

// The anode whose K-alpha-1 lies within kSameWaveTolerance of wave, or nullptr.
const Anode* anode_of_alpha1(double wave);

// The names in the table's order.
std::vector<const char*> anode_names();

}  // namespace korva
