/*
 * Handles the result files from option to disk: the names are parsed, then checked for clashes
 * before the run, and after it the requested files are built from the refinement log and written.
 * An empty name means throughout that the file was not asked for. The parsing and checking return
 * a problem as text, empty for none, while the final writing reports on the error stream and
 * returns a status.
 */
#include "cli/result_files.hpp"

#include <filesystem>
#include <optional>
#include <ostream>

#include "common/files.hpp"
#include "refine/refinement_log.hpp"
#include "results/answer_cif.hpp"
#include "results/answer_space_groups.hpp"
#include "results/final_answer.hpp"
#include "results/fit_plot.hpp"
#include "results/html_page.hpp"
#include "results/page_pattern.hpp"
#include "results/json_report.hpp"
#include "results/problem_results.hpp"
#include "results/profile_plot.hpp"
#include "results/short_pattern_results.hpp"

namespace korva {

std::string parse_result_files(int argc, const char* const* argv, ResultFiles& files) {
  for (int i = 0; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt != "--json" && opt != "--plot" && opt != "--html" && opt != "--cif")
      return "unknown option \"" + opt + "\"";
    if (i + 1 >= argc || argv[i + 1][0] == '\0') return opt + " needs a file name";
    std::string& target = opt == "--json"   ? files.json
                          : opt == "--plot" ? files.plot
                          : opt == "--html" ? files.page
                                            : files.cif;
    // An empty name is refused above, so a filled target can only mean that this option came
    // before, given that files starts out empty.
    if (!target.empty()) return opt + " is given twice";
    target = argv[++i];
  }
  return {};
}

// Makes three passes and returns the first problem found: result names against the other files,
// result names against each other, then whether each can be written. Empty names are skipped,
// those in others too.
std::string result_file_clash(const ResultFiles& files, const std::vector<std::string>& others) {
  const struct {
    const char* what;
    const std::string& name;
  } results[] = {{"JSON file", files.json},
                 {"plot", files.plot},
                 {"page", files.page},
                 {"CIF file", files.cif}};
  for (const auto& r : results) {
    if (r.name.empty()) continue;
    for (const std::string& o : others) {
      if (!o.empty() && same_file(r.name, o)) {
        return "refusing to write the " + std::string(r.what) + " over \"" + o + "\"";
      }
    }
  }
  for (std::size_t i = 0; i < std::size(results); ++i) {
    // j stays below i, so each pair is compared once and no entry with itself. For equal plot and
    // JSON names i is 1 and j is 0, and the message names the JSON file first.
    for (std::size_t j = 0; j < i; ++j) {
      if (!results[i].name.empty() && !results[j].name.empty() &&
          same_file(results[i].name, results[j].name)) {
        return std::string("the ") + results[j].what + " and the " + results[i].what +
               " must be two different files";
      }
    }
  }
  for (const auto& r : results) {
    if (r.name.empty()) continue;
    if (const std::string why = unwritable_reason(r.name); !why.empty())
      return "cannot write the " + std::string(r.what) + " \"" + r.name + "\": " + why;
  }
  return {};
}

namespace {

// The log as the result files show it: a short pattern's line tables at
// the user's wavelength.
const RefinementLog& shown_log(const RefinementLog& log, std::optional<RefinementLog>& converted) {
  // Without a short pattern the caller's log is returned as it is, with no copy. Otherwise the
  // reference points into converted, which the caller must keep alive for as long as it uses the
  // result.
  if (!log.short_pattern.on) return log;
  converted = lines_at_user_wavelength(log);
  return *converted;
}

}  // namespace

nlohmann::json result_json(const RefinementLog& log, const ResultSource& source,
                           const std::string& stop_message) {
  // Lines given as arrays have no file, so the input file becomes a JSON null and not an empty
  // string.
  const JsonSource js{source.interface,
                      source.no_file ? nlohmann::json(nullptr) : nlohmann::json(source.input_file),
                      source.peak_list, stop_message, source.peak_search, source.wave_source,
                      source.intensity};
  std::optional<RefinementLog> converted;
  return json_report(shown_log(log, converted), js);
}

std::string result_json_text(const nlohmann::json& document) {
  // The report's strings are valid UTF-8 already; replacing what is not
  // keeps the writer from throwing should one slip through.
  return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

int write_result_files(const ResultFiles& files, const RefinementLog& log,
                       const ResultSource& source, const std::string& stop_message,
                       std::ostream& errors) {
  // One failed write sets status to 1 but does not keep the other files from being tried.
  int status = 0;
  if (!files.json.empty()) {
    const std::string text = result_json_text(result_json(log, source, stop_message));
    if (const std::string why = write_text_file(files.json, text); !why.empty()) {
      errors << "korva90: cannot write the JSON file \"" << files.json << "\": " << why << '\n';
      status = 1;
    }
  }
  if (!files.plot.empty()) {
    PlotSource ps{std::filesystem::path(source.input_file).filename().string(), source.intensity};
    std::optional<RefinementLog> converted;
    const RefinementLog& shown = shown_log(log, converted);
    // The profile, when there is one, decides the drawing; the file name and intensities in ps go
    // only into the plot made without one.
    const std::string svg = source.profile != nullptr ? profile_plot_svg(shown, *source.profile)
                                                      : fit_plot_svg(shown, ps);
    if (const std::string why = write_text_file(files.plot, svg); !why.empty()) {
      errors << "korva90: cannot write the plot \"" << files.plot << "\": " << why << '\n';
      status = 1;
    }
  }
  if (!files.page.empty()) {
    const std::string title = source.no_file || source.input_file.empty()
                                  ? std::string("korva90 run")
                                  : std::filesystem::path(source.input_file).filename().string();
    // result_json converts a short pattern's lines itself, while page_pattern is handed the log
    // unconverted.
    const std::string html =
        pattern_page(title, result_json(log, source, stop_message),
                     page_pattern(log, source.profile, source.intensity));
    if (const std::string why = write_text_file(files.page, html); !why.empty()) {
      errors << "korva90: cannot write the page \"" << files.page << "\": " << why << '\n';
      status = 1;
    }
  }
  if (!files.cif.empty()) {
    const std::string text = result_cif(log, source);
    if (const std::string why = write_text_file(files.cif, text); !why.empty()) {
      errors << "korva90: cannot write the CIF file \"" << files.cif << "\": " << why << '\n';
      status = 1;
    }
  }
  return status;
}

std::string result_cif(const RefinementLog& log, const ResultSource& source) {
  std::string text;
  const std::string stem = std::filesystem::path(source.input_file).stem().string();
  const std::vector<ProblemResults> results = results_by_problem(log);
  for (std::size_t k = 0; k < results.size(); ++k) {
    const ProblemResults& r = results[k];
    CifSource cs;
    // The suffix counts problems from 1 and appears only when there are several: data/quartz.dat
    // gives quartz for one problem, quartz_1 and quartz_2 for two. A problem that yields no block
    // still uses up its number.
    cs.block = (stem.empty() ? std::string("korva90") : stem) +
               (results.size() > 1 ? "_" + std::to_string(k + 1) : std::string());
    if (r.problem != nullptr) {
      cs.title = r.problem->title;
      // The wavelength is passed on only if the problem's parameters were read; otherwise cs.wave
      // keeps its initial value.
      if (r.problem->parameters_read) cs.wave = static_cast<double>(r.problem->parameters.WAVE);
    }
    const FinalAnswer answer = final_answer(r);
    const std::vector<SpaceGroupHint> hints =
        answer_space_group_hints(r, answer, source.intensity);
    if (!hints.empty()) cs.space_group = hints.front().symbol;
    const std::string block = answer_cif(answer, cs);
    // The separator goes in front of each block but the first, so the text does not begin with an
    // empty line.
    if (!block.empty()) text += (text.empty() ? "" : "\n") + block;
  }
  // A run without an answer writes a block that says so.
  if (text.empty()) {
    text = "#\\#CIF_1.1\n# No cell was accepted.\ndata_" +
           (stem.empty() ? std::string("korva90") : stem) + "\n_computing_structure_solution 'none'\n";
  }
  return text;
}

}  // namespace korva
