/*
 * Handles the optional JSON and plot files of a run, from the command line to the disk. The names
 * are parsed first, then checked against the run's other files and for write access, and after the
 * run the refinement log is rendered into them. An empty name means throughout that the file is
 * not wanted. Parsing and checking hand back a problem as text, while writing reports on the error
 * stream and returns a status.
 */
#include "cli/result_files.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>

#include <unistd.h>

#include "cli/run_session.hpp"
#include "refine/refinement_log.hpp"
#include "results/fit_plot.hpp"
#include "results/json_report.hpp"
#include "results/profile_plot.hpp"

namespace korva {

namespace {

// Checks that the file can be written without creating or changing it: an
// existing file must open for writing, a new one needs a folder that takes
// files. The run writes it after the listings.
std::string writable(const std::string& what, const std::string& name) {
  const auto refused = [&](const std::string& why) {
    return "cannot write the " + what + " \"" + name + "\": " + why;
  };
  std::error_code ec;
  const std::filesystem::path path(name);
  if (std::filesystem::is_directory(path, ec)) return refused("it is a directory");
  if (std::filesystem::exists(path, ec)) {
    // Cleared because a failed stream open need not set errno; a value left by an earlier call
    // would give a wrong reason.
    errno = 0;
    std::fstream probe(name, std::ios::in | std::ios::out);  // neither created nor emptied
    if (!probe.is_open()) return refused(errno != 0 ? std::strerror(errno) : "it cannot be opened");
    return {};
  }
  // A bare name such as "fit.svg" has an empty parent path, so the current folder stands in for
  // it. A folder that does not exist fails the access call below.
  const std::filesystem::path folder =
      path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return refused(std::strerror(errno));
  return {};
}

bool write_text(const std::string& name, const std::string& text) {
  std::ofstream out(name, std::ios::out | std::ios::trunc);
  out << text;
  // Without the flush, buffered text would reach the disk only in the destructor, where a full
  // disk goes unnoticed. A failed open also ends as false here.
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace

std::string parse_result_files(int argc, const char* const* argv, ResultFiles& files) {
  for (int i = 0; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt != "--json" && opt != "--plot") return "unknown option \"" + opt + "\"";
    if (i + 1 >= argc || argv[i + 1][0] == '\0') return opt + " needs a file name";
    std::string& target = opt == "--json" ? files.json : files.plot;
    // A filled target counts as a repeated option, so the caller has to pass names that start out
    // empty.
    if (!target.empty()) return opt + " is given twice";
    // Steps over the value, so that for "--json a --plot b" the loop sees i = 0 and then i = 2.
    target = argv[++i];
  }
  return {};
}

std::string result_file_clash(const ResultFiles& files, const std::vector<std::string>& others) {
  const struct {
    const char* what;
    const std::string& name;
  } results[] = {{"JSON file", files.json}, {"plot", files.plot}};
  for (const auto& r : results) {
    if (r.name.empty()) continue;
    for (const std::string& o : others) {
      if (!o.empty() && same_path(r.name, o)) {
        return "refusing to write the " + std::string(r.what) + " over \"" + o + "\"";
      }
    }
  }
  if (!files.json.empty() && !files.plot.empty() && same_path(files.json, files.plot)) {
    return "the JSON file and the plot must be two different files";
  }
  // Write access is probed only after both clash tests, so a name that is also an input is
  // reported as such.
  for (const auto& r : results) {
    if (r.name.empty()) continue;
    std::string problem = writable(r.what, r.name);
    if (!problem.empty()) return problem;
  }
  return {};
}

int write_result_files(const ResultFiles& files, const RefinementLog& log,
                       const ResultSource& source, const std::string& stop_message,
                       std::ostream& errors) {
  int status = 0;
  if (!files.json.empty()) {
    JsonSource js{source.interface, source.input_file, source.peak_list, stop_message,
                  source.peak_search};
    // The report's strings are valid UTF-8 already; replacing what is not
    // keeps the writer from throwing should one slip through.
    const std::string text =
        json_report(log, js).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!write_text(files.json, text + "\n")) {
      errors << "korva90: writing the JSON file \"" << files.json << "\" failed\n";
      // The plot is still tried after a failed JSON file; either failure makes the status 1.
      status = 1;
    }
  }
  if (!files.plot.empty()) {
    PlotSource ps{std::filesystem::path(source.input_file).filename().string(), source.intensity};
    const std::string svg =
        source.profile != nullptr ? profile_plot_svg(log, *source.profile) : fit_plot_svg(log, ps);
    if (!write_text(files.plot, svg)) {
      errors << "korva90: writing the plot \"" << files.plot << "\" failed\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace korva
