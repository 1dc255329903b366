#pragma once
// The threads of a recheck's own pool (a run outside a series): JOBS when
// given, else the machine's hardware threads, at most a cap.

namespace korva {

inline constexpr int kDefaultThreadCap = 8;

// JOBS when given (above 0), else `hardware` threads, at most `cap`; at
// least 1 (an unknown machine counts 0).
int recheck_threads(int jobs, unsigned hardware, int cap);

}  // namespace korva
