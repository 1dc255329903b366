#include "trials/index_generators.hpp"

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

}  // namespace korva
