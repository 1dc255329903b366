#pragma once
// Matching calculated positions to observed lines and recording the indexed
// lines of a pass.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "refine/indexed_lines.hpp"

namespace korva {

// Equivalence of two triples under a symmetry (the quantities the symmetry's
// form cannot tell apart are compared as exact integers). 1 or 0.
int equivalent_triples(int ISYM, int IH1, int IK1, int IL1, int IH2, int IK2, int IL2);

// First observed line T1(1..N) within tolerance of SSQT (D1 below SSQTL, D2
// from it on): IA = 1 and SSQTO = its sin^2 theta; else IA = 0.
void PW51(float SSQT, const FVec<float, 100>& T1, int N, float SSQTL, float D1, float D2,
          float& SSQTO, int& IA);

// Records the triple at position SSQTO: a new entry N2+1 (SSQTO is then
// negated; the caller raises N2), or marks an existing entry at exactly that
// position as not single indexed when the triple is not equivalent.
void PW53(float& SSQTO, LineReals& T2, int N2, LineInts& IHT, LineInts& IKT, LineInts& ILT,
          LineInts& IQE, int IH, int IK, int IL, int ISYM);

// INNE = 1 when entries 1..N2 already hold exactly the position SSQT with a
// triple equivalent to (IH, IK, IL); else 0.
void PW80(float SSQT, const LineReals& T2, int N2, const LineInts& IHT, const LineInts& IKT,
          const LineInts& ILT, int IH, int IK, int IL, int ISYM, int& INNE);

// PW51 over one list of observed lines and one set of tolerances, for the
// many calls of a refinement pass. Where T1(1..N) is ascending and finite,
// SSQT - T1(i) (each difference rounded once) can only fall as i rises, so
// the lines with SSQT - T1(i) <= tol form a tail of the list and those with
// SSQT - T1(i) >= -tol a head: the first line within tolerance, if any, is
// the first of the tail, found by bisection and then tested as PW51 tests
// it. The first of the tail can only move on as SSQT rises (with tol fixed),
// so a grid of positions up to SSQTM, each with the first of its tail, gives
// every SSQT between two grid positions on one side of SSQTL the few lines
// to bisect. Any other list, and a SSQT that is not finite, take PW51's scan.
class ObservedLineSearch {
 public:
  // Makes the search answer for T1(1..N) and the tolerances. What it built
  // for the same lines and numbers before (the passes of one refinement) is
  // kept: the search holds its own copy of the lines, compared bit for bit.
  void prepare(const FVec<float, 100>& T1, int N, float SSQTL, float D1, float D2, float SSQTM) {
    if (N < 0) N = 0;
    if (N > 100) N = 100;
    const float key[4] = {SSQTL, D1, D2, SSQTM};
    if (N == N_ && std::memcmp(key, key_, sizeof key) == 0 &&
        std::memcmp(T1.data(), T1_.data(), sizeof(float) * static_cast<std::size_t>(N)) == 0) {
      return;
    }
    N_ = N;
    std::memcpy(key_, key, sizeof key);
    std::memcpy(T1_.data(), T1.data(), sizeof(float) * static_cast<std::size_t>(N));
    SSQTL_ = SSQTL;
    D1_ = D1;
    D2_ = D2;
    ascending_ = true;
    gridded_ = false;
    for (int i = 1; i <= N && ascending_; ++i) {
      if (!std::isfinite(T1(i)) || (i > 1 && !(T1(i - 1) <= T1(i)))) ascending_ = false;
    }
    if (!ascending_ || !(SSQTM > 0.0f) || !std::isfinite(SSQTM)) return;
    step_ = SSQTM / static_cast<float>(kCells);
    per_step_ = static_cast<float>(kCells) / SSQTM;
    int i = 1;
    float last_tol = 0.0f;
    for (int g = 0; g <= kCells; ++g) {
      const float x = static_cast<float>(g) * step_;
      const float tol = tolerance(x);
      if (g == 0 || !(tol == last_tol)) i = 1;  // the tail moves on only under one tol
      while (i <= N && !(x - T1(i) <= tol)) ++i;
      grid_[g] = x;
      first_[g] = static_cast<std::uint8_t>(i);
      last_tol = tol;
    }
    for (int g = 0; g < kCells; ++g) one_tol_[g] = tolerance(grid_[g]) == tolerance(grid_[g + 1]);
    gridded_ = true;
  }

  // As PW51(SSQT, T1, N, SSQTL, D1, D2, SSQTO, IA).
  void PW51(float SSQT, float& SSQTO, int& IA) const {
    if (!ascending_ || !std::isfinite(SSQT)) {
      korva::PW51(SSQT, T1_, N_, SSQTL_, D1_, D2_, SSQTO, IA);
      return;
    }
    const float tol = tolerance(SSQT);
    // The first of the tail lies in lo..hi (hi = N + 1: no line).
    int lo = 1, hi = N_ + 1;
    if (gridded_) {
      const float c = SSQT * per_step_;
      if (c >= 0.0f && c < static_cast<float>(kCells)) {
        const int g = static_cast<int>(c);
        if (one_tol_[g] && grid_[g] <= SSQT && SSQT <= grid_[g + 1]) {
          lo = first_[g];
          hi = first_[g + 1];
        }
      }
    }
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (SSQT - T1_(mid) <= tol) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    if (lo <= N_ && std::fabs(SSQT - T1_(lo)) <= tol) {
      IA = 1;
      SSQTO = T1_(lo);
      return;
    }
    IA = 0;
  }

 private:
  static constexpr int kCells = 128;

  float tolerance(float SSQT) const { return SSQT < SSQTL_ ? D1_ : D2_; }

  FVec<float, 100> T1_;
  int N_ = -1;  // nothing prepared yet
  float key_[4] = {};
  float SSQTL_ = 0.0f, D1_ = 0.0f, D2_ = 0.0f;
  bool ascending_ = false;
  bool gridded_ = false;
  float step_ = 0.0f, per_step_ = 0.0f;
  float grid_[kCells + 1] = {};
  std::uint8_t first_[kCells + 1] = {};
  bool one_tol_[kCells] = {};  // both ends of the cell under one tolerance
};

// Where each position of the indexed-line list T2(1..N2) stands: a hash of
// the position's bits to its entry, so that PW53 and PW80 find the entry
// holding exactly a position without scanning the list. Positions compare
// as floats do (+0 equals -0, NaN equals nothing). It answers for the list
// only while every entry has been added as it was made and no entry has
// changed since, which the PW53 below keeps.
class PositionIndex {
 public:
  void clear() { std::memset(slot_, 0, sizeof slot_); }

  // The first entry 1..N2 equal to x, or 0.
  int find(const LineReals& T2, float x) const {
    if (x != x) return 0;
    for (unsigned b = bucket(x);; b = (b + 1) & kMask) {
      const int i = slot_[b];
      if (i == 0 || T2(i) == x) return i;
    }
  }

  // Records entry i; an earlier entry with the same position keeps its place.
  void add(const LineReals& T2, int i) {
    const float x = T2(i);
    if (x != x) return;
    unsigned b = bucket(x);
    for (; slot_[b] != 0; b = (b + 1) & kMask) {
      if (T2(slot_[b]) == x) return;
    }
    slot_[b] = static_cast<std::int16_t>(i);
  }

 private:
  static constexpr int kBits = 9;  // 512 buckets: never full, so every probe ends
  static constexpr unsigned kMask = (1u << kBits) - 1u;
  static_assert(kIndexedLineCapacity < (1 << kBits));

  static unsigned bucket(float x) {
    const std::uint32_t bits = x == 0.0f ? 0u : std::bit_cast<std::uint32_t>(x);
    return (bits * 2654435761u) >> (32 - kBits);
  }

  std::int16_t slot_[1 << kBits] = {};
};

// PW53 and PW80 on a list whose positions `index` holds; PW53 adds the entry
// it makes. The same results as the scans above.
inline void PW53(float& SSQTO, LineReals& T2, int N2, LineInts& IHT, LineInts& IKT, LineInts& ILT,
                 LineInts& IQE, int IH, int IK, int IL, int ISYM, PositionIndex& index) {
  const int i = index.find(T2, SSQTO);
  if (i != 0) {
    if (equivalent_triples(ISYM, IH, IK, IL, IHT(i), IKT(i), ILT(i)) == 0) IQE(i) = 0;
    return;
  }
  const int e = N2 + 1;
  T2(e) = SSQTO;
  IHT(e) = IH;
  IKT(e) = IK;
  ILT(e) = IL;
  IQE(e) = 1;
  index.add(T2, e);
  SSQTO = -SSQTO;
}

inline void PW80(float SSQT, const LineReals& T2, const LineInts& IHT, const LineInts& IKT,
                 const LineInts& ILT, int IH, int IK, int IL, int ISYM, const PositionIndex& index,
                 int& INNE) {
  const int i = index.find(T2, SSQT);
  INNE = i == 0 ? 0 : equivalent_triples(ISYM, IH, IK, IL, IHT(i), IKT(i), ILT(i));
}

}  // namespace korva
