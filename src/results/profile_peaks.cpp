/*
 * Joins three lists into one entry for each found peak: the search's peaks, the peaks the run used
 * and the lines of the answer. The first join goes by 2-theta, the second by line tag.
 */
#include "results/profile_peaks.hpp"

#include <map>

#include "pattern/profile_run.hpp"
#include "results/plot_words.hpp"

namespace korva {

std::vector<ProfilePeak> profile_peaks(const ProfileRun& run, const AnswerPattern& pattern) {
  std::map<std::string, const AnswerLine*> by_tag;
  for (const AnswerLine& l : pattern.lines) by_tag[l.tag] = &l;
  // The used peaks are the lowest found ones, in the same order.
  std::map<double, std::size_t> used;
  // The lookup compares doubles exactly, so both lists must carry the same unrounded 2-theta.
  for (std::size_t k = 0; k < run.used.size(); ++k) used[run.used[k].two_theta] = k;
  std::vector<ProfilePeak> out;
  for (const FoundPeak& f : run.search.peaks) {
    ProfilePeak p;
    p.peak = f;
    const auto u = used.find(f.two_theta);
    if (u != used.end()) {
      p.tag = std::to_string(static_cast<int>(u->second) + kPeakTableFirstLine);
      const auto l = by_tag.find(p.tag);
      // A used peak whose tag has no line in the pattern counts as unindexed, which is what an
      // empty pattern gives for each used peak.
      const bool indexed = l != by_tag.end() && l->second->indexed;
      p.kind = indexed ? ProfilePeak::Kind::Indexed : ProfilePeak::Kind::Unindexed;
      if (indexed) p.hkl = l->second->hkl;
    }
    out.push_back(p);
  }
  return out;
}

std::string profile_peak_words(const ProfilePeak& p) {
  const std::string where = position_text(p.peak.two_theta, p.peak.d);
  switch (p.kind) {
    case ProfilePeak::Kind::Indexed:
      return "peak " + p.tag + ": " + hkl_text(p.hkl) + ", " + where;
    case ProfilePeak::Kind::Unindexed:
      return "peak " + p.tag + ": unindexed, " + where;
    case ProfilePeak::Kind::Unused:
      break;
  }
  return "peak not used by the run (beyond the lines it holds), " + where;
}

}  // namespace korva
