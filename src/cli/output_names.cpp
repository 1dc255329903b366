/*
 * Works out where the listings and result files of each input go and finds plans that would
 * overwrite something. For a series, unique_stems turns the inputs into distinct base names,
 * output_paths combines one input and its base name with the options, and output_clash checks the
 * whole set against the inputs and against itself. Paths are only computed and compared here, so a
 * caller can report a clash before it creates a file.
 */
#include "cli/output_names.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace korva {

namespace fs = std::filesystem;

namespace {

// The cast to unsigned char is needed because tolower is undefined for the negative values a plain
// char can hold.
std::string folded(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The counts of each name, without regard to case.
std::map<std::string, int> name_counts(const std::vector<std::string>& names) {
  std::map<std::string, int> counts;
  for (const std::string& n : names) ++counts[folded(n)];
  return counts;
}

// The path join adds a separator only where one is lacking: "out" and "out/" both give "out/x" for
// the name "x".
std::string in_folder(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).string();
}

// The absolute, normal form of a path, symbolic links of its existing part
// resolved, for comparing names.
std::string comparable(const std::string& name) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(name, ec), ec);
  // If the links cannot be resolved, the text alone decides: "a/../b" still compares equal to "b",
  // but links are not followed.
  if (ec) p = fs::absolute(name, ec).lexically_normal();
  return p.string();
}

}  // namespace

// Goes by the text alone: an existing folder written without the slash counts as a file name.
bool names_folder(const std::string& name) { return !name.empty() && name.back() == '/'; }

ResultFiles results_in_folders(const ResultFiles& files, const std::string& stem) {
  ResultFiles out = files;
  // filename() keeps dots inside the name, where stem() would cut at the last one: listings at
  // "out/run1.5" with --json "res/" give "res/run1.5.json".
  const std::string base = fs::path(stem).filename().string();
  if (names_folder(out.json)) out.json = in_folder(out.json, base + ".json");
  if (names_folder(out.plot)) out.plot = in_folder(out.plot, base + ".svg");
  return out;
}

std::vector<std::string> unique_stems(const std::vector<std::string>& inputs) {
  std::vector<std::string> names;
  for (const std::string& in : inputs) {
    std::string stem = fs::path(in).stem().string();
    // Inputs such as "." or ".." give no usable name; they share "input" and are told apart by the
    // numbering below.
    names.push_back(stem.empty() || stem == "." || stem == ".." ? std::string("input") : stem);
  }
  std::map<std::string, int> counts = name_counts(names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (counts[folded(names[i])] < 2) continue;
    const std::string ext = fs::path(inputs[i]).extension().string();
    // Copying from position 1 drops the dot. An empty extension or a lone dot adds nothing and
    // leaves the name to the numbering.
    if (ext.size() > 1) names[i].append("_").append(ext, 1);
  }
  // Number what is still equal, skipping every name already in use.
  counts = name_counts(names);
  std::set<std::string> taken;
  // Every name is reserved before numbering starts. With x_csv, x_csv and x_csv_1, the first
  // becomes x_csv_2, as x_csv_1 is in use, and the second x_csv_3.
  for (const std::string& n : names) taken.insert(folded(n));
  std::map<std::string, int> next;
  for (std::string& n : names) {
    const std::string key = folded(n);
    if (counts[key] < 2) continue;
    int& k = next[key];
    std::string candidate;
    do {
      candidate = n + "_" + std::to_string(++k);
    } while (taken.count(folded(candidate)) != 0);
    taken.insert(folded(candidate));
    n = candidate;
  }
  return names;
}

OutputPaths output_paths(const std::string& input, const std::string& unique_stem,
                         const OutputOptions& o) {
  OutputPaths p;
  const std::string beside = fs::path(input).parent_path().string();
  const std::string folder = !o.listings.empty() ? o.listings : beside;
  p.stem = folder.empty() ? unique_stem : in_folder(folder, unique_stem);
  // An option that names a file is used unchanged, so two inputs sharing it get the same path,
  // which output_clash reports. An empty option gives an empty path.
  const auto result = [&](const std::string& option, const char* ext) -> std::string {
    if (option.empty()) return {};
    return names_folder(option) ? in_folder(option, unique_stem + ext) : option;
  };
  p.json = result(o.json, ".json");
  p.plot = result(o.plot, ".svg");
  p.write_input = result(o.write_input, ".dat");
  return p;
}

std::string output_clash(const std::vector<std::string>& inputs,
                         const std::vector<OutputPaths>& outputs, const std::string& summary) {
  std::map<std::string, std::string> inputs_by_path;
  for (const std::string& in : inputs) inputs_by_path.emplace(comparable(in), in);
  std::map<std::string, std::string> written;  // comparable path -> name as given
  // Tests one output against the inputs, then against the outputs claimed before it, and records
  // it if it is new. An empty name is an output not asked for and passes.
  const auto claim = [&](const std::string& name, const std::string& what) -> std::string {
    if (name.empty()) return {};
    const std::string key = comparable(name);
    if (const auto in = inputs_by_path.find(key); in != inputs_by_path.end()) {
      return "refusing to write the " + what + " \"" + name + "\" over the input \"" + in->second +
             "\"";
    }
    if (const auto [it, fresh] = written.emplace(key, name); !fresh) {
      return "two outputs would be the same file \"" + name + "\"";
    }
    return {};
  };
  std::string problem = claim(summary, "summary");
  for (const OutputPaths& p : outputs) {
    if (!problem.empty()) break;
    const std::pair<std::string, const char*> files[] = {{p.stem + ".lis", "full listing"},
                                                         {p.stem + ".short", "condensed listing"},
                                                         {p.json, "JSON file"},
                                                         {p.plot, "plot"},
                                                         {p.write_input, "input file"}};
    for (const auto& [name, what] : files) {
      problem = claim(name, what);
      if (!problem.empty()) break;
    }
  }
  return problem;
}

}  // namespace korva
