#pragma once
// What one run of `index` on one file tells a caller that runs many files (a
// series) or calls it from a script: how a failure at the point the run
// reached counts, the results as data and the message a run stopped on.

#include <nlohmann/json.hpp>
#include <string>

#include "refine/refinement_log.hpp"

namespace korva {

class WorkPool;

// How a run that ends with an error at its current point counts.
enum class FileFailure {
  Unreadable,  // the file could not be opened or read
  Refused,     // a reader refused the file (a malformed line, an input error)
  Output,      // a listing or result file could not be written
};

struct IndexReport {
  FileFailure failure = FileFailure::Output;  // set by the run as it goes
  RefinementLog log;                          // the run's results, always attached
  std::string stop_message;                   // the error a run stopped on
  WorkPool* threads = nullptr;                // lent to the run's recheck by the caller
  bool want_json = false;  // the caller takes the JSON document of the run
  nlohmann::json json;     // then: as the JSON file would hold it
  std::string wave_source;                    // of a peak list or profile, once settled
};

}  // namespace korva
