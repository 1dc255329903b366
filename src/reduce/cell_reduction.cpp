#include "reduce/cell_reduction.hpp"

namespace korva {

// Placeholder until the cell reduction lands: prints nothing and leaves the
// cell as it was given.
void REDUCT(RunState&, int&, int&, float&, float&, float&, float&, float&, float&) {}

}  // namespace korva
