#include "refine/figures_of_merit.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "report/line.hpp"
#include "state/float_math.hpp"

namespace korva {

namespace {

constexpr float GRAD = 114.59156f;  // theta in radians to 2-theta in degrees

// Where the lines of the listing go: full listing under IPRINT, condensed
// listing under ISTAY.
struct ListingRoute {
  Channels& io;
  int full_unit;
  int condensed_unit;
  bool full;
  bool condensed;

  void put(const Line& line) const {
    if (full) io.put(full_unit, line);
    if (condensed) io.put(condensed_unit, line);
  }
  bool silent() const { return !full && !condensed; }
};

float two_theta(float t) {
  const float h = fsqrt(t);
  return fatan(h / fsqrt(1.0f - t)) * GRAD;
}

float spacing(float t, float wave) {
  const float h = fsqrt(t);
  return wave / (2.0f * h);
}

// Sums of one range of the figures of merit: |delta sin^2 theta|,
// |delta 2-theta| and the number of matched observed lines.
struct MeritSums {
  float dsum = 0.0f;
  float tsum = 0.0f;
  int ntal = 0;

  void add(float t_obs, float limit, float delta, float delta_2th) {
    if (t_obs <= limit) {
      dsum = dsum + std::fabs(delta);
      tsum = tsum + std::fabs(delta_2th);
      ntal = ntal + 1;
    }
  }
};

// M = Q / (Ncalc * eps * 2) + 0.5 (truncated) and F = Nobs / (Ncalc * del) + 0.5.
// A block without calculated lines has no figure (0). An exact fit, or a
// discrepancy so small that the figure would overflow, gives kMeritCap.
void block_figures(float q, int ncalc, float nobs, float eps, float del, int& m, float& f) {
  if (ncalc <= 0) {
    m = 0;
    f = 0.0f;
    return;
  }
  const float cap = static_cast<float>(kMeritCap);
  const float dm = static_cast<float>(ncalc) * eps * 2.0f;
  if (dm > 0.0f) {
    const float r = q / dm + 0.5f;
    m = (r < cap) ? static_cast<int>(r) : kMeritCap;
  } else {
    m = kMeritCap;
  }
  const float df = static_cast<float>(ncalc) * del;
  if (df > 0.0f) {
    const float r = nobs / df + 0.5f;
    f = (r < cap) ? r : cap;
  } else {
    f = cap;
  }
}

// Selection sort into ascending T2; on equal values the later entry becomes
// the candidate.
void selection_sort(FVec<float, 270>& T2, FVec<int, 270>& IHT, FVec<int, 270>& IKT,
                    FVec<int, 270>& ILT, int N2) {
  for (int p = 1; p <= N2; ++p) {
    int k = p;
    for (int q = p + 1; q <= N2; ++q) {
      if (T2(q) <= T2(k)) k = q;
    }
    if (k != p) {
      const float t = T2(p);
      T2(p) = T2(k);
      T2(k) = t;
      int n = IHT(p);
      IHT(p) = IHT(k);
      IHT(k) = n;
      n = IKT(p);
      IKT(p) = IKT(k);
      IKT(k) = n;
      n = ILT(p);
      ILT(p) = ILT(k);
      ILT(k) = n;
    }
  }
}

// The selection sort's order. Where the positions are all distinct (no two
// equal, none NaN, as a refinement pass lists them) every sort gives the one
// ascending order, so a sort of the positions' places in N2 log N2 steps
// gives it too; ties and NaN keep the selection sort, whose order among
// equal entries is its own.
void sort_calculated_lines(FVec<float, 270>& T2, FVec<int, 270>& IHT, FVec<int, 270>& IKT,
                           FVec<int, 270>& ILT, int N2) {
  if (N2 < 2) return;
  for (int i = 1; i <= N2; ++i) {
    if (N2 > 270 || T2(i) != T2(i)) {
      selection_sort(T2, IHT, IKT, ILT, N2);
      return;
    }
  }
  // Each place under its position's bits, mapped so that unsigned order is
  // float order, sorted as plain integers.
  std::array<std::uint64_t, 270> keyed;
  for (int i = 1; i <= N2; ++i) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(T2(i));
    const std::uint32_t key = (bits & 0x80000000u) != 0u ? ~bits : bits | 0x80000000u;
    keyed[static_cast<std::size_t>(i - 1)] =
        (static_cast<std::uint64_t>(key) << 32) | static_cast<std::uint64_t>(i);
  }
  std::sort(keyed.begin(), keyed.begin() + N2);
  int order[270];
  for (int i = 0; i < N2; ++i) order[i] = static_cast<int>(keyed[static_cast<std::size_t>(i)] & 0xffffu);
  for (int i = 1; i < N2; ++i) {
    if (!(T2(order[i - 1]) < T2(order[i]))) {
      selection_sort(T2, IHT, IKT, ILT, N2);
      return;
    }
  }
  float t[270];
  int h[270], k[270], l[270];
  for (int i = 0; i < N2; ++i) {
    const int from = order[i];
    t[i] = T2(from);
    h[i] = IHT(from);
    k[i] = IKT(from);
    l[i] = ILT(from);
  }
  for (int i = 0; i < N2; ++i) {
    T2(i + 1) = t[i];
    IHT(i + 1) = h[i];
    IKT(i + 1) = k[i];
    ILT(i + 1) = l[i];
  }
}

void print_block(const ListingRoute& route, int n_printed, int m, float eps, float f, float del,
                 int ncalc) {
  route.put(Line() << " M(" << I(3, n_printed) << ")=" << I(4, m) << "  AV.EPS.=" << F(10, 7, eps));
  route.put(Line() << " F" << I(3, n_printed) << " =" << F(5, 0, f) << "(" << F(8, 6, del) << ","
                   << I(5, ncalc) << ")");
}

}  // namespace

void P56W(Channels& io, FVec<float, 100>& T1, FVec<float, 270>& T2, FVec<int, 270>& IHT,
          FVec<int, 270>& IKT, FVec<int, 270>& ILT, int& N1, int& N2, int& IOUT, float& D1,
          float& SSQTL, float& D2, float& WAVE, FVec<Text4, 100>& TAGUT, int& N20, int& N30,
          int& NFI, int& /*NT20*/, int& /*NT30*/, float& SQ20, float& SQ30, float& SQFI, int& M20,
          int& NOIND, int& NUIT, int& ISTAY, int& IPRINT, int& IPRINTB,
          ListingRecord* record) {
  const ListingRoute route{io, IOUT, NUIT, IPRINT == 1, ISTAY == 1};
  if (record != nullptr) *record = ListingRecord{};
  auto tag_text = [&](int j) { return std::string(TAGUT(j).c, 4); };

  // 1. Results and the upper end of the unindexed-line test range.
  NOIND = 0;
  int NWIND = 0;
  IPRINTB = 0;
  M20 = 0;
  const float SAK = (SQ20 != 0.0f) ? SQ20 : SQFI;

  // 2. Ascending T2.
  sort_calculated_lines(T2, IHT, IKT, ILT, N2);

  // 3. Accumulators and the table header.
  MeritSums a, b, c;
  route.put(Line() << " "
                   << "   H   K   L SST-OBS  SST-CALC   DELTA   2TH-OBS 2TH-CALC D-OBS   FREE PARAM.");

  auto calculated_row = [&](int i) {
    if (record != nullptr) {
      ListedLine r;
      r.kind = ListedLine::Kind::Calculated;
      r.H = IHT(i);
      r.K = IKT(i);
      r.L = ILT(i);
      r.sst_calc = T2(i);
      r.tth_calc = two_theta(T2(i));
      record->rows.push_back(r);
    }
    if (route.silent()) return;
    route.put(Line() << " " << I(4, IHT(i)) << I(4, IKT(i)) << I(4, ILT(i)) << X(9) << F(9, 6, T2(i))
                     << X(18) << F(8, 3, two_theta(T2(i))));
  };
  auto unindexed_row = [&](int j) {
    NOIND = NOIND + 1;
    if (T1(j) <= SAK) NWIND = NWIND + 1;
    if (record != nullptr) {
      ListedLine r;
      r.kind = ListedLine::Kind::Unindexed;
      r.observed = j;
      r.sst_obs = T1(j);
      r.tth_obs = two_theta(T1(j));
      r.d_obs = spacing(T1(j), WAVE);
      r.tag = tag_text(j);
      record->rows.push_back(r);
    }
    if (route.silent()) return;
    route.put(Line() << " " << X(12) << F(9, 6, T1(j)) << X(19) << F(8, 3, two_theta(T1(j))) << X(8)
                     << F(8, 4, spacing(T1(j), WAVE)) << X(2) << X(6) << A4{TAGUT(j)});
  };
  auto matched_row = [&](int j, int i) {
    const float delta = T1(j) - T2(i);
    const float tth_obs = two_theta(T1(j));
    const float tth_calc = two_theta(T2(i));
    const float delta_2th = tth_obs - tth_calc;
    a.add(T1(j), SQ20, delta, delta_2th);
    b.add(T1(j), SQ30, delta, delta_2th);
    c.add(T1(j), SQFI, delta, delta_2th);
    if (record != nullptr) {
      ListedLine r;
      r.kind = ListedLine::Kind::Indexed;
      r.H = IHT(i);
      r.K = IKT(i);
      r.L = ILT(i);
      r.observed = j;
      r.sst_obs = T1(j);
      r.sst_calc = T2(i);
      r.delta = delta;
      r.tth_obs = tth_obs;
      r.tth_calc = tth_calc;
      r.delta_2th = delta_2th;
      r.d_obs = spacing(T1(j), WAVE);
      r.tag = tag_text(j);
      record->rows.push_back(r);
    }
    if (route.silent()) return;
    route.put(Line() << " " << I(4, IHT(i)) << I(4, IKT(i)) << I(4, ILT(i)) << F(9, 6, T1(j))
                     << F(9, 6, T2(i)) << F(10, 6, delta) << F(8, 3, tth_obs) << F(8, 3, tth_calc)
                     << F(8, 4, spacing(T1(j), WAVE)) << X(2) << X(6) << A4{TAGUT(j)});
  };

  // 4. Merge: each calculated line either takes the current observed line,
  //    or stands alone; observed lines passed over are unindexed.
  int j = 1;
  for (int i = 1; i <= N2; ++i) {
    for (;;) {
      if (j > N1) {
        calculated_row(i);
        break;
      }
      if (i < N2 && std::fabs(T1(j) - T2(i)) - std::fabs(T1(j) - T2(i + 1)) > 0.0f) {
        calculated_row(i);  // the observed line lies nearer the next one
        break;
      }
      const float tol = (T1(j) - SSQTL > 0.0f) ? D2 : D1;
      if (std::fabs(T1(j) - T2(i)) <= tol) {
        matched_row(j, i);
        j = j + 1;
        break;
      }
      if (T1(j) > T2(i)) {
        calculated_row(i);
        break;
      }
      unindexed_row(j);
      j = j + 1;
    }
  }
  // 5. Observed lines beyond the last calculated one.
  for (; j <= N1; ++j) unindexed_row(j);

  // 6. Line counts.
  const Line obs_count = Line() << " " << "NUMBER OF OBS. LINES =" << I(5, N1);
  const Line calc_count = Line() << " " << "NUMBER OF CALC. LINES =" << I(5, N2);
  if (route.full) {
    io.put(IOUT, obs_count);
    io.put(IOUT, calc_count);
  }
  if (route.condensed) {
    io.put(NUIT, obs_count);
    io.put(NUIT, calc_count);
  }

  // 7. Figures of merit for the first 20, the first 30 and all lines.
  if (a.ntal > 0) {
    const float eps = a.dsum / static_cast<float>(a.ntal);
    const float del = a.tsum / static_cast<float>(a.ntal);
    int m = 0;
    float f = 0.0f;
    block_figures(SQ20, N20, 20.0f, eps, del, m, f);
    print_block(route, 20, m, eps, f, del, N20);
    if (record != nullptr) record->blocks.push_back({20, m, eps, f, del, N20});
    M20 = m;
    if (m >= 6 && NWIND <= 3) IPRINTB = 1;
  }
  if (b.ntal > 0) {
    const float eps = b.dsum / static_cast<float>(b.ntal);
    const float del = b.tsum / static_cast<float>(b.ntal);
    int m = 0;
    float f = 0.0f;
    block_figures(SQ30, N30, 30.0f, eps, del, m, f);
    print_block(route, 30, m, eps, f, del, N30);
    if (record != nullptr) record->blocks.push_back({30, m, eps, f, del, N30});
  }
  if (c.ntal > 0) {
    const float eps = c.dsum / static_cast<float>(c.ntal);
    const float del = c.tsum / static_cast<float>(c.ntal);
    int m = 0;
    float f = 0.0f;
    block_figures(SQFI, NFI, static_cast<float>(N1), eps, del, m, f);
    print_block(route, N1, m, eps, f, del, NFI);
    if (record != nullptr) record->blocks.push_back({N1, m, eps, f, del, NFI});
    if (M20 == 0) M20 = m;
    if (m >= 6 && NWIND <= 3) IPRINTB = 1;
  }

  // 8. References, unindexed count and the test values.
  const Line ref_m = Line() << " " << " M   CF. J.APPL.CRYST. 1(1968)108 ";
  const Line ref_f = Line() << " " << " F  CF. J.APPL.CRYST. 12(1979)60 ";
  const Line unindexed = Line() << " " << I(5, NOIND) << "  LINES ARE UNINDEXED ";
  if (route.condensed) {
    io.put(NUIT, ref_m);
    io.put(NUIT, ref_f);
    io.put(NUIT, unindexed);
  }
  if (route.full) {
    io.put(IOUT, ref_m);
    io.put(IOUT, ref_f);
    io.put(IOUT, unindexed);
  }
  route.put(Line() << " " << " M-TEST=" << I(5, M20) << " UNINDEXED IN THE TEST=" << I(5, NWIND) << NL
                   << NL);

  // 9. The driver's test counts the unindexed lines of the test range only.
  if (record != nullptr) {
    record->observed_lines = N1;
    record->calculated_lines = N2;
    record->unindexed = NOIND;
    record->unindexed_in_test = NWIND;
  }
  NOIND = NWIND;
  if (ISTAY == 1) IPRINTB = 0;
}

}  // namespace korva
