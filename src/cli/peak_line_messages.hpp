#pragma once
// Stop messages of the input reader name lines of the classic input made
// from a peak list; `index` restates them with the peak file's own line, or
// as coming from the option that wrote the keyword to the card.

#include <string>

namespace korva {

struct IndexOptions;
struct PeakList;

// The message restated, or as it is when it names no line of `input_name`.
std::string restated(const std::string& message, const std::string& input_name,
                     const std::string& peaks, const PeakList& list, const IndexOptions& o);

}  // namespace korva
