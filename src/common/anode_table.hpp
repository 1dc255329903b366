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

// The names in the table's order.
std::vector<const char*> anode_names();

}  // namespace korva
