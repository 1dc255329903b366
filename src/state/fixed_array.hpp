#pragma once
// Fixed-capacity arrays indexed from 1, as the formulas index them.
// FMat stores column by column (first index fastest), so a column can be
// handed on as a plain vector.

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#ifdef KORVA_BOUNDS
#define KORVA_INDEX_CHECK(ok, i)                                                       \
  do {                                                                                 \
    if (!(ok)) {                                                                       \
      std::fprintf(stderr, "index %d out of range at %s:%d\n", (i), __FILE__, __LINE__); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)
#else
#define KORVA_INDEX_CHECK(ok, i) ((void)0)
#endif

namespace korva {

template <class T, int N>
struct FVec {
  T a[N]{};

  T& operator()(int i) {
    KORVA_INDEX_CHECK(i >= 1 && i <= N, i);
    return a[i - 1];
  }
  const T& operator()(int i) const {
    KORVA_INDEX_CHECK(i >= 1 && i <= N, i);
    return a[i - 1];
  }
  static constexpr int size() { return N; }
  T* data() { return a; }
  const T* data() const { return a; }
};

template <class T, int M, int N>
struct FMat {
  T a[M * N]{};

  T& operator()(int i, int j) {
    KORVA_INDEX_CHECK(i >= 1 && i <= M, i);
    KORVA_INDEX_CHECK(j >= 1 && j <= N, j);
    return a[(j - 1) * M + (i - 1)];
  }
  const T& operator()(int i, int j) const {
    KORVA_INDEX_CHECK(i >= 1 && i <= M, i);
    KORVA_INDEX_CHECK(j >= 1 && j <= N, j);
    return a[(j - 1) * M + (i - 1)];
  }
  static constexpr int rows() { return M; }
  static constexpr int cols() { return N; }
  T* data() { return a; }
  const T* data() const { return a; }
};

// A 4-character text (the tags of the observed lines), blank when unset.
struct Text4 {
  char c[4] = {' ', ' ', ' ', ' '};
};

}  // namespace korva
