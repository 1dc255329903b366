#pragma once
// The inputs of a series as the command line gives them: files, folders
// (their peak lists, profiles and classic input files, by extension, sorted
// by name) and list files "@LIST" (one file name a line).

#include <string>
#include <vector>

namespace korva {

struct SeriesInput {
  std::string path;
  // Why the input cannot be taken (a folder or list that cannot be read);
  // empty for an input to run. Such an input becomes one failed row.
  std::string problem;
  // The folder the input was found in (a folder argument, or one named in a
  // list); empty for a file named itself.
  std::string folder;
};

// True for an argument that stands for several files: a folder or "@LIST".
bool names_several(const std::string& argument);

// True for a file of a folder that a series takes: an extension of a peak
// list, a measured profile or a classic input, and not one of the program's
// own outputs (listings, JSON, SVG, summaries).
bool series_file_name(const std::string& name);

// True when the file is a summary this program wrote (its first line is a
// summary's header, of this version or an earlier one), so that a folder's
// summary is not taken as a peak list.
bool is_summary_file(const std::string& path);

// Expands the arguments in their order. A list file's lines are file names
// (a byte-order mark, blank lines and lines starting with '#' are skipped; a
// relative name is taken from the current folder, as typed on the command
// line); a folder of a list is expanded as on the command line.
std::vector<SeriesInput> expand_inputs(const std::vector<std::string>& arguments);

}  // namespace korva
