#pragma once
// What the names of a header (or of a known line tag) say about the columns:
// which holds the line positions and in what unit, which the intensities,
// which the wavelength. "2Theta", "2θ", "Pos. [°2Th.]", "Angle", "theta",
// "d", "d-spacing", "d (Å)", "d_spacing", "dobs", "Q", "q (1/Å)", "sin2";
// "I", "I/I0", "Int", "Rel. Int. [%]", "Height [cts]"; "Wavelength".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "peaks/peak_list.hpp"

namespace korva {

enum class ColumnRole { Unknown, Position, Intensity, Wavelength, Other };

struct ColumnName {
  std::string text;  // as written
  ColumnRole role = ColumnRole::Unknown;
  std::optional<PeakUnit> unit;  // of a position column, when the name says it
  std::string unit_text;         // the bracketed unit of the name ("nm", "Å"), if any
};

ColumnName column_name(std::string_view text);

// The names of a header line that has one name for each of `width` columns
// (split as the data are, or for a blank-separated list at tabs, at runs of
// blanks or at blanks with bracketed units and known two-word names kept
// together); empty when it cannot be matched to the columns.
std::vector<ColumnName> header_names(std::string_view header, char separator, int width);

// The columns a known line tag names ("DIHKL": d, I, h, k, l); else empty.
std::vector<ColumnName> tag_names(std::string_view tag);

}  // namespace korva
