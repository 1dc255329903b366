#include "refine/index_enumeration.hpp"

#include "refine/triple_walk.hpp"

namespace korva {

int free_parameter_count(int ISYM) {
  switch (ISYM) {
    case 2: return 2;
    case 3: return 3;
    case 4: return 2;
    case 5: return 4;
    case 6: return 6;
    default: return 1;
  }
}

void parameter_multipliers(int ISYM, int IH, int IK, int IL, int (&u)[6]) {
  for (int& v : u) v = 0;
  const int h2 = IH * IH;
  const int k2 = IK * IK;
  const int l2 = IL * IL;
  switch (ISYM) {
    case 2:
      u[0] = h2 + k2;
      u[1] = l2;
      break;
    case 3:
      u[0] = h2;
      u[1] = k2;
      u[2] = l2;
      break;
    case 4:
      u[0] = h2 + IH * IK + k2;
      u[1] = l2;
      break;
    case 5:
      u[0] = h2;
      u[1] = k2;
      u[2] = l2;
      u[3] = IH * IL;
      break;
    case 6:
      u[0] = h2;
      u[1] = k2;
      u[2] = l2;
      u[3] = IH * IL;
      u[4] = IH * IK;
      u[5] = IK * IL;
      break;
    default:
      u[0] = h2 + k2 + l2;
      break;
  }
}

float calculated_position(float A11, float A22, float A33, float A13, float A12, float A23,
                          int ISYM, int IH, int IK, int IL) {
  const FormCoefficients c{A11, A22, A33, A13, A12, A23};
  return with_symmetry(ISYM, [&](auto sym) { return form_position<sym.value>(c, IH, IK, IL); });
}

long long index_walk_size(int ISYM, int IHM, int IKM, int ILM) {
  const long long h_signs = (ISYM == 5 || ISYM == 6) ? 2 : 1;
  const long long k_signs = ISYM == 6 ? 2 : 1;
  return (h_signs * IHM + 1) * (k_signs * IKM + 1) * (static_cast<long long>(ILM) + 1);
}

// Guard: a form with a tiny positive diagonal coefficient (a refined form
// drifting off, or a degenerate trial cell) has index limits at the cap on
// that axis; with two or three such axes a pass would walk up to 10^8 triples
// and every cycle of every stored candidate repeats it, which takes minutes.
// The budget of 10^6 triples is some 200 times the largest walk of a real
// pattern, so it binds only for forms that are no cell.
void bound_index_walk(int ISYM, int& IHM, int& IKM, int& ILM) {
  while (index_walk_size(ISYM, IHM, IKM, ILM) > kIndexWalkBudget) {
    int largest = IHM;
    if (IKM > largest) largest = IKM;
    if (ILM > largest) largest = ILM;
    if (IHM == largest) IHM = IHM - 1;
    if (IKM == largest) IKM = IKM - 1;
    if (ILM == largest) ILM = ILM - 1;
  }
}

void PW50(float A11, float A22, float A33, float A13, float A12, float A23, int ISYM, int IHM,
          int IKM, int ILM, int& IH, int& IK, int& IL, float& SSQT, int& IA) {
  const FormCoefficients c{A11, A22, A33, A13, A12, A23};
  with_symmetry(ISYM, [&](auto sym) {
    if (!advance_triple<sym.value>(IHM, IKM, ILM, IH, IK, IL)) {
      IA = 0;
      return;
    }
    IA = 1;
    SSQT = form_position<sym.value>(c, IH, IK, IL);
  });
}

}  // namespace korva
