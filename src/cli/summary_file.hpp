#pragma once
// The summary file of a series, written so that a series that is stopped
// keeps what it finished and an older summary stays as it was until the new
// one is whole: each file's rows go to NAME.part as the file finishes (the
// header first, every row written out at once); the rows in input order go
// to NAME.tmp, which the end of the series renames over NAME, removing
// NAME.part.

#include <mutex>
#include <string>
#include <vector>

#include "cli/summary_row.hpp"
#include "cli/summary_table.hpp"
#include "common/files.hpp"

namespace korva {

class SummaryFile {
 public:
  explicit SummaryFile(std::string name);

  // Creates NAME.part (with the header, written out) and NAME.tmp. Returns
  // "" or the problem.
  std::string open();
  // The rows of a file that has finished, in whatever order files finish
  // (any thread).
  void finished(const std::vector<SummaryRow>& rows);
  // The rows of the next file in input order.
  void in_order(const std::vector<SummaryRow>& rows);
  // Renames NAME.tmp over NAME and removes NAME.part. Returns "" or the
  // problem of the first write that failed; NAME is left as it was when
  // NAME.tmp could not be written whole.
  std::string close();

 private:
  void write_rows(OutputFile& file, const std::string& name, const std::vector<SummaryRow>& rows);

  std::string name_, part_name_, temporary_name_;
  SummaryFormat format_;
  std::mutex mutex_;
  OutputFile part_, temporary_;
  std::string part_problem_, temporary_problem_;
};

}  // namespace korva
