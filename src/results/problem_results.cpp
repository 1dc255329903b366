/*
 * Groups a refinement log by problem and puts the outcome of a group into words. The grouping
 * walks the cells once, choosing the accepted and the best cell as it goes, then attaches rechecks
 * and the short-pattern record; outcome_reason works from that group alone. The results hold
 * pointers into the log, so the log has to outlive them and its lists must not change meanwhile.
 */
#include "results/problem_results.hpp"

namespace korva {

namespace {

// A cell within the unindexed-line limit beats one outside it; then the
// higher M(20), then fewer unindexed lines.
bool better(const RefinedCell& a, const RefinedCell& b, int nix) {
  const bool a_in = a.NOIND <= nix, b_in = b.NOIND <= nix;
  if (a_in != b_in) return a_in;
  // With nix = 1, M20 = 12 with 1 unindexed line has already beaten M20 = 30 with 2; M20 decides
  // only between cells on the same side of the limit.
  if (a.M20 != b.M20) return a.M20 > b.M20;
  return a.NOIND < b.NOIND;
}

}  // namespace

std::vector<ProblemResults> results_by_problem(const RefinementLog& log) {
  // A log without problem records still gets one entry, whose problem stays null, so that cells
  // numbered 0 have a place.
  std::vector<ProblemResults> out(log.problems.empty() ? 1 : log.problems.size());
  for (ProblemResults& r : out) r.log = &log;
  for (std::size_t k = 0; k < log.problems.size(); ++k) out[k].problem = &log.problems[k];
  for (const RefinedCell& c : log.cells) {
    // A negative problem number becomes a huge unsigned one, so the range check below drops it
    // too.
    const auto k = static_cast<std::size_t>(c.problem);
    if (k >= out.size()) continue;
    ProblemResults& r = out[k];
    r.cells.push_back(&c);
    if (c.accepted && r.accepted == nullptr) r.accepted = &c;
    const int nix = r.problem != nullptr ? r.problem->parameters.NIX : 0;
    // A full tie keeps the earlier cell, as better() is then false.
    if (r.best == nullptr || better(c, *r.best, nix)) r.best = &c;
  }
  for (ProblemResults& r : out) {
    if (r.accepted != nullptr) r.best = r.accepted;
  }
  for (const RecheckRecord& rc : log.rechecks) {
    const auto k = static_cast<std::size_t>(rc.problem);
    if (k < out.size() && out[k].recheck == nullptr) out[k].recheck = &rc;
  }
  if (log.short_pattern.on) {
    for (ProblemResults& r : out) r.short_pattern = &log.short_pattern;
  }
  return out;
}

const char* crystal_system_name(int ISYM) {
  static constexpr const char* kNames[] = {"cubic",     "tetragonal", "orthorhombic",
                                           "hexagonal", "monoclinic", "triclinic"};
  return ISYM >= 1 && ISYM <= 6 ? kNames[ISYM - 1] : "unknown";
}

std::string outcome_reason(const ProblemResults& r) {
  const int merit = r.problem != nullptr ? r.problem->parameters.MERIT : 0;
  const int nix = r.problem != nullptr ? r.problem->parameters.NIX : 0;
  if (r.accepted != nullptr) {
    return "M(20) = " + std::to_string(r.accepted->M20) +
           " reaches MERIT = " + std::to_string(merit) + " with " +
           std::to_string(r.accepted->NOIND) + " unindexed lines (NIX = " + std::to_string(nix) +
           (r.accepted->halted
                ? "); the refinement in the higher symmetry it suggested did not pass, and the "
                  "problem was stopped on this orthorhombic cell"
                : "), confirmed on the complete line list");
  }
  if (r.best == nullptr) return "no trial cell indexed enough test lines to be refined and listed";
  if (r.problem != nullptr && r.problem->stopped) {
    // The halt after a higher symmetry was tried accepts the orthorhombic
    // cell; this is the halt after it failed on the complete line list.
    return "an orthorhombic cell passed on the working line list but not again on the complete "
           "line list; the problem was stopped there";
  }
  for (const RefinedCell* c : r.cells) {
    if (c->complete_list) {
      return "a cell passed on the working line list but not again on the complete line list";
    }
  }
  const RefinedCell& b = *r.best;
  // MERIT is tested before NIX: M20 = 8 with 3 unindexed lines, under MERIT = 10 and NIX = 1, is
  // explained by its M(20) alone.
  if (b.M20 < merit) {
    return "the best cell has M(20) = " + std::to_string(b.M20) +
           ", below MERIT = " + std::to_string(merit);
  }
  return "the best cell leaves " + std::to_string(b.NOIND) +
         " of the first lines unindexed, more than NIX = " + std::to_string(nix);
}

}  // namespace korva
