#pragma once
// Where the peaks are in a peak file: the longest run of lines with the same
// numeric layout (the same tag, the same number of fields, numbers in the
// same columns). Lines before it (titles, "VERSION: 4", a line of cell
// numbers, a header of words) are metadata; lines after it are left out. A
// line with fewer fields between two lines of the run (a peak without its
// intensity) belongs to it.

#include <string>
#include <vector>

#include "peaks/line_parts.hpp"
#include "peaks/number_format.hpp"
#include "peaks/text_lines.hpp"

namespace korva {

struct DataRow {
  std::vector<std::string> fields;
  int line = 0;  // file line number
};

struct DataBlock {
  std::vector<DataRow> rows;
  std::string tag;  // the tag every row carries, or empty
  int width = 0;    // fields of a whole row
  int header = -1;  // index (into the lines) of the line just before the run
                    // when it is a line of words or a comment, else -1
  int left_after = 0;         // lines after the run that are not blank or comments
  int first_after = 0;        // the first of them (file line number)
  int metadata_numbers = 0;   // untagged lines of numbers right before the run
  int first_metadata = 0;     // the first of them (file line number)
};

// Throws FatalStop "NAME: ..." when no line holds a number or when two runs
// of similar length compete (naming both).
DataBlock find_data_block(const std::vector<TextLine>& lines, const std::vector<LineParts>& parts,
                          const NumberFormat& format, const std::string& name);

}  // namespace korva
