#include "trials/line_counters.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

#include "trials/index_generators.hpp"
#include "hkl_reference.hpp"

namespace korva {
namespace {

using trial_test::HKL;
using trial_test::HklWalk;

// Scaled test lines and limits as the input reader prepares them.
struct IntLines {
  FVec<float, 100> T1;
  FVec<int, 20> IC;
  int IB = 0;
  int ISQM = 0;
  int IT20 = 20;
  int IT40 = 40;
  int ITLIM = 1000000;

  explicit IntLines(std::initializer_list<int> scaled) {
    for (int v : scaled) {
      ++IB;
      IC(IB) = v;
      T1(IB) = static_cast<float>(v) / 100000.0f;
    }
    ISQM = IC(IB) + 60;
  }
  int tetal(float x, float y, int isym) const {
    int K = -1;
    TETAL(T1, x, y, IB, IB, ISQM, K, IC, isym, IT20, IT40, ITLIM);
    return K;
  }
  int ortal(float x, float y, float z) const {
    int K = -1;
    ORTAL(T1, x, y, z, IB, IB, IB, ISQM, K, IC, IT20, IT40, ITLIM);
    return K;
  }
  int maeg(float x, float y, float z, float u) const {
    int K = -1;
    MAEG(T1, IC, x, y, z, u, IB, IB, ISQM, K, IT20, IT40, ITLIM);
    return K;
  }
};

TEST(LineCountersTETAL, CubicIndexesSumsOfThreeSquaresOnly) {
  // X = 0.01: lines at N * 1000 for N = h^2 + k^2 + l^2.
  IntLines all({1000, 2000, 3000, 4000, 5000, 6000, 8000, 9000, 10000, 11000, 12000, 13000});
  EXPECT_EQ(all.tetal(0.01f, 0.0f, 1), all.IB);
  // 7 is no sum of three squares: that line is never indexed.
  IntLines seven({1000, 2000, 3000, 7000, 8000});
  EXPECT_EQ(seven.tetal(0.01f, 0.0f, 1), 4);
}

TEST(LineCountersTETAL, TetragonalAndHexagonalForms) {
  // X = 0.01, Y = 0.0123: tetragonal N = h^2 + k^2, hexagonal h^2 + hk + k^2.
  IntLines tet({1000, 1230, 2000, 2230, 4920, 5000});  // 100 001 110 101 002 210
  EXPECT_EQ(tet.tetal(0.01f, 0.0123f, 2), 6);
  EXPECT_EQ(tet.tetal(0.01f, 0.0123f, 4), 4);  // no hexagonal N = 2 or 5
  IntLines hex({1000, 1230, 3000, 4920, 7000});  // 100 001 110 002 210
  EXPECT_EQ(hex.tetal(0.01f, 0.0123f, 4), 5);
  EXPECT_EQ(hex.tetal(0.01f, 0.0123f, 2), 3);  // no tetragonal N = 3 or 7
}

TEST(LineCountersTETAL, OrthorhombicSymmetryLeavesKUntouched) {
  IntLines lines({1000});
  int K = -7;
  TETAL(lines.T1, 0.01f, 0.01f, lines.IB, lines.IB, lines.ISQM, K, lines.IC, 3, 20, 40, 99999);
  EXPECT_EQ(K, -7);
}

TEST(LineCountersTETAL, ScanStopsAtFirstLineAboveWindow) {
  // Lines out of order: for the value 1000 the scan stops at line 1 (2000)
  // and never reaches line 2. ORTAL scans every line.
  IntLines lines({2000, 1000});
  lines.ISQM = 2060;
  EXPECT_EQ(lines.tetal(0.01f, 0.0f, 1), 1);
  EXPECT_EQ(lines.ortal(0.01f, 0.02f, 0.5f), 2);
}

// A value exactly at the tolerance: inclusive in TETAL and ORTAL, strict in
// MAEG; the tolerance switches to IT40 at ITLIM itself.
struct BoundaryCase {
  int line;   // scaled line; the form gives exactly 1000
  int itlim;  // ITLIM
  bool tetal, ortal, maeg;
};

TEST(LineCountersBoundary, ToleranceLimitAndSwitch) {
  const BoundaryCase cases[] = {
      {1020, 1000000, true, true, false},  // d = IT20 below ITLIM
      {980, 1000000, true, true, false},   // d = -IT20
      {1019, 1000000, true, true, true},   // inside IT20
      {1021, 1000000, false, false, false},
      {1040, 1000, true, true, false},  // ISQC = ITLIM: IT40, d = IT40
      {1039, 1000, true, true, true},
      {1040, 1001, false, false, false},  // ISQC just below ITLIM: IT20
      {1030, 1001, false, false, false},
  };
  for (const auto& c : cases) {
    IntLines lines({c.line});
    lines.ITLIM = c.itlim;
    lines.ISQM = 1100;  // only 1000 itself lies below ISQM
    SCOPED_TRACE(testing::Message() << "line " << c.line << " ITLIM " << c.itlim);
    EXPECT_EQ(lines.tetal(0.01f, 0.0f, 1), c.tetal ? 1 : 0);
    EXPECT_EQ(lines.ortal(0.01f, 0.5f, 0.5f), c.ortal ? 1 : 0);
    EXPECT_EQ(lines.maeg(0.01f, 0.5f, 0.5f, 0.0f), c.maeg ? 1 : 0);
  }
}

TEST(LineCountersORTAL, OrthorhombicForm) {
  // X = 0.01, Y = 0.017, Z = 0.029.
  IntLines lines({1000, 1700, 2700, 2900, 3900, 4000, 4600, 5600, 6800});
  // 100 010 110 001 101 200 011 111 020
  EXPECT_EQ(lines.ortal(0.01f, 0.017f, 0.029f), 9);
  // Z = 0.03 instead: 001, 101, 011 and 111 move away.
  EXPECT_EQ(lines.ortal(0.01f, 0.017f, 0.03f), 5);
}

TEST(LineCountersMAEG, MonoclinicCrossTermBothSigns) {
  // X = 0.01, Y = 0.017, Z = 0.029, U = 0.004: (101) at 0.043, (-101) at 0.035.
  IntLines lines({1000, 1700, 2900, 3500, 4300});
  EXPECT_EQ(lines.maeg(0.01f, 0.017f, 0.029f, 0.004f), 5);
  EXPECT_EQ(lines.maeg(0.01f, 0.017f, 0.029f, 0.0f), 3);
}

TEST(LineCountersMAEG, TruncatedScaling) {
  // 0.0099999 scales to 1000 when rounded but to 999 when truncated: with a
  // zero tolerance only the rounding counters hit the line at 1000.
  IntLines lines({1000});
  lines.IT20 = 1;  // MAEG needs |d| < 1, that is d = 0
  lines.IT40 = 1;
  lines.ISQM = 1100;
  EXPECT_EQ(lines.maeg(0.0099999f, 0.5f, 0.5f, 0.0f), 0);
  lines.IT20 = 0;
  lines.IT40 = 0;
  EXPECT_EQ(lines.tetal(0.0099999f, 0.0f, 1), 1);
  EXPECT_EQ(lines.ortal(0.0099999f, 0.5f, 0.5f), 1);
}

TEST(LineCountersScaling, TermScalingToZeroCountsAsOne) {
  // A parameter below 0.5e-5 would make ISQM / term a division by zero; the
  // counters treat the term as 1 and finish.
  IntLines lines({1000, 2000});
  lines.IT20 = 0;
  lines.IT40 = 0;
  EXPECT_EQ(lines.tetal(1e-7f, 1e-7f, 1), 2);  // 1000, 2000: sums of three squares
  EXPECT_EQ(lines.tetal(1e-7f, 1e-7f, 2), 2);
  EXPECT_EQ(lines.tetal(1e-7f, 1e-7f, 4), 2);
  EXPECT_EQ(lines.ortal(1e-7f, 0.01f, 0.02f), 2);
  lines.IT20 = 1;
  lines.IT40 = 1;
  EXPECT_EQ(lines.maeg(1e-6f, 0.01f, 0.02f, 0.0f), 2);
}

// The cuts of the integer counters only skip values above ISQM: each count
// must equal a plain walk over every triple whose value lies at or below it
// (MAEG within its bounds NHM, NKM, NLM). Pseudo-random lines and forms.
TEST(LineCountersIntegerCounts, CutsLoseNoValueBelowIsqm) {
  unsigned seed = 12345u;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
  };
  auto flag = [](const IntLines& L, int q, bool strict, int* f) {
    const int IT = q < L.ITLIM ? L.IT20 : L.IT40;
    for (int i = 1; i <= L.IB; ++i) {
      const int d = L.IC(i) - q;
      if (strict ? (d < IT && d > -IT) : (d <= IT && d >= -IT)) f[i] = 1;
    }
  };
  auto total = [](const IntLines& L, const int* f) {
    int k = 0;
    for (int i = 1; i <= L.IB; ++i) k += f[i];
    return k;
  };
  for (int trial = 0; trial < 200; ++trial) {
    IntLines L({1});  // lines replaced below
    L.IB = 5 + next(15);
    int v = 300;
    for (int i = 1; i <= L.IB; ++i) L.IC(i) = (v += 1 + next(2500));
    L.ISQM = L.IC(L.IB) + 60;
    L.IT20 = 20 + next(30);
    L.IT40 = 40 + next(60);
    L.ITLIM = next(L.ISQM);
    const float x = static_cast<float>(300 + next(5000)) / 100000.0f;
    const float y = static_cast<float>(300 + next(5000)) / 100000.0f;
    const float z = static_cast<float>(300 + next(5000)) / 100000.0f;
    const float u = static_cast<float>(next(4000) - 2000) / 100000.0f;
    const int NX = static_cast<int>(x * 100000.0f + 0.5f);
    const int NY = static_cast<int>(y * 100000.0f + 0.5f);
    const int NZ = static_cast<int>(z * 100000.0f + 0.5f);
    SCOPED_TRACE(testing::Message() << "trial " << trial);

    int fo[21] = {}, fc[21] = {}, ft[21] = {}, fh[21] = {}, fm[21] = {};
    for (int h = 0; h * h * NX <= L.ISQM; ++h)
      for (int k = 0; k * k * (NX < NY ? NX : NY) <= L.ISQM; ++k)
        for (int l = 0; l * l * NX <= L.ISQM || l * l * NY <= L.ISQM || l * l * NZ <= L.ISQM; ++l) {
          if (h == 0 && k == 0 && l == 0) continue;
          const int qo = h * h * NX + k * k * NY + l * l * NZ;
          if (qo <= L.ISQM) flag(L, qo, false, fo);
          if (k > h) continue;
          const int qc = (h * h + k * k + l * l) * NX;
          if (l <= k && qc <= L.ISQM) flag(L, qc, false, fc);
          const int qt = (h * h + k * k) * NX + l * l * NY;
          if (qt <= L.ISQM) flag(L, qt, false, ft);
          const int qh = (h * h + h * k + k * k) * NX + l * l * NY;
          if (qh <= L.ISQM) flag(L, qh, false, fh);
        }
    EXPECT_EQ(L.ortal(x, y, z), total(L, fo));
    EXPECT_EQ(L.tetal(x, 0.0f, 1), total(L, fc));
    EXPECT_EQ(L.tetal(x, y, 2), total(L, ft));
    EXPECT_EQ(L.tetal(x, y, 4), total(L, fh));

    const int MX = static_cast<int>(x * 100000.0f), MY = static_cast<int>(y * 100000.0f);
    const int MZ = static_cast<int>(z * 100000.0f), MW = static_cast<int>(u * 100000.0f);
    auto largest = [](int id) {
      int n = 0;
      while ((n + 1) * (n + 1) <= id) ++n;
      return n;
    };
    const int NHM = largest(L.ISQM / MX), NKM = largest(L.ISQM / MY), NLM = largest(L.ISQM / MZ);
    for (int k = 0; k <= NKM; ++k)
      for (int l = 0; l <= NLM; ++l)
        for (int h = -NHM; h <= NHM; ++h) {
          if ((h < 0 && l == 0) || (h == 0 && k == 0 && l == 0)) continue;
          const int q = h * h * MX + k * k * MY + l * l * MZ + h * l * MW;
          if (q <= L.ISQM) flag(L, q, true, fm);
        }
    EXPECT_EQ(L.maeg(x, y, z, u), total(L, fm));
  }
}

// Real-valued lines for COUNT and the zone screens.
struct RealLines {
  FVec<float, 100> T1;
  int n = 0;
  explicit RealLines(std::initializer_list<float> v) {
    for (float x : v) T1(++n) = x;
  }
};

int count_cubic(const RealLines& L, int IB, int IQ, float dit20, float dit40, float ssqtl) {
  int K = -1;
  const float ssqm = L.T1(IB) + dit20 + dit40;
  COUNT(L.T1, 0.01f, 0.01f, 0.01f, 0.0f, 0.0f, 0.0f, ssqm, dit20, dit40, ssqtl, IB, IQ, K);
  return K;
}

TEST(LineCountersCOUNT, GeneralFormIndexesAllLines) {
  // A triclinic form with cross terms; lines at its Q for a few triples.
  const float X1 = 0.011f, X2 = 0.017f, X3 = 0.023f, X4 = 0.003f, X5 = -0.004f, X6 = 0.002f;
  auto q = [&](int h, int k, int l) {
    const float fh = static_cast<float>(h), fk = static_cast<float>(k), fl = static_cast<float>(l);
    return X1 * fh * fh + X2 * fk * fk + X3 * fl * fl + X4 * fh * fk + X5 * fh * fl + X6 * fk * fl;
  };
  RealLines L({q(1, 0, 0), q(0, 1, 0), q(0, 0, 1), q(1, 1, 0), q(1, -1, 0), q(1, 0, 1),
               q(-1, 0, 1), q(0, 1, 1), q(2, 0, 0)});
  // Ascending as the counters expect.
  for (int i = 1; i < L.n; ++i)
    for (int j = i + 1; j <= L.n; ++j)
      if (L.T1(j) < L.T1(i)) std::swap(L.T1(i), L.T1(j));
  int K = -1;
  COUNT(L.T1, X1, X2, X3, X4, X5, X6, L.T1(L.n) + 0.0002f, 0.0001f, 0.0001f, 1.0f, L.n, L.n, K);
  EXPECT_EQ(K, L.n);
  // Without the cross terms (1-10) and (-101) no longer match.
  COUNT(L.T1, X1, X2, X3, 0.0f, 0.0f, 0.0f, L.T1(L.n) + 0.0002f, 0.0001f, 0.0001f, 1.0f, L.n, L.n,
        K);
  EXPECT_LT(K, L.n);
}

TEST(LineCountersCOUNT, TwoStagesFromTwelveLines) {
  // Cubic Q = 0.01 N; line 11 (0.115) is not indexed.
  RealLines L({0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.08f, 0.09f, 0.10f, 0.11f, 0.115f,
               0.12f});
  // First stage on lines 1..11 misses one: with IQ = 12 (no allowance) the
  // first-stage count is returned; with IQ = 11 the second stage counts all.
  EXPECT_EQ(count_cubic(L, 12, 12, 0.0002f, 0.0002f, 1.0f), 10);
  EXPECT_EQ(count_cubic(L, 12, 11, 0.0002f, 0.0002f, 1.0f), 11);
}

TEST(LineCountersCOUNT, SingleStageFromElevenLines) {
  // Line 10 missed. A first stage on 10 lines with IQ = 11 would return 9;
  // eleven lines are counted in one stage.
  RealLines L({0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.08f, 0.09f, 0.10f, 0.105f, 0.11f});
  EXPECT_EQ(count_cubic(L, 11, 11, 0.0002f, 0.0002f, 1.0f), 10);
}

TEST(LineCountersCOUNT, FirstStageIgnoresQAboveItsLastLine) {
  // Line 11 lies just below Q = 0.12: the first stage (bound T1(11)) skips
  // that Q, so with no allowance the form is rejected at 10 of 11.
  RealLines L({0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.08f, 0.09f, 0.10f, 0.11f, 0.1199f,
               0.13f});
  EXPECT_EQ(count_cubic(L, 12, 12, 0.0002f, 0.0002f, 1.0f), 10);
  EXPECT_EQ(count_cubic(L, 12, 11, 0.0002f, 0.0002f, 1.0f), 12);
}

TEST(LineCountersCOUNT, QAtSsqtlUsesSecondTolerance) {
  // Q(100) = 0.01; line at 0.0104: only the wide tolerance reaches it.
  RealLines L({0.0104f});
  EXPECT_EQ(count_cubic(L, 1, 1, 0.0001f, 0.0005f, 0.01f), 1);       // Q = SSQTL: DIT40
  EXPECT_EQ(count_cubic(L, 1, 1, 0.0001f, 0.0005f, 0.0100001f), 0);  // Q < SSQTL: DIT20
}

TEST(LineCountersCOUNT, NonPositiveDiagonalIndexesNothing) {
  RealLines L({0.01f, 0.02f});
  for (float bad : {0.0f, -0.01f}) {
    int K = -1;
    COUNT(L.T1, 0.01f, bad, 0.01f, 0.0f, 0.0f, 0.0f, 0.03f, 0.0002f, 0.0002f, 1.0f, 2, 2, K);
    EXPECT_EQ(K, 0);
  }
}

TEST(LineCountersCOUNT, TinyDiagonalTermStillEnds) {
  // A k^2 coefficient of 1e-30 asks for an index bound near 2e14, which a
  // real counter can never reach (n + 1 == n from 2^24 on). The bound falls
  // back to that of a 1e-5 coefficient; lines on the h axis are still found.
  RealLines L({0.01f, 0.04f});
  int K = -1;
  COUNT(L.T1, 0.01f, 1e-30f, 0.02f, 0.0f, 0.0f, 0.0f, 0.0404f, 0.0002f, 0.0002f, 1.0f, 2, 2, K);
  EXPECT_EQ(K, 2);
}

// COUNT as a plain loop over HKL and over every test line from the first,
// the reference for the counter's skipping of lines and of Q.
float reference_bound(float SSQV, float coefficient) {
  const float c = coefficient < 0.00001f ? 0.00001f : coefficient;
  const float ratio = SSQV / c;
  float n = 1.0f;
  while (n * n <= ratio && n < 317.0f) n = n + 1.0f;
  return n;
}

int reference_stage(const FVec<float, 100>& T1, const std::array<float, 6>& x, float SSQV,
                    float DIT20, float DIT40, float SSQTL, int IST) {
  const float HHM = reference_bound(SSQV, x[0]);
  const float HKM = reference_bound(SSQV, x[1]);
  const float HLM = reference_bound(SSQV, x[2]);
  FVec<int, 30> KST;
  HklWalk walk;
  float SSQT = 0.0f;
  int ISLUT = 0;
  for (;;) {
    HKL(HHM, HKM, HLM, x[0], x[1], x[2], x[3], x[4], x[5], SSQT, ISLUT, walk);
    if (ISLUT == 0) break;
    if (SSQT > SSQV) continue;
    const float tol = SSQT >= SSQTL ? DIT40 : DIT20;
    for (int i = 1; i <= IST; ++i) {
      const float d = SSQT - T1(i);
      if (std::fabs(d) <= tol) {
        KST(i) = 1;
      } else if (d < 0.0f) {
        break;
      }
    }
  }
  int k = 0;
  for (int i = 1; i <= IST; ++i) k += KST(i);
  return k;
}

int reference_count(const FVec<float, 100>& T1, const std::array<float, 6>& x, float SSQM,
                    float DIT20, float DIT40, float SSQTL, int IB, int IQ) {
  if (!(x[0] > 0.0f) || !(x[1] > 0.0f) || !(x[2] > 0.0f)) return 0;
  const int nb = IB < 30 ? IB : 30;
  int IST = (2 * nb) / 3 + 3;
  if (IST >= 11) {
    const int K = reference_stage(T1, x, T1(IST), DIT20, DIT40, SSQTL, IST);
    if (IST - K > nb - IQ) return K;
  }
  return reference_stage(T1, x, SSQM, DIT20, DIT40, SSQTL, nb);
}

float form_q(const std::array<float, 6>& x, int h, int k, int l) {
  const float fh = static_cast<float>(h), fk = static_cast<float>(k), fl = static_cast<float>(l);
  return x[0] * fh * fh + x[1] * fk * fk + x[2] * fl * fl + x[3] * fh * fk + x[4] * fh * fl +
         x[5] * fk * fl;
}

struct CountCase {
  const char* what;
  std::array<float, 6> x;
  std::vector<float> lines;
  float dit20, dit40, ssqtl;
  int IQ;
  float ssqm_extra = 0.0005f;  // SSQM above the last line
};

int count_case(const CountCase& c, bool reference) {
  FVec<float, 100> T1;
  int IB = 0;
  for (float v : c.lines) T1(++IB) = v;
  const float ssqm = T1(IB) + c.ssqm_extra;
  if (reference) return reference_count(T1, c.x, ssqm, c.dit20, c.dit40, c.ssqtl, IB, c.IQ);
  int K = -1;
  COUNT(T1, c.x[0], c.x[1], c.x[2], c.x[3], c.x[4], c.x[5], ssqm, c.dit20, c.dit40, c.ssqtl, IB,
        c.IQ, K);
  return K;
}

TEST(LineCountersCOUNT, SameCountAsPlainScan) {
  const std::array<float, 6> tri = {0.0131f, 0.0217f, 0.0093f, -0.0071f, 0.0113f, -0.0151f};
  // Lines on Q of the form, ascending, and a few between them.
  std::vector<float> on;
  for (const auto& t : std::vector<std::array<int, 3>>{
           {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 0}, {1, -1, 1},
           {1, 1, 1}, {2, 0, 0}, {0, 0, 2}, {2, 0, 1}, {0, 2, 0}, {1, 2, 0}, {2, 1, 1},
           {0, 2, 2}, {3, 0, 0}, {2, 2, 1}, {3, 1, 0}, {1, 3, 1}, {3, 2, 2}})
    on.push_back(form_q(tri, t[0], t[1], t[2]));
  std::sort(on.begin(), on.end());
  std::vector<float> some_off = on;
  some_off[4] += 0.0013f;
  some_off[12] -= 0.0011f;
  some_off[17] += 0.0017f;
  std::sort(some_off.begin(), some_off.end());
  std::vector<float> shuffled = on;
  std::swap(shuffled[2], shuffled[9]);
  std::swap(shuffled[5], shuffled[15]);
  std::vector<float> thirty_five;
  for (int i = 1; i <= 35; ++i) thirty_five.push_back(0.004f * static_cast<float>(i) + 0.0001f);
  const float q110 = form_q(tri, 1, 1, 0);
  const float tol_at_edge = 0.0004f;
  std::vector<float> edges = on;
  edges[0] = q110 - tol_at_edge;  // exactly one tolerance from Q(110) (as rounded)
  std::sort(edges.begin(), edges.end());

  const CountCase cases[] = {
      {"every line on the form (both stages, walk ends early)", tri, on, 0.0003f, 0.0004f, 0.1f,
       20},
      {"three lines off, first stage rejects", tri, some_off, 0.0002f, 0.0002f, 0.1f, 20},
      {"three lines off, second stage counts", tri, some_off, 0.0002f, 0.0002f, 0.1f, 16},
      {"lines not ascending: the scan stops where the plain loop stops", tri, shuffled, 0.0002f,
       0.0003f, 0.1f, 15},
      {"tolerance switch at a Q on a line", tri, some_off, 0.0001f, 0.002f, q110, 10},
      {"switch just above that Q", tri, some_off, 0.0001f, 0.002f, q110 + 1e-7f, 10},
      {"a line one tolerance from a Q", tri, edges, tol_at_edge, tol_at_edge, 1.0f, 10},
      {"negative tolerance: plain scan from line 1", tri, some_off, -0.0002f, 0.0003f, 0.05f, 10},
      {"zero tolerance", tri, on, 0.0f, 0.0f, 0.05f, 10},
      {"tolerance not a number: plain scan", tri, some_off, 0.0002f,
       std::numeric_limits<float>::quiet_NaN(), 0.08f, 10},
      {"thirty-five lines, thirty counted",
       {0.004f, 0.005f, 0.007f, 0.001f, -0.002f, 0.0015f},
       thirty_five,
       0.0002f,
       0.0003f,
       0.07f,
       25},
      {"ten lines, a single stage", tri, std::vector<float>(on.begin(), on.begin() + 10), 0.0002f,
       0.0002f, 0.1f, 10},
      {"cross terms making some Q negative",
       {0.01f, 0.012f, 0.02f, 0.031f, -0.027f, 0.029f},
       some_off,
       0.0003f,
       0.0005f,
       0.06f,
       8},
  };
  for (const CountCase& c : cases) {
    EXPECT_EQ(count_case(c, false), count_case(c, true)) << c.what;
  }
  EXPECT_EQ(count_case(cases[0], false), 20) << "the form indexes its own lines";
}

TEST(LineCountersCOUNT, SameCountAsPlainScanOnRandomForms) {
  // Seeded forms and line sets; a third of the lines on Q of the form, some
  // sets out of order, tolerances and SSQTL drawn as well.
  std::uint32_t seed = 12345u;
  auto next = [&]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;  // [0, 1)
  };
  for (int n = 0; n < 300; ++n) {
    CountCase c{"random", {}, {}, 0.0f, 0.0f, 0.0f, 0};
    for (int j = 0; j < 3; ++j) c.x[j] = 0.003f + 0.03f * next();
    for (int j = 3; j < 6; ++j) c.x[j] = (next() - 0.5f) * 0.03f;
    const int nl = 4 + static_cast<int>(next() * 30.0f);
    for (int i = 0; i < nl; ++i) {
      if (next() < 0.35f) {
        const int h = static_cast<int>(next() * 4.0f), k = static_cast<int>(next() * 7.0f) - 3,
                  l = static_cast<int>(next() * 4.0f);
        const float q = form_q(c.x, h, k, l);
        c.lines.push_back(q > 0.001f ? q : 0.001f);
      } else {
        c.lines.push_back(0.005f + 0.25f * next());
      }
    }
    if (next() < 0.8f) std::sort(c.lines.begin(), c.lines.end());
    c.dit20 = 0.0005f * next();
    c.dit40 = c.dit20 + 0.0005f * next();
    c.ssqtl = 0.2f * next();
    c.IQ = nl - static_cast<int>(next() * 4.0f);
    EXPECT_EQ(count_case(c, false), count_case(c, true)) << "case " << n;
  }
}

TEST(LineCountersINOTI, FirstLineOutsideHk0Zone) {
  // X = 0.01, Y = 0.017: hk0 values 0.01 0.017 0.027 0.04 ...
  RealLines L({0.01f, 0.017f, 0.027f, 0.031f, 0.04f});
  EXPECT_EQ(INOTI(L.T1, 0.01f, 0.017f, 5, 0.0002f, 0.0002f, 1.0f), 4);
  RealLines zone({0.01f, 0.017f, 0.027f, 0.04f, 0.068f});
  EXPECT_EQ(INOTI(zone.T1, 0.01f, 0.017f, 5, 0.0002f, 0.0002f, 1.0f), 0);
  // Lines 1 and 2 are never examined.
  RealLines low({0.005f, 0.006f, 0.01f});
  EXPECT_EQ(INOTI(low.T1, 0.01f, 0.017f, 3, 0.0002f, 0.0002f, 1.0f), 0);
}

TEST(LineCountersINOTI, QAtSsqtlUsesFirstTolerance) {
  RealLines L({0.001f, 0.002f, 0.0104f});
  EXPECT_EQ(INOTI(L.T1, 0.01f, 0.3f, 3, 0.0001f, 0.0005f, 0.01f), 3);    // Q = SSQTL: D1
  EXPECT_EQ(INOTI(L.T1, 0.01f, 0.3f, 3, 0.0001f, 0.0005f, 0.0099f), 0);  // Q > SSQTL: D2
}

TEST(LineCountersISERCH, ZoneWithCrossTermAndRange) {
  // P1 = 0.01, P2 = 0.02, P3 = 0.005: (1,1) 0.035 and (-1,1) 0.025.
  RealLines L({0.01f, 0.025f, 0.035f, 0.0123f, 0.02f});
  EXPECT_EQ(ISERCH(L.T1, 0.01f, 0.02f, 0.005f, 1, 5, 0.0002f, 0.0002f, 1.0f), 4);
  EXPECT_EQ(ISERCH(L.T1, 0.01f, 0.02f, 0.005f, 5, 5, 0.0002f, 0.0002f, 1.0f), 0);
  EXPECT_EQ(ISERCH(L.T1, 0.01f, 0.02f, 0.005f, 1, 3, 0.0002f, 0.0002f, 1.0f), 0);
  EXPECT_EQ(ISERCH(L.T1, 0.01f, 0.02f, 0.005f, 4, 3, 0.0002f, 0.0002f, 1.0f), 0);  // empty range
  // Q = SSQTL takes D1: (1,0) = 0.01 against 0.0104.
  RealLines edge({0.0104f});
  EXPECT_EQ(ISERCH(edge.T1, 0.01f, 0.3f, 0.0f, 1, 1, 0.0001f, 0.0005f, 0.01f), 1);
  EXPECT_EQ(ISERCH(edge.T1, 0.01f, 0.3f, 0.0f, 1, 1, 0.0001f, 0.0005f, 0.0099f), 0);
}

}  // namespace
}  // namespace korva
