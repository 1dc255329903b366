#pragma once
// Builds a small folder tree and the output options of a series from a
// block of bytes, one command a line, then expands the inputs and plans the
// outputs the way `index` does before any file runs; the fuzz target and the
// corpus replay test both judge the outcome here. Every name lies in the
// run directory: a name with an absolute path or ".." is dropped.
//
// Commands (the first character of a line, the rest its text):
//   F name   a peak list          H name  a summary (this version's header)
//   h name   an earlier summary   D name  a folder
//   Y name   a link to the last argument
//   L name|entry|entry ...  a list file (B: the same with a byte-order mark)
//   A arg    an argument (a file, a folder, @list)
//   O J P T W S value  -o, --json, --plot, --peaks, --write-input, --summary

#include <cstddef>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/output_plan.hpp"
#include "cli/series_inputs.hpp"
#include "cli/summary_table.hpp"
#include "run_input.hpp"

namespace korva::fuzz {

inline bool series_safe_name(const std::string& n) {
  if (n.empty() || n.size() > 80 || n[0] == '/' || n.find("..") != std::string::npos) return false;
  for (unsigned char c : n) {
    if (c == 0 || c == '\n' || c == '\r') return false;
  }
  return true;
}

// The same file, decided here without the program's helpers.
inline bool series_same_file(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ea, eb;
  const auto key = [](const std::string& p, std::error_code& e) {
    fs::path k = fs::weakly_canonical(fs::absolute(p.empty() ? "." : p, e), e);
    std::string s = k.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  };
  if (key(a, ea) == key(b, eb)) return true;
  return fs::exists(a, ea) && fs::exists(b, eb) && fs::equivalent(a, b, ea);
}

inline std::string series_plan_problem(const std::vector<std::string>& args, OutputOptions out) {
  namespace fs = std::filesystem;
  const std::vector<SeriesInput> inputs = expand_inputs(args);
  std::vector<std::string> names, folders;
  for (const SeriesInput& in : inputs) {
    names.push_back(in.path);
    if (!in.folder.empty()) folders.push_back(in.folder);
  }
  const std::vector<std::string> stems = unique_stems(names);
  if (stems.size() != names.size()) return "a stem for each input";
  std::set<std::string> folded;
  for (const std::string& s : stems) {
    if (s.empty()) return "an empty stem";
    if (s.find('/') != std::string::npos) return "a stem with a slash: " + s;
    std::string f = s;
    for (char& c : f) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (!folded.insert(f).second) return "two stems fold to one: " + s;
  }
  // A list's byte-order mark is dropped; an argument is taken as typed.
  bool typed = false;
  for (const std::string& a : args) typed = typed || a.find("\xEF\xBB\xBF") != std::string::npos;
  for (const SeriesInput& in : inputs) {
    if (!typed && in.path.rfind("\xEF\xBB\xBF", 0) == 0) return "a byte-order mark kept in " + in.path;
  }
  if (!out.listings.empty() && !names_folder(out.listings)) out.listings += "/";
  std::vector<FileOutputs> planned;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (inputs[i].problem.empty()) planned.push_back(series_file_outputs(inputs[i].path, stems[i], out));
  }
  if (!series_problem(names, folders, planned, out).empty()) return {};

  // Accepted: every output a file of its own, none an input, no peak table
  // or written input in an input folder.
  std::vector<std::string> written;
  if (!out.summary.empty()) {
    written.push_back(out.summary);
    if (!summary_temporary_name(out.summary).empty()) {
      written.push_back(summary_part_name(out.summary));
      written.push_back(summary_temporary_name(out.summary));
    }
  }
  for (const FileOutputs& f : planned) {
    for (const Output k : kAllOutputs) {
      if (f[k].empty()) continue;
      if (k == Output::PeakTable && series_same_file(f[k], f.input)) continue;  // checked by the run
      written.push_back(f[k]);
      if (k == Output::PeakTable || k == Output::WrittenInput) {
        for (const std::string& folder : folders) {
          if (series_same_file(fs::path(f[k]).parent_path().string(), folder))
            return "an accepted " + std::string(output_words(k)) + " in the input folder: " + f[k];
        }
      }
    }
  }
  for (std::size_t i = 0; i < written.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (series_same_file(written[i], written[j]))
        return "two accepted outputs are one file: " + written[i] + " = " + written[j];
    }
    for (const std::string& in : names) {
      if (series_same_file(written[i], in)) return "an accepted output is an input: " + written[i];
    }
  }
  return {};
}

// The problem with the series' planning of the bytes, or "".
inline std::string series_inputs_problem(const std::string& bytes) {
  namespace fs = std::filesystem;
  const fs::path dir = run_directory() / "series";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  std::vector<std::string> args;
  OutputOptions out;
  const auto parent = [&](const std::string& name) {
    const fs::path p = fs::path(name).parent_path();
    if (!p.empty()) fs::create_directories(p, ec);
  };
  std::istringstream in(bytes);
  std::string line;
  for (int n = 0; std::getline(in, line) && n < 40; ++n) {
    if (line.size() < 2) continue;
    const char cmd = line[0];
    const std::string rest = line.substr(1);
    if (!series_safe_name(rest)) continue;
    switch (cmd) {
      case 'F':
        parent(rest);
        std::ofstream(rest) << "16.7 100\n20.5 50\n";
        break;
      case 'H':
        parent(rest);
        std::ofstream(rest) << summary_header(SummaryFormat::Csv) << "\n";
        break;
      case 'h':
        parent(rest);
        std::ofstream(rest) << "file,problem,status,system\n";
        break;
      case 'D':
        fs::create_directories(rest, ec);
        break;
      case 'Y':
        if (!args.empty()) fs::create_symlink(args.back(), rest, ec);
        break;
      case 'L':
      case 'B': {
        std::vector<std::string> parts;
        std::stringstream ss(rest);
        for (std::string p; std::getline(ss, p, '|');) parts.push_back(p);
        if (parts.empty() || !series_safe_name(parts[0])) break;
        parent(parts[0]);
        std::ofstream lf(parts[0]);
        if (cmd == 'B') lf << "\xEF\xBB\xBF";
        for (std::size_t i = 1; i < parts.size(); ++i) {
          if (series_safe_name(parts[i])) lf << parts[i] << "\r\n";
        }
        break;
      }
      case 'A': args.push_back(rest); break;
      case 'O': out.listings = rest; break;
      case 'J': out.json = rest; break;
      case 'P': out.plot = rest; break;
      case 'T': out.peak_table = rest; break;
      case 'W': out.write_input = rest; break;
      case 'S': out.summary = rest; break;
      default: break;
    }
  }
  std::string problem;
  if (!args.empty()) {
    try {
      problem = series_plan_problem(args, out);
    } catch (const std::exception& e) {
      problem = std::string("an exception: ") + e.what();
    }
  }
  fs::current_path(before);
  return problem;
}

}  // namespace korva::fuzz
