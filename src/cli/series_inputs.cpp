/*
 * Expands command-line arguments into one flat list of inputs, keeping argument order and
 * duplicates. Folders are filtered by extension and by a look at each candidate's first line;
 * lists are read line by line and may name folders. Nothing here stops the expansion when a folder
 * or list cannot be opened: the reason goes into an entry's problem field and the next argument
 * follows.
 */
#include "cli/series_inputs.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "cli/summary_table.hpp"
#include "common/text.hpp"

namespace korva {

namespace fs = std::filesystem;

namespace {

// Extensions (lower case) of the files a folder contributes.
constexpr const char* kTaken[] = {
    // peak lists
    ".csv", ".tsv", ".txt", ".xy", ".d", ".jcpds", ".pks", ".peaks", ".prn",
    // measured profiles
    ".xye", ".xrdml", ".raw", ".ras", ".rd", ".sd", ".udf", ".uxd", ".cif", ".gsa", ".gss", ".gsas",
    ".fxye", ".xra", ".cwn", ".gda", ".dbws", ".vms",
    // classic input files
    ".dat", ".inp"};

void expand_folder(const std::string& folder, std::vector<SeriesInput>& out) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    out.push_back({folder, "cannot read the folder \"" + folder + "\": " + ec.message(), folder});
    return;
  }
  std::vector<std::string> names;
  for (const fs::directory_entry& e : it) {
    // A separate error code: an entry whose type cannot be determined is skipped, not thrown on.
    std::error_code fec;
    if (!e.is_regular_file(fec)) continue;
    const std::string name = e.path().filename().string();
    if (!series_file_name(name)) continue;
    // Tested after the extension because it opens the file.
    if (is_summary_file(e.path().string())) continue;
    names.push_back(name);
  }
  // Directory iteration has no specified order; sorting makes the series repeatable.
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    out.push_back({folder,
                   "the folder \"" + folder + "\" holds no peak list, profile or input file",
                   folder});
    return;
  }
  for (const std::string& n : names) out.push_back({(fs::path(folder) / n).string(), {}, folder});
}

void expand_list(const std::string& list, std::vector<SeriesInput>& out) {
  std::ifstream in(list);
  std::error_code ec;
  // Opening a directory as a stream can succeed on some platforms, so it is ruled out separately.
  if (!in.is_open() || fs::is_directory(list, ec)) {
    out.push_back({list, "cannot read the list of files \"" + list + "\"", {}});
    return;
  }
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (first) drop_byte_order_mark(line);
    first = false;
    // Removes the carriage return of CRLF files as well as trailing blanks, so a listed name
    // cannot end in a space or tab.
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.pop_back();
    }
    // This position hides the outer flag of the same name for the rest of the loop body.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    const std::string name = line.substr(first);
    // Only folders are expanded here. A line such as "@more" is taken as a plain file name, so
    // lists do not nest and cannot loop.
    if (fs::is_directory(name, ec)) {
      expand_folder(name, out);
    } else {
      out.push_back({name, {}, {}});
    }
  }
  // After a read error the names already taken stay, and the list itself is added as a failed
  // input.
  if (in.bad()) out.push_back({list, "cannot read the list of files \"" + list + "\"", {}});
}

}  // namespace

bool names_several(const std::string& argument) {
  std::error_code ec;
  return (argument.size() > 1 && argument[0] == '@') || fs::is_directory(argument, ec);
}

bool series_file_name(const std::string& name) {
  if (name.empty() || name[0] == '.') return false;  // hidden files
  // Only the last extension counts, in any letter case: "A.CSV" is taken, "a.csv.bak" is not, nor
  // is a name without an extension.
  const std::string ext = lower_case(fs::path(name).extension().string());
  return std::find_if(std::begin(kTaken), std::end(kTaken),
                      [&](const char* t) { return ext == t; }) != std::end(kTaken);
}

bool is_summary_file(const std::string& path) {
  std::ifstream in(path);
  std::string first;
  // A file that is empty or cannot be opened counts as no summary, so it stays among the inputs.
  if (!std::getline(in, first)) return false;
  return is_summary_header(first);
}

std::vector<SeriesInput> expand_inputs(const std::vector<std::string>& arguments) {
  std::vector<SeriesInput> out;
  for (const std::string& a : arguments) {
    std::error_code ec;
    // A lone "@" is too short to name a list and is treated as an ordinary path, as in
    // names_several.
    if (a.size() > 1 && a[0] == '@') {
      expand_list(a.substr(1), out);
    } else if (fs::is_directory(a, ec)) {
      expand_folder(a, out);
    } else {
      out.push_back({a, {}, {}});
    }
  }
  return out;
}

}  // namespace korva
