/*
 * Handles the optional JSON and plot outputs on both sides of a run. The names are first parsed
 * from the options, then checked against the other files in use and probed for writing, and at the
 * end the reports are built from the refinement log and written. An empty name means that output
 * was not asked for, and the later steps skip it. Parsing and checking answer with a message,
 * empty when all is well, while writing answers with a status of 0 or 1.
 */
#include "driver/result_files.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "driver/run_session.hpp"
#include "refine/refinement_log.hpp"
#include "report/fit_plot.hpp"
#include "report/json_report.hpp"
#include "results/profile_plot.hpp"

namespace korva {

namespace {

// Creates (or opens, without emptying) the file to see that it can be
// written; the run writes it after the listings.
std::string writable(const std::string& what, const std::string& name) {
  if (std::filesystem::is_directory(name))
    return "cannot write the " + what + " \"" + name + "\": it is a directory";
  // Cleared first so that a stale value from an earlier call is not reported as the reason for
  // this failure.
  errno = 0;
  std::ofstream probe(name, std::ios::app);
  if (!probe.is_open()) {
    return "cannot write the " + what + " \"" + name + "\"" +
           (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string());
  }
  return {};
}

bool write_text(const std::string& name, const std::string& text) {
  std::ofstream out(name, std::ios::out | std::ios::trunc);
  out << text;
  // A write error can stay hidden in the buffer until the flush, so the state is read only
  // afterwards; a failed open also ends up as false here.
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
    // Empty names were refused above, so a target that is already filled means the option came
    // before.
    if (!target.empty()) return opt + " is given twice";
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
  // Probing waits until every clash test has passed, because it creates a missing file and a
  // refused name must leave nothing behind.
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
    if (!write_text(files.json, json_report(log, js).dump(2) + "\n")) {
      errors << "korva90: writing the JSON file \"" << files.json << "\" failed\n";
      status = 1;
    }
  }
  // The plot is tried even when the JSON file failed; either failure alone makes the status 1.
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
