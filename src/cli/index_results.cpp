/*
 * Writes the side files of an index run and gathers what the JSON, plot, page and CIF files state
 * about its input. File names come from the FileOutputs plan, where an empty name means the file
 * is not wanted and counts as success. The facts about the input come from a settled IndexPeaks,
 * so its list and wavelength must be final before the result source is built.
 */
#include "cli/index_results.hpp"

#include <ostream>

#include "cli/failure_message.hpp"
#include "cli/index_peak_list.hpp"
#include "cli/output_plan.hpp"
#include "cli/result_files.hpp"
#include "common/files.hpp"
#include "results/json_report.hpp"
#include "results/peak_search_json.hpp"
#include "results/peak_table_csv.hpp"

namespace korva {

int write_peak_table(const IndexPeaks& pk, const FileOutputs& outputs, std::ostream& screen,
                     std::ostream& errors) {
  const std::string& name = outputs[Output::PeakTable];
  // A table name given for a plain peak list or for arrays is passed over with status 0, since
  // there is no profile search to tabulate.
  if (name.empty() || !pk.profile) return 0;
  if (const std::string why = write_text_file(name, peak_table_csv(*pk.profile)); !why.empty())
    return failure(errors, "cannot write the peak table \"" + name + "\": " + why);
  screen << " PEAK TABLE: " << name << "\n";
  return 0;
}

int write_input_file(const FileOutputs& outputs, const std::string& text, std::ostream& errors) {
  const std::string& name = outputs[Output::WrittenInput];
  if (name.empty()) return 0;
  if (const std::string why = write_text_file(name, text); !why.empty())
    return failure(errors, "cannot write the input file \"" + name + "\": " + why);
  return 0;
}

// The returned source points into pk.profile, so pk must outlive it and its profile must not be
// reset meanwhile.
ResultSource index_result_source(const IndexPeaks& pk) {
  const PeakList& list = pk.list;
  const std::string& name = pk.options.peaks;
  ResultSource source;
  source.interface = "index";
  source.input_file = name;
  source.no_file = pk.arrays;
  // Arrays have no file behind them, so the JSON gets null here, while input_file above still
  // carries the name.
  source.peak_list = {{"file", pk.arrays ? nlohmann::json(nullptr) : nlohmann::json(name)},
                      {"unit", peak_unit_name(list.unit)},
                      {"column", list.column},
                      {"intensity_column", list.intensity_column},
                      {"lines_read", pk.lines_read},
                      {"duplicates_merged", list.merged},
                      {"lines_left_out", list.dropped},
                      {"lines_used", static_cast<int>(list.peaks.size())},
                      {"wavelength", json_real(pk.wave)},
                      {"wavelength_source", pk.wave_source}};
  source.wave_source = pk.wave_source;
  source.intensity = intensity_by_tag(list);
  if (pk.profile) {
    source.peak_search = peak_search_json(*pk.profile);
    source.profile = &*pk.profile;
  }
  return source;
}

int write_index_results(const IndexPeaks& pk, const FileOutputs& outputs,
                        const RefinementLog& log, const std::string& stop_message,
                        std::ostream& errors) {
  const ResultFiles results{outputs[Output::Json], outputs[Output::Plot], outputs[Output::Page],
                            outputs[Output::Cif]};
  if (!results.wanted()) return 0;
  return write_result_files(results, log, index_result_source(pk), stop_message, errors);
}

}  // namespace korva
