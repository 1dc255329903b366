/*
 * Turns the lines of a peak file into positions with optional intensities and a stated wavelength,
 * then checks, sorts and thins that list. Reading runs one way: lines are split into parts, one
 * number format is settled for all of them, the block of peak rows is found, and only then are
 * columns chosen, since naming them needs both the separator and the block's width. For position,
 * unit and intensity an option wins over a name and a name over a default, and the source of the
 * choice is recorded. prepare_peaks is a separate second step, because it needs the final unit and
 * wavelength to fill sin2.
 */
#include "peaks/peak_list.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "input/input_error.hpp"
#include "peaks/column_names.hpp"
#include "peaks/data_block.hpp"
#include "peaks/line_parts.hpp"
#include "peaks/number_format.hpp"
#include "peaks/wavelength_source.hpp"
#include "state/float_math.hpp"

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

[[noreturn]] void fail(const std::string& name, int line, const std::string& problem) {
  throw FatalStop(name + ":" + std::to_string(line) + ": " + problem);
}

// Without a precision, to_chars writes the shortest text that reads back as the same float, so
// 0.1f is shown as 0.1. That text fits in 32 characters, so the result needs no error check.
std::string shown(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The names of the columns: those of a known line tag, else those of the
// header just before the peaks (a comment line's text up to its next '#').
std::vector<ColumnName> names_of(const DataBlock& block, const std::vector<LineParts>& parts,
                                 char separator, std::string* source) {
  if (!block.tag.empty()) {
    std::vector<ColumnName> names = tag_names(block.tag);
    // The names of a tag count only when there is one for each column of the block; otherwise a
    // name could not be tied to its column, and the header is tried instead.
    if (static_cast<int>(names.size()) == block.width) {
      *source = "LINE TAG " + block.tag;
      return names;
    }
  }
  if (block.header < 0) return {};
  const LineParts& h = parts[static_cast<std::size_t>(block.header)];
  std::string text = h.comment ? h.note : h.body;
  if (h.comment) text = trimmed(text.substr(0, text.find('#')));
  *source = "HEADER";
  return header_names(text, h.comment ? ' ' : separator, block.width);
}

// The column --column NAME names: the header name as written (in any case),
// the same name without its unit, or the first position column of the unit
// the name says.
int column_named(const std::string& wanted, const std::vector<ColumnName>& names,
                 const std::string& name) {
  if (names.empty()) {
    throw FatalStop(name + ": --column " + quoted(wanted) +
                    ": the file has no header that names its columns; give the column number");
  }
  const std::string low = lower_case(wanted);
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (lower_case(names[k].text) == low) return static_cast<int>(k) + 1;
  }
  // "d" finds "d-spacing [Å]", "2theta" finds "Pos. [°2Th.]".
  const ColumnName want = column_name(wanted);
  // A position word without a unit does not say which position is meant, so it can match only by
  // its text above. Other roles match on role and unit together.
  const bool says_what = want.role == ColumnRole::Position ? want.unit.has_value()
                                                           : want.role != ColumnRole::Unknown;
  for (std::size_t k = 0; k < names.size() && says_what; ++k) {
    if (names[k].role == want.role && names[k].unit == want.unit) return static_cast<int>(k) + 1;
  }
  std::string list;
  for (const ColumnName& c : names) list += (list.empty() ? "" : ", ") + quoted(c.text);
  throw FatalStop(name + ": --column " + quoted(wanted) + ": no column has that name (the header names " +
                  list + ")");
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
  return read_peak_list(read_text_lines(in, name), name, options);
}

PeakList read_peak_list(const std::vector<TextLine>& lines, const std::string& name,
                        const PeakListOptions& options) {
  std::vector<LineParts> parts;
  parts.reserve(lines.size());
  // parts[i] belongs to lines[i]. The header index of the block and the wavelength search below
  // rely on this shared index.
  for (const TextLine& l : lines) parts.push_back(parts_of(l.text));
  const NumberFormat format =
      decide_number_format(lines, parts, name, options.separator, options.decimal_comma);
  const DataBlock block = find_data_block(lines, parts, format, name);

  PeakList list;
  list.separator = format.separator;
  list.decimal_comma = format.decimal_comma;
  // front and back need at least one row, so find_data_block must return a block with rows or
  // throw.
  list.first_line = block.rows.front().line;
  list.last_line = block.rows.back().line;
  std::string names_source;
  const std::vector<ColumnName> names = names_of(block, parts, format.separator, &names_source);
  // Takes a 1-based column that must have a name, as the index is not checked. The calls below
  // come only after a role or unit was found for that column.
  const auto source_of = [&](int column) {
    const ColumnName& c = names[static_cast<std::size_t>(column - 1)];
    return names_source == "HEADER" ? "HEADER " + quoted(c.text)
                                    : names_source + " (" + c.text + ")";
  };

  // The position column and its unit.
  int column = 0;
  // The number is not compared with the block's width here. With --column 5 and rows of three
  // fields, the row loop further down stops at the first row and names its line.
  if (options.column > 0) {
    column = options.column;
    list.column_source = "--column";
  } else if (!options.column_name.empty()) {
    column = column_named(options.column_name, names, name);
    list.column_source = "--column " + quoted(options.column_name);
  } else {
    for (std::size_t k = 0; k < names.size() && column == 0; ++k) {
      if (names[k].role == ColumnRole::Position) column = static_cast<int>(k) + 1;
    }
    list.column_source = column > 0 ? source_of(column) : "DEFAULT";
    if (column == 0) column = 1;
  }
  list.column = column;
  std::optional<PeakUnit> named_unit;
  // A numbered column may lie past the names, or there may be no names at all; the unit then comes
  // from --unit or the default.
  if (column <= static_cast<int>(names.size())) {
    named_unit = names[static_cast<std::size_t>(column - 1)].unit;
  }
  if (options.unit) {
    list.unit = *options.unit;
    list.unit_source = "--unit";
    if (named_unit && *named_unit != *options.unit) {
      list.warnings.push_back(name + ": --unit " + peak_unit_name(*options.unit) +
                              " is used, while the " + source_of(column) + " says " +
                              peak_unit_name(*named_unit));
    }
  } else if (named_unit) {
    list.unit = *named_unit;
    list.unit_source = source_of(column);
  } else {
    list.unit = PeakUnit::TwoTheta;
    list.unit_source = "DEFAULT";
  }

  // The intensity column.
  int icol = options.intensity_column;
  // Zero, for no intensity, takes this branch too; only a negative value starts the search by
  // name. The width is checked here because the row loop treats a missing intensity as none and
  // would pass over a wrong column number silently.
  if (icol >= 0) {
    list.intensity_source = "--intensity";
    if (icol > block.width) {
      throw FatalStop(name + ": --intensity " + std::to_string(icol) + ": the peaks (lines " +
                      std::to_string(list.first_line) + "-" + std::to_string(list.last_line) +
                      ") have " + std::to_string(block.width) +
                      (block.width == 1 ? " column" : " columns"));
    }
  } else {
    icol = 0;
    for (std::size_t k = 0; k < names.size() && icol == 0; ++k) {
      if (names[k].role == ColumnRole::Intensity && static_cast<int>(k) + 1 != column) {
        icol = static_cast<int>(k) + 1;
      }
    }
    if (icol > 0) {
      list.intensity_source = source_of(icol);
    } else if (block.width == 2 && column == 1) {
      // Only a position in the first of two columns lets the other be taken as intensity by
      // layout. With the position in column 2, column 1 counts only if a name says so.
      icol = 2;
      list.intensity_source = "TWO COLUMNS";
    }
  }
  list.intensity_column = icol;
  list.has_intensity = icol > 0;

  // A wavelength column of one value, else a metadata or comment line.
  for (std::size_t k = 0; k < names.size(); ++k) {
    // The first wavelength column beside the position column decides: the loop ends there even if
    // its value gives no wavelength, and the lines outside the peaks are searched next. Rows too
    // short for the column are passed over.
    if (names[k].role != ColumnRole::Wavelength || static_cast<int>(k) + 1 == column) continue;
    std::optional<float> first;
    for (const DataRow& r : block.rows) {
      if (k >= r.fields.size()) continue;
      const std::optional<float> v = number_in(r.fields[k], format.decimal_comma);
      if (!v) fail(name, r.line, "the wavelength in column " + std::to_string(k + 1) + " is not a number");
      if (!first) first = v;
      // The parsed floats are compared exactly: 1.5406 and 1.54060 agree, while 1.5405 after them
      // stops the reading.
      if (*v != *first) {
        fail(name, r.line,
             "the wavelength column " + std::to_string(k + 1) + " changes from " + shown(*first) +
                 " to " + shown(*v) + "; one list holds one wavelength");
      }
    }
    if (!first) break;
    const std::optional<StatedWave> w = wave_in_angstrom(static_cast<double>(*first), names[k].unit_text);
    if (w) {
      list.wave = w->angstrom;
      list.wave_text = w->how;
      list.wave_source = "COLUMN " + std::to_string(k + 1);
    }
    break;
  }
  if (!list.wave) {
    std::size_t member = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Peak rows are skipped so that their fields are not searched for a wavelength. member
      // advances in step with the lines, which needs the rows in file order. The first other line
      // that states a wavelength wins, whether before or after the peaks.
      if (member < block.rows.size() && lines[i].number == block.rows[member].line) {
        ++member;
        continue;
      }
      const std::optional<StatedWave> w = wave_of_line(parts[i], format.decimal_comma);
      if (!w) continue;
      list.wave = w->angstrom;
      list.wave_text = w->how;
      list.wave_source = "LINE " + std::to_string(lines[i].number);
      break;
    }
  }

  for (const DataRow& r : block.rows) {
    const int n = static_cast<int>(r.fields.size());
    if (n < column) {
      fail(name, r.line,
           "the line has " + std::to_string(n) + (n == 1 ? " column" : " columns") +
               ", the position is in column " + std::to_string(column));
    }
    const std::string& f = r.fields[static_cast<std::size_t>(column - 1)];
    const std::optional<float> v = number_in(f, format.decimal_comma);
    if (!v) fail(name, r.line, "column " + std::to_string(column) + " is not a number: " + quoted(f));
    Peak p;
    p.position = *v;
    p.line = r.line;
    // A line without its intensity (fewer fields, or an empty one) has none.
    if (icol > 0 && icol <= n && !r.fields[static_cast<std::size_t>(icol - 1)].empty()) {
      const std::string& g = r.fields[static_cast<std::size_t>(icol - 1)];
      const std::optional<float> w = number_in(g, format.decimal_comma);
      if (!w) {
        fail(name, r.line,
             "the intensity in column " + std::to_string(icol) + " is not a number: " + quoted(g));
      }
      p.intensity = *w;
    }
    list.peaks.push_back(p);
  }

  if (block.metadata_numbers > 0) {
    list.warnings.push_back(
        name + ":" + std::to_string(block.first_metadata) + ": " +
        std::to_string(block.metadata_numbers) +
        (block.metadata_numbers == 1 ? " line of numbers" : " lines of numbers") +
        " before the peaks (from line " + std::to_string(list.first_line) +
        ") taken as metadata: their layout differs from the peaks'");
  }
  if (block.left_after > 0) {
    list.warnings.push_back(name + ":" + std::to_string(block.first_after) + ": " +
                            std::to_string(block.left_after) +
                            (block.left_after == 1 ? " line" : " lines") +
                            " after the peaks (lines " + std::to_string(list.first_line) + "-" +
                            std::to_string(list.last_line) +
                            ") left out: their layout differs from the peaks'");
  }
  return list;
}

// The order of the stages matters: the merge compares neighbours only and so needs the sort, and
// the cut comes last so that duplicates take no places among the first 99. merged and out_of_reach
// are added to, not reset, so the list should come fresh from read_peak_list. wave matters only
// for d and q.
void prepare_peaks(PeakList& list, const std::string& name, PeakUnit unit, float wave) {
  std::vector<Peak> within;
  for (Peak p : list.peaks) {
    const float v = p.position;
    const std::string value = shown(v);
    float sin2 = 0.0f;
    switch (unit) {
      case PeakUnit::TwoTheta: {
        // Both ends are excluded, and the negated form refuses a NaN as well.
        if (!(v > 0.0f && v < 180.0f)) {
          fail(name, p.line,
               "2theta = " + value + " is outside the physical range (0 to 180 degrees)");
        }
        // The factor is pi / 360, which halves 2theta and converts it to radians in one step: 60
        // gives sin 30° = 0.5 and sin2 = 0.25.
        const float sn = fsin(v * 0.008726646f);
        sin2 = sn * sn;
        break;
      }
      case PeakUnit::Theta: {
        if (!(v > 0.0f && v < 90.0f)) {
          fail(name, p.line,
               "theta = " + value + " is outside the physical range (0 to 90 degrees)");
        }
        const float sn = fsin(v * 0.01745329f);
        sin2 = sn * sn;
        break;
      }
      case PeakUnit::Sin2:
        if (!(v > 0.0f && v < 1.0f)) {
          fail(name, p.line, "sin2(theta) = " + value + " is outside the physical range (0 to 1)");
        }
        sin2 = v;
        break;
      case PeakUnit::D:
      case PeakUnit::Q: {
        const char* what = unit == PeakUnit::D ? "d = " : "q = ";
        if (!(v > 0.0f)) fail(name, p.line, what + value + " is not positive");
        // q is written to the input as d = 2 pi / q.
        const float d = unit == PeakUnit::D ? v : kTwoPi / v;
        // A finite d passes, but 2 pi / q overflows a float for a tiny q: 1e-38 would give about
        // 6.3e38.
        if (!std::isfinite(d)) {
          fail(name, p.line, what + value + " is too small: d = 2 pi / q is beyond every number");
        }
        // Bragg's law, sin theta = wave / (2 d), squared. With wave 2, d = 2 gives 0.25, while d =
        // 0.8 gives 1 / 0.64, about 1.56, and is left out below.
        sin2 = (wave * wave / 4.0f) / (d * d);
        break;
      }
    }
    p.sin2 = sin2;
    // Guard: a line beyond the reach of the wavelength is left out of the
    // list (with a warning), not a reason to refuse the rest.
    if (!(sin2 < 1.0f)) {
      // Keeps the smallest line number, whatever order the peaks come in.
      if (list.out_of_reach == 0 || p.line < list.first_out_of_reach) list.first_out_of_reach = p.line;
      ++list.out_of_reach;
      continue;
    }
    within.push_back(p);
  }
  list.peaks = std::move(within);

  // Ascending angle: descending d, ascending value for the other units.
  const bool descending = unit == PeakUnit::D;
  // A stable sort leaves equal positions in the order they were read, so the merge keeps the line
  // number of the earliest one.
  std::stable_sort(list.peaks.begin(), list.peaks.end(),
                   [descending](const Peak& a, const Peak& b) {
                     return descending ? a.position > b.position : a.position < b.position;
                   });
  std::vector<Peak> kept;
  for (const Peak& p : list.peaks) {
    // Equal means the same float: 20.5 with intensity 10 and 20.50 with 30 become one peak of
    // intensity 30.
    if (!kept.empty() && kept.back().position == p.position) {
      kept.back().intensity = std::max(kept.back().intensity, p.intensity);
      ++list.merged;
      continue;
    }
    kept.push_back(p);
  }
  // With 120 peaks left, dropped becomes 21 and the highest angles go, since the order is
  // ascending angle for each unit.
  if (static_cast<int>(kept.size()) > kMaxPeaks) {
    list.dropped = static_cast<int>(kept.size()) - kMaxPeaks;
    kept.resize(kMaxPeaks);
  }
  list.peaks = std::move(kept);
}

}  // namespace korva
