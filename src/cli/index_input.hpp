#pragma once
// The first stage of `index` on one file: what the file is (a measured
// profile, a peak list or a classic input file) and, for a text taken as
// lines, its lines.

#include <iosfwd>
#include <vector>

#include "peaks/text_lines.hpp"

namespace korva {

struct IndexOptions;
struct IndexReport;

enum class InputKind { PeakList, Profile, ClassicInput };

struct IndexInput {
  InputKind kind = InputKind::PeakList;
  std::vector<TextLine> text;  // the lines of a peak list or a classic input file
};

// Reads o.peaks far enough to know what it is. Returns -1 with `input` set
// to go on, else the exit status after the message.
int read_index_input(const IndexOptions& o, IndexInput& input, std::ostream& errors,
                     IndexReport* report);

}  // namespace korva
