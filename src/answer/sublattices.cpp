#include "answer/sublattices.hpp"

namespace korva {

// Rows (a 0 0), (b d 0), (c e f) with a d f = n, 0 <= b, c < a and
// 0 <= e < d: each entry below the diagonal is reduced by the diagonal
// entry of its column, which makes every sublattice appear exactly once.
std::vector<Mat3> sublattice_bases(int n) {
  std::vector<Mat3> out;
  for (int a = 1; a <= n; ++a) {
    if (n % a != 0) continue;
    for (int d = 1; d <= n / a; ++d) {
      if ((n / a) % d != 0) continue;
      const int f = n / a / d;
      for (int b = 0; b < a; ++b)
        for (int c = 0; c < a; ++c)
          for (int e = 0; e < d; ++e) {
            out.push_back(Mat3{{{static_cast<double>(a), 0, 0},
                                {static_cast<double>(b), static_cast<double>(d), 0},
                                {static_cast<double>(c), static_cast<double>(e),
                                 static_cast<double>(f)}}});
          }
    }
  }
  return out;
}

}  // namespace korva
