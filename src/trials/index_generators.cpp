#include "trials/index_generators.hpp"

#include <cmath>

namespace korva {

void GEHKL(int MAXH, int MAXK, int MAXL, int MAXS, int MORMO, int& ISLUT, int& IH, int& IK,
           int& IL) {
  ISLUT = 1;
  if (MORMO == 2) {
    const int p = IH * IL;
    if (p > 0) {  // deliver the mirror of the triple just delivered
      IH = -IH;
      return;
    }
    if (p < 0) IH = -IH;  // back to the positive h, then step on
  }
  if (IH < MAXH) {
    IH = IH + 1;
    if (IH + IK + IL <= MAXS) return;
  }
  IH = 0;
  if (IK < MAXK) {
    IK = IK + 1;
    if (IH + IK + IL <= MAXS) return;
  }
  IK = 0;
  if (IL < MAXL) {  // (0, 0, l) needs no sum test
    IL = IL + 1;
    return;
  }
  IL = 0;
  ISLUT = 0;
}

void GHKLA(int MAXH, int MAXK, int MAXL, int MAXS, int MSEL, int& ISLUT, int& IH, int& IK,
           int& IL) {
  ISLUT = 1;
  // h-step: move h up to the first value not below k.
  while (IH < MAXH) {
    IH = IH + 1;
    if (IH >= IK) {
      if (IH + IK + IL <= MAXS) return;
      break;
    }
  }
  for (;;) {
    // k-step: a new k starts on the diagonal h = k.
    if (IK < MAXK) {
      IK = IK + 1;
      IH = IK;
    } else {
      // l-step.
      if (IL >= MAXL) {
        IH = 0;
        IK = 0;
        IL = 0;
        ISLUT = 0;
        return;
      }
      IL = IL + 1;
      if (MSEL != 0) {  // (0, 0, l) without a sum test
        IH = 0;
        IK = 0;
        return;
      }
      IH = IL;
      IK = IL;
    }
    if (IH + IK + IL <= MAXS) return;
  }
}

void GMHL(int MAXH, int MAXL, int MAXS, int MORMO, int& ISLUT, int& IH, int& IL) {
  ISLUT = 1;
  if (MORMO == 2) {
    const int p = IH * IL;
    if (p > 0) {
      IH = -IH;
      return;
    }
    if (p < 0) IH = -IH;
  }
  if (IH < MAXH) {
    IH = IH + 1;
    if (IH + IL <= MAXS) return;
  }
  IH = 0;
  if (IL < MAXL) {
    IL = IL + 1;
    if (IH + IL <= MAXS) return;
  }
  IL = 0;
  ISLUT = 0;
}

void HKL(float HHM, float HKM, float HLM, float X1, float X2, float X3, float X4, float X5,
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

}  // namespace korva
