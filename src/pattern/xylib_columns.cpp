#include "pattern/xylib_columns.hpp"

#include <algorithm>
#include <cctype>

#include "common/text.hpp"
#include "pattern/profile.hpp"

namespace korva {

namespace {

// The pdCIF columns of measured counts, in the order they are preferred:
// raw counts, then the measured intensity, then the processed one.
constexpr const char* kMeasuredCounts[] = {"meas_counts_total", "meas_intensity_total",
                                           "proc_intensity_total"};

bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// A column that is no measurement: a calculated profile, a background, or
// the standard deviations of another column.
bool not_counts(const std::string& low) {
  return has(low, "calc") || has(low, "bkg") || has(low, "background") ||
         (low.size() > 4 && low.compare(low.size() - 4, 4, "_err") == 0);
}

std::string tags_of(const std::string& format, const std::vector<std::string>& names) {
  std::string t;
  for (std::size_t c = 1; c < names.size(); ++c) {
    if (names[c].empty()) continue;
    t += (t.empty() ? "" : ", ") + column_tag(format, names[c]);
  }
  return t.empty() ? "no named column" : t;
}

XylibColumns pdcif_columns(const std::vector<std::string>& names, const std::string& file) {
  XylibColumns k;
  const auto find = [&](const std::string& name) {
    const auto at = std::find(names.begin() + 1, names.end(), name);
    return at == names.end() ? std::size_t{0} : static_cast<std::size_t>(at - names.begin());
  };
  for (const char* counts : kMeasuredCounts) {
    if ((k.y = find(counts)) != 0) break;
  }
  if (k.y == 0) {
    throw ProfileError(file + ": no measured counts (_pd_meas_counts_total, _pd_meas_intensity_total "
                              "or _pd_proc_intensity_total) among the columns: " +
                       tags_of("pdcif", names));
  }
  if (const std::size_t s = find(names[k.y] + "_err"); s != 0) k.sigma = static_cast<int>(s);
  for (std::size_t c = 1; c < names.size() && k.x == 0; ++c) {
    if (has(lower_case(names[c]), "2theta")) k.x = c;
  }
  for (std::size_t c = 1; c < names.size() && k.x == 0; ++c) {
    if (has(lower_case(names[c]), "d_spacing")) {
      k.x = c;
      k.axis = ScanAxis::DSpacing;
    }
  }
  if (k.x == 0) {
    throw ProfileError(file + ": no 2-theta or d-spacing column among the columns: " +
                       tags_of("pdcif", names));
  }
  return k;
}

}  // namespace

std::string column_tag(const std::string& format, const std::string& name) {
  if (format == "pdcif" && !name.empty() && name.front() != '_') return "_pd_" + name;
  return name;
}

XylibColumns choose_xylib_columns(const std::string& format, const std::vector<std::string>& names,
                                  const std::string& file) {
  if (names.size() < 2) throw ProfileError(file + ": the data block has no columns");
  if (format == "pdcif") return pdcif_columns(names, file);
  // x: a column named for 2-theta, else column 1 (column 0, the point
  // number, when it is the only other); y: a column named for intensity or
  // counts, else the last measured one.
  XylibColumns k;
  k.x = names.size() > 2 ? 1 : 0;
  for (std::size_t c = 1; c < names.size(); ++c) {
    if (has(lower_case(names[c]), "2theta")) {
      k.x = c;
      break;
    }
  }
  for (std::size_t c = 1; c < names.size() && k.y == 0; ++c) {
    const std::string low = lower_case(names[c]);
    if (c != k.x && (has(low, "intensity") || has(low, "counts")) && !not_counts(low)) k.y = c;
  }
  for (std::size_t c = names.size() - 1; c >= 1 && k.y == 0; --c) {
    if (c != k.x && !not_counts(lower_case(names[c]))) k.y = c;
  }
  if (k.y == 0) throw ProfileError(file + ": the data block has no counts column");
  if (const auto s = std::find(names.begin() + 1, names.end(), names[k.y] + "_err");
      !names[k.y].empty() && s != names.end()) {
    k.sigma = static_cast<int>(s - names.begin());
  }
  return k;
}

}  // namespace korva
