/*
 * Draws a refinement log as one SVG picture, with one block per problem stacked from top to
 * bottom. fit_plot_svg groups the log through results_by_problem, sizes the canvas by the number
 * of groups and lets problem_block append its markup to one growing string. A block shows the
 * group's best cell: it first scans the listed lines for the 2-theta range and the strongest
 * intensity, then draws sticks, ticks and differences on the scales found. Coordinates inside a
 * block count from its own top, and a translate on its group moves it into place.
 */
#include "report/fit_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "report/problem_results.hpp"
#include "results/utf8_text.hpp"

namespace korva {

namespace {

// The vertical layout, with y growing downward from the block's top: sticks stand between 100 and
// 360, calculated ticks sit in the band down to 382, and the difference panel spans 442 to 562.
// The 60 units between the panels hold the tick numbers and the axis label, 18 and 36 below the
// upper one. The lower label ends up at 562 + 36 = 598, which must stay inside kBlock because the
// next problem starts there.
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

// Sticks, circles, the verdict and the legend share these, so a colour changed here stays in step
// with its legend entry.
constexpr const char* kIndexedColour = "#1f5fbf";
constexpr const char* kUnindexedColour = "#d62728";
constexpr const char* kCalculatedColour = "#333333";

// Two decimals are enough for coordinates on a canvas 1000 units wide; snprintf cuts a longer
// result at 47 characters instead of overrunning the buffer.
std::string num(double v, int decimals = 2) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string fnum(float v, int decimals) { return num(static_cast<double>(v), decimals); }

// The text as XML character data: valid UTF-8 of characters XML allows,
// with the markup characters escaped.
std::string escaped(const std::string& bytes) {
  // The conversion has to come first, because the loop below looks at single bytes and cannot
  // judge whether they form valid characters.
  const std::string text = xml_text(bytes);
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would
        // be negative there, compare below 0x20 and be dropped.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;  // no line breaks in a label
    }
  }
  return out;
}

// Strips spaces, not tabs, from both ends; blank text gives an empty string. Line tags are looked
// up in the intensity map in this form, so its keys must carry no padding: a tag "  7" finds the
// key "7".
std::string trimmed(const std::string& t) {
  const auto a = t.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// A tick step of 1, 2 or 5 times a power of ten giving about `count` ticks.
double tick_step(double span, int count) {
  // For a span of 53 and a count of 10, raw is 5.3 and p is 1; the multiples 1, 2 and 5 are too
  // small, so the step is 10. The span must be positive, since the logarithm of zero is not
  // finite.
  const double raw = span / count;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * p >= raw) return m * p;
  }
  // Normally 10 * p already ends the loop; this covers rounding in the logarithm or the power.
  return 10.0 * p;
}

// Maps 2-theta linearly to x, with lo at 80 and hi at 970. The two must differ, or x divides by
// zero.
struct Axis {
  double lo = 0.0, hi = 1.0;
  double x(double v) const { return kLeft + (v - lo) / (hi - lo) * (kWidth - kLeft - kRight); }
};

// Returns plain text without the standard deviations; the caller escapes it before it enters the
// markup.
std::string cell_text(const RefinedCell& c) {
  const CellConstants& k = c.cell;
  std::string t = std::string(crystal_system_name(c.ISYM)) + "  a=" + fnum(k.A, 4) +
                  " b=" + fnum(k.B, 4) + " c=" + fnum(k.C, 4) + " \u00c5  \u03b1=" + fnum(k.AL, 3) +
                  " \u03b2=" + fnum(k.BE, 3) + " \u03b3=" + fnum(k.GA, 3) +
                  "\u00b0  V=" + fnum(k.VOLM, 2) + " \u00c5\u00b3";
  return t;
}

// F comes from the last block listed and is labelled with that block's own line count, as in
// "F(30)=52 (0.0085, 68)", where the brackets hold its 2-theta difference and its number of
// calculated lines. Without blocks the F part is left out.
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

// Appends one complete group to svg. A number of 0 keeps the problem number out of the heading.
// The figures drawn come from r.best, while r.accepted just picks the wording and colour of the
// verdict, so the two must agree when a cell was accepted.
void problem_block(std::string& svg, const ProblemResults& r, const PlotSource& source, double top,
                   int number) {
  svg += "<g class=\"problem\" transform=\"translate(0," + num(top) + ")\">\n";
  const std::string title = r.problem != nullptr ? trimmed(r.problem->title) : std::string();
  std::string head = source.name;
  if (!title.empty() && title != source.name) head += "  \u2014  " + title;
  if (number > 0) head += "  (problem " + std::to_string(number) + ")";
  svg += "<text class=\"title\" x=\"" + num(kLeft) +
         "\" y=\"24\" font-size=\"16\" font-weight=\"bold\">" + escaped(head) + "</text>\n";
  // Without a cell there is nothing to scale, so the block ends after the verdict. The group is
  // closed here because the closing tag at the end is not reached.
  if (r.best == nullptr) {
    svg += "<text class=\"verdict\" x=\"" + num(kLeft) + "\" y=\"50\" font-size=\"14\" fill=\"" +
           kUnindexedColour + "\">NOT ACCEPTED: no cell was refined and listed</text>\n</g>\n";
    return;
  }
  const RefinedCell& c = *r.best;
  const bool accepted = r.accepted != nullptr;
  svg += std::string("<text class=\"verdict\" x=\"") + num(kLeft) +
         "\" y=\"46\" font-size=\"13\" fill=\"" + (accepted ? "#1a7f37" : kUnindexedColour) +
         "\">" + (accepted ? "ACCEPTED CELL: " : "NOT ACCEPTED \u2014 best refined cell: ") +
         escaped(cell_text(c)) + "</text>\n";
  svg += "<text class=\"merit\" x=\"" + num(kLeft) + "\" y=\"64\" font-size=\"13\">" +
         escaped(merit_text(c)) + "</text>\n";

  // The 2-theta range of every observed and calculated line, with a margin.
  double lo = 180.0, hi = 0.0;
  // Taken over this cell's observed rows alone, so 100 on the scale means the strongest line
  // listed here, not the strongest in the source.
  float max_intensity = 0.0f;
  for (const ListedLine& l : c.listing.rows) {
    if (l.kind != ListedLine::Kind::Calculated) {
      lo = std::min(lo, static_cast<double>(l.tth_obs));
      hi = std::max(hi, static_cast<double>(l.tth_obs));
      const auto it = source.intensity.find(trimmed(l.tag));
      if (it != source.intensity.end()) max_intensity = std::max(max_intensity, it->second);
    }
    if (l.kind != ListedLine::Kind::Unindexed) {
      lo = std::min(lo, static_cast<double>(l.tth_calc));
      hi = std::max(hi, static_cast<double>(l.tth_calc));
    }
  }
  // Holds without rows (lo 180, hi 0) and when all positions coincide. A range two degrees wide
  // then keeps Axis from dividing by zero: a lone position at 30 gives 29 to 31.
  if (!(hi > lo)) {
    lo = lo - 1.0;
    hi = lo + 2.0;
  }
  // Lines from 10 to 60 get a margin of 1.5, so the axis runs from 8.5 to 61.5; its lower end is
  // held at zero or above.
  const double margin = (hi - lo) * 0.03;
  Axis ax{std::max(0.0, lo - margin), hi + margin};
  const double step = tick_step(ax.hi - ax.lo, 10);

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
  // Starts at the first multiple of step inside the axis: from 8.5 to 61.5 with a step of 10, the
  // ticks are 10, 20 and so on to 60. Both panels get the same x positions.
  for (double v = std::ceil(ax.lo / step) * step; v <= ax.hi; v += step) {
    const double x = ax.x(v);
    for (double base : {kStickBase + kTickBand, kDeltaBottom}) {
      svg += "<line x1=\"" + num(x) + "\" y1=\"" + num(base) + "\" x2=\"" + num(x) + "\" y2=\"" +
             num(base + 5.0) + "\" stroke=\"#000\"/>\n";
      svg += "<text class=\"tick\" x=\"" + num(x) + "\" y=\"" + num(base + 18.0) +
             "\" font-size=\"11\" text-anchor=\"middle\">" + num(v, step < 1.0 ? 1 : 0) +
             "</text>\n";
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
  // The percentages use the same 250 units as the sticks, so 50 stands at y = 235, where a line of
  // half the greatest intensity ends. Sticks of equal height need no scale.
  if (!source.intensity.empty()) {
    for (int pct = 0; pct <= 100; pct += 25) {
      const double y = kStickBase - (kStickBase - kStickTop - 10.0) * pct / 100.0;
      svg += "<text class=\"tick\" x=\"" + num(kLeft - 6.0) + "\" y=\"" + num(y + 4.0) +
             "\" font-size=\"11\" text-anchor=\"end\">" + std::to_string(pct) + "</text>\n";
    }
  }

  // Observed sticks, calculated ticks.
  for (const ListedLine& l : c.listing.rows) {
    if (l.kind == ListedLine::Kind::Calculated) continue;
    // Full height is the fallback: it applies without intensities, when none is positive, and to a
    // line whose tag is not in the map. A negative intensity counts as zero.
    double h = 1.0;
    if (!source.intensity.empty() && max_intensity > 0.0f) {
      const auto it = source.intensity.find(trimmed(l.tag));
      h = it != source.intensity.end()
              ? static_cast<double>(std::max(0.0f, it->second) / max_intensity)
              : 1.0;
    }
    h = std::max(h, 0.02);  // a weak line stays visible
    const double x = ax.x(static_cast<double>(l.tth_obs));
    const double y = kStickBase - (kStickBase - kStickTop - 10.0) * h;
    const bool indexed = l.kind == ListedLine::Kind::Indexed;
    if (!indexed) {
      // Marked over the whole height, so that a weak unindexed line is seen.
      svg += "<line class=\"unindexed-mark\" x1=\"" + num(x) + "\" y1=\"" + num(kStickBase) +
             "\" x2=\"" + num(x) + "\" y2=\"" + num(kStickTop + 4.0) + "\" stroke=\"" +
             kUnindexedColour +
             "\" stroke-width=\"1\" stroke-dasharray=\"3 3\" opacity=\"0.7\"/>\n";
    }
    svg +=
        std::string("<line class=\"") + (indexed ? "observed" : "unindexed") + "\" x1=\"" + num(x) +
        "\" y1=\"" + num(kStickBase) + "\" x2=\"" + num(x) + "\" y2=\"" + num(y) + "\" stroke=\"" +
        (indexed ? kIndexedColour : kUnindexedColour) + "\" stroke-width=\"2\"><title>" +
        escaped("line " + trimmed(l.tag) + ": 2\u03b8=" + fnum(l.tth_obs, 3)) + "</title></line>\n";
  }
  // Indexed rows get a tick too, as they carry a calculated position besides the observed one. The
  // ticks run from y = 364 to 378, clear of the stick base and the frame.
  for (const ListedLine& l : c.listing.rows) {
    if (l.kind == ListedLine::Kind::Unindexed) continue;
    const double x = ax.x(static_cast<double>(l.tth_calc));
    svg += "<line class=\"calculated\" x1=\"" + num(x) + "\" y1=\"" + num(kStickBase + 4.0) +
           "\" x2=\"" + num(x) + "\" y2=\"" + num(kStickBase + kTickBand - 4.0) + "\" stroke=\"" +
           kCalculatedColour + "\" stroke-width=\"1.5\"><title>" +
           escaped(std::to_string(l.H) + " " + std::to_string(l.K) + " " + std::to_string(l.L) +
                   ": 2\u03b8=" + fnum(l.tth_calc, 3)) +
           "</title></line>\n";
  }

  // Differences of the indexed lines, on a symmetric scale.
  double dmax = 0.0;
  for (const ListedLine& l : c.listing.rows) {
    if (l.kind == ListedLine::Kind::Indexed)
      dmax = std::max(dmax, std::fabs(static_cast<double>(l.delta_2th)));
  }
  // With no indexed line, or with differences that are all zero, tick_step would get a zero span
  // and dy would divide by zero.
  if (!(dmax > 0.0)) dmax = 0.01;
  const double dstep = tick_step(2.0 * dmax, 4);
  // Rounds the limit up to whole steps so that the ticks fall on multiples of dstep, zero among
  // them. A greatest difference of 0.03 gives a step of 0.02 and a limit of 0.04.
  const double dlim = std::ceil(dmax / dstep) * dstep;
  const auto dy = [&](double v) {
    // Zero lies at y = 502 and the limits at 447 and 557, 5 units inside the frame. The minus sign
    // puts positive differences above the middle.
    return (kDeltaTop + kDeltaBottom) / 2.0 - v / dlim * (kDeltaBottom - kDeltaTop - 10.0) / 2.0;
  };
  svg += "<line class=\"zero\" x1=\"" + num(kLeft) + "\" y1=\"" + num(dy(0.0)) + "\" x2=\"" +
         num(right) + "\" y2=\"" + num(dy(0.0)) + "\" stroke=\"#999\" stroke-dasharray=\"4 3\"/>\n";
  // The extra half step keeps the top tick when repeated additions end slightly above dlim.
  for (double v = -dlim; v <= dlim + dstep * 0.5; v += dstep) {
    svg += "<text class=\"tick\" x=\"" + num(kLeft - 6.0) + "\" y=\"" + num(dy(v) + 4.0) +
           "\" font-size=\"11\" text-anchor=\"end\">" + num(v, dstep < 0.01 ? 3 : 2) + "</text>\n";
  }
  svg += "<text class=\"axis-label\" transform=\"translate(" + num(kLeft - 55.0) + "," +
         num((kDeltaTop + kDeltaBottom) / 2.0) +
         ") rotate(-90)\" font-size=\"12\" text-anchor=\"middle\">\u03942\u03b8 obs\u2212calc "
         "(\u00b0)</text>\n";
  for (const ListedLine& l : c.listing.rows) {
    if (l.kind != ListedLine::Kind::Indexed) continue;
    // Placed at the observed angle, so that a circle lies straight below its stick.
    svg += "<circle class=\"delta\" cx=\"" + num(ax.x(static_cast<double>(l.tth_obs))) +
           "\" cy=\"" + num(dy(static_cast<double>(l.delta_2th))) + "\" r=\"3\" fill=\"" +
           kIndexedColour + "\"><title>" +
           escaped(std::to_string(l.H) + " " + std::to_string(l.K) + " " + std::to_string(l.L) +
                   ": \u03942\u03b8=" + fnum(l.delta_2th, 4)) +
           "</title></circle>\n";
  }

  // Legend, in the title area at the right.
  const double ly = kStickTop - 10.0;
  // Three entries of 180 units fill the 540 up to the right edge, starting at x = 430, 610 and
  // 790. The loop's bound has to follow the table's length.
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
  svg += "</g>\n";
}

}  // namespace

std::string fit_plot_svg(const RefinementLog& log, const PlotSource& source) {
  std::vector<ProblemResults> results = results_by_problem(log);
  const int n = static_cast<int>(results.size());
  const double height = kBlock * n;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(kWidth, 0) + "\" height=\"" +
         num(height, 0) + "\" viewBox=\"0 0 " + num(kWidth, 0) + " " + num(height, 0) +
         "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  // Blocks start at 0, 650, 1300 and so on. A lone problem is passed as 0 and stays unnumbered; an
  // empty log group list leaves a picture of height zero.
  for (int k = 0; k < n; ++k)
    problem_block(svg, results[static_cast<std::size_t>(k)], source, kBlock * k, n > 1 ? k + 1 : 0);
  svg += "</svg>\n";
  return svg;
}

}  // namespace korva
