#include "refine/index_enumeration.hpp"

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
  if (ISYM == 6) {  // the triclinic form written out, terms in the order of the loop below
    float q = A11 * static_cast<float>(IH * IH);
    q = q + A22 * static_cast<float>(IK * IK);
    q = q + A33 * static_cast<float>(IL * IL);
    q = q + A13 * static_cast<float>(IH * IL);
    q = q + A12 * static_cast<float>(IH * IK);
    q = q + A23 * static_cast<float>(IK * IL);
    return q;
  }
  const float coef[6] = {A11, A22, A33, A13, A12, A23};
  int u[6];
  parameter_multipliers(ISYM, IH, IK, IL, u);
  const int n = free_parameter_count(ISYM);
  float q = coef[0] * static_cast<float>(u[0]);
  for (int j = 1; j < n; ++j) q = q + coef[j] * static_cast<float>(u[j]);
  return q;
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

namespace {

int iabs(int v) { return v < 0 ? -v : v; }

// After the h range: next k, then next l with k from 0; false when exhausted.
bool next_k_layer(int IKM, int ILM, int& IK, int& IL) {
  if (IK < IKM) {
    IK = IK + 1;
  } else if (IL < ILM) {
    IK = 0;
    IL = IL + 1;
  } else {
    return false;
  }
  return true;
}

// Advances the triple by the symmetry's rule; false when exhausted.
bool advance_triple(int ISYM, int IHM, int IKM, int ILM, int& IH, int& IK, int& IL) {
  switch (ISYM) {
    case 2:
    case 4:
      // For each l >= 0 the pairs h >= k >= 0.
      if (IH < IHM) {
        IH = IH + 1;
      } else if (IK < IKM) {
        IK = IK + 1;
        IH = IK;
      } else if (IL < ILM) {
        IL = IL + 1;
        IH = 0;
        IK = 0;
      } else {
        return false;
      }
      return true;
    case 3:
      if (IH < IHM) {
        IH = IH + 1;
        return true;
      }
      IH = 0;
      return next_k_layer(IKM, ILM, IK, IL);
    case 5:
      // h = 0, 1, -1, 2, -2, ...; the negative h only where h*l matters.
      if (IH * IL > 0) {
        IH = -IH;
        return true;
      }
      if (iabs(IH) < IHM) {
        IH = iabs(IH) + 1;
        return true;
      }
      IH = 0;
      return next_k_layer(IKM, ILM, IK, IL);
    case 6:
      // One triple of each Friedel pair: l >= 0, k < 0 only for l > 0,
      // h < 0 only where k or l is nonzero.
      if (iabs(IK) + IL != 0 && IH > 0) {
        IH = -IH;
        return true;
      }
      if (iabs(IH) < IHM) {
        IH = iabs(IH) + 1;
        return true;
      }
      IH = 0;
      if (IL > 0 && IK > 0) {
        IK = -IK;
        return true;
      }
      if (iabs(IK) < IKM) {
        IK = iabs(IK) + 1;
        return true;
      }
      IK = 0;
      if (IL < ILM) {
        IL = IL + 1;
        return true;
      }
      return false;
    default:
      // Cubic: h >= k >= l >= 0.
      if (IH < IHM) {
        IH = IH + 1;
      } else if (IK < IKM) {
        IK = IK + 1;
        IH = IK;
      } else if (IL < ILM) {
        IL = IL + 1;
        IK = IL;
        IH = IL;
      } else {
        return false;
      }
      return true;
  }
}

}  // namespace

void PW50(float A11, float A22, float A33, float A13, float A12, float A23, int ISYM, int IHM,
          int IKM, int ILM, int& IH, int& IK, int& IL, float& SSQT, int& IA) {
  IA = 1;
  if (!advance_triple(ISYM, IHM, IKM, ILM, IH, IK, IL)) {
    IA = 0;
    return;
  }
  SSQT = calculated_position(A11, A22, A33, A13, A12, A23, ISYM, IH, IK, IL);
}

}  // namespace korva
