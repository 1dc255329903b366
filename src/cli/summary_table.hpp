#pragma once
// The summary of a series as a table: CSV (a header line, then one line per
// row) or JSON lines (one object per row), written row by row so that a
// series of any length keeps no more than the rows it has not yet written;
// and the reading of such a table back (to merge the summaries of several
// runs).

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "cli/summary_row.hpp"

namespace korva {

enum class SummaryFormat { Csv, JsonLines };

// JSON lines for a name ending in .jsonl or .ndjson, else CSV; a summary a
// series left when it was stopped (NAME.part) is read as NAME is.
SummaryFormat summary_format(const std::string& name);

// The CSV header (no line end); JSON lines have none.
std::string summary_header(SummaryFormat format);

// True for the first line of a CSV summary: its first columns are
// file,problem,status (a byte-order mark and a CR at the end aside). Every
// version's header starts so; later versions add columns.
bool is_summary_header(std::string line);

// One row as a line of the table, without the line end. Reals are written in
// their shortest exact form, times to the millisecond.
std::string summary_line(const SummaryRow& row, SummaryFormat format);

// Reads a table row by row, of this version or an earlier one: the columns
// (the CSV header's, the JSON objects' members) are taken by name, those a
// version did not write are empty. Throws std::runtime_error
// "NAME:LINE: problem" for a table this program did not write, and for a
// column it does not know (from a later version), rather than dropping it.
class SummaryReader {
 public:
  SummaryReader(std::istream& in, std::string name, SummaryFormat format);
  std::optional<SummaryRow> next();

 private:
  std::istream& in_;
  std::string name_;
  SummaryFormat format_;
  int line_ = 0;
  std::vector<int> columns_;  // the CSV header's columns, as indices of this version's
};

}  // namespace korva
