#pragma once
// One run of the problem loop on an opened input and two opened listings:
// the run state, its channels, the fatal-stop handling and the closing
// check of the listings. Both command forms (the classic file dialogue and
// `index`) end up here.

#include <functional>
#include <iosfwd>
#include <map>
#include <string>

namespace korva {

struct RefinementLog;
class WorkPool;
class OutputFile;

struct Session {
  std::istream& input;
  std::string input_name;  // as the input reader's messages name it
  std::ostream& full;
  std::ostream& condensed;
  std::ostream& screen;
  std::ostream& errors;
  RefinementLog* log = nullptr;  // attached when the caller wants the results as data
  // Rewrites a stop message before it is reported (index names the peak
  // file's lines instead of the input made from them); empty: as it is.
  std::function<std::string(const std::string&)> restate = {};
  // Threads lent to the recheck's further runs (a series' own); null: the
  // recheck starts a pool of its own.
  WorkPool* threads = nullptr;
  // Names the listing that could not be written, with the reason; empty:
  // the failure is reported without them.
  std::function<std::string()> listing_failure = {};
  // False: the screen leaves out the classic program's notices
  // (cli/screen_notices.hpp), as `index` shows it.
  bool classic_notices = true;
  // The intensities of the lines by their tags, which the space-group hints
  // weigh; null: the lines have none.
  const std::map<std::string, float>* intensity = nullptr;
};

// The listing_failure of two listing files: the first whose writing failed,
// "cannot write the full listing "NAME": REASON". The four must outlive the
// session.
std::function<std::string()> listing_failure(const OutputFile& full, const std::string& full_name,
                                             const OutputFile& condensed,
                                             const std::string& condensed_name);

// Runs every problem of the input. Returns 0 when the run ended normally,
// 1 after a fatal stop (reported on the errors stream and in both listings;
// its message also goes to *stop_message when given) or a failed write.
int run_session(Session& session, std::string* stop_message = nullptr);

}  // namespace korva
