#pragma once
// The enumeration of the index triples of a form and the calculated position
// of each, written out once per symmetry and inline, so that a refinement
// pass runs its inner loop without a call or a switch per triple. PW50 and
// calculated_position are these same functions behind a switch on ISYM.

#include <type_traits>

namespace korva {

// The coefficients of a quadratic form in parameter order.
struct FormCoefficients {
  float A11, A22, A33, A13, A12, A23;
};

// Q(h,k,l) of symmetry ISYM (1 and anything unknown: cubic): each multiplier
// formed exactly in integers, converted to real, multiplied by its
// coefficient, the terms added in the order A11, A22, A33, A13, A12, A23.
template <int ISYM>
inline float form_position(const FormCoefficients& c, int IH, int IK, int IL) {
  const int h2 = IH * IH;
  const int k2 = IK * IK;
  const int l2 = IL * IL;
  if constexpr (ISYM == 2) {
    float q = c.A11 * static_cast<float>(h2 + k2);
    q = q + c.A22 * static_cast<float>(l2);
    return q;
  } else if constexpr (ISYM == 3) {
    float q = c.A11 * static_cast<float>(h2);
    q = q + c.A22 * static_cast<float>(k2);
    q = q + c.A33 * static_cast<float>(l2);
    return q;
  } else if constexpr (ISYM == 4) {
    float q = c.A11 * static_cast<float>(h2 + IH * IK + k2);
    q = q + c.A22 * static_cast<float>(l2);
    return q;
  } else if constexpr (ISYM == 5) {
    float q = c.A11 * static_cast<float>(h2);
    q = q + c.A22 * static_cast<float>(k2);
    q = q + c.A33 * static_cast<float>(l2);
    q = q + c.A13 * static_cast<float>(IH * IL);
    return q;
  } else if constexpr (ISYM == 6) {
    float q = c.A11 * static_cast<float>(h2);
    q = q + c.A22 * static_cast<float>(k2);
    q = q + c.A33 * static_cast<float>(l2);
    q = q + c.A13 * static_cast<float>(IH * IL);
    q = q + c.A12 * static_cast<float>(IH * IK);
    q = q + c.A23 * static_cast<float>(IK * IL);
    return q;
  } else {
    return c.A11 * static_cast<float>(h2 + k2 + l2);
  }
}

namespace triple_walk_detail {

inline int iabs(int v) { return v < 0 ? -v : v; }

// After the h range: next k, then next l with k from 0; false when exhausted.
inline bool next_k_layer(int IKM, int ILM, int& IK, int& IL) {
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

}  // namespace triple_walk_detail

// Steps (IH, IK, IL) to the next triple of the symmetry's enumeration within
// the limits; false when the enumeration is exhausted. Start from (0, 0, 0).
template <int ISYM>
inline bool advance_triple(int IHM, int IKM, int ILM, int& IH, int& IK, int& IL) {
  using triple_walk_detail::iabs;
  using triple_walk_detail::next_k_layer;
  if constexpr (ISYM == 2 || ISYM == 4) {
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
  } else if constexpr (ISYM == 3) {
    if (IH < IHM) {
      IH = IH + 1;
      return true;
    }
    IH = 0;
    return next_k_layer(IKM, ILM, IK, IL);
  } else if constexpr (ISYM == 5) {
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
  } else if constexpr (ISYM == 6) {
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
  } else {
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

// Calls body(std::integral_constant<int, ISYM>) with the symmetry as a
// compile-time constant (anything but 2..6 as the cubic 1).
template <class Body>
inline decltype(auto) with_symmetry(int ISYM, Body&& body) {
  switch (ISYM) {
    case 2: return body(std::integral_constant<int, 2>{});
    case 3: return body(std::integral_constant<int, 3>{});
    case 4: return body(std::integral_constant<int, 4>{});
    case 5: return body(std::integral_constant<int, 5>{});
    case 6: return body(std::integral_constant<int, 6>{});
    default: return body(std::integral_constant<int, 1>{});
  }
}

}  // namespace korva
