#pragma once
// A classic input file given to `index`: a title line, lines with a value in
// columns 1-16, a line whose value is zero or negative, then a keyword card
// ended by END*.

#include <vector>

#include "peaks/text_lines.hpp"

namespace korva {

bool looks_like_classic_input(const std::vector<TextLine>& lines);

}  // namespace korva
