#pragma once
// Which columns of a block xylib read are the scan positions, the counts
// and their standard deviations, chosen by the names the format gives them.
// A pdCIF names every column: its measured counts are taken, never the
// calculated profile or the background a refinement program exports beside
// them, and its positions may be d-spacings.

#include <string>
#include <vector>

namespace korva {

enum class ScanAxis { TwoTheta, DSpacing };

struct XylibColumns {
  std::size_t x = 0;
  std::size_t y = 0;
  int sigma = -1;  // the counts' standard deviations, -1: none
  ScanAxis axis = ScanAxis::TwoTheta;
};

// names: the block's columns, xylib's column 0 (the point number) first.
// format: xylib's short name of the format. Throws ProfileError naming
// `file` when the block has no counts column, or a pdCIF no measured counts
// or no 2-theta or d-spacing column.
XylibColumns choose_xylib_columns(const std::string& format, const std::vector<std::string>& names,
                                  const std::string& file);

// A column's name as the file writes it: xylib drops the "_pd_" of pdCIF
// tags. Empty for an unnamed column.
std::string column_tag(const std::string& format, const std::string& name);

}  // namespace korva
