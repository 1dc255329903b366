/*
 * Keeps the summary of a series in two files at once, one in finishing order and one in input
 * order, and lets the second replace the real summary at the end. open() comes first and close()
 * last; between them finished() and in_order() take the same mutex, so rows from several threads
 * do not mix. A failed write does not interrupt the series: the first problem of each file is
 * remembered and close() returns it. An empty part_name_ after open() marks the direct mode, where
 * the summary itself is the sole stream.
 */
#include "cli/summary_file.hpp"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/output_plan.hpp"

namespace korva {

SummaryFile::SummaryFile(std::string name)
    : name_(std::move(name)),
      part_name_(summary_part_name(name_)),
      temporary_name_(summary_temporary_name(name_)),
      format_(summary_format(name_)) {}

std::string SummaryFile::open() {
  if (temporary_name_.empty()) {
    // Guard: a summary that is no regular file (/dev/stdout, a pipe) is
    // written directly in input order; a rename would replace the device.
    part_name_.clear();
    temporary_name_ = name_;
    if (const std::string why = temporary_.open(name_); !why.empty())
      return "cannot write the summary \"" + name_ + "\": " + why;
    if (format_ == SummaryFormat::Csv) temporary_ << summary_header(format_) << '\n';
    return {};
  }
  for (auto [file, name] : {std::pair{&part_, &part_name_}, {&temporary_, &temporary_name_}}) {
    if (const std::string why = file->open(*name); !why.empty())
      return "cannot write the summary \"" + *name + "\": " + why;
    if (format_ == SummaryFormat::Csv) *file << summary_header(format_) << '\n';
  }
  // Puts the header into the file before any row exists, and shows a failed write here rather than
  // at the first row.
  part_.flush();
  if (const std::string why = part_.failure(); !why.empty())
    return "cannot write the summary \"" + part_name_ + "\": " + why;
  return {};
}

void SummaryFile::write_rows(OutputFile& file, const std::string& name,
                             const std::vector<SummaryRow>& rows) {
  std::string text;
  for (const SummaryRow& row : rows) text += summary_line(row, format_) + '\n';
  file << text;
  file.flush();
  // The address of the stream picks the slot, so file must be one of the two members. The caller
  // holds mutex_. Only the first failure is kept, since later ones usually follow from it.
  std::string& problem = &file == &part_ ? part_problem_ : temporary_problem_;
  if (const std::string why = file.failure(); !why.empty() && problem.empty())
    problem = "cannot write the summary \"" + name + "\": " + why;
}

void SummaryFile::finished(const std::vector<SummaryRow>& rows) {
  std::lock_guard<std::mutex> lock(mutex_);
  // In the direct mode part_ was never opened; the rows arrive through in_order() alone.
  if (!part_name_.empty()) write_rows(part_, part_name_, rows);
}

void SummaryFile::in_order(const std::vector<SummaryRow>& rows) {
  std::lock_guard<std::mutex> lock(mutex_);
  write_rows(temporary_, temporary_name_, rows);
}

std::string SummaryFile::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto closed = [](OutputFile& file, const std::string& name, std::string& problem) {
    if (const std::string why = file.close(); !why.empty() && problem.empty())
      problem = "cannot write the summary \"" + name + "\": " + why;
  };
  // Closing comes before the rename: buffered rows can still fail to be written here, and that
  // must be known while NAME is untouched.
  closed(temporary_, temporary_name_, temporary_problem_);
  if (part_name_.empty()) return temporary_problem_;  // written directly
  closed(part_, part_name_, part_problem_);
  std::error_code ec;
  if (!temporary_problem_.empty()) {
    // The rows in input order are incomplete: NAME stays as it was, and the
    // rows of NAME.part stand.
    std::filesystem::remove(temporary_name_, ec);
    return temporary_problem_;
  }
  const std::string target = rename_target(name_);
  std::filesystem::rename(temporary_name_, target.empty() ? name_ : target, ec);
  // After a failed rename both files stay, so no finished row is lost.
  if (ec) {
    return "cannot rename \"" + temporary_name_ + "\" to the summary \"" + name_ + "\": " +
           ec.message();
  }
  // ec is not looked at again: a leftover NAME.part does not make the summary wrong.
  std::filesystem::remove(part_name_, ec);
  return part_problem_;
}

}  // namespace korva
