#include "cli/output_plan.hpp"

#include <filesystem>
#include <map>
#include <set>

#include "cli/index_options.hpp"
#include "common/files.hpp"
#include "common/text.hpp"

namespace korva {

namespace fs = std::filesystem;

namespace {

// What each output is: its words, its extension in a folder, the option
// that names it, and whether it is checked before the run as writable (the
// files written after the run, so that a run is not spent on them).
struct OutputRule {
  Output kind;
  const char* words;
  const char* extension;
  const char* option;
  std::string OutputOptions::*given;  // null: the listings, from the stem
  bool check_writable;
};

const OutputRule kRules[kOutputKinds] = {
    {Output::PeakTable, "peak table", ".csv", "--peaks", &OutputOptions::peak_table, false},
    {Output::FullListing, "full listing", ".lis", "-o", nullptr, false},
    {Output::CondensedListing, "condensed listing", ".short", "-o", nullptr, false},
    {Output::WrittenInput, "input file", ".dat", "--write-input", &OutputOptions::write_input,
     false},
    {Output::Json, "JSON file", ".json", "--json", &OutputOptions::json, true},
    {Output::Plot, "plot", ".svg", "--plot", &OutputOptions::plot, true},
    {Output::Page, "page", ".html", "--html", &OutputOptions::page, true},
    {Output::Cif, "CIF file", ".cif", "--cif", &OutputOptions::cif, true},
};

const OutputRule& rule(Output k) { return kRules[static_cast<std::size_t>(k)]; }

std::string in_folder(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / name).string();
}

// The counts of each name, without regard to case.
std::map<std::string, int> name_counts(const std::vector<std::string>& names) {
  std::map<std::string, int> counts;
  for (const std::string& n : names) ++counts[lower_case(n)];
  return counts;
}

// The listings' stem of one input: -o STEM, or the input without its
// extension. A stem that names a folder ("out/", ".", "..") puts the
// listings of the input's own stem into that folder, never hidden files
// ".lis".
std::string listing_stem(const std::string& stem, const std::string& input) {
  const std::string own = fs::path(input).replace_extension().string();
  if (stem.empty()) return own;
  const fs::path p(stem);
  const std::string last = p.filename().string();
  if (last.empty() || last == "." || last == "..")
    return (p / fs::path(own).filename()).lexically_normal().string();
  return stem;
}

// The base of a page in a folder: index.html is the series' index page, so
// an input named "index" gets index_EXT.html.
std::string page_base(const std::string& base, const std::string& input) {
  if (lower_case(base) != "index") return base;
  const std::string ext = fs::path(input).extension().string();
  return base + "_" + (ext.size() > 1 ? ext.substr(1) : std::string("file"));
}

// The result files of a run named by STEM: an option naming a folder
// becomes FOLDER/BASE.EXT.
void put_results(FileOutputs& f, const OutputOptions& o, const std::string& base,
                 const std::string& input) {
  for (const OutputRule& r : kRules) {
    if (r.given == nullptr) continue;
    const std::string& given = o.*r.given;
    const std::string name = r.kind == Output::Page ? page_base(base, input) : base;
    f[r.kind] = names_folder(given) ? in_folder(given, name + r.extension) : given;
  }
}

void put_listings(FileOutputs& f, const std::string& stem) {
  f[Output::FullListing] = stem + ".lis";
  f[Output::CondensedListing] = stem + ".short";
}

}  // namespace

const char* output_words(Output kind) { return rule(kind).words; }

OutputOptions output_options(const IndexOptions& o) {
  OutputOptions out;
  out.listings = o.stem;
  out.json = o.results.json;
  out.plot = o.results.plot;
  out.page = o.results.page;
  out.cif = o.results.cif;
  out.peak_table = o.pattern.peaks_csv;
  out.write_input = o.write_input;
  out.summary = o.summary;
  return out;
}

bool names_folder(const std::string& name) { return !name.empty() && name.back() == '/'; }

FileOutputs one_input_outputs(const std::string& input, const OutputOptions& o) {
  FileOutputs f;
  f.input = input;
  const std::string stem = listing_stem(o.listings, input);
  put_listings(f, stem);
  put_results(f, o, fs::path(stem).filename().string(), input);
  return f;
}

FileOutputs call_outputs(const std::string& input, const OutputOptions& o) {
  FileOutputs f = one_input_outputs(input, o);
  if (o.listings.empty()) {
    f[Output::FullListing].clear();
    f[Output::CondensedListing].clear();
  }
  return f;
}

std::vector<std::string> unique_stems(const std::vector<std::string>& inputs) {
  std::vector<std::string> names;
  for (const std::string& in : inputs) {
    std::string stem = fs::path(in).stem().string();
    names.push_back(stem.empty() || stem == "." || stem == ".." ? std::string("input") : stem);
  }
  std::map<std::string, int> counts = name_counts(names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (counts[lower_case(names[i])] < 2) continue;
    const std::string ext = fs::path(inputs[i]).extension().string();
    if (ext.size() > 1) names[i].append("_").append(ext, 1);
  }
  // Number what is still equal, skipping every name already in use.
  counts = name_counts(names);
  std::set<std::string> taken;
  for (const std::string& n : names) taken.insert(lower_case(n));
  std::map<std::string, int> next;
  for (std::string& n : names) {
    const std::string key = lower_case(n);
    if (counts[key] < 2) continue;
    int& k = next[key];
    std::string candidate;
    do {
      candidate = n + "_" + std::to_string(++k);
    } while (taken.count(lower_case(candidate)) != 0);
    taken.insert(lower_case(candidate));
    n = candidate;
  }
  return names;
}

FileOutputs series_file_outputs(const std::string& input, const std::string& unique_stem,
                                const OutputOptions& o) {
  FileOutputs f;
  f.input = input;
  f.peak_table_if_profile = true;
  const std::string beside = fs::path(input).parent_path().string();
  const std::string folder = !o.listings.empty() ? o.listings : beside;
  put_listings(f, folder.empty() ? unique_stem : in_folder(folder, unique_stem));
  put_results(f, o, unique_stem, input);
  return f;
}

std::string one_input_problem(const FileOutputs& f, const char* input_words, bool profile) {
  const auto written = [&](Output k) {
    return !f[k].empty() && (k != Output::PeakTable || profile);
  };
  for (std::size_t i = 0; i < kOutputKinds; ++i) {
    const Output k = kAllOutputs[i];
    if (!written(k)) continue;
    if (same_file(f[k], f.input)) {
      return std::string("refusing to write the ") + output_words(k) + " over the " +
             input_words + " \"" + f.input + "\"";
    }
    for (std::size_t j = 0; j < i; ++j) {
      const Output e = kAllOutputs[j];
      if (written(e) && same_file(f[k], f[e])) {
        return std::string("the ") + output_words(e) + " and the " + output_words(k) +
               " would be the same file \"" + f[k] + "\"";
      }
    }
  }
  return {};
}

std::string unwritable_result(const FileOutputs& f) {
  for (const OutputRule& r : kRules) {
    if (!r.check_writable || f[r.kind].empty()) continue;
    if (const std::string why = unwritable_reason(f[r.kind]); !why.empty())
      return std::string("cannot write the ") + r.words + " \"" + f[r.kind] + "\": " + why;
  }
  return {};
}

std::string summary_part_name(const std::string& summary) { return summary + ".part"; }
std::string summary_temporary_name(const std::string& summary) {
  const std::string target = rename_target(summary);
  return target.empty() ? std::string() : target + ".tmp";
}

std::string series_problem(const std::vector<std::string>& inputs,
                           const std::vector<std::string>& input_folders,
                           const std::vector<FileOutputs>& outputs, const OutputOptions& o) {
  if (inputs.size() > 1) {
    for (const OutputRule& r : kRules) {
      if (r.given == nullptr) continue;
      const std::string& name = o.*r.given;
      if (!name.empty() && !names_folder(name)) {
        return std::string(r.option) + " \"" + name +
               "\" names one file; for several inputs name a folder with a trailing slash (" +
               r.option + " " + name + "/)";
      }
    }
  }
  // Guard: a folder the series reads takes peak tables (.csv) and written
  // inputs (.dat) as inputs; written there, the next run of the folder would
  // index them too and rename every output. They stay inputs (they read
  // back), so the writing is refused.
  for (const OutputRule& r : kRules) {
    if (r.kind != Output::PeakTable && r.kind != Output::WrittenInput) continue;
    const std::string& name = o.*r.given;
    if (name.empty()) continue;
    // A folder, or the folder of the one file a series of one input writes.
    std::string into = names_folder(name) ? name : fs::path(name).parent_path().string();
    if (into.empty()) into = ".";
    for (const std::string& folder : input_folders) {
      if (same_file(into, folder)) {
        return std::string(r.option) + " \"" + name + "\": the folder \"" + folder +
               "\" is an input of the series, whose next run would take the files written "
               "there as inputs; name another folder";
      }
    }
  }

  // Tags: the inputs 0 .. n-1, then the outputs in the order claimed.
  ClaimedFiles claimed;
  std::vector<std::string> whose;  // "the input \"x.csv\"", "the plot of \"x.csv\""
  for (const std::string& in : inputs) {
    claimed.add(in, static_cast<long>(whose.size()));
    whose.push_back("the input \"" + in + "\"");
  }
  const auto claim = [&](const std::string& name, const std::string& words,
                         const std::string& owner) -> std::string {
    const std::string what = owner.empty() ? "the " + words : "the " + words + " of \"" + owner + "\"";
    const long earlier = claimed.find(name);
    if (earlier >= 0 && static_cast<std::size_t>(earlier) < inputs.size()) {
      return "refusing to write the " + words + " \"" + name + "\" over " +
             whose[static_cast<std::size_t>(earlier)];
    }
    if (earlier >= 0) {
      return whose[static_cast<std::size_t>(earlier)] + " and " + what +
             " would be the same file \"" + name + "\"";
    }
    claimed.add(name, static_cast<long>(whose.size()));
    whose.push_back(what);
    return {};
  };
  if (!o.summary.empty()) {
    const bool replaced = !rename_target(o.summary).empty();
    for (const std::string& name :
         {o.summary, replaced ? summary_part_name(o.summary) : "", summary_temporary_name(o.summary)}) {
      if (name.empty()) continue;
      if (std::string p = claim(name, "summary", ""); !p.empty()) return p;
    }
  }
  if (const std::string index = series_index_name(o); !index.empty()) {
    if (std::string p = claim(index, "index page", ""); !p.empty()) return p;
  }
  for (const FileOutputs& f : outputs) {
    for (const Output k : kAllOutputs) {
      const std::string& name = f[k];
      if (name.empty()) continue;
      // A peak table named as its own input is refused when the file runs,
      // if it is a profile; a peak list writes none.
      if (k == Output::PeakTable && f.peak_table_if_profile && same_file(name, f.input)) continue;
      if (std::string p = claim(name, output_words(k), f.input); !p.empty()) return p;
    }
  }
  return {};
}

std::string series_index_name(const OutputOptions& o) {
  return names_folder(o.page) ? in_folder(o.page, "index.html") : std::string();
}

std::string make_output_folders(const OutputOptions& o) {
  const struct {
    const std::string& name;
    const char* option;
  } folders[] = {{o.listings, "-o"},          {o.json, "--json"},
                 {o.plot, "--plot"},          {o.page, "--html"},
                 {o.peak_table, "--peaks"},
                 {o.write_input, "--write-input"}, {o.cif, "--cif"}};
  for (const auto& f : folders) {
    if (!names_folder(f.name)) continue;
    if (const std::string why = make_folder(f.name); !why.empty())
      return "cannot make the folder \"" + f.name + "\" of " + f.option + ": " + why;
  }
  return {};
}

}  // namespace korva
