#pragma once
// The first stage of `index` on one file: what the file is (a measured
// profile, a peak list or a classic input file) and, for a text taken as
// lines, its lines. A script may hand the lines over as arrays instead.

#include <iosfwd>
#include <string>
#include <vector>

#include "peaks/peak_list.hpp"
#include "peaks/text_lines.hpp"

namespace korva {

struct IndexOptions;
struct IndexReport;

enum class InputKind { PeakList, Profile, ClassicInput, Arrays };

// Line positions handed over as arrays (from a script) in place of a file;
// o.peaks names them in messages, which number the values from 1.
struct PeakArrays {
  PeakUnit unit = PeakUnit::TwoTheta;
  std::vector<double> positions;
  std::vector<double> intensity;  // empty: none; else one for each position
};

struct IndexInput {
  InputKind kind = InputKind::PeakList;
  std::vector<TextLine> text;         // the lines of a peak list or a classic input file
  const PeakArrays* arrays = nullptr;  // the lines given as arrays
};

// Reads o.peaks far enough to know what it is; with `arrays`, takes those
// instead of the file. Returns -1 with `input` set to go on, else the exit
// status after the message.
int read_index_input(const IndexOptions& o, const PeakArrays* arrays, IndexInput& input,
                     std::ostream& errors, IndexReport* report);

// Why the file at `path` cannot be read as the input `words` names ("peak
// list", "profile"): a directory, not a regular file, or not to be opened;
// "" when it can.
std::string input_file_problem(const std::string& path, const std::string& words);

}  // namespace korva
