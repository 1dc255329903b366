/*
 * Forwards each call to the float overload in <cmath>, keeping arguments and results in single
 * precision.
 */
#include "state/float_math.hpp"

#include <cmath>

namespace korva {

float fsqrt(float x) { return std::sqrt(x); }
float fsin(float x) { return std::sin(x); }
float fcos(float x) { return std::cos(x); }
float fatan(float x) { return std::atan(x); }
float fpow(float x, float e) { return std::pow(x, e); }

}  // namespace korva
