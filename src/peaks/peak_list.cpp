#include "peaks/peak_list.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "input/input_error.hpp"

namespace korva {

namespace {

constexpr float kTwoPi = 6.2831855f;

struct UnitName {
  PeakUnit unit;
  const char* name;
};

constexpr UnitName kUnits[] = {
    {PeakUnit::TwoTheta, "2theta"},
    {PeakUnit::Theta, "theta"},
    {PeakUnit::D, "d"},
    {PeakUnit::Q, "q"},
    {PeakUnit::Sin2, "sin2"},
};

// Header words that name an intensity column.
constexpr const char* kIntensityWords[] = {"i",      "int",    "intensity", "intensities", "counts",
                                           "height", "i/i0",   "irel",      "i_rel",       "i%",
                                           "area",   "i(rel)", "iobs",      "i_obs"};

[[noreturn]] void fail(const std::string& name, int line, const std::string& problem) {
  throw FatalStop(name + ":" + std::to_string(line) + ": " + problem);
}

std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Fields of a line: split at semicolons when it has any, else at commas
// when it has any (empty fields are kept, so the columns of a spreadsheet
// export stay in place), else at runs of blanks and tabs.
std::vector<std::string> fields_of(const std::string& text) {
  std::vector<std::string> fields;
  const char sep = text.find(';') != std::string::npos   ? ';'
                   : text.find(',') != std::string::npos ? ','
                                                         : ' ';
  if (sep != ' ') {
    std::size_t start = 0;
    for (;;) {
      const auto end = text.find(sep, start);
      fields.push_back(trimmed(std::string_view(text).substr(start, end - start)));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    // A separator at the end of the line closes the last field.
    if (!fields.empty() && fields.back().empty()) fields.pop_back();
    if (sep == ';') {
      // Guard: a list separated by semicolons may write decimal commas.
      for (std::string& f : fields) {
        if (f.find('.') == std::string::npos && f.find(',') == f.rfind(',') &&
            f.find(',') != std::string::npos) {
          f[f.find(',')] = '.';
        }
      }
    }
    return fields;
  }
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto start = text.find_first_not_of(" \t", pos);
    if (start == std::string::npos) break;
    const auto end = text.find_first_of(" \t", start);
    fields.push_back(text.substr(start, end - start));
    pos = end == std::string::npos ? text.size() : end;
  }
  return fields;
}

// The whole field as a finite number.
std::optional<float> number_of(const std::string& field) {
  if (field.empty()) return std::nullopt;
  float value = 0.0f;
  const char* first = field.data();
  if (*first == '+') ++first;
  const char* last = field.data() + field.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

int intensity_column_of_header(const std::vector<std::string>& words, int position_column) {
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (static_cast<int>(k) + 1 == position_column) continue;
    const std::string w = lower(words[k]);
    for (const char* name : kIntensityWords) {
      if (w == name) return static_cast<int>(k) + 1;
    }
  }
  return 0;
}

std::string shown(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string wave_text(float wave) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(wave));
  return buf;
}

}  // namespace

std::optional<PeakUnit> peak_unit_from_name(std::string_view name) {
  for (const UnitName& u : kUnits) {
    if (name == u.name) return u.unit;
  }
  return std::nullopt;
}

const char* peak_unit_name(PeakUnit unit) {
  for (const UnitName& u : kUnits) {
    if (u.unit == unit) return u.name;
  }
  return "?";
}

PeakList read_peak_list(std::istream& in, const std::string& name, const PeakListOptions& options) {
  PeakList list;
  std::string text;
  int line = 0;
  bool header_seen = false;
  int header_intensity = 0;
  int header_fields = 0;
  int widest = 0, narrowest = 1 << 30;
  struct Row {
    std::vector<std::string> fields;
    int line;
  };
  std::vector<Row> rows;
  while (std::getline(in, text)) {
    ++line;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // Guard: a byte-order mark before the first line is not part of it.
    if (line == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    const std::string t = trimmed(text);
    if (t.empty() || t[0] == '#' || t[0] == '!' || t[0] == ';') continue;
    std::vector<std::string> fields = fields_of(t);
    const bool any_number = std::any_of(fields.begin(), fields.end(), [](const std::string& f) {
      return number_of(f).has_value();
    });
    if (!any_number && rows.empty() && !header_seen) {
      header_seen = true;
      header_intensity = intensity_column_of_header(fields, options.column);
      header_fields = static_cast<int>(fields.size());
      continue;
    }
    const int n = static_cast<int>(fields.size());
    if (n < options.column) {
      fail(name, line,
           "the line has " + std::to_string(n) + (n == 1 ? " column" : " columns") +
               ", the position is in column " + std::to_string(options.column));
    }
    widest = std::max(widest, n);
    narrowest = std::min(narrowest, n);
    rows.push_back(Row{std::move(fields), line});
  }
  if (in.bad()) throw FatalStop(name + ": the peak list cannot be read");
  if (rows.empty())
    throw FatalStop(name + ":" + std::to_string(line) + ": no peak positions found");

  int icol = options.intensity_column;
  if (icol < 0) {
    // A header names the columns only when it has as many as every data line.
    icol = header_fields == widest && header_fields == narrowest ? header_intensity : 0;
    if (icol == 0 && widest == 2 && narrowest == 2 && options.column == 1) icol = 2;
  }
  list.intensity_column = icol;
  list.has_intensity = icol > 0;

  for (const Row& r : rows) {
    const std::string& f = r.fields[static_cast<std::size_t>(options.column - 1)];
    const std::optional<float> v = number_of(f);
    if (!v) {
      fail(name, r.line,
           "column " + std::to_string(options.column) + " is not a number: \"" + f + "\"");
    }
    Peak p;
    p.position = *v;
    p.line = r.line;
    if (icol > 0) {
      if (static_cast<int>(r.fields.size()) < icol) {
        fail(name, r.line, "the line has no intensity column " + std::to_string(icol));
      }
      const std::string& g = r.fields[static_cast<std::size_t>(icol - 1)];
      const std::optional<float> w = number_of(g);
      if (!w) {
        fail(name, r.line,
             "the intensity in column " + std::to_string(icol) + " is not a number: \"" + g + "\"");
      }
      p.intensity = *w;
    }
    list.peaks.push_back(p);
  }
  return list;
}

void prepare_peaks(PeakList& list, const std::string& name, PeakUnit unit, float wave) {
  for (const Peak& p : list.peaks) {
    const float v = p.position;
    const std::string value = shown(v);
    switch (unit) {
      case PeakUnit::TwoTheta:
        if (!(v > 0.0f && v < 180.0f)) {
          fail(name, p.line,
               "2theta = " + value + " is outside the physical range (0 to 180 degrees)");
        }
        break;
      case PeakUnit::Theta:
        if (!(v > 0.0f && v < 90.0f)) {
          fail(name, p.line,
               "theta = " + value + " is outside the physical range (0 to 90 degrees)");
        }
        break;
      case PeakUnit::Sin2:
        if (!(v > 0.0f && v < 1.0f)) {
          fail(name, p.line, "sin2(theta) = " + value + " is outside the physical range (0 to 1)");
        }
        break;
      case PeakUnit::D:
      case PeakUnit::Q: {
        const char* what = unit == PeakUnit::D ? "d = " : "q = ";
        if (!(v > 0.0f)) fail(name, p.line, what + value + " is not positive");
        const float d = unit == PeakUnit::D ? v : kTwoPi / v;
        if (!((wave * wave / 4.0f) / (d * d) < 1.0f)) {
          fail(name, p.line,
               what + value +
                   " is outside the physical range: sin2(theta) reaches 1 at the wavelength " +
                   wave_text(wave) + " A");
        }
        break;
      }
    }
  }

  // Ascending angle: descending d, ascending value for the other units.
  const bool descending = unit == PeakUnit::D;
  std::stable_sort(list.peaks.begin(), list.peaks.end(),
                   [descending](const Peak& a, const Peak& b) {
                     return descending ? a.position > b.position : a.position < b.position;
                   });
  std::vector<Peak> kept;
  for (const Peak& p : list.peaks) {
    if (!kept.empty() && kept.back().position == p.position) {
      kept.back().intensity = std::max(kept.back().intensity, p.intensity);
      ++list.merged;
      continue;
    }
    kept.push_back(p);
  }
  if (static_cast<int>(kept.size()) > kMaxPeaks) {
    list.dropped = static_cast<int>(kept.size()) - kMaxPeaks;
    kept.resize(kMaxPeaks);
  }
  list.peaks = std::move(kept);
}

}  // namespace korva
