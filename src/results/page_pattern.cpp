/*
 * Builds the JSON that a page plots for a run, from either a measured profile or a bare list of
 * lines. With a profile, the searched points fix one 2theta range for all problems; without one,
 * each problem gets a range from its own observed lines. answer_pattern works out each problem
 * over that range, and the small converters turn its ticks and lines into JSON. The peaks are
 * listed once per document, as the first problem with a cell sees them, or straight from the
 * search when no problem has one.
 */
#include "results/page_pattern.hpp"

#include <algorithm>

#include "pattern/profile_run.hpp"
#include "results/answer_pattern.hpp"
#include "results/json_report.hpp"
#include "results/plot_words.hpp"
#include "results/problem_results.hpp"
#include "results/profile_peaks.hpp"

namespace korva {

using nlohmann::json;

namespace {

// Computed curves keep the digits a plot can show.
json curve(const std::vector<double>& v, std::size_t a, std::size_t b) {
  // The range is half-open and indexes the whole profile, so a curve cut with the same bounds as
  // the points stays in step with them. Starting from json::array() keeps an empty range as []
  // rather than null.
  json out = json::array();
  for (std::size_t i = a; i < b; ++i) out.push_back(json_real(static_cast<float>(v[i])));
  return out;
}

// The four arrays run in parallel, one entry per tick. A tick may carry several reflections: with
// two, the second forbidden under centring I, the text is the first, " / ", the second and "
// (forbidden by I)", while the allowed flag covers the tick as a whole.
json ticks_json(const AnswerPattern& p) {
  json x = json::array(), d = json::array(), hkl = json::array(), allowed = json::array();
  for (const AnswerTick& t : p.ticks) {
    x.push_back(t.two_theta);
    d.push_back(t.d);
    std::string words;
    for (std::size_t i = 0; i < t.hkl.size(); ++i) {
      if (i > 0) words += " / ";
      words += hkl_text(t.hkl[i]);
      if (!t.allowed[i]) words += std::string(" (forbidden by ") + p.centring + ")";
    }
    hkl.push_back(words);
    allowed.push_back(t.any_allowed());
  }
  return {{"two_theta", x}, {"d", d}, {"hkl", hkl}, {"allowed", allowed}};
}

json lines_json(const AnswerPattern& p, const std::map<std::string, float>& intensity) {
  json out = json::array();
  for (const AnswerLine& l : p.lines) {
    const auto it = intensity.find(l.tag);
    // A tag without an intensity gives null, which stays distinct from a given 0.
    json j = {{"tag", l.tag},
              {"two_theta_obs", l.two_theta_obs},
              {"d_obs", l.d_obs},
              {"intensity", it != intensity.end() ? json(json_real(it->second)) : json(nullptr)},
              {"indexed", l.indexed},
              {"words", "line " + l.tag + ": " +
                            (l.indexed ? hkl_text(l.hkl) : std::string("unindexed")) + ", " +
                            position_text(l.two_theta_obs, l.d_obs)}};
    // These keys are absent for an unindexed line, so a reader must test indexed first.
    if (l.indexed) {
      j["hkl"] = {l.hkl[0], l.hkl[1], l.hkl[2]};
      j["two_theta_calc"] = l.two_theta_calc;
      j["delta"] = l.delta;
    }
    out.push_back(j);
  }
  return out;
}

const char* peak_kind(ProfilePeak::Kind k) {
  switch (k) {
    case ProfilePeak::Kind::Indexed:
      return "indexed";
    case ProfilePeak::Kind::Unindexed:
      return "unindexed";
    case ProfilePeak::Kind::Unused:
      break;
  }
  return "unused";
}

}  // namespace

json page_pattern(const RefinementLog& log, const ProfileRun* run,
                  const std::map<std::string, float>& intensity) {
  json doc;
  double lo = 0.0, hi = 0.0;
  if (run != nullptr) {
    const Profile& p = run->profile;
    const SearchResult& s = run->search;
    json x = json::array(), y = json::array();
    for (std::size_t i = s.first; i < s.last; ++i) {
      x.push_back(p.x[i]);
      y.push_back(p.y[i]);
    }
    doc["profile"] = {{"two_theta", x},
                      {"counts", y},
                      {"background", curve(s.background, s.first, s.last)},
                      {"fit", curve(s.fitted, s.first, s.last)}};
    // s.last is one past the end, so the searched range must hold at least one point here.
    lo = p.x[s.first];
    hi = p.x[s.last - 1];
  } else {
    doc["profile"] = nullptr;
  }

  json problems = json::array();
  json peaks = json::array();
  bool peaks_drawn = false;
  for (const ProblemResults& r : results_by_problem(log)) {
    // The problems the report lists, in its order.
    if (r.problem == nullptr && r.cells.empty()) continue;
    double a = lo, b = hi;
    if (run == nullptr) {
      // A peak list: the observed range with a margin, as the fit plot's.
      const AnswerPattern bare = answer_pattern(r, 0.0, 0.0);
      // A single line has no width to draw: with a = b = 30 the range becomes 29 to 31, and the 3
      // % margin below then makes it 28.94 to 31.06.
      if (!observed_range(bare, a, b) || !(b > a)) {
        a = std::max(0.0, a - 1.0);
        b = a + 2.0;
      }
      const double margin = (b - a) * 0.03;
      a = std::max(0.0, a - margin);
      b += margin;
    }
    const AnswerPattern pattern = answer_pattern(r, a, b);
    if (run != nullptr && !peaks_drawn && pattern.cell != nullptr) {
      // The peaks as the first problem with a cell sees them.
      for (const ProfilePeak& f : profile_peaks(*run, pattern)) {
        peaks.push_back({{"two_theta", f.peak.two_theta},
                         {"kind", peak_kind(f.kind)},
                         {"words", profile_peak_words(f)}});
      }
      peaks_drawn = true;
    }
    // The centring is a char, which the JSON library would write as a number, hence the one-letter
    // string.
    problems.push_back({{"centring", std::string(1, pattern.centring)},
                        {"zero_deg", pattern.zero},
                        {"wavelength", pattern.wave},
                        {"range", {a, b}},
                        {"ticks", ticks_json(pattern)},
                        {"lines", lines_json(pattern, intensity)}});
  }
  if (run != nullptr && !peaks_drawn) {
    for (const FoundPeak& f : run->search.peaks) {
      peaks.push_back({{"two_theta", f.two_theta},
                       {"kind", "unused"},
                       {"words", "peak, " + position_text(f.two_theta, f.d)}});
    }
  }
  doc["peaks"] = peaks;
  doc["problems"] = problems;
  return doc;
}

}  // namespace korva
