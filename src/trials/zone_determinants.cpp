/*
 * Expands 3x3 determinants along the first row, in float and in int.
 */
#include "trials/zone_determinants.hpp"

namespace korva {

float DET(float D1, float D2, float D3, float D4, float D5, float D6, float D7, float D8,
          float D9) {
  const float p1 = D1 * (D5 * D9 - D6 * D8);
  // The middle cofactor has its terms exchanged, which carries its minus sign, so the products are
  // simply added.
  const float p2 = D2 * (D6 * D7 - D4 * D9);
  const float p3 = D3 * (D4 * D8 - D5 * D7);
  return p1 + p2 + p3;
}

int IDET(int I1, int I2, int I3, int I4, int I5, int I6, int I7, int I8, int I9) {
  const int p1 = I1 * (I5 * I9 - I6 * I8);
  const int p2 = I2 * (I6 * I7 - I4 * I9);
  const int p3 = I3 * (I4 * I8 - I5 * I7);
  return p1 + p2 + p3;
}

}  // namespace korva
