// COUNT, ORTAL and MAEG against plain loops written as the counting rules
// read (every triple, every line from the first, no skipping, no early end),
// on seeded trial cells and line lists like those of the searches: lines
// from a cell with noise, trial forms near that cell and far from it, lines
// exactly one tolerance from a value, out-of-order lists and odd tolerances.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "hkl_reference.hpp"
#include "trials/count_line_slots.hpp"
#include "trials/line_counters.hpp"

namespace korva {
namespace {

using trial_test::HKL;
using trial_test::HklWalk;

// Seeded numbers, the same on every machine.
struct Draw {
  std::uint32_t state;
  explicit Draw(std::uint32_t seed) : state(seed * 2654435761u + 12345u) {}
  std::uint32_t bits() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  float unit() { return static_cast<float>(bits()) / 16777216.0f; }  // [0, 1)
  float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
  int below(int n) { return static_cast<int>(bits() % static_cast<std::uint32_t>(n)); }
  bool chance(float p) { return unit() < p; }
};

// ---- COUNT -----------------------------------------------------------------

float bound(float SSQV, float coefficient) {
  const float c = coefficient < 0.00001f ? 0.00001f : coefficient;
  const float ratio = SSQV / c;
  float n = 1.0f;
  while (n * n <= ratio && n < 317.0f) n = n + 1.0f;
  return n;
}

// One stage: the step-by-step walk of HKL, each Q <= SSQV scanned against
// lines 1..IST from line 1, the scan stopping at the first line above Q.
int reference_stage(const FVec<float, 100>& T1, const std::array<float, 6>& x, float SSQV,
                    float DIT20, float DIT40, float SSQTL, int IST) {
  const float HHM = bound(SSQV, x[0]), HKM = bound(SSQV, x[1]), HLM = bound(SSQV, x[2]);
  std::vector<int> flag(static_cast<std::size_t>(IST) + 1, 0);
  HklWalk walk;
  float SSQT = 0.0f;
  int ISLUT = 0;
  for (;;) {
    HKL(HHM, HKM, HLM, x[0], x[1], x[2], x[3], x[4], x[5], SSQT, ISLUT, walk);
    if (ISLUT == 0) break;
    if (SSQT > SSQV) continue;
    const float tol = SSQT >= SSQTL ? DIT40 : DIT20;
    for (int i = 1; i <= IST; ++i) {
      const float s = SSQT - T1(i);
      if (std::fabs(s) <= tol) {
        flag[static_cast<std::size_t>(i)] = 1;
      } else if (s < 0.0f) {
        break;
      }
    }
  }
  int k = 0;
  for (int f : flag) k += f;
  return k;
}

int reference_count(const FVec<float, 100>& T1, const std::array<float, 6>& x, float SSQM,
                    float DIT20, float DIT40, float SSQTL, int IB, int IQ) {
  if (!(x[0] > 0.0f) || !(x[1] > 0.0f) || !(x[2] > 0.0f)) return 0;
  const int nb = IB < 30 ? IB : 30;
  const int IST = (2 * nb) / 3 + 3;
  if (IST >= 11) {
    const int K = reference_stage(T1, x, T1(IST), DIT20, DIT40, SSQTL, IST);
    if (IST - K > nb - IQ) return K;
  }
  return reference_stage(T1, x, SSQM, DIT20, DIT40, SSQTL, nb);
}

// Q of (h, k, l), term by term as the walk sums them.
float form_q(const std::array<float, 6>& x, int h, int k, int l) {
  const float fh = static_cast<float>(h), fk = static_cast<float>(k), fl = static_cast<float>(l);
  return x[0] * fh * fh + x[1] * fk * fk + x[2] * fl * fl + x[3] * fh * fk + x[4] * fh * fl +
         x[5] * fk * fl;
}

// A positive definite form from a reciprocal cell: edges a*, b*, c* and the
// cosines of the angles between them.
std::array<float, 6> reciprocal_form(Draw& d) {
  const float a = d.range(0.06f, 0.2f), b = d.range(0.06f, 0.2f), c = d.range(0.06f, 0.2f);
  const float ca = d.range(-0.45f, 0.45f), cb = d.range(-0.45f, 0.45f), cg = d.range(-0.45f, 0.45f);
  return {a * a, b * b, c * c, 2.0f * a * b * cg, 2.0f * a * c * cb, 2.0f * b * c * ca};
}

struct CountCase {
  FVec<float, 100> T1;
  int IB = 0, IQ = 0;
  std::array<float, 6> x{};
  float SSQM = 0.0f, D1 = 0.0f, D2 = 0.0f, SSQTL = 0.0f;
};

// Lines of a cell (its lowest Q with noise, some lines not of it, some one
// tolerance from a Q of the trial form), then a trial form near the cell or
// far from it.
CountCase count_case(Draw& d) {
  CountCase c;
  const std::array<float, 6> cell = reciprocal_form(d);
  std::vector<float> q;
  for (int h = -3; h <= 3; ++h)
    for (int k = -3; k <= 3; ++k)
      for (int l = 0; l <= 3; ++l) {
        if (l == 0 && (k < 0 || (k == 0 && h <= 0))) continue;
        const float v = form_q(cell, h, k, l);
        if (v > 0.0f) q.push_back(v);
      }
  std::sort(q.begin(), q.end());
  c.IB = 8 + d.below(28);
  c.D1 = d.range(0.00003f, 0.0006f);
  c.D2 = c.D1 * d.range(1.0f, 2.5f);
  std::vector<float> lines;
  for (int i = 0; i < c.IB; ++i) {
    float v = q[static_cast<std::size_t>(i)];
    if (d.chance(0.5f)) v += d.range(-1.0f, 1.0f) * c.D1;
    if (d.chance(0.12f)) v = d.range(0.005f, q[static_cast<std::size_t>(c.IB)]);
    lines.push_back(v);
  }
  switch (d.below(4)) {
    case 0:
      c.x = cell;
      break;
    case 1:  // near the cell, as a trial solved from slightly wrong lines
      for (int j = 0; j < 6; ++j)
        c.x[static_cast<std::size_t>(j)] =
            cell[static_cast<std::size_t>(j)] * d.range(0.997f, 1.003f);
      break;
    case 2:
      for (int j = 0; j < 6; ++j)
        c.x[static_cast<std::size_t>(j)] = cell[static_cast<std::size_t>(j)] * d.range(0.9f, 1.1f);
      break;
    default:
      c.x = reciprocal_form(d);
      break;
  }
  c.SSQTL = d.chance(0.3f) ? 1.0f : d.range(0.0f, lines.back());
  // Lines one tolerance from a Q of the trial form, and their neighbours.
  for (int e = d.below(4); e > 0; --e) {
    const float Q = form_q(c.x, d.below(3), d.below(5) - 2, d.below(3));
    const float tol = Q >= c.SSQTL ? c.D2 : c.D1;
    float v = d.chance(0.5f) ? Q + tol : Q - tol;
    if (d.chance(0.3f)) v = std::nextafter(v, 1.0f);
    if (d.chance(0.3f)) v = std::nextafter(v, -1.0f);
    if (v > 0.0f) lines[static_cast<std::size_t>(d.below(c.IB))] = v;
  }
  if (d.chance(0.1f)) {
    c.SSQTL = form_q(c.x, 1, 0, 0);  // a Q exactly on the switch
  }
  if (d.chance(0.1f)) lines[static_cast<std::size_t>(d.below(c.IB))] = lines[0];  // a twin line
  if (!d.chance(0.1f)) std::sort(lines.begin(), lines.end());
  for (int i = 0; i < c.IB; ++i) c.T1(i + 1) = lines[static_cast<std::size_t>(i)];
  c.IQ = (c.IB < 30 ? c.IB : 30) - d.below(5);
  c.SSQM = c.T1(c.IB) + c.D1 + c.D2;
  if (d.chance(0.05f)) c.SSQM = c.T1(c.IB) * 0.5f;  // below the first stage's bound
  if (d.chance(0.04f)) c.D1 = -c.D1;                // a tolerance that matches nothing
  if (d.chance(0.04f)) c.D2 = 0.0f;
  return c;
}

// ---- ORTAL and MAEG ------------------------------------------------------

struct IntCase {
  FVec<float, 100> T1;
  FVec<int, 20> IC;
  int IB = 0, IQ = 0, ISQM = 0, IT20 = 0, IT40 = 0, ITLIM = 0;
  float X = 0.0f, Y = 0.0f, Z = 0.0f, U = 0.0f;
};

int at_least_one(int n) { return n < 1 ? 1 : n; }

// Every triple the rules name, each value up to ISQM tested against every
// line: ORTAL with rounded scaling and an inclusive window.
int reference_ortal(const IntCase& c) {
  const int nb = c.IB < 20 ? c.IB : 20;
  const int NX = at_least_one(static_cast<int>(c.X * 100000.0f + 0.5f));
  const int NY = at_least_one(static_cast<int>(c.Y * 100000.0f + 0.5f));
  const int NZ = at_least_one(static_cast<int>(c.Z * 100000.0f + 0.5f));
  std::vector<int> flag(static_cast<std::size_t>(nb) + 1, 0);
  for (int l = 0; l * l * NZ <= c.ISQM; ++l)
    for (int k = 0; k * k * NY <= c.ISQM; ++k)
      for (int h = 0; h * h * NX <= c.ISQM; ++h) {
        if (h == 0 && k == 0 && l == 0) continue;
        const int v = h * h * NX + k * k * NY + l * l * NZ;
        if (v > c.ISQM) continue;
        const int IT = v < c.ITLIM ? c.IT20 : c.IT40;
        for (int i = 1; i <= nb; ++i) {
          if (std::abs(c.IC(i) - v) <= IT) flag[static_cast<std::size_t>(i)] = 1;
        }
      }
  int K = 0;
  for (int f : flag) K += f;
  return K;
}

// MAEG: truncated scaling, bounds counted up, h = 0 for each layer but the
// origin, +h and (l != 0) -h up to NHM, a strict window.
int reference_maeg(const IntCase& c) {
  const int nb = c.IB < 20 ? c.IB : 20;
  const int NX = at_least_one(static_cast<int>(c.X * 100000.0f));
  const int NY = at_least_one(static_cast<int>(c.Y * 100000.0f));
  const int NZ = at_least_one(static_cast<int>(c.Z * 100000.0f));
  const int NW = static_cast<int>(c.U * 100000.0f);
  auto largest = [](int ID) {
    int n = 1;
    while (n * n <= ID) ++n;
    return n - 1;
  };
  const int NHM = largest(c.ISQM / NX), NKM = largest(c.ISQM / NY), NLM = largest(c.ISQM / NZ);
  std::vector<int> flag(static_cast<std::size_t>(nb) + 1, 0);
  auto test = [&](int v) {
    if (v > c.ISQM) return;
    const int IT = v < c.ITLIM ? c.IT20 : c.IT40;
    for (int i = 1; i <= nb; ++i) {
      if (std::abs(c.IC(i) - v) < IT) flag[static_cast<std::size_t>(i)] = 1;
    }
  };
  for (int k = 0; k <= NKM; ++k)
    for (int l = 0; l <= NLM; ++l) {
      if (k != 0 || l != 0) test(k * k * NY + l * l * NZ);
      for (int h = 1; h <= NHM; ++h) {
        test(h * h * NX + k * k * NY + l * l * NZ + h * l * NW);
        if (l != 0) test(h * h * NX + k * k * NY + l * l * NZ - h * l * NW);
      }
    }
  int K = 0;
  for (int f : flag) K += f;
  return K;
}

// Scaled lines of a monoclinic cell (with noise and stray lines, some
// exactly one tolerance from a value of the trial form) and a trial form
// near it or far from it.
IntCase int_case(Draw& d) {
  IntCase c;
  const float X = d.range(0.004f, 0.03f), Y = d.range(0.004f, 0.03f), Z = d.range(0.004f, 0.03f);
  const float U = d.range(-0.8f, 0.8f) * std::sqrt(X * Z);
  std::vector<int> q;
  for (int h = -4; h <= 4; ++h)
    for (int k = 0; k <= 4; ++k)
      for (int l = 0; l <= 4; ++l) {
        if ((l == 0 && h < 0) || (h == 0 && k == 0 && l == 0)) continue;
        const float fh = static_cast<float>(h), fk = static_cast<float>(k),
                    fl = static_cast<float>(l);
        const float v = X * fh * fh + Y * fk * fk + Z * fl * fl + U * fh * fl;
        if (v > 0.0f) q.push_back(static_cast<int>(v * 100000.0f + 0.5f));
      }
  std::sort(q.begin(), q.end());
  c.IB = 6 + d.below(20);
  c.IT20 = 2 + d.below(40);
  c.IT40 = c.IT20 + d.below(40);
  std::vector<int> lines;
  for (int i = 0; i < c.IB; ++i) {
    int v =
        q[static_cast<std::size_t>(i)] + (d.chance(0.5f) ? d.below(2 * c.IT20 + 1) - c.IT20 : 0);
    if (d.chance(0.1f)) v = 300 + d.below(q[static_cast<std::size_t>(c.IB)]);
    lines.push_back(v);
  }
  switch (d.below(3)) {
    case 0:
      c.X = X, c.Y = Y, c.Z = Z, c.U = U;
      break;
    case 1:
      c.X = X * d.range(0.995f, 1.005f), c.Y = Y * d.range(0.995f, 1.005f);
      c.Z = Z * d.range(0.995f, 1.005f), c.U = U * d.range(0.99f, 1.01f);
      break;
    default:
      c.X = d.range(0.004f, 0.03f), c.Y = d.range(0.004f, 0.03f), c.Z = d.range(0.004f, 0.03f);
      c.U = d.range(-0.8f, 0.8f) * std::sqrt(c.X * c.Z);
      break;
  }
  std::sort(lines.begin(), lines.end());
  c.ITLIM = d.chance(0.3f) ? 1000000 : lines[static_cast<std::size_t>(d.below(c.IB))];
  // Lines exactly one tolerance (or one less) from a value of the trial
  // form, in MAEG's scaling and in ORTAL's.
  for (int e = d.below(4); e > 0; --e) {
    const int h = d.below(3), k = d.below(3), l = d.below(3);
    const bool rounded = d.chance(0.5f);
    const float add = rounded ? 0.5f : 0.0f;
    const int NX = static_cast<int>(c.X * 100000.0f + add),
              NY = static_cast<int>(c.Y * 100000.0f + add),
              NZ = static_cast<int>(c.Z * 100000.0f + add);
    const int NW = rounded ? 0 : static_cast<int>(c.U * 100000.0f);
    const int v = h * h * NX + k * k * NY + l * l * NZ + h * l * NW;
    const int IT = v < c.ITLIM ? c.IT20 : c.IT40;
    lines[static_cast<std::size_t>(d.below(c.IB))] = v + (d.chance(0.5f) ? IT : -IT) + d.below(2);
  }
  std::sort(lines.begin(), lines.end());
  for (int i = 0; i < c.IB && i < 20; ++i) {
    c.IC(i + 1) = lines[static_cast<std::size_t>(i)];
    c.T1(i + 1) = static_cast<float>(lines[static_cast<std::size_t>(i)]) / 100000.0f;
  }
  const int nb = c.IB < 20 ? c.IB : 20;
  c.ISQM = c.IC(nb) + 60;
  c.IQ = nb - d.below(4);
  return c;
}

// ---- The table ------------------------------------------------------------

struct SeedCase {
  std::uint32_t seed;
  int forms;  // trial forms drawn for each counter
};

const SeedCase kSeeds[] = {{1u, 60},    {2u, 60},     {7u, 60},     {42u, 60},
                           {1990u, 60}, {31337u, 60}, {65521u, 60}, {4000000007u, 60}};

TEST(LineCountersReference, CountSameAsPlainLoops) {
  // The draws must reach what the counter has to get right: forms that
  // index every line, forms that pass and forms the first stage rejects.
  int all = 0, passed = 0, rejected_first = 0;
  for (const SeedCase& sc : kSeeds) {
    Draw d(sc.seed);
    for (int n = 0; n < sc.forms; ++n) {
      const CountCase c = count_case(d);
      const int expected = reference_count(c.T1, c.x, c.SSQM, c.D1, c.D2, c.SSQTL, c.IB, c.IQ);
      int K = -1;
      COUNT(c.T1, c.x[0], c.x[1], c.x[2], c.x[3], c.x[4], c.x[5], c.SSQM, c.D1, c.D2, c.SSQTL, c.IB,
            c.IQ, K);
      EXPECT_EQ(K, expected) << "seed " << sc.seed << " form " << n << " IB " << c.IB << " IQ "
                             << c.IQ;
      const int nb = c.IB < 30 ? c.IB : 30;
      const int IST = (2 * nb) / 3 + 3;
      if (expected == nb) ++all;
      if (expected >= c.IQ) ++passed;
      if (IST >= 11 && IST - expected > nb - c.IQ) ++rejected_first;
    }
  }
  EXPECT_GT(all, 10);
  EXPECT_GT(passed, 40);
  EXPECT_GT(rejected_first, 40);
}

// COUNT with tables kept between calls gives the count of a fresh build,
// whatever the tables were built from before: a run of forms on one line
// set (built once per stage), then line sets, bounds and tolerances that
// change between calls, by a whole case or by a single bit.
int fresh_count(const CountCase& c) {
  int K = -1;
  COUNT(c.T1, c.x[0], c.x[1], c.x[2], c.x[3], c.x[4], c.x[5], c.SSQM, c.D1, c.D2, c.SSQTL, c.IB,
        c.IQ, K);
  return K;
}
int kept_count(const CountCase& c, CountTables& tables) {
  int K = -1;
  COUNT(c.T1, c.x[0], c.x[1], c.x[2], c.x[3], c.x[4], c.x[5], c.SSQM, c.D1, c.D2, c.SSQTL, c.IB,
        c.IQ, K, tables);
  return K;
}

TEST(LineCountersReference, KeptTablesSameAsFreshBuild) {
  for (const SeedCase& sc : kSeeds) {
    Draw d(sc.seed);
    // Many forms on one line set: each stage's table is built once.
    CountCase base = count_case(d);
    base.IB = 30;
    base.IQ = 24;
    for (int i = 1; i <= 30; ++i) base.T1(i) = 0.004f * static_cast<float>(i) + 0.0001f * d.unit();
    base.SSQM = base.T1(30) + base.D1 + base.D2;
    CountTables tables;
    for (int n = 0; n < sc.forms; ++n) {
      CountCase c = base;
      const CountCase other = count_case(d);
      c.x = other.x;
      EXPECT_EQ(kept_count(c, tables), fresh_count(c)) << "seed " << sc.seed << " form " << n;
    }
    EXPECT_LE(tables.stage[0].builds(), 1) << "seed " << sc.seed;
    EXPECT_LE(tables.stage[1].builds(), 1) << "seed " << sc.seed;

    // Whole cases in turn, and each changed by one bit of one input, then
    // the case again: every change must be seen.
    for (int n = 0; n < sc.forms; ++n) {
      const CountCase c = count_case(d);
      EXPECT_EQ(kept_count(c, tables), fresh_count(c)) << "seed " << sc.seed << " case " << n;
      CountCase m = c;
      const int nb = c.IB < 30 ? c.IB : 30;
      switch (d.below(6)) {
        case 0: {  // one line one step up or down (may leave the lines out of order)
          const int i = 1 + d.below(nb);
          m.T1(i) = std::nextafter(m.T1(i), d.chance(0.5f) ? 1.0f : -1.0f);
          break;
        }
        case 1: {  // one line swapped with its neighbour: out of order
          const int i = 1 + d.below(nb - 1);
          std::swap(m.T1(i), m.T1(i + 1));
          break;
        }
        case 2:
          m.SSQM = std::nextafter(m.SSQM, d.chance(0.5f) ? 1.0f : -1.0f);
          break;
        case 3:
          m.D1 = std::nextafter(m.D1, d.chance(0.5f) ? 1.0f : -1.0f);
          break;
        case 4:
          m.D2 = d.chance(0.5f) ? std::nextafter(m.D2, 1.0f) : -m.D2;
          break;
        default:  // one more or one fewer line
          m.IB = c.IB + (d.chance(0.5f) ? 1 : -1);
          break;
      }
      EXPECT_EQ(kept_count(m, tables), fresh_count(m)) << "seed " << sc.seed << " changed " << n;
      EXPECT_EQ(kept_count(c, tables), fresh_count(c)) << "seed " << sc.seed << " back " << n;
    }
  }
}

TEST(LineCountersReference, KeptTableBuiltAgainOnlyWhenAnInputChanges) {
  Draw d(5u);
  CountCase c = count_case(d);
  LineSlotCache cache;
  const int IST = c.IB < 30 ? c.IB : 30;
  const LineSlots* first = cache.get(c.T1, IST, c.SSQM, c.D1, c.D2);
  cache.get(c.T1, IST, c.SSQM, c.D1, c.D2);
  EXPECT_EQ(cache.builds(), 1);
  int builds = 1;
  auto changed = [&](FVec<float, 100> T1, int ist, float ssqv, float d1, float d2) {
    cache.get(T1, ist, ssqv, d1, d2);
    EXPECT_EQ(cache.builds(), ++builds);
    cache.get(c.T1, IST, c.SSQM, c.D1, c.D2);  // and back
    EXPECT_EQ(cache.builds(), ++builds);
  };
  FVec<float, 100> T = c.T1;
  T(IST) = std::nextafter(T(IST), 1.0f);
  changed(T, IST, c.SSQM, c.D1, c.D2);
  changed(c.T1, IST - 1, c.SSQM, c.D1, c.D2);
  changed(c.T1, IST, std::nextafter(c.SSQM, 0.0f), c.D1, c.D2);
  changed(c.T1, IST, c.SSQM, std::nextafter(c.D1, 1.0f), c.D2);
  changed(c.T1, IST, c.SSQM, c.D1, std::nextafter(c.D2, 1.0f));
  // +0 and -0 compare equal as floats but are different inputs.
  changed(c.T1, IST, c.SSQM, 0.0f, c.D2);
  cache.get(c.T1, IST, c.SSQM, -0.0f, c.D2);
  EXPECT_EQ(cache.builds(), ++builds);
  // A line beyond IST takes no part.
  T = c.T1;
  T(IST + 1) = T(IST + 1) + 1.0f;
  cache.get(c.T1, IST, c.SSQM, c.D1, c.D2);
  ++builds;
  cache.get(T, IST, c.SSQM, c.D1, c.D2);
  EXPECT_EQ(cache.builds(), builds);
  EXPECT_EQ(cache.get(T, IST, c.SSQM, c.D1, c.D2), first);
}

TEST(LineCountersReference, OrtalAndMaegSameAsPlainLoops) {
  for (const SeedCase& sc : kSeeds) {
    Draw d(sc.seed);
    for (int n = 0; n < sc.forms; ++n) {
      const IntCase c = int_case(d);
      int K = -1;
      MAEG(c.T1, c.IC, c.X, c.Y, c.Z, c.U, c.IB, c.IQ, c.ISQM, K, c.IT20, c.IT40, c.ITLIM);
      EXPECT_EQ(K, reference_maeg(c)) << "MAEG seed " << sc.seed << " form " << n;
      K = -1;
      ORTAL(c.T1, c.X, c.Y, c.Z, c.IB, c.IB, c.IQ, c.ISQM, K, c.IC, c.IT20, c.IT40, c.ITLIM);
      EXPECT_EQ(K, reference_ortal(c)) << "ORTAL seed " << sc.seed << " form " << n;
    }
  }
}

}  // namespace
}  // namespace korva
