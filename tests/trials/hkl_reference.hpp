#pragma once
// The half-space walk HKL one triple per call, as the reference that the
// nested-loop walk of the line counters (walk_half_space) is pinned against.

#include <cmath>

namespace korva::trial_test {

// State of one half-space walk of HKL: the current indices (whole numbers
// held as reals) and the six partial terms of the form.
struct HklWalk {
  float HH = 0.0f, HK = 0.0f, HL = 0.0f;
  float H1 = 0.0f, H2 = 0.0f, H3 = 0.0f, H4 = 0.0f, H5 = 0.0f, H6 = 0.0f;
};

// Half-space walk covering each pair +-(h, k, l) once: l = 0..HLM outermost,
// then k = 0, 1, -1, 2, -2 .. (negative k only for l > 0), then
// h = 0, 1, -1, 2, -2 .. (h = 0 and negative h only for (k, l) != (0, 0)).
// Start with ISLUT = 0; each call delivers the next triple's Q in SSQT from
// the running partial terms (ISLUT = 1) or ends the walk (ISLUT = 0, SSQT
// unchanged). The walk's state lives in `walk`, owned by the caller.
inline void HKL(float HHM, float HKM, float HLM, float X1, float X2, float X3, float X4, float X5,
                float X6, float& SSQT, int& ISLUT, HklWalk& w) {
  if (ISLUT == 0) {
    ISLUT = 1;
    w = HklWalk{};
  }
  if (std::fabs(w.HK) + w.HL != 0.0f && w.HH > 0.0f) {
    // negative h of the same (k, l)
    w.HH = -w.HH;
    w.H4 = -w.H4;
    w.H5 = -w.H5;
  } else if (std::fabs(w.HH) < HHM) {
    w.HH = std::fabs(w.HH) + 1.0f;
    w.H1 = X1 * w.HH * w.HH;
    w.H4 = X4 * w.HH * w.HK;
    w.H5 = X5 * w.HH * w.HL;
  } else {
    w.HH = 0.0f;
    w.H1 = 0.0f;
    w.H4 = 0.0f;
    w.H5 = 0.0f;
    if (w.HL > 0.0f && w.HK > 0.0f) {
      // negative k of the same layer
      w.HK = -w.HK;
      w.H4 = -w.H4;
      w.H6 = -w.H6;
    } else if (std::fabs(w.HK) < HKM) {
      w.HK = std::fabs(w.HK) + 1.0f;
      w.H2 = X2 * w.HK * w.HK;
      w.H4 = X4 * w.HH * w.HK;
      w.H6 = X6 * w.HK * w.HL;
    } else {
      w.HK = 0.0f;
      w.H2 = 0.0f;
      w.H4 = 0.0f;
      w.H6 = 0.0f;
      if (w.HL < HLM) {
        w.HL = w.HL + 1.0f;
        w.H3 = X3 * w.HL * w.HL;
        w.H5 = X5 * w.HH * w.HL;
        w.H6 = X6 * w.HK * w.HL;
      } else {
        ISLUT = 0;
        return;
      }
    }
  }
  SSQT = w.H1 + w.H2 + w.H3 + w.H4 + w.H5 + w.H6;
}

}  // namespace korva::trial_test
