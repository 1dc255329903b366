#pragma once
// Every file a run of `index` writes, named and checked in one place, for
// one input as for a series: the peak table of a profile, the listings, the
// classic input written, the JSON file and the plot; a series adds its
// summary. Two names are one file by the rule of same_file. A new kind of
// output is one more Output and one more row of the table in the source.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace korva {

struct IndexOptions;

// The outputs of a run, in the order the checks compare them.
enum class Output { PeakTable, FullListing, CondensedListing, WrittenInput, Json, Plot, Page, Cif };
inline constexpr std::size_t kOutputKinds = 8;
inline constexpr Output kAllOutputs[kOutputKinds] = {
    Output::PeakTable,    Output::FullListing, Output::CondensedListing, Output::WrittenInput,
    Output::Json,         Output::Plot,        Output::Page,             Output::Cif};

// The words messages use for the output ("full listing").
const char* output_words(Output kind);

// The outputs of one input; an empty name is not written.
struct FileOutputs {
  std::string input;
  std::array<std::string, kOutputKinds> names;
  // A series names a peak table for every input; only a measured profile
  // writes it, a peak list or a classic input runs without one.
  bool peak_table_if_profile = false;

  std::string& operator[](Output k) { return names[static_cast<std::size_t>(k)]; }
  const std::string& operator[](Output k) const { return names[static_cast<std::size_t>(k)]; }
};

// Where the outputs go as the options give them: a file name, a folder (a
// trailing slash), or empty.
struct OutputOptions {
  std::string listings;  // -o: a stem, or a folder
  std::string json, plot, peak_table, write_input;
  std::string summary;  // --summary of a series
  std::string page;     // --html: the page, or a folder of pages
  std::string cif;
};

OutputOptions output_options(const IndexOptions& options);

// True for a name that ends with a slash: it names a folder.
bool names_folder(const std::string& name);

// The outputs of a run on one input: the listings at -o STEM, in the folder
// -o names ("out/", ".", ".."), else beside the input with its extension
// left out; a result option naming a folder puts FOLDER/NAME.EXT there,
// NAME being the last part of the listings' stem (a page named "index"
// becomes index_EXT.html, EXT the input's extension, leaving index.html to
// a series' index page).
FileOutputs one_input_outputs(const std::string& input, const OutputOptions& options);

// The outputs of a call from a script: the result files their options
// name, and the listings only where -o names them (else they are kept in
// memory).
FileOutputs call_outputs(const std::string& input, const OutputOptions& options);

// One name for each input, from its file name without the extension, such
// that no two are equal (compared without regard to case, as some file
// systems do). Names that would clash all get their extension added
// ("x.csv", "x.xy" -> "x_csv", "x_xy"); any still equal are numbered in
// input order ("x_csv_1", "x_csv_2").
std::vector<std::string> unique_stems(const std::vector<std::string>& inputs);

// The outputs of one input of a series: the listings in the folder of -o,
// else beside the input; FOLDER/STEM.EXT for a result option naming a
// folder, the name itself for one naming a file (a series of one input).
FileOutputs series_file_outputs(const std::string& input, const std::string& unique_stem,
                                const OutputOptions& options);

// The first problem with the outputs of one input, or "": an output that is
// the input (`input_words` says what the input is, "peak list"), or two
// outputs that are one file. `profile`: the input is a measured profile
// (else a peak table it has is not written).
std::string one_input_problem(const FileOutputs& outputs, const char* input_words, bool profile);

// A JSON file or plot (written after the run) that cannot be written, with
// the reason; checked once the folders are made. Empty when there is none.
std::string unwritable_result(const FileOutputs& outputs);

// The names the series' summary is written under: the rows as files finish
// (NAME.part) and in input order before the rename (NAME.tmp, beside the
// file a link names). No temporary name ("") for a summary that is no
// regular file (/dev/stdout): it is written directly, in input order.
std::string summary_part_name(const std::string& summary);
std::string summary_temporary_name(const std::string& summary);

// The first problem with the outputs of a series before any file runs, or
// "": a single-file option with several inputs, a peak table or written
// input into a folder the series reads, an output that is an input, two
// outputs (or the summary) that are one file. `input_folders`: the folders
// the inputs were found in.
std::string series_problem(const std::vector<std::string>& inputs,
                           const std::vector<std::string>& input_folders,
                           const std::vector<FileOutputs>& outputs, const OutputOptions& options);

// Makes the folders the options name (-o DIR/, --json DIR/, ...), for one
// input as for a series. Returns "" or the problem.
std::string make_output_folders(const OutputOptions& options);

// The index page of a series whose --html names a folder: FOLDER/index.html;
// empty when --html names no folder.
std::string series_index_name(const OutputOptions& options);

}  // namespace korva
