#pragma once
// `korva90 merge-summaries A.csv B.csv ... -o ALL.csv`: the summaries of
// several series (the chunks of one series run apart) as one, rows in the
// order of the files given. CSV and JSON-lines summaries may be mixed; the
// output's format follows its name.

#include <iosfwd>

namespace korva {

// Runs the command on the arguments after "merge-summaries".
int merge_summaries_command(int argc, const char* const* argv, std::ostream& screen,
                            std::ostream& errors);

}  // namespace korva
