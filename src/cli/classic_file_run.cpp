/*
 * Runs a classic input file by rebuilding the command line of the classic form and handing it to
 * run_program. Options that would alter the file's own card are refused first, then the output
 * folders are made, a note is printed and the arguments are assembled. The status of run_program
 * is returned unchanged.
 */
#include "cli/classic_file_run.hpp"

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/failure_message.hpp"
#include "cli/index_options.hpp"
#include "cli/output_plan.hpp"
#include "cli/program.hpp"

namespace korva {

int classic_file_run(const IndexOptions& o, const FileOutputs& outputs, std::ostream& screen,
                     std::ostream& errors) {
  // Each entry compares an option with its unset value. The intensity column is unset below 0, so
  // 0 counts as given there, unlike --column. The first match in this order is the one named in
  // the error.
  const struct {
    bool given;
    const char* option;
  } reading[] = {{o.list.column > 0 || !o.list.column_name.empty(), "--column"},
                 {o.list.unit.has_value(), "--unit"},
                 {o.list.intensity_column >= 0, "--intensity"},
                 {o.list.separator != 0, "--separator"},
                 {o.list.decimal_comma, "--decimal-comma"},
                 {o.wave.has_value(), "--wave/--anode"},
                 {!o.cards.empty(), "--card"},
                 {!o.vol.empty() || !o.cem.empty() || !o.merit.empty(), "--vol/--cem/--merit"},
                 {o.depth != SearchDepth::Default, "the search depth"},
                 {!o.recheck || !o.jobs.empty(), "--no-recheck/--jobs"},
                 {!o.write_input.empty(), "--write-input"}};
  for (const auto& r : reading) {
    if (r.given) {
      return failure(errors, "index: " + o.peaks +
                                 " is a classic input file, whose own keyword card decides; " +
                                 r.option + " cannot change it");
    }
  }
  // Comes after the refusals, so a refused command creates no folders.
  if (const std::string why = make_output_folders(output_options(o)); !why.empty())
    return failure(errors, why);
  const std::string& full = outputs[Output::FullListing];
  const std::string& condensed = outputs[Output::CondensedListing];
  errors << "korva90: note: " << o.peaks
         << " is a classic input file (a title, the lines, a zero line and a keyword card): it is"
            " run as \"korva90 " << o.peaks << " " << full << " " << condensed << "\" runs it\n";
  // The order is fixed: program name, input, full listing, condensed listing, then the optional
  // outputs.
  std::vector<std::string> args = {"korva90", o.peaks, full, condensed};
  if (!outputs[Output::Json].empty()) args.insert(args.end(), {"--json", outputs[Output::Json]});
  if (!outputs[Output::Plot].empty()) args.insert(args.end(), {"--plot", outputs[Output::Plot]});
  if (!outputs[Output::Page].empty()) args.insert(args.end(), {"--html", outputs[Output::Page]});
  if (!outputs[Output::Cif].empty()) args.insert(args.end(), {"--cif", outputs[Output::Cif]});
  // The pointers refer into args, so they are collected only once args is complete; adding a
  // string later could leave them dangling.
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  // An empty stream stands for the keyboard: a read from it meets the end of input at once instead
  // of waiting.
  std::istringstream keyboard;
  return run_program(static_cast<int>(argv.size()), argv.data(), keyboard, screen, errors);
}

}  // namespace korva
