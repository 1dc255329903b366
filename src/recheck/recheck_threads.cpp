/*
 * Settles a pool's thread count; an explicit positive request bypasses the cap entirely.
 */
#include "recheck/recheck_threads.hpp"

namespace korva {

int recheck_threads(int jobs, unsigned hardware, int cap) {
  if (jobs > 0) return jobs;
  int n = static_cast<int>(hardware < 1024u ? hardware : 1024u);
  if (n > cap) n = cap;
  return n < 1 ? 1 : n;
}

}  // namespace korva
