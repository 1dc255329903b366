#pragma once
// The indexed-line table and the figures of merit of one listing pass, as
// data: what the listing prints, for callers that want it without parsing
// the listing. Filled only when a caller hands one in.

#include <string>
#include <vector>

namespace korva {

// One row of the indexed-line table: an observed line with the calculated
// line it was matched to, an observed line left unindexed, or a calculated
// line without an observed partner.
struct ListedLine {
  enum class Kind { Indexed, Unindexed, Calculated };
  Kind kind = Kind::Indexed;
  int H = 0, K = 0, L = 0;  // Indexed and Calculated rows
  int observed = 0;         // 1-based number of the observed line (0 on Calculated rows)
  float sst_obs = 0.0f;     // sin^2 theta
  float sst_calc = 0.0f;
  float delta = 0.0f;    // sst_obs - sst_calc
  float tth_obs = 0.0f;  // 2-theta, degrees
  float tth_calc = 0.0f;
  float delta_2th = 0.0f;  // tth_obs - tth_calc
  float d_obs = 0.0f;      // A
  std::string tag;         // the observed line's 4-character tag
};

// One block of figures: M(n) with its mean |delta sin^2 theta| and F(n)
// with its mean |delta 2-theta| and the number of calculated lines.
struct MeritBlock {
  int lines = 0;  // 20, 30 or the number of observed lines
  int M = 0;
  float eps = 0.0f;
  float F = 0.0f;
  float del = 0.0f;
  int ncalc = 0;
};

struct ListingRecord {
  std::vector<ListedLine> rows;    // in the order listed
  std::vector<MeritBlock> blocks;  // the 20-line, 30-line and all-lines blocks that were printed
  int observed_lines = 0;          // N1
  int calculated_lines = 0;        // N2
  int unindexed = 0;               // unindexed observed lines in the whole list
  int unindexed_in_test = 0;       // among the lines up to line 20 (the acceptance count)

  // Number of the first observed line listed as unindexed, 0 when none is.
  int first_unindexed() const {
    for (const ListedLine& r : rows) {
      if (r.kind == ListedLine::Kind::Unindexed) return r.observed;
    }
    return 0;
  }
};

}  // namespace korva
