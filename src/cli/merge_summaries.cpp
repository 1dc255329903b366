/*
 * Joins the summaries of separate series into one table, converting between CSV and JSON lines as
 * the file names ask. merge_summaries_command settles the arguments first, then passes each row
 * from a SummaryReader through summary_line into a temporary file, which is renamed to the output
 * last. Errors before that file is open return directly; later ones go through abandon, which also
 * deletes it.
 */
#include "cli/merge_summaries.hpp"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "cli/summary_table.hpp"
#include "cli/run_session.hpp"

namespace korva {

namespace {

const char* const kHelp =
    "usage: korva90 merge-summaries SUMMARY... -o MERGED\n"
    "Writes the rows of the summaries of `korva90 index --summary` to MERGED, in the order\n"
    "of the files given (CSV, or JSON lines for a name ending in .jsonl). MERGED is written\n"
    "only when every summary reads; it may not be one of them.\n";

// Returns the exit status 1, so that a caller can report and leave in one statement.
int failure(std::ostream& errors, const std::string& message) {
  errors << "korva90: merge-summaries: " << message << '\n';
  return 1;
}

}  // namespace

int merge_summaries_command(int argc, const char* const* argv, std::ostream& screen,
                            std::ostream& errors) {
  std::vector<std::string> inputs;
  std::string output;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      screen << kHelp;
      return 0;
    }
    if (a == "-o") {
      // An empty name is refused here, so an empty output further down can only mean that -o was
      // not given.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return failure(errors, "-o needs a file name");
      if (!output.empty()) return failure(errors, "-o is given twice");
      output = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      return failure(errors, "unknown option \"" + a + "\" (see korva90 merge-summaries --help)");
    } else {
      inputs.push_back(a);
    }
  }
  if (output.empty()) return failure(errors, "no output given (-o MERGED)");
  if (inputs.empty()) return failure(errors, "no summaries given");
  // The final rename would replace an input of the same path, so this is settled before any file
  // is created.
  for (const std::string& in : inputs) {
    if (same_path(in, output)) {
      return failure(errors, "refusing to write the merged summary over \"" + in + "\"");
    }
  }

  // Written beside the output and renamed at the end, so that a merge that
  // fails leaves no half-written file behind (and an older one intact).
  const std::string temporary = output + ".part";
  const SummaryFormat format = summary_format(output);
  std::ofstream out(temporary, std::ios::out | std::ios::trunc);
  if (!out.is_open()) return failure(errors, "cannot write \"" + temporary + "\"");
  // Written once for the whole merge, so a CSV output has its header even when no summary holds a
  // row.
  if (format == SummaryFormat::Csv) out << summary_header(format) << '\n';
  long rows = 0;
  // A failed removal is ignored, so the message stays that of the error that ended the merge.
  const auto abandon = [&](const std::string& message) {
    out.close();
    std::error_code ec;
    std::filesystem::remove(temporary, ec);
    return failure(errors, message);
  };
  for (const std::string& name : inputs) {
    std::ifstream in(name);
    std::error_code ec;
    // Some systems let a stream open a folder for reading, hence the separate test.
    if (!in.is_open() || std::filesystem::is_directory(name, ec)) {
      return abandon("cannot read the summary \"" + name + "\"");
    }
    try {
      SummaryReader reader(in, name, summary_format(name));
      while (const auto row = reader.next()) {
        out << summary_line(*row, format) << '\n';
        ++rows;
      }
    } catch (const std::runtime_error& e) {
      return abandon(e.what());
    }
  }
  // Rows may still sit in the buffer; flushing first lets the test below see a failed write, such
  // as a full disk, before the rename.
  out.flush();
  if (!out) return abandon("writing \"" + temporary + "\" failed");
  out.close();
  std::error_code ec;
  std::filesystem::rename(temporary, output, ec);
  if (ec)
    return abandon("cannot rename \"" + temporary + "\" to \"" + output + "\": " + ec.message());
  screen << " MERGED " << rows << (rows == 1 ? " ROW" : " ROWS") << " OF " << inputs.size()
         << (inputs.size() == 1 ? " SUMMARY" : " SUMMARIES") << " INTO " << output << '\n';
  return 0;
}

}  // namespace korva
