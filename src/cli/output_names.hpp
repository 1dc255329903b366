#pragma once
// Names of the files a run writes: the listings and result files of each
// input of a series, from the input's file name, made unique across the
// series; and result options that name a folder (a trailing slash).

#include <string>
#include <vector>

#include "cli/result_files.hpp"

namespace korva {

// True for a name that ends with a slash: it names a folder.
bool names_folder(const std::string& name);

// The result files of one run whose listings are STEM.lis and STEM.short: a
// --json or --plot that names a folder becomes FOLDER/NAME.json or
// FOLDER/NAME.svg, NAME being the last part of STEM.
ResultFiles results_in_folders(const ResultFiles& files, const std::string& stem);

// One name for each input, from its file name without the extension, such
// that no two are equal (compared without regard to case, as some file
// systems do). Names that would clash all get their extension added
// ("x.csv", "x.xy" -> "x_csv", "x_xy"); any still equal are numbered in
// input order ("x_csv_1", "x_csv_2").
std::vector<std::string> unique_stems(const std::vector<std::string>& inputs);

// Where the outputs of a series go, as the options give them: a folder
// (trailing slash), one file name (a series of one file), or empty.
struct OutputOptions {
  std::string listings;     // -o: the folder of the listings, empty: beside each input
  std::string json;         // --json
  std::string plot;         // --plot
  std::string write_input;  // --write-input
};

struct OutputPaths {
  std::string stem;  // listings at STEM.lis and STEM.short
  std::string json, plot, write_input;
};

OutputPaths output_paths(const std::string& input, const std::string& unique_stem,
                         const OutputOptions& options);

// The first problem with the outputs of a series: two outputs (or the
// summary) that are the same file, or an output that is one of the inputs.
// Empty when there is none.
std::string output_clash(const std::vector<std::string>& inputs,
                         const std::vector<OutputPaths>& outputs, const std::string& summary);

}  // namespace korva
