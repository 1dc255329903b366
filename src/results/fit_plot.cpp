/*
 * Builds the SVG text by appending elements to one string, problem by problem, from top to bottom.
 * The entry point splits the log into problems and stacks their pictures, using the height each
 * call returns as the start of the next, and writes the document's frame last because the frame
 * needs the total height. Within a problem, the answer decides the title and the cell, the
 * observed lines set the 2-theta axis, and that one axis places the sticks, the calculated ticks
 * and the differences, so both panels line up. Positions inside a problem are relative to its own
 * group.
 */
#include "results/fit_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/text.hpp"
#include "results/answer_pattern.hpp"
#include "results/final_answer.hpp"
#include "results/plot_words.hpp"
#include "results/svg_text.hpp"

namespace korva {

namespace {

// Sizes are in SVG units, with y growing downwards. The vertical positions are chained: the sticks
// run from 100 to 360, the tick band ends at 382 and the difference panel runs from 442 to 562.
// Its axis label sits at 598, so a change to any of these must still leave room within the 650 of
// a block.
constexpr double kWidth = 1000.0;
constexpr double kBlock = 650.0;  // height of one problem's picture
constexpr double kLeft = 80.0;
constexpr double kRight = 30.0;
constexpr double kTitle = 70.0;  // title lines above the first panel
constexpr double kStickTop = kTitle + 30.0;
constexpr double kStickBase = kStickTop + 260.0;
constexpr double kTickBand = 22.0;  // calculated ticks below the stick base
constexpr double kDeltaTop = kStickBase + kTickBand + 60.0;
constexpr double kDeltaBottom = kDeltaTop + 120.0;

constexpr const char* kIndexedColour = "#1f5fbf";
constexpr const char* kUnindexedColour = "#d62728";
constexpr const char* kCalculatedColour = "#333333";

std::string num(double v, int decimals = 2) { return svg_number(v, decimals); }

std::string fnum(float v, int decimals) { return num(static_cast<double>(v), decimals); }

std::string escaped(const std::string& bytes) { return svg_escaped(bytes); }

// Maps 2-theta linearly onto the panel's width: lo falls at x = 80 and hi at x = 970. It divides
// by hi - lo, so hi must be greater than lo, which problem_block arranges before it makes one.
struct Axis {
  double lo = 0.0, hi = 1.0;
  double x(double v) const { return kLeft + (v - lo) / (hi - lo) * (kWidth - kLeft - kRight); }
};

// The F figure comes from the last block of the listing and carries that block's own line count,
// which need not be 20. A listing without blocks gives just M(20) and the unindexed count.
std::string merit_text(const RefinedCell& c) {
  std::string t = "M(20)=" + std::to_string(c.M20);
  if (!c.listing.blocks.empty()) {
    const MeritBlock& b = c.listing.blocks.back();
    t += "  F(" + std::to_string(b.lines) + ")=" + fnum(b.F, 0) + " (" + fnum(b.del, 4) + ", " +
         std::to_string(b.ncalc) + ")";
  }
  t += "  unindexed=" + std::to_string(c.listing.unindexed);
  return t;
}

// Characters of 13-pixel text that fit the width of the picture.
constexpr std::size_t kVerdictWidth = 118;
// A verdict of three lines therefore pushes the panels down by 34 and makes the returned height
// 684 instead of 650.
constexpr double kLeading = 17.0;

// One problem's picture at `top`; returns its height.
double problem_block(std::string& svg, const ProblemResults& r, const PlotSource& source,
                     double top, int number) {
  svg += "<g class=\"problem\" transform=\"translate(0," + num(top) + ")\">\n";
  const std::string title = r.problem != nullptr ? trim_blanks(r.problem->title) : std::string();
  std::string head = source.name;
  // The problem's title is left out when it only repeats the input's name.
  if (!title.empty() && title != source.name) head += "  \u2014  " + title;
  if (number > 0) head += "  (problem " + std::to_string(number) + ")";
  svg += "<text class=\"title\" x=\"" + num(kLeft) +
         "\" y=\"24\" font-size=\"16\" font-weight=\"bold\">" + escaped(head) + "</text>\n";
  const FinalAnswer answer = final_answer(r);
  // With no answer the best listed cell is drawn instead; `good` below stays false for it, so its
  // verdict is in the warning colour.
  const RefinedCell* shown = answer.cell != nullptr ? answer.cell : r.best;
  // This early return closes the one group opened so far. The block keeps its full height, so the
  // problems below are placed as usual.
  if (shown == nullptr) {
    svg += "<text class=\"verdict\" x=\"" + num(kLeft) + "\" y=\"50\" font-size=\"14\" fill=\"" +
           kUnindexedColour + "\">NO CELL ACCEPTED: no cell was refined and listed</text>\n</g>\n";
    return kBlock;
  }
  const RefinedCell& c = *shown;
  const bool good = answer.cell != nullptr && !answer.doubtful();
  const std::vector<std::string> verdict = wrapped_lines(
      verdict_words(answer) + ": " +
          (answer.zero_answer ? zero_answer_words(answer) : cell_words(c.cell, c.ISYM)),
      kVerdictWidth);
  svg += svg_text_block(verdict, "verdict", kLeft, 46.0, kLeading,
                        std::string("font-size=\"13\" fill=\"") +
                            (good ? "#1a7f37" : kUnindexedColour) + "\"");
  // Every line of the verdict past the first moves the panels down.
  const double extra = kLeading * static_cast<double>(verdict.size() - 1);
  svg += "<g class=\"panels\" transform=\"translate(0," + num(extra) + ")\">\n";
  svg += "<text class=\"merit\" x=\"" + num(kLeft) + "\" y=\"64\" font-size=\"13\">" +
         escaped(merit_text(c)) + "</text>\n";

  // The observed range with a margin; the ticks of the answer's cell over it.
  AnswerPattern pattern = answer_pattern(r, 0.0, 0.0);
  // The pattern is asked for twice: first with an empty range, just to find where the observed
  // lines lie, then over the finished axis so that its ticks cover what is drawn.
  double lo = 0.0, hi = 0.0;
  if (!observed_range(pattern, lo, hi)) lo = hi = 0.0;
  // A single line, or none, gives a range of no width, which the axis could not divide by. As lo
  // is lowered first, hi ends 1 above the old value: a lone line at 30 gives 29 to 31, and after
  // the 3% margin an axis from 28.94 to 31.06.
  if (!(hi > lo)) {
    lo = lo - 1.0;
    hi = lo + 2.0;
  }
  const double margin = (hi - lo) * 0.03;
  // The margin may not carry the axis below 2-theta = 0.
  Axis ax{std::max(0.0, lo - margin), hi + margin};
  pattern = answer_pattern(r, ax.lo, ax.hi);
  const double step = tick_step(ax.hi - ax.lo, 10);
  // The scale is taken from the lines of this pattern only, so the strongest of them reaches full
  // height even if the source holds a stronger peak under another tag.
  float max_intensity = 0.0f;
  for (const AnswerLine& l : pattern.lines) {
    const auto it = source.intensity.find(l.tag);
    if (it != source.intensity.end()) max_intensity = std::max(max_intensity, it->second);
  }

  // Panel frames and the 2-theta ticks of both panels.
  const double right = kWidth - kRight;
  svg += "<rect class=\"panel\" x=\"" + num(kLeft) + "\" y=\"" + num(kStickTop) + "\" width=\"" +
         num(right - kLeft) + "\" height=\"" + num(kStickBase + kTickBand - kStickTop) +
         "\" fill=\"none\" stroke=\"#999\"/>\n";
  svg += "<rect class=\"panel\" x=\"" + num(kLeft) + "\" y=\"" + num(kDeltaTop) + "\" width=\"" +
         num(right - kLeft) + "\" height=\"" + num(kDeltaBottom - kDeltaTop) +
         "\" fill=\"none\" stroke=\"#999\"/>\n";
  svg += "<line x1=\"" + num(kLeft) + "\" y1=\"" + num(kStickBase) + "\" x2=\"" + num(right) +
         "\" y2=\"" + num(kStickBase) + "\" stroke=\"#999\"/>\n";
  // Ticks are whole multiples of the step, counted by an integer so that rounding errors do not
  // add up. The slack of 1e-9 steps keeps a tick that falls exactly on either end of the axis:
  // with lo = 10 and a step of 5, a quotient a hair above 2 still starts at k = 2.
  for (long k = static_cast<long>(std::ceil(ax.lo / step - 1e-9));
       static_cast<double>(k) * step <= ax.hi + step * 1e-9; ++k) {
    const double x = ax.x(static_cast<double>(k) * step);
    for (double base : {kStickBase + kTickBand, kDeltaBottom}) {
      svg += "<line x1=\"" + num(x) + "\" y1=\"" + num(base) + "\" x2=\"" + num(x) + "\" y2=\"" +
             num(base + 5.0) + "\" stroke=\"#000\"/>\n";
      svg += "<text class=\"tick\" x=\"" + num(x) + "\" y=\"" + num(base + 18.0) +
             "\" font-size=\"11\" text-anchor=\"middle\">" + tick_label(k, step) + "</text>\n";
    }
  }
  const std::string axis_label = "2\u03b8 (degrees)";
  for (double base : {kStickBase + kTickBand, kDeltaBottom}) {
    svg += "<text class=\"axis-label\" x=\"" + num((kLeft + right) / 2.0) + "\" y=\"" +
           num(base + 36.0) + "\" font-size=\"12\" text-anchor=\"middle\">" + axis_label +
           "</text>\n";
  }
  const std::string ylabel =
      source.intensity.empty() ? "observed lines (equal heights)" : "intensity (relative)";
  svg += "<text class=\"axis-label\" transform=\"translate(" + num(kLeft - 45.0) + "," +
         num((kStickTop + kStickBase) / 2.0) +
         ") rotate(-90)\" font-size=\"12\" text-anchor=\"middle\">" + ylabel + "</text>\n";
  if (!source.intensity.empty()) {
    for (int pct = 0; pct <= 100; pct += 25) {
      // The same scale as the sticks below: 0 is at y = 360, 50 at 235 and 100 at 110, which
      // leaves 10 free under the panel's top edge.
      const double y = kStickBase - (kStickBase - kStickTop - 10.0) * pct / 100.0;
      svg += "<text class=\"tick\" x=\"" + num(kLeft - 6.0) + "\" y=\"" + num(y + 4.0) +
             "\" font-size=\"11\" text-anchor=\"end\">" + std::to_string(pct) + "</text>\n";
    }
  }

  // Observed sticks, each with its line, indices and position on hover.
  for (const AnswerLine& l : pattern.lines) {
    // Full height is the default: it holds when no intensities were given, when none of them is
    // above zero, and for a single line whose tag has no intensity. A negative intensity counts as
    // zero.
    double h = 1.0;
    if (!source.intensity.empty() && max_intensity > 0.0f) {
      const auto it = source.intensity.find(l.tag);
      h = it != source.intensity.end()
              ? static_cast<double>(std::max(0.0f, it->second) / max_intensity)
              : 1.0;
    }
    // The full height is 250, so the shortest stick is 5 high.
    h = std::max(h, 0.02);  // a weak line stays visible
    const double x = ax.x(l.two_theta_obs);
    const double y = kStickBase - (kStickBase - kStickTop - 10.0) * h;
    if (!l.indexed) {
      // Marked over the whole height, so that a weak unindexed line is seen.
      svg += "<line class=\"unindexed-mark\" x1=\"" + num(x) + "\" y1=\"" + num(kStickBase) +
             "\" x2=\"" + num(x) + "\" y2=\"" + num(kStickTop + 4.0) + "\" stroke=\"" +
             kUnindexedColour +
             "\" stroke-width=\"1\" stroke-dasharray=\"3 3\" opacity=\"0.7\"/>\n";
    }
    const std::string what = "line " + l.tag + ": " +
                             (l.indexed ? hkl_text(l.hkl) : std::string("unindexed")) + ", " +
                             position_text(l.two_theta_obs, l.d_obs);
    svg += std::string("<line class=\"") + (l.indexed ? "observed" : "unindexed") + "\" x1=\"" +
           num(x) + "\" y1=\"" + num(kStickBase) + "\" x2=\"" + num(x) + "\" y2=\"" + num(y) +
           "\" stroke=\"" + (l.indexed ? kIndexedColour : kUnindexedColour) +
           "\" stroke-width=\"2\"><title>" + escaped(what) + "</title></line>\n";
  }
  // A tick for every reflection of the cell, those that index no observed
  // line too; those the centring forbids fainter.
  for (const AnswerTick& k : pattern.ticks) {
    // The hover text names just the first observed line whose indices are among those of the tick,
    // since one tick can stand for several reflections.
    std::string what = tick_words(k, pattern.centring);
    for (const AnswerLine& l : pattern.lines) {
      if (l.indexed && std::find(k.hkl.begin(), k.hkl.end(), l.hkl) != k.hkl.end()) {
        what += ", indexes line " + l.tag;
        break;
      }
    }
    const double x = ax.x(k.two_theta);
    const bool allowed = k.any_allowed();
    svg += std::string("<line class=\"") + (allowed ? "calculated" : "calculated-forbidden") +
           "\" x1=\"" + num(x) + "\" y1=\"" + num(kStickBase + 4.0) + "\" x2=\"" + num(x) +
           "\" y2=\"" + num(kStickBase + kTickBand - 4.0) + "\" stroke=\"" + kCalculatedColour +
           "\" stroke-width=\"1.5\"" + (allowed ? "" : " opacity=\"0.3\"") + "><title>" +
           escaped(what) + "</title></line>\n";
  }

  // Differences of the indexed lines, on a symmetric scale whose step and
  // decimals follow the largest difference.
  double dmax = 0.0;
  // Unindexed lines have no calculated position, so they neither widen this scale nor get a point
  // in the panel.
  for (const AnswerLine& l : pattern.lines) {
    if (l.indexed) dmax = std::max(dmax, std::fabs(l.delta));
  }
  if (!(dmax > 1e-6)) dmax = 1e-6;  // an exact fit: a scale of a millionth of a degree
  // The limit is the largest difference rounded up to a whole number of steps. If the largest is
  // 0.013 and the step 0.01, dticks is 2, the panel spans -0.02 to 0.02 and five labels are
  // written. The floor on dmax above keeps dlim from being zero, which dy divides by.
  const double dstep = tick_step(2.0 * dmax, 4);
  const long dticks = static_cast<long>(std::ceil(dmax / dstep - 1e-9));
  const double dlim = static_cast<double>(dticks) * dstep;
  // Zero falls at y = 502, +dlim at 447 and -dlim at 557, so a positive difference is drawn
  // upwards and the extreme points stay 5 inside the frame.
  const auto dy = [&](double v) {
    return (kDeltaTop + kDeltaBottom) / 2.0 - v / dlim * (kDeltaBottom - kDeltaTop - 10.0) / 2.0;
  };
  svg += "<line class=\"zero\" x1=\"" + num(kLeft) + "\" y1=\"" + num(dy(0.0)) + "\" x2=\"" +
         num(right) + "\" y2=\"" + num(dy(0.0)) + "\" stroke=\"#999\" stroke-dasharray=\"4 3\"/>\n";
  for (long k = -dticks; k <= dticks; ++k) {
    svg += "<text class=\"delta-tick\" x=\"" + num(kLeft - 6.0) + "\" y=\"" +
           num(dy(static_cast<double>(k) * dstep) + 4.0) +
           "\" font-size=\"11\" text-anchor=\"end\">" + tick_label(k, dstep) + "</text>\n";
  }
  svg += "<text class=\"axis-label\" transform=\"translate(" + num(kLeft - 66.0) + "," +
         num((kDeltaTop + kDeltaBottom) / 2.0) +
         ") rotate(-90)\" font-size=\"12\" text-anchor=\"middle\">" + kDeltaLabel + "</text>\n";
  for (const AnswerLine& l : pattern.lines) {
    if (!l.indexed) continue;
    svg += "<circle class=\"delta\" cx=\"" + num(ax.x(l.two_theta_obs)) + "\" cy=\"" +
           num(dy(l.delta)) + "\" r=\"3\" fill=\"" + kIndexedColour + "\"><title>" +
           escaped("line " + l.tag + ": " + hkl_text(l.hkl) + ", \u03942\u03b8=" +
                   num(l.delta, 4) + "\u00b0") +
           "</title></circle>\n";
  }

  // Legend, in the title area at the right.
  const double ly = kStickTop - 10.0;
  // The three entries start at x = 430, 610 and 790; a longer text or a fourth entry needs a new
  // spacing.
  const double lx = right - 540.0;
  const struct {
    const char* colour;
    const char* text;
  } legend[] = {{kIndexedColour, "observed, indexed"},
                {kUnindexedColour, "observed, unindexed"},
                {kCalculatedColour, "calculated (ticks below)"}};
  for (int i = 0; i < 3; ++i) {
    const double y = ly;
    const double x = lx + 180.0 * i;
    svg += std::string("<line class=\"legend\" x1=\"") + num(x) + "\" y1=\"" + num(y - 4.0) +
           "\" x2=\"" + num(x + 18.0) + "\" y2=\"" + num(y - 4.0) + "\" stroke=\"" +
           legend[i].colour + "\" stroke-width=\"3\"/>\n";
    svg += "<text class=\"legend\" x=\"" + num(x + 24.0) + "\" y=\"" + num(y) +
           "\" font-size=\"12\">" + legend[i].text + "</text>\n";
  }
  // Closes the panels' group and then the problem's group.
  svg += "</g>\n</g>\n";
  return kBlock + extra;
}

}  // namespace

// The blocks are built before the header because the width and height attributes need their summed
// height. Problems are numbered from 1, and a lone problem gets 0, which leaves the number out of
// its title. A log without problems gives a picture of height 0.
std::string fit_plot_svg(const RefinementLog& log, const PlotSource& source) {
  std::vector<ProblemResults> results = results_by_problem(log);
  const int n = static_cast<int>(results.size());
  std::string blocks;
  double height = 0.0;
  for (int k = 0; k < n; ++k)
    height += problem_block(blocks, results[static_cast<std::size_t>(k)], source, height,
                            n > 1 ? k + 1 : 0);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(kWidth, 0) + "\" height=\"" +
         num(height, 0) + "\" viewBox=\"0 0 " + num(kWidth, 0) + " " + num(height, 0) +
         "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n";
  // Comes before the blocks because SVG paints in document order; placed later it would cover
  // them.
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  svg += blocks + "</svg>\n";
  return svg;
}

}  // namespace korva
