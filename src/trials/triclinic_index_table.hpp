#pragma once
// The index table of the triclinic line-combination search: the twelve
// low-index triples that the five lines after the first can be given (the
// first line is always (100)), and the value range of each of the five
// positions of an index assignment IDX.

namespace korva {

inline constexpr int kTriclinicIndexRows = 12;

struct IndexTriple {
  int h, k, l;
};

// Row r (1-based) of the table is kTriclinicTriples[r - 1].
inline constexpr IndexTriple kTriclinicTriples[kTriclinicIndexRows] = {
    {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, -1, 0},  {0, 1, 1},  {0, 1, -1},
    {1, 0, 1}, {1, 0, -1}, {1, 1, 1}, {1, -1, -1}, {1, -1, 1}, {1, 1, -1},
};

// Coefficient c (1..6: h^2, k^2, l^2, h*k, h*l, k*l) of table row r.
constexpr int triclinic_coefficient(int r, int c) {
  const IndexTriple& t = kTriclinicTriples[r - 1];
  switch (c) {
    case 1:
      return t.h * t.h;
    case 2:
      return t.k * t.k;
    case 3:
      return t.l * t.l;
    case 4:
      return t.h * t.k;
    case 5:
      return t.h * t.l;
    default:
      return t.k * t.l;
  }
}

// Values position p (1..5) of IDX may take: first, first + step, ... up to
// last. Position 1 is (010), (110) or (011); positions 2 and 3 take none of
// the (111) family.
struct IndexRange {
  int first, last, step;
};
inline constexpr IndexRange kTriclinicIndexRange[5] = {
    {1, 5, 2}, {1, 8, 1}, {1, 8, 1}, {1, 12, 1}, {1, 12, 1},
};

}  // namespace korva
