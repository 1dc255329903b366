#pragma once
// The optional result files of a run (--json FILE, --plot FILE.svg, --html
// FILE.html), with either command form: their names, the checks before the
// run and the writing after it.

#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace korva {

struct RefinementLog;
struct ProfileRun;

struct ResultFiles {
  std::string json;
  std::string plot;
  std::string page;  // the HTML page
  std::string cif;   // the answer as CIF
  bool wanted() const { return !json.empty() || !plot.empty() || !page.empty() || !cif.empty(); }
};

// What the result files say about where the lines came from.
struct ResultSource {
  std::string interface;  // "classic" or "index"
  std::string input_file;
  bool no_file = false;                    // the lines were given as arrays: input_file is null
  nlohmann::json peak_list;                // index: the peak list read
  std::map<std::string, float> intensity;  // index: intensity by line tag
  nlohmann::json peak_search;              // index of a profile: the peak search
  const ProfileRun* profile = nullptr;     // index of a profile: drawn by the plot
  std::string wave_source;                 // index: where the wavelength came from
};

// Reads "--json FILE", "--plot FILE", "--html FILE" and "--cif FILE" pairs;
// returns the problem, or an empty string.
std::string parse_result_files(int argc, const char* const* argv, ResultFiles& files);

// Refuses a result file that is one of the given files (the inputs and the
// listings) or the other result file, and one that cannot be created.
// Returns the problem, or an empty string.
std::string result_file_clash(const ResultFiles& files, const std::vector<std::string>& others);

// The JSON document of a run, as the JSON file holds it; stop_message is
// the error a run stopped on (empty after a normal end).
nlohmann::json result_json(const RefinementLog& log, const ResultSource& source,
                           const std::string& stop_message);

// The text of the JSON file of a document.
std::string result_json_text(const nlohmann::json& document);

// The CIF file of a run: one data block for the answer of each problem.
std::string result_cif(const RefinementLog& log, const ResultSource& source);

// Writes the requested files from the log; stop_message is the error a run
// stopped on (empty after a normal end). Returns 0, or 1 after reporting a
// failed write on the errors stream.
int write_result_files(const ResultFiles& files, const RefinementLog& log,
                       const ResultSource& source, const std::string& stop_message,
                       std::ostream& errors);

}  // namespace korva
