/*
 * Names the centring of a cell from its basis change, and gives the letter, point count and
 * reflection condition that go with each name. The inverse of the change supplies the translations
 * inside the cell as whole twelfths, and the complete set is compared with a fixed table.
 */
#include "answer/centring.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace korva {

char centring_letter(Centring c) {
  // Indexed by the enum's value, so the letters must stay in the order of Centring.
  static constexpr char kLetters[] = {'P', 'A', 'B', 'C', 'I', 'F', 'R'};
  return kLetters[static_cast<int>(c)];
}

int lattice_points(Centring c) {
  switch (c) {
    case Centring::P:
      return 1;
    case Centring::F:
      return 4;
    case Centring::R:
      return 3;
    default:
      return 2;
  }
}

namespace {

bool even(int n) { return n % 2 == 0; }

}  // namespace

bool allows(Centring c, int h, int k, int l) {
  switch (c) {
    case Centring::P:
      return true;
    case Centring::A:
      return even(k + l);
    case Centring::B:
      return even(h + l);
    case Centring::C:
      return even(h + k);
    case Centring::I:
      return even(h + k + l);
    case Centring::F:
      return even(h + k) && even(h + l) && even(k + l);
    case Centring::R:
      return (-h + k + l) % 3 == 0;
  }
  return false;
}

namespace {

using Shift = std::array<int, 3>;  // a translation in twelfths of the axes

int twelfths(double x) {
  const double f = x - std::floor(x);
  // Determinants up to 4 give halves, thirds and quarters, all whole in twelfths. -1/3 becomes 8,
  // and 0.9999999 rounds to 12 and wraps to 0.
  return static_cast<int>(std::lround(f * 12.0)) % 12;
}

struct NamedCentring {
  Centring c;
  std::vector<Shift> shifts;  // besides 0 0 0
};

const std::vector<NamedCentring>& named_centrings() {
  static const std::vector<NamedCentring> kNamed = {
      {Centring::P, {}},
      {Centring::A, {{0, 6, 6}}},
      {Centring::B, {{6, 0, 6}}},
      {Centring::C, {{6, 6, 0}}},
      {Centring::I, {{6, 6, 6}}},
      {Centring::F, {{0, 6, 6}, {6, 0, 6}, {6, 6, 0}}},
      {Centring::R, {{8, 4, 4}, {4, 8, 8}}},
  };
  return kNamed;
}

}  // namespace

std::optional<Centring> centring_of(const Mat3& M) {
  const double det = std::fabs(determinant(M));
  const int n = static_cast<int>(std::lround(det));
  if (n < 1 || n > 4 || std::fabs(det - n) > 1e-6) return std::nullopt;
  // The old axes in the new coordinates are the rows of M^-1; their integer
  // combinations modulo the cell are its translations.
  const Mat3 inv = inverse(M);
  std::vector<Shift> found;
  // Coefficients below n suffice, since n times any old axis is a whole combination of the new
  // ones.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) {
        Shift s{};
        for (int x = 0; x < 3; ++x) s[x] = twelfths(i * inv[0][x] + j * inv[1][x] + k * inv[2][x]);
        if (s != Shift{0, 0, 0} && std::find(found.begin(), found.end(), s) == found.end()) {
          found.push_back(s);
        }
      }
    }
  }
  // Both lists are sorted so that the comparison ignores the order in which translations turned
  // up.
  std::sort(found.begin(), found.end());
  for (const NamedCentring& nc : named_centrings()) {
    std::vector<Shift> want = nc.shifts;
    std::sort(want.begin(), want.end());
    if (want == found) return nc.c;
  }
  return std::nullopt;
}

}  // namespace korva
