/*
 * Parses the arguments, then streams the rows of each input summary through a reader into one
 * output, holding one row at a time. All names are checked before the output is opened. From then
 * on an error that is detected goes through one cleanup path, and the rename onto the final name
 * comes last. Errors return 1 with a message on the error stream; success returns 0 with a row
 * count on the screen.
 */
#include "cli/merge_summaries.hpp"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "cli/summary_table.hpp"
#include "common/files.hpp"

namespace korva {

namespace {

const char* const kHelp =
    "usage: korva90 merge-summaries SUMMARY... -o MERGED\n"
    "Writes the rows of the summaries of `korva90 index --summary` to MERGED, in the order\n"
    "of the files given (CSV, or JSON lines for a name ending in .jsonl). A summary of an\n"
    "earlier version reads (its missing columns empty), and so does the NAME.part a stopped\n"
    "series leaves. MERGED is written only when every summary reads; it may not be one of them.\n";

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
      // An empty name is refused here because an empty `output` means "not given yet" in the
      // checks below.
      if (i + 1 >= argc || argv[i + 1][0] == '\0') return failure(errors, "-o needs a file name");
      if (!output.empty()) return failure(errors, "-o is given twice");
      output = argv[++i];
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is too short to be an option and is taken as an input name.
      return failure(errors, "unknown option \"" + a + "\" (see korva90 merge-summaries --help)");
    } else {
      inputs.push_back(a);
    }
  }
  if (output.empty()) return failure(errors, "no output given (-o MERGED)");
  if (inputs.empty()) return failure(errors, "no summaries given");
  // Written beside the output and renamed at the end, so that a merge that
  // fails leaves no half-written file behind (and an older one intact); an
  // output that is no regular file (/dev/stdout) is written directly.
  const std::string target = rename_target(output);
  const std::string temporary = target.empty() ? output : target + ".tmp";
  // This has to precede the opening below, since the inputs are read only after the output is
  // open. With -o all.csv, an input all.csv.tmp is refused as well.
  for (const std::string& in : inputs) {
    if (same_file(in, output) || same_file(in, temporary)) {
      return failure(errors, "refusing to write the merged summary over \"" + in + "\"");
    }
  }

  const SummaryFormat format = summary_format(output);
  OutputFile out;
  if (const std::string why = out.open(temporary); !why.empty())
    return failure(errors, "cannot write \"" + temporary + "\": " + why);
  // The header is written once, before any rows, so a CSV merge of summaries without rows still
  // has it.
  if (format == SummaryFormat::Csv) out << summary_header(format) << '\n';
  long rows = 0;
  // Closes before removing, and the error code keeps a failed removal from throwing, so the
  // caller's message is still reported. An output written directly is not removed.
  const auto abandon = [&](const std::string& message) {
    out.close();
    std::error_code ec;
    if (!target.empty()) std::filesystem::remove(temporary, ec);
    return failure(errors, message);
  };
  for (const std::string& name : inputs) {
    std::error_code ec;
    if (std::filesystem::is_directory(name, ec))
      return abandon("cannot read the summary \"" + name + "\": it is a directory");
    // Cleared so that a value left by an earlier call is not reported as the reason this open
    // failed.
    errno = 0;
    std::ifstream in(name);
    if (!in.is_open())
      return abandon("cannot read the summary \"" + name + "\": " + reason_of(errno, "it cannot be opened"));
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
  // Checked before the rename, because buffered rows may fail to reach the disk only at this
  // point.
  if (const std::string why = out.close(); !why.empty())
    return abandon("cannot write \"" + temporary + "\": " + why);
  // Stays clear when the output was written directly and there is nothing to rename.
  std::error_code ec;
  if (!target.empty()) std::filesystem::rename(temporary, target, ec);
  if (ec)
    return abandon("cannot rename \"" + temporary + "\" to \"" + output + "\": " + ec.message());
  screen << " MERGED " << rows << (rows == 1 ? " ROW" : " ROWS") << " OF " << inputs.size()
         << (inputs.size() == 1 ? " SUMMARY" : " SUMMARIES") << " INTO " << output << '\n';
  return 0;
}

}  // namespace korva
