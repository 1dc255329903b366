/*
 * Draws a profile and its answer by appending SVG elements to one string, so later elements lie
 * over earlier ones. The searched range sets the 2-theta axis, and the Scale objects of the panels
 * share it, which keeps a peak, its tick, its difference dot and its residual in one vertical
 * line. The first problem that has a cell supplies the answer, whose pattern then decides the
 * ticks, the marker colours and the dots. Title and verdict stand at fixed places; the rest sits
 * in a group that moves down when the verdict wraps.
 */
#include "results/profile_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "pattern/profile_run.hpp"
#include "results/answer_pattern.hpp"
#include "results/final_answer.hpp"
#include "results/plot_words.hpp"
#include "results/problem_results.hpp"
#include "results/profile_peaks.hpp"
#include "results/svg_text.hpp"

namespace korva {

namespace {

// Pixel positions for a verdict of one line. The panels keep these numbers when the verdict is
// longer, as the whole group is shifted instead.
constexpr double kWidth = 1100.0;
constexpr double kHeight = 710.0;
constexpr double kLeft = 80.0;
constexpr double kRight = 30.0;
constexpr double kTop = 90.0;  // upper panel
constexpr double kBottom = 440.0;
constexpr double kTickTop = 450.0;  // calculated positions
constexpr double kTickBottom = 470.0;
constexpr double kDeltaTop = 482.0;  // 2-theta differences of the indexed lines
constexpr double kDeltaBottom = 542.0;
constexpr double kDiffTop = 556.0;  // counts minus fit
constexpr double kDiffBottom = 656.0;
constexpr double kLeading = 17.0;
// The panels are 1100 - 80 - 30 = 990 pixels wide, which leaves about 7.6 pixels for each of 130
// characters.
constexpr std::size_t kVerdictWidth = 130;  // characters of 13-pixel text

// The legend in profile_plot_svg spells these four colours out again as literals, so a change here
// has to be made there too.
constexpr const char* kIndexedColour = "#1f5fbf";
constexpr const char* kUnindexedColour = "#d62728";
constexpr const char* kUnusedColour = "#999999";
constexpr const char* kTickColour = "#9467bd";

std::string num(double v, int decimals = 2) { return svg_number(v, decimals); }

std::string escaped(const std::string& text) { return svg_escaped(text); }

// Maps data to pixels for one panel. SVG's y grows downward, so vlo lands on bottom and vhi on
// top. Both spans are divisors and must not be zero; the callers widen them first. Halfway between
// lo and hi, x gives 80 + 0.5 * 990 = 575.
struct Scale {
  double lo, hi, top, bottom, vlo, vhi;
  double x(double v) const { return kLeft + (v - lo) / (hi - lo) * (kWidth - kLeft - kRight); }
  double y(double v) const { return bottom - (v - vlo) / (vhi - vlo) * (bottom - top); }
};

// A curve as a polyline; at most two points (lowest and highest) per pixel
// column, so a long scan stays a small file that draws the same.
std::string polyline(const std::vector<double>& x, const std::vector<double>& v, std::size_t a,
                     std::size_t b, const Scale& s, const char* colour, double width) {
  std::string pts;
  std::size_t i = a;
  while (i < b) {
    const int column = static_cast<int>(s.x(x[i]));
    std::size_t j = i, lo = i, hi = i;
    // Gathers the run of neighbouring points that fall in the same pixel column; j ends on the
    // first point of the next column, where the outer loop goes on.
    while (j < b && static_cast<int>(s.x(x[j])) == column) {
      if (v[j] < v[lo]) lo = j;
      if (v[j] > v[hi]) hi = j;
      ++j;
    }
    // The two extremes are written in scan order, so the curve does not run backwards. Values 5,
    // 9, 2 in one column give hi = 1 and lo = 2, so 9 is drawn before 2 and the 5 is dropped.
    const std::size_t first = std::min(lo, hi), second = std::max(lo, hi);
    pts += num(s.x(x[first]), 1) + "," + num(s.y(v[first]), 1) + " ";
    // A column with a single point or a flat run has both extremes at one index and gets one
    // point.
    if (second != first) pts += num(s.x(x[second]), 1) + "," + num(s.y(v[second]), 1) + " ";
    i = j;
  }
  return "<polyline fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" +
         num(width, 1) + "\" points=\"" + pts + "\"/>\n";
}

// The answer as the screen line gives it: the recheck's choice, else the
// accepted cell, else the best refined one; the cell refined with the zero
// where that is the answer; and the doubt, if any.
std::string cell_line(const ProblemResults& r, const FinalAnswer& a) {
  const RefinedCell* shown = a.cell != nullptr ? a.cell : r.best;
  if (shown == nullptr) return "NO CELL: no cell was refined and listed";
  std::string t = verdict_words(a);
  t += ": ";
  // The zero answer has its own wording and returns before shown is used, so the M(20) of the cell
  // is not appended to it.
  if (a.zero_answer) {
    return t + zero_answer_words(a);
  }
  return t + cell_words(shown->cell, shown->ISYM) + "  M(20)=" + std::to_string(shown->M20);
}

}  // namespace

std::string profile_plot_svg(const RefinementLog& log, const ProfileRun& run) {
  const Profile& p = run.profile;
  const SearchResult& s = run.search;
  // The range is half-open: a is the first point searched and b is one past the last. It must hold
  // at least one point, since p.x[b - 1] is read below.
  const std::size_t a = s.first, b = s.last;
  // Sized like the whole profile so that it shares the indices of p.x; entries outside a to b stay
  // 0 and are not drawn.
  std::vector<double> diff(p.x.size(), 0.0);
  double vmax = 0.0, dmin = 0.0, dmax = 0.0;
  for (std::size_t i = a; i < b; ++i) {
    vmax = std::max({vmax, p.y[i], s.fitted[i]});
    diff[i] = p.y[i] - s.fitted[i];
    dmin = std::min(dmin, diff[i]);
    dmax = std::max(dmax, diff[i]);
  }
  // A scan without a positive count or fit would give the upper panel a zero height span to divide
  // by.
  if (!(vmax > 0.0)) vmax = 1.0;
  // One limit serves both directions, which keeps zero in the middle: differences from -65 to 40
  // give a panel from -65 to 65. The floor of 1 covers a fit that matches exactly.
  const double dspan = std::max({dmax, -dmin, 1.0});
  // The 8 percent of headroom is about 26 pixels of the 350, enough for a peak marker, whose upper
  // edge is 11 pixels above the curve.
  Scale up{p.x[a], p.x[b - 1], kTop, kBottom, 0.0, vmax * 1.08};
  // A range of a single point has equal ends; widening it by a degree keeps Scale::x from dividing
  // by zero.
  if (!(up.hi > up.lo)) up.hi = up.lo + 1.0;
  Scale down{up.lo, up.hi, kDiffTop, kDiffBottom, -dspan, dspan};

  const std::vector<ProblemResults> results = results_by_problem(log);
  const ProblemResults* answer = nullptr;
  for (const ProblemResults& r : results) {
    // final_answer can name a cell where the refinement listed none, so both are asked before a
    // problem is passed over.
    if (r.best != nullptr || final_answer(r).cell != nullptr) {
      answer = &r;
      break;
    }
  }
  const FinalAnswer chosen = answer != nullptr ? final_answer(*answer) : FinalAnswer{};
  // The ticks of every reflection over the whole scan.
  const AnswerPattern pattern =
      answer != nullptr ? answer_pattern(*answer, up.lo, up.hi) : AnswerPattern{};
  const std::vector<std::string> verdict = wrapped_lines(
      answer != nullptr ? cell_line(*answer, chosen) : std::string("NO CELL"), kVerdictWidth);
  // The fixed layout has room for one line, so a verdict of three lines adds 2 * 17 = 34 pixels
  // and the picture becomes 744 high.
  const double extra = kLeading * static_cast<double>(verdict.size() - 1);
  const double height = kHeight + extra;

  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(kWidth, 0) + "\" height=\"" +
         num(height, 0) + "\" viewBox=\"0 0 " + num(kWidth, 0) + " " + num(height, 0) +
         "\" font-family=\"sans-serif\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  // The directory part is dropped; the name is escaped below because a file name may hold
  // characters such as & that would break the XML.
  const std::string name = std::filesystem::path(run.name).filename().string();
  svg += "<text class=\"title\" x=\"" + num(kLeft) + "\" y=\"24\" font-size=\"16\" font-weight=\"bold\">" +
         escaped(name + "  \u2014  " + std::to_string(s.peaks.size()) + " peaks above significance " +
                 num(run.settings.min_significance, 1) + ", \u03bb=" + num(run.settings.wave1, 5) +
                 " \u00c5") +
         "</text>\n";
  // Green needs both a cell and no doubt about it; a doubtful cell is red like a missing one.
  svg += svg_text_block(verdict, "verdict", kLeft, 46.0, kLeading,
                        std::string("font-size=\"13\" fill=\"") +
                            (chosen.cell != nullptr && !chosen.doubtful() ? "#1a7f37" : "#d62728") +
                            "\"");
  // Every line of the verdict past the first moves the panels down.
  svg += "<g class=\"panels\" transform=\"translate(0," + num(extra) + ")\">\n";
  svg += "<text x=\"" + num(kLeft) + "\" y=\"66\" font-size=\"12\">"
         "<tspan fill=\"#555555\">\u25cf counts</tspan>  <tspan fill=\"#2ca02c\">\u2014 background</tspan>  "
         "<tspan fill=\"#d62728\">\u2014 fit</tspan>  <tspan fill=\"#1f5fbf\">\u25bc peak, indexed</tspan>  "
         "<tspan fill=\"#d62728\">\u25bd peak, unindexed</tspan>  <tspan fill=\"#999999\">\u25bd peak, not used</tspan>  "
         "<tspan fill=\"#9467bd\">| calculated (faint: forbidden by the centring)</tspan>  "
         "<tspan fill=\"#333333\">\u2014 counts \u2212 fit</tspan></text>\n";

  // Frames and the 2-theta axis.
  for (const auto& [top, bottom] : {std::pair{kTop, kBottom}, {kDeltaTop, kDeltaBottom},
                                    {kDiffTop, kDiffBottom}}) {
    svg += "<rect x=\"" + num(kLeft) + "\" y=\"" + num(top) + "\" width=\"" +
           num(kWidth - kLeft - kRight) + "\" height=\"" + num(bottom - top) +
           "\" fill=\"none\" stroke=\"#888888\"/>\n";
  }
  const double step = tick_step(up.hi - up.lo, 10);
  // Starts at the first multiple of the step inside the range: with lo = 12.3 and a step of 10
  // that is 20. The 1e-9 keeps a last tick that repeated addition has pushed just past hi, and the
  // label is made from the rounded multiple, so it does not show that error.
  for (double t = std::ceil(up.lo / step) * step; t <= up.hi + 1e-9; t += step) {
    svg += "<line x1=\"" + num(up.x(t)) + "\" y1=\"" + num(kDiffBottom) + "\" x2=\"" + num(up.x(t)) +
           "\" y2=\"" + num(kDiffBottom + 5) + "\" stroke=\"#333333\"/>\n<text x=\"" + num(up.x(t)) +
           "\" y=\"" + num(kDiffBottom + 20) + "\" font-size=\"12\" text-anchor=\"middle\">" +
           tick_label(std::lround(t / step), step) + "</text>\n";
  }
  // Placed from kHeight and not from height, because the group's shift already adds the extra
  // lines.
  svg += "<text x=\"" + num(kWidth / 2) + "\" y=\"" + num(kHeight - 8) +
         "\" font-size=\"13\" text-anchor=\"middle\">2\u03b8 (degrees)</text>\n";
  const double ystep = tick_step(up.vhi, 5);
  for (double t = 0.0; t <= up.vhi; t += ystep) {
    svg += "<text x=\"" + num(kLeft - 6) + "\" y=\"" + num(up.y(t) + 4) +
           "\" font-size=\"11\" text-anchor=\"end\">" + tick_label(std::lround(t / ystep), ystep) +
           "</text>\n";
  }
  svg += "<text x=\"18\" y=\"" + num((kTop + kBottom) / 2) +
         "\" font-size=\"13\" transform=\"rotate(-90 18 " + num((kTop + kBottom) / 2) +
         ")\" text-anchor=\"middle\">counts</text>\n";

  svg += "<g class=\"counts\">" + polyline(p.x, p.y, a, b, up, "#555555", 1.0) + "</g>\n";
  svg += "<g class=\"background\">" + polyline(p.x, s.background, a, b, up, "#2ca02c", 1.2) + "</g>\n";
  svg += "<g class=\"fit\">" + polyline(p.x, s.fitted, a, b, up, "#d62728", 1.0) + "</g>\n";

  // A marker over each peak found: filled for a line the answer indexes,
  // open for one it leaves unindexed, grey for one the run did not take.
  svg += "<g class=\"peaks\">\n";
  for (const ProfilePeak& f : profile_peaks(run, pattern)) {
    // Finds the first scan point at or above the peak, which needs ascending x. The index is held
    // to the last point, so a peak past the end does not read outside the arrays.
    const auto it = std::lower_bound(p.x.begin(), p.x.end(), f.peak.two_theta);
    const std::size_t i = std::min(static_cast<std::size_t>(it - p.x.begin()), p.x.size() - 1);
    // The tip sits 4 pixels above the higher of counts and fit, so the marker covers neither curve
    // at that point.
    const double px = up.x(f.peak.two_theta), py = up.y(std::max(p.y[i], s.fitted[i])) - 4.0;
    const char* cls = f.kind == ProfilePeak::Kind::Indexed     ? "peak-indexed"
                      : f.kind == ProfilePeak::Kind::Unindexed ? "peak-unindexed"
                                                               : "peak-unused";
    const char* colour = f.kind == ProfilePeak::Kind::Indexed     ? kIndexedColour
                         : f.kind == ProfilePeak::Kind::Unindexed ? kUnindexedColour
                                                                  : kUnusedColour;
    const bool filled = f.kind == ProfilePeak::Kind::Indexed;
    // A triangle pointing down, 7 pixels wide and 7 high, with its tip at px, py. The title
    // element inside gives the hover text.
    svg += std::string("<path class=\"") + cls + "\" d=\"M" + num(px - 3.5) + "," + num(py - 7) +
           " L" + num(px + 3.5) + "," + num(py - 7) + " L" + num(px) + "," + num(py) + " Z\" " +
           (filled ? std::string("fill=\"") + colour + "\""
                   : std::string("fill=\"white\" stroke=\"") + colour + "\" stroke-width=\"1.2\"") +
           "><title>" + escaped(profile_peak_words(f)) + "</title></path>\n";
  }
  svg += "</g>\n<g class=\"calculated\" stroke=\"" + std::string(kTickColour) + "\">\n";
  for (const AnswerTick& t : pattern.ticks) {
    // One tick can stand for several triples. It turns faint only when any_allowed() is false,
    // while tick_words marks each forbidden triple by itself.
    const bool allowed = t.any_allowed();
    svg += std::string("<line class=\"") + (allowed ? "tick" : "tick-forbidden") + "\" x1=\"" +
           num(up.x(t.two_theta)) + "\" y1=\"" + num(kTickTop) + "\" x2=\"" + num(up.x(t.two_theta)) +
           "\" y2=\"" + num(kTickBottom) + "\"" + (allowed ? "" : " opacity=\"0.3\"") + "><title>" +
           escaped(tick_words(t, pattern.centring)) + "</title></line>\n";
  }
  svg += "</g>\n";

  // The 2-theta difference of each indexed line, on a symmetric scale.
  double deltamax = 0.0;
  for (const AnswerLine& l : pattern.lines) {
    if (l.indexed) deltamax = std::max(deltamax, std::fabs(l.delta));
  }
  // With no indexed line, or with differences of practically zero, the scale still needs a span
  // above zero.
  if (!(deltamax > 1e-6)) deltamax = 1e-6;
  const double dstep = tick_step(2.0 * deltamax, 2);
  // Rounds the limit up to a whole step: a largest difference of 0.013 with a step of 0.01 gives
  // 0.02. The 1e-9 keeps a value that is already a whole multiple from gaining a step through
  // rounding.
  const double dlim = std::ceil(deltamax / dstep - 1e-9) * dstep;
  // The inset of 4 pixels keeps dots of radius 2.5 inside the frame even at the limits.
  Scale delta{up.lo, up.hi, kDeltaTop + 4.0, kDeltaBottom - 4.0, -dlim, dlim};
  svg += "<line x1=\"" + num(kLeft) + "\" y1=\"" + num(delta.y(0.0)) + "\" x2=\"" +
         num(kWidth - kRight) + "\" y2=\"" + num(delta.y(0.0)) +
         "\" stroke=\"#bbbbbb\" stroke-dasharray=\"4 3\"/>\n";
  svg += "<text x=\"" + num(kLeft - 6) + "\" y=\"" + num(kDeltaTop + 10) +
         "\" font-size=\"11\" text-anchor=\"end\">" + svg_number(dlim, 4) + "</text>\n";
  svg += "<text x=\"" + num(kLeft - 6) + "\" y=\"" + num(kDeltaBottom) +
         "\" font-size=\"11\" text-anchor=\"end\">" + svg_number(-dlim, 4) + "</text>\n";
  svg += "<text x=\"" + num(kLeft - 6) + "\" y=\"" + num((kDeltaTop + kDeltaBottom) / 2 + 4) +
         "\" font-size=\"10\" text-anchor=\"end\">\u03942\u03b8</text>\n";
  svg += "<g class=\"delta\" fill=\"" + std::string(kIndexedColour) + "\">\n";
  for (const AnswerLine& l : pattern.lines) {
    // An unindexed line has no calculated position to differ from, so it gets no dot.
    if (!l.indexed) continue;
    svg += "<circle class=\"delta\" cx=\"" + num(delta.x(l.two_theta_obs)) + "\" cy=\"" +
           num(delta.y(l.delta)) + "\" r=\"2.5\"><title>" +
           escaped("peak " + l.tag + ": " + hkl_text(l.hkl) + ", \u03942\u03b8=" +
                   svg_number(l.delta, 4) + "\u00b0") +
           "</title></circle>\n";
  }
  svg += "</g>\n";

  // The zero line of the symmetric scale, halfway down the panel at y = 606.
  svg += "<line x1=\"" + num(kLeft) + "\" y1=\"" + num(down.y(0.0)) + "\" x2=\"" +
         num(kWidth - kRight) + "\" y2=\"" + num(down.y(0.0)) + "\" stroke=\"#bbbbbb\"/>\n";
  svg += "<g class=\"difference\">" + polyline(p.x, diff, a, b, down, "#333333", 0.8) + "</g>\n";
  svg += "<text x=\"" + num(kLeft - 6) + "\" y=\"" + num(kDiffTop + 10) +
         "\" font-size=\"11\" text-anchor=\"end\">" + num(dspan, 0) + "</text>\n";
  svg += "<text x=\"" + num(kLeft - 6) + "\" y=\"" + num(kDiffBottom) +
         "\" font-size=\"11\" text-anchor=\"end\">" + num(-dspan, 0) + "</text>\n";
  // Closes the panels group opened after the verdict, then the document; the inner groups are
  // closed by now.
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace korva
