#pragma once
// Single-precision math functions. They live in a source file of their own so
// that the compiler cannot fold calls with constant arguments at compile time
// (with a rounding other than the run-time library's): every build then
// prints the same listings.

namespace korva {

float fsqrt(float x);
float fsin(float x);
float fcos(float x);
float fatan(float x);
float fpow(float x, float e);  // x to a real power (the cubic volume bound)

}  // namespace korva
