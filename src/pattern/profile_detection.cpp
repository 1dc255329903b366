#include "pattern/profile_detection.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "pattern/bank_format_reader.hpp"
#include "pattern/column_text_reader.hpp"
#include "pattern/profile_text.hpp"
#include "pattern/start_step_reader.hpp"
#include "pattern/xylib_reader.hpp"

namespace korva {

namespace {

constexpr const char* kXylibFormats =
    "Bruker RAW, PANalytical XRDML, Rigaku, Philips RD/UDF, pdCIF, UXD, DBWS, VAMAS, CSV and others";

constexpr std::uintmax_t kLargestFile = 512u << 20;
// A text of at least this many points is a profile, not a peak list.
constexpr std::size_t kProfilePoints = 150;

// Extensions of formats that only xylib reads.
constexpr const char* kXylibExtensions[] = {".xrdml", ".ras", ".cif", ".udf", ".rd", ".sd",
                                            ".uxd",   ".vms", ".cpi", ".mca", ".cnf", ".xsyg",
                                            ".spe",   ".xdd", ".rit", ".dbws"};

std::string extension_of(const std::string& path) {
  std::string e = std::filesystem::path(path).extension().string();
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e;
}

bool xylib_extension(const std::string& path) {
  const std::string e = extension_of(path);
  return std::any_of(std::begin(kXylibExtensions), std::end(kXylibExtensions),
                     [&](const char* x) { return e == x; });
}

std::string file_bytes(const std::string& path, const std::string& name) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw ProfileError(name + ": cannot read the file: " + ec.message());
  if (size > kLargestFile) throw ProfileError(name + ": the file is too large for a profile");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ProfileError(name + ": cannot open the file");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Evenly or nearly evenly spaced ascending positions: most steps within a
// factor 1.5 of the median step, none beyond 3 times it.
bool nearly_even(const std::vector<double>& x) {
  if (x.size() < 3) return false;
  std::vector<double> steps;
  for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(x[i] - x[i - 1]);
  std::vector<double> sorted = steps;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2),
                   sorted.end());
  const double median = sorted[sorted.size() / 2];
  if (!(median > 0.0)) return false;
  std::size_t close = 0;
  for (double s : steps) {
    if (!(s > 0.0) || s > 3.0 * median) return false;
    if (s <= 1.5 * median && s >= median / 1.5) ++close;
  }
  return close * 10 >= steps.size() * 9;
}

// strict: a long column text that is not evenly spaced is an error (the
// file is read as a profile), not another kind of file.
std::optional<Profile> text_profile(const std::vector<std::string>& lines, const std::string& name,
                                    bool strict) {
  if (bank_line_of(lines) != 0) return read_bank_format(lines, name);
  if (auto p = read_start_step_text(lines, name)) return p;
  auto p = read_column_text(lines, name);
  if (!p || p->x.size() < kProfilePoints) return std::nullopt;
  if (nearly_even(p->x)) return p;
  if (strict) {
    check_profile(*p, name);
    throw ProfileError(name + ": the " + std::to_string(p->x.size()) +
                       " points are not evenly spaced, as the points of a scan are");
  }
  return std::nullopt;
}

}  // namespace

std::string binary_file_note(const std::string& path) {
  try {
    const std::string bytes = file_bytes(path, path);
    // UTF-16 text has its own message: it is text, saved in another encoding.
    const bool utf16 = bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0;
    if (utf16 || !looks_binary(bytes)) return {};
  } catch (const ProfileError&) {
    return {};
  }
  return std::string(", and no binary format that xylib reads recognises it (") + kXylibFormats +
         ")";
}

bool looks_like_profile(const std::string& path) {
  try {
    const std::string bytes = file_bytes(path, path);
    if (bytes.empty()) return false;
    if (bank_line_of(text_lines(bytes)) != 0) return true;
    // A binary file is a profile when xylib takes it; else the text reader
    // names what it is (UTF-16, NUL bytes).
    if (looks_binary(bytes)) return xylib_recognises(path);
    if (xylib_extension(path) && xylib_recognises(path)) return true;
    return text_profile(text_lines(bytes), path, false).has_value();
  } catch (const ProfileError&) {
    // A broken BANK file is still a profile: its reader names the fault.
    try {
      const std::string bytes = file_bytes(path, path);
      return bank_line_of(text_lines(bytes)) != 0;
    } catch (const ProfileError&) {
      return false;
    }
  }
}

Profile read_profile(const std::string& path, const std::string& name) {
  const std::string bytes = file_bytes(path, name);
  if (bytes.empty()) throw ProfileError(name + ": the file is empty");
  std::optional<Profile> p;
  const std::vector<std::string> lines = text_lines(bytes);
  // A BANK file may carry binary bytes in its title line.
  if (bank_line_of(lines) != 0) {
    p = read_bank_format(lines, name);
  } else if (looks_binary(bytes) || xylib_extension(path)) {
    try {
      p = read_with_xylib(path, name);
    } catch (const XylibFormatError&) {
      throw;
    } catch (const ProfileError& e) {
      throw ProfileError(std::string(e.what()) + " (read by xylib, which takes " +
                         kXylibFormats + ")");
    }
  } else {
    p = text_profile(lines, name, true);
    if (!p) {
      throw ProfileError(name +
                         ": not a profile any reader takes (tried BANK powder data, "
                         "start-step-end counts, x-y columns of at least " +
                         std::to_string(kProfilePoints) +
                         " evenly spaced points, and the xylib formats)");
    }
  }
  check_profile(*p, name);
  return std::move(*p);
}

}  // namespace korva
