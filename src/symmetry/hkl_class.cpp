/*
 * Names a reflection's class by which of its indices are zero or equal in size, under rules picked
 * by the crystal family letter. Tetragonal, hexagonal and cubic triples have their own rules; any
 * other letter keeps each index in its place.
 */
#include "symmetry/hkl_class.hpp"

#include <algorithm>
#include <cstdlib>

namespace korva {

namespace {

// Zeros only, each index in its place: "h0l", "00l", "hkl".
std::string by_zeros(const Hkl& h) {
  std::string out;
  for (std::size_t i = 0; i < 3; ++i) out += h[i] == 0 ? '0' : "hkl"[i];
  return out;
}

std::string tetragonal(const Hkl& h) {
  const int a = std::abs(h[0]), b = std::abs(h[1]);
  if (a == 0 && b == 0) return "00l";
  if (h[2] == 0 && (a == 0 || b == 0)) return "h00";
  // Both are nonzero here, as 0 0 l has already returned.
  if (a == b) return h[2] == 0 ? "hh0" : "hhl";
  if (a == 0 || b == 0) return "0kl";
  return h[2] == 0 ? "hk0" : "hkl";
}

std::string hexagonal(const Hkl& h) {
  const int a = h[0], b = h[1];
  if (a == 0 && b == 0) return "00l";
  const char* l = h[2] == 0 ? "0" : "l";
  if (a == -b || a == 0 || b == 0) return std::string("h-h") + l;
  // With i = -(h + k), the test above finds a zero among h, k, i and this one an equal pair: 2 -1
  // l has i = -1, equal to k.
  if (a == b || a == -2 * b || b == -2 * a) return std::string("hh") + l;
  return std::string("hk") + l;
}

std::string cubic(const Hkl& h) {
  std::array<int, 3> v{std::abs(h[0]), std::abs(h[1]), std::abs(h[2])};
  std::sort(v.begin(), v.end());  // v[0] <= v[1] <= v[2]
  const int zeros = static_cast<int>(std::count(v.begin(), v.end(), 0));
  if (zeros == 2) return "h00";
  if (zeros == 1) return v[1] == v[2] ? "hh0" : "0kl";
  if (v[0] == v[2]) return "hhh";
  if (v[0] == v[1] || v[1] == v[2]) return "hhl";
  return "hkl";
}

}  // namespace

std::string hkl_class(const Hkl& h, char family) {
  switch (family) {
    case 't':
      return tetragonal(h);
    case 'h':
      return hexagonal(h);
    case 'c':
      return cubic(h);
    default:
      return by_zeros(h);
  }
}

}  // namespace korva
