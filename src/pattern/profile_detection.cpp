#include "pattern/profile_detection.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "common/scan_rule.hpp"
#include "pattern/bank_format_reader.hpp"
#include "pattern/column_text_reader.hpp"
#include "pattern/profile_text.hpp"
#include "pattern/start_step_reader.hpp"
#include "pattern/xylib_reader.hpp"
#include "peaks/line_parts.hpp"

namespace korva {

namespace {

constexpr const char* kXylibFormats =
    "Bruker RAW, PANalytical XRDML, Rigaku, Philips RD/UDF, pdCIF, UXD, DBWS, VAMAS, CSV and others";

// The format of a file is decided on its first bytes.
constexpr std::size_t kHeadBytes = 64u << 10;

// Extensions of formats that only xylib reads.
constexpr const char* kXylibExtensions[] = {".xrdml", ".ras", ".cif", ".udf", ".rd", ".sd",
                                            ".uxd",   ".vms", ".cpi", ".mca", ".cnf", ".xsyg",
                                            ".spe",   ".xdd", ".rit", ".dbws"};

bool xylib_extension(const std::string& path) {
  const std::string e = lower_case(std::filesystem::path(path).extension().string());
  return std::any_of(std::begin(kXylibExtensions), std::end(kXylibExtensions),
                     [&](const char* x) { return e == x; });
}

double resolution_of(const ColumnText& c) { return std::pow(10.0, c.position_exponent); }

// Whether the beginning of a text (all of it unless `cut`) is a profile.
bool text_is_profile(std::string_view head, const std::string& name, bool cut) {
  if (bank_line_of(head) != 0) return true;
  try {
    if (read_start_step_text(head, name, cut)) return true;
  } catch (const ProfileError&) {
    return true;  // laid out so, with a fault its reader names
  }
  const std::optional<ColumnText> c = read_column_text(head, cut);
  if (!c) return false;
  // Guard: a measured pattern of uneven steps is a profile the reader
  // refuses, never a peak list of its points; a scan written from high to
  // low angles goes to the peak-list reader, which says to reverse it.
  const ScanShape shape =
      scan_shape(c->profile.x, resolution_of(*c), cut && c->profile.lines_left_aside == 0);
  return (shape.scan || shape.uneven_pattern || goes_back(shape)) && !shape.descending;
}

[[noreturn]] void refuse(const std::string& name, int line, const std::string& problem) {
  throw ProfileError(name + ":" + std::to_string(line) + ": " + problem);
}

std::string not_taken(const std::string& name) {
  return name +
         ": not a profile any reader takes (tried BANK powder data, start-step-end counts, x-y "
         "columns of a scan of at least " +
         std::to_string(kScanPoints) + " points, and the xylib formats)";
}

// The x-y columns of a text, checked as a scan.
Profile column_profile(std::string_view text, const std::string& name) {
  std::optional<ColumnText> c = read_column_text(text);
  if (!c || c->profile.x.size() < kScanPoints) throw ProfileError(not_taken(name));
  if (c->broken_line != 0) refuse(name, c->broken_line, c->broken_problem);
  if (c->other_first != 0) {
    throw ProfileError(name + ": lines " + std::to_string(c->other_first) + "-" +
                       std::to_string(c->other_last) + " hold points as well as lines " +
                       std::to_string(c->first_line) + "-" + std::to_string(c->last_line) +
                       "; one file holds one scan");
  }
  const std::vector<double>& x = c->profile.x;
  const ScanShape shape = scan_shape(x, resolution_of(*c));
  if (shape.back_at != 0 && (shape.scan || shape.back_at <= shape.fault_at)) {
    const std::size_t k = shape.back_at;
    const std::string problem =
        x[k] == x[k - 1] ? "the position " + position_text(x[k]) + " comes twice"
                         : "the positions go back (" + position_text(x[k]) + " after " +
                               position_text(x[k - 1]) + ")";
    refuse(name, line_of_point(text, *c, k), problem + ": two scans joined?");
  }
  const std::string lines = "lines " + std::to_string(c->first_line) + "-" + std::to_string(c->last_line);
  // Guard: a measured pattern at uneven steps is searched at its median
  // step, and the screen says so, rather than refused: such merged scans
  // are common in neutron data and the search handled them before.
  if (shape.uneven_pattern) {
    c->profile.least_step = shape.least_step;
    c->profile.largest_step = shape.largest_step;
  } else if (!shape.scan) {
    refuse(name, line_of_point(text, *c, shape.fault_at), scan_fault_text(shape, x));
  }
  if (shape.descending) {
    throw ProfileError(name + ": " + lines +
                       " are a scan from high to low angles; the peak search reads a scan in "
                       "ascending order: reverse the points");
  }
  if (c->negative_line != 0) {
    refuse(name, c->negative_line, "negative counts (" + value_text(c->negative) + ")");
  }
  return std::move(c->profile);
}

Profile text_profile(std::string_view text, const std::string& name) {
  if (bank_line_of(text) != 0) return read_bank_format(text, name);
  if (std::optional<Profile> p = read_start_step_text(text, name)) return std::move(*p);
  return column_profile(text, name);
}

}  // namespace

std::string binary_file_note(const std::string& path) {
  try {
    const std::string head = file_text(path, path, kHeadBytes);
    // UTF-16 text has its own message: it is text, saved in another encoding.
    const bool utf16 = head.rfind("\xFF\xFE", 0) == 0 || head.rfind("\xFE\xFF", 0) == 0;
    if (utf16 || !looks_binary(head)) return {};
  } catch (const ProfileError&) {
    return {};
  }
  return std::string(", and no binary format that xylib reads recognises it (") + kXylibFormats +
         ")";
}

bool looks_like_profile(const std::string& path) {
  try {
    const std::size_t size = file_size_of(path, path);
    const std::string head = file_text(path, path, kHeadBytes);
    if (head.empty()) return false;
    // A BANK file may carry binary bytes in its title line.
    if (bank_line_of(head) != 0) return true;
    // A binary file is a profile when xylib takes it; else the text reader
    // names what it is (UTF-16, NUL bytes).
    if (looks_binary(head)) return xylib_recognises(path);
    if (xylib_extension(path) && xylib_recognises(path)) return true;
    return text_is_profile(head, path, size > head.size());
  } catch (const ProfileError&) {
    return false;
  }
}

Profile read_profile(const std::string& path, const std::string& name) {
  Profile p;
  {
    const std::string head = file_text(path, name, kHeadBytes);
    if (head.empty()) throw ProfileError(name + ": the file is empty");
    if (bank_line_of(head) == 0 && (looks_binary(head) || xylib_extension(path))) {
      try {
        p = read_with_xylib(path, name);
      } catch (const XylibFormatError&) {
        throw;
      } catch (const ProfileError& e) {
        throw ProfileError(std::string(e.what()) + " (read by xylib, which takes " +
                           kXylibFormats + ")");
      }
      check_profile(p, name);
      return p;
    }
  }
  // The text is read once into one buffer, and the readers parse it in
  // place; the buffer goes when the points are read.
  p = text_profile(file_text(path, name), name);
  check_profile(p, name);
  return p;
}

}  // namespace korva
