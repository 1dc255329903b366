/*
 * Writes values with their standard deviation in brackets, in units of the last decimal, and
 * builds a lattice's one-line description from them. The two-letter code decides which edges
 * repeat a and which angles are fixed.
 */
#include "answer/esd_text.hpp"

#include <cmath>
#include <cstdio>

#include "answer/lattice_math.hpp"
#include "answer/lattice_system.hpp"

namespace korva {

int esd_decimals(double esd) {
  if (!(esd > 0) || !std::isfinite(esd)) return 0;
  // d puts the first significant digit just before the point.
  int d = static_cast<int>(std::ceil(-std::log10(esd)));
  // These two steps correct a logarithm that rounding has put on the wrong side of a power of ten.
  if (esd * std::pow(10.0, d) < 1) ++d;
  if (esd * std::pow(10.0, d) >= 10) --d;
  // 0.023 keeps two decimals and prints as (2); 0.0014 would be a single 1 at three decimals, so
  // it gets four and prints as (14).
  if (std::floor(esd * std::pow(10.0, d)) < 2) ++d;  // a leading 1 keeps a second digit
  return d < 0 ? 0 : d;
}

std::string esd_text(double value, double esd, int plain_decimals) {
  char buf[64];
  if (!(esd > 0) || !std::isfinite(esd)) {
    std::snprintf(buf, sizeof buf, "%.*f", plain_decimals, value);
    return buf;
  }
  const int d = esd_decimals(esd);
  const long units = std::lround(esd * std::pow(10.0, d));
  std::snprintf(buf, sizeof buf, "%.*f(%ld)", d, value, units);
  return buf;
}

namespace {

struct CodeParts {
  LatticeSystem system = LatticeSystem::Triclinic;
  Centring centring = Centring::P;
};

CodeParts parts_of(const std::string& code) {
  CodeParts p;
  // A code of any other length is treated as triclinic P.
  if (code.size() != 2) return p;
  const char s = code[0], c = code[1];
  static constexpr Centring kAll[] = {Centring::P, Centring::A, Centring::B, Centring::C,
                                      Centring::I, Centring::F, Centring::R};
  for (Centring x : kAll)
    if (centring_letter(x) == c) p.centring = x;
  switch (s) {
    case 'c':
      p.system = LatticeSystem::Cubic;
      break;
    case 't':
      p.system = LatticeSystem::Tetragonal;
      break;
    case 'o':
      p.system = LatticeSystem::Orthorhombic;
      break;
    case 'h':
      // The letter h serves two systems, and the centring tells them apart: hR is rhombohedral, hP
      // hexagonal.
      p.system = c == 'R' ? LatticeSystem::Rhombohedral : LatticeSystem::Hexagonal;
      break;
    case 'm':
      p.system = LatticeSystem::Monoclinic;
      break;
    default:
      p.system = LatticeSystem::Triclinic;
  }
  return p;
}

// An angle the system fixes.
bool fixed_angle(LatticeSystem s, int which) {
  if (s == LatticeSystem::Triclinic) return false;
  if (s == LatticeSystem::Monoclinic) return which != 1;
  return true;
}

}  // namespace

std::string lattice_cell_text(const std::string& code, const Cell6& k, const Cell6& e,
                              bool has_esd) {
  const CodeParts p = parts_of(code);
  const LatticeSystem sys = p.system;
  const bool b_is_a = sys == LatticeSystem::Cubic || sys == LatticeSystem::Tetragonal ||
                      sys == LatticeSystem::Hexagonal || sys == LatticeSystem::Rhombohedral;
  const bool c_is_a = sys == LatticeSystem::Cubic;
  auto edge = [&](double v, double sd) { return esd_text(v, has_esd ? sd : 0.0, 5); };
  auto same_as_a = [&]() {
    // A repeated edge takes the decimals of a but no bracket: A=5.4310(3) is followed by B=5.4310.
    // Without a deviation all edges have five decimals.
    return has_esd && e.a > 0 ? esd_text(k.a, 0.0, esd_decimals(e.a)) : edge(k.a, 0.0);
  };
  auto angle = [&](double v, double sd, int which) {
    // A fixed angle is printed as a whole number, so 90.02 appears as 90, with no deviation even
    // when one is given.
    if (fixed_angle(sys, which)) return std::to_string(static_cast<int>(std::lround(v)));
    return esd_text(v, has_esd ? sd : 0.0, 3);
  };
  return bravais_words(sys, p.centring) + " (" + code + ") A=" + edge(k.a, e.a) +
         " B=" + (b_is_a ? same_as_a() : edge(k.b, e.b)) +
         " C=" + (c_is_a ? same_as_a() : edge(k.c, e.c)) + " ALPHA=" + angle(k.alpha, e.alpha, 0) +
         " BETA=" + angle(k.beta, e.beta, 1) + " GAMMA=" + angle(k.gamma, e.gamma, 2) +
         " VOL=" + esd_text(k.volume, has_esd ? e.volume : 0.0, 2);
}

}  // namespace korva
