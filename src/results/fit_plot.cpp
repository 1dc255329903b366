/*
 * Draws the fit of each problem in a log as SVG text, one block below the other. fit_plot_svg
 * sizes the document and calls problem_block, which picks the cell to show, gathers the range of
 * its lines, fixes the scales and only then appends shapes to the shared string. Observed sticks
 * and differences come from the cell's listed rows, the ticks from calculated_lines, and one Axis
 * places them all so that they line up vertically. Shapes appended later are painted over earlier
 * ones.
 */
#include "results/fit_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "results/calculated_lines.hpp"
#include "results/final_answer.hpp"
#include "results/problem_results.hpp"
#include "results/svg_text.hpp"

namespace korva {

namespace {

constexpr double kWidth = 1000.0;
// Heights are measured downward from the top of the block: the stick panel starts at 100 with its
// base at 360, the difference panel runs from 442 to 562, and its axis label sits at 598, inside
// the 650. A change to one of these constants moves everything derived from it.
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

// Line tags are looked up in the intensity map by their trimmed form, so the map's keys must carry
// no outer blanks either. A text of blanks alone gives an empty string.
std::string trimmed(const std::string& t) {
  const auto a = t.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

// Maps lo to x = 80 and hi to x = 970; with lo = 10 and hi = 60 the value 35 lands at 525. It
// divides by hi - lo, so the two must differ, which problem_block ensures before it builds one.
struct Axis {
  double lo = 0.0, hi = 1.0;
  double x(double v) const { return kLeft + (v - lo) / (hi - lo) * (kWidth - kLeft - kRight); }
};

// Takes the last block whatever its line count, unlike all_lines_block, so the N in F(N) can be
// smaller than the number of observed lines.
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

std::string hkl_text(int h, int k, int l) {
  return std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l);
}

// 2-theta (degrees) and d (A) of a sin^2 theta at the wavelength.
double two_theta_of(double sin2) { return 2.0 * std::asin(std::sqrt(sin2)) * 57.29577951308232; }

// A d of 0 means that no wavelength was found, and the d part is then left out.
std::string position_text(double two_theta, double d) {
  std::string t = "2\u03b8=" + num(two_theta, 3) + "\u00b0";
  if (d > 0.0) t += ", d=" + num(d, 4) + " \u00c5";
  return t;
}

// The wavelength of the problem, else the one the listed lines imply.
double wavelength(const ProblemResults& r, const RefinedCell& c) {
  if (r.problem != nullptr && r.problem->parameters_read && r.problem->parameters.WAVE > 0.0f)
    return static_cast<double>(r.problem->parameters.WAVE);
  // Bragg's law, wavelength = 2 d sin(theta), applied to the first row with an observed position:
  // d = 2.0 and sin^2 = 0.25 give 2.0. Purely calculated rows are passed over, and 0 is returned
  // when no row will do.
  for (const ListedLine& l : c.listing.rows) {
    if (l.kind != ListedLine::Kind::Calculated && l.sst_obs > 0.0f)
      return 2.0 * static_cast<double>(l.d_obs) * std::sqrt(static_cast<double>(l.sst_obs));
  }
  return 0.0;
}

// Appends one complete group to svg. A number of 0 leaves the problem number out of the heading.
void problem_block(std::string& svg, const ProblemResults& r, const PlotSource& source, double top,
                   int number) {
  // The shift to top lets everything below use the same block coordinates for every problem.
  svg += "<g class=\"problem\" transform=\"translate(0," + num(top) + ")\">\n";
  const std::string title = r.problem != nullptr ? trimmed(r.problem->title) : std::string();
  std::string head = source.name;
  if (!title.empty() && title != source.name) head += "  \u2014  " + title;
  if (number > 0) head += "  (problem " + std::to_string(number) + ")";
  svg += "<text class=\"title\" x=\"" + num(kLeft) +
         "\" y=\"24\" font-size=\"16\" font-weight=\"bold\">" + escaped(head) + "</text>\n";
  const FinalAnswer answer = final_answer(r);
  // Without an answer the best cell is still drawn, but the verdict keeps the warning colour
  // because answer.cell is null.
  const RefinedCell* shown = answer.cell != nullptr ? answer.cell : r.best;
  if (shown == nullptr) {
    // This early exit has to close the group itself, or the document would no longer be
    // well-formed.
    svg += "<text class=\"verdict\" x=\"" + num(kLeft) + "\" y=\"50\" font-size=\"14\" fill=\"" +
           kUnindexedColour + "\">NO CELL ACCEPTED: no cell was refined and listed</text>\n</g>\n";
    return;
  }
  const RefinedCell& c = *shown;
  const bool good = answer.cell != nullptr && !answer.doubtful();
  // With a zero answer these words describe the cell refined with the zero, while the merit line,
  // ticks and differences below still belong to the cell it started from.
  svg += std::string("<text class=\"verdict\" x=\"") + num(kLeft) +
         "\" y=\"46\" font-size=\"13\" fill=\"" + (good ? "#1a7f37" : kUnindexedColour) + "\">" +
         escaped(verdict_words(answer) + ": " +
                 (answer.zero_answer ? zero_answer_words(answer) : cell_words(c.cell, c.ISYM))) +
         "</text>\n";
  svg += "<text class=\"merit\" x=\"" + num(kLeft) + "\" y=\"64\" font-size=\"13\">" +
         escaped(merit_text(c)) + "</text>\n";

  // Every calculated line up to the last observed one (or the last listed
  // calculated one, when that lies a little higher).
  double sin2_max = 0.0;
  float max_intensity = 0.0f;
  for (const ListedLine& l : c.listing.rows) {
    if (l.kind != ListedLine::Kind::Calculated) {
      sin2_max = std::max(sin2_max, static_cast<double>(l.sst_obs));
      // The maximum is taken over the listed lines alone, so the strongest line in the picture
      // gets the full height even if the source holds a stronger one that is not listed.
      const auto it = source.intensity.find(trimmed(l.tag));
      if (it != source.intensity.end()) max_intensity = std::max(max_intensity, it->second);
    }
    if (l.kind != ListedLine::Kind::Unindexed)
      sin2_max = std::max(sin2_max, static_cast<double>(l.sst_calc));
  }
  // Empty when sin2_max is still 0 or the form is not positive definite; the picture then simply
  // has no ticks.
  const std::vector<CalculatedLine> calculated = calculated_lines(c, sin2_max);
  const double wave = wavelength(r, c);
  const auto d_of = [&](double sin2) { return wave > 0.0 ? wave / (2.0 * std::sqrt(sin2)) : 0.0; };

  // The 2-theta range of every observed and calculated line, with a margin.
  double lo = 180.0, hi = 0.0;
  // The range starts inverted, at 180 and 0, so that the first line sets both ends.
  for (const ListedLine& l : c.listing.rows) {
    if (l.kind != ListedLine::Kind::Calculated) {
      lo = std::min(lo, static_cast<double>(l.tth_obs));
      hi = std::max(hi, static_cast<double>(l.tth_obs));
    }
    if (l.kind != ListedLine::Kind::Unindexed) {
      lo = std::min(lo, static_cast<double>(l.tth_calc));
      hi = std::max(hi, static_cast<double>(l.tth_calc));
    }
  }
  for (const CalculatedLine& k : calculated) {
    const double t = two_theta_of(static_cast<double>(k.sin2));
    lo = std::min(lo, t);
    hi = std::max(hi, t);
  }
  // A single position, or none, leaves no width to divide by. One line at 30 degrees is given the
  // range 29 to 31.
  if (!(hi > lo)) {
    lo = lo - 1.0;
    hi = lo + 2.0;
  }
  // Lines from 10 to 60 degrees get a margin of 1.5, hence an axis from 8.5 to 61.5; the lower end
  // never goes below 0.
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
  // Ticks are whole multiples of the step, so rounding errors do not add up along the axis. With a
  // step of 5 on an axis from 8.5 to 61.5, k runs from 2 to 12, that is from 10 to 60. The small
  // slack keeps a tick that falls exactly on an end.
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
      // The same formula as for the sticks, so the labels match their heights: 0 is at y = 360 and
      // 100 at y = 110, which leaves 10 units free below the frame's top.
      const double y = kStickBase - (kStickBase - kStickTop - 10.0) * pct / 100.0;
      svg += "<text class=\"tick\" x=\"" + num(kLeft - 6.0) + "\" y=\"" + num(y + 4.0) +
             "\" font-size=\"11\" text-anchor=\"end\">" + std::to_string(pct) + "</text>\n";
    }
  }

  // Observed sticks, each with its line, indices and position on hover.
  for (const ListedLine& l : c.listing.rows) {
    if (l.kind == ListedLine::Kind::Calculated) continue;
    // Full height is the fallback when there are no intensities, when none is positive, or when
    // this line's tag has no entry. Negative intensities count as 0, and the floor of 0.02 then
    // leaves a stick of 5 units out of 250.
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
    const std::string what = "line " + trimmed(l.tag) + ": " +
                             (indexed ? hkl_text(l.H, l.K, l.L) : std::string("unindexed")) +
                             ", " + position_text(static_cast<double>(l.tth_obs),
                                                  static_cast<double>(l.d_obs));
    // Drawn after the dashed mark so that the solid stick lies on top of it. The nested title
    // element is what viewers show on hover.
    svg += std::string("<line class=\"") + (indexed ? "observed" : "unindexed") + "\" x1=\"" +
           num(x) + "\" y1=\"" + num(kStickBase) + "\" x2=\"" + num(x) + "\" y2=\"" + num(y) +
           "\" stroke=\"" + (indexed ? kIndexedColour : kUnindexedColour) +
           "\" stroke-width=\"2\"><title>" + escaped(what) + "</title></line>\n";
  }
  // A tick for every calculated line, those that index no observed line too.
  for (const CalculatedLine& k : calculated) {
    const double sin2 = static_cast<double>(k.sin2);
    const double t = two_theta_of(sin2);
    std::string what;
    // Several triples can share one position, as 3 0 0 and 2 2 1 do in a cubic cell, where both
    // sums of squares are 9; they are joined with slashes in one hover text.
    for (const auto& hkl : k.hkl) {
      if (!what.empty()) what += " / ";
      what += hkl_text(hkl[0], hkl[1], hkl[2]);
    }
    what += ": " + position_text(t, d_of(sin2));
    for (const ListedLine& l : c.listing.rows) {
      // An exact float comparison, which relies on both values coming out of the same arithmetic;
      // rounding either one beforehand would lose this note. Only the first listed line at the
      // position is named.
      if (l.kind == ListedLine::Kind::Indexed && l.sst_calc == k.sin2) {
        what += ", indexes line " + trimmed(l.tag);
        break;
      }
    }
    const double x = ax.x(t);
    // The tick runs from 364 to 378, clear of both edges of the 22-unit band under the stick base.
    svg += "<line class=\"calculated\" x1=\"" + num(x) + "\" y1=\"" + num(kStickBase + 4.0) +
           "\" x2=\"" + num(x) + "\" y2=\"" + num(kStickBase + kTickBand - 4.0) + "\" stroke=\"" +
           kCalculatedColour + "\" stroke-width=\"1.5\"><title>" + escaped(what) +
           "</title></line>\n";
  }

  // Differences of the indexed lines, on a symmetric scale whose step and
  // decimals follow the largest difference.
  double dmax = 0.0;
  for (const ListedLine& l : c.listing.rows) {
    if (l.kind == ListedLine::Kind::Indexed)
      dmax = std::max(dmax, std::fabs(static_cast<double>(l.delta_2th)));
  }
  if (!(dmax > 1e-6)) dmax = 1e-6;  // an exact fit: a scale of a millionth of a degree
  // The step is chosen for the full span from -dmax to dmax. The limit is then rounded up to whole
  // steps so that no point falls outside: a dmax of 0.013 with a step of 0.01 gives two steps and
  // a limit of 0.02.
  const double dstep = tick_step(2.0 * dmax, 4);
  const long dticks = static_cast<long>(std::ceil(dmax / dstep - 1e-9));
  const double dlim = static_cast<double>(dticks) * dstep;
  // Zero lies at y = 502 and the limits 55 units above and below it, 5 short of the frame.
  // Positive differences go up. The floor on dmax keeps dlim from being 0 here.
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
         ") rotate(-90)\" font-size=\"12\" text-anchor=\"middle\">\u03942\u03b8 obs\u2212calc "
         "(\u00b0)</text>\n";
  for (const ListedLine& l : c.listing.rows) {
    if (l.kind != ListedLine::Kind::Indexed) continue;
    // Placed at the observed angle, not the calculated one, so each point stands directly below
    // its stick.
    svg += "<circle class=\"delta\" cx=\"" + num(ax.x(static_cast<double>(l.tth_obs))) +
           "\" cy=\"" + num(dy(static_cast<double>(l.delta_2th))) + "\" r=\"3\" fill=\"" +
           kIndexedColour + "\"><title>" +
           escaped("line " + trimmed(l.tag) + ": " + hkl_text(l.H, l.K, l.L) +
                   ", \u03942\u03b8=" + fnum(l.delta_2th, 4) + "\u00b0") +
           "</title></circle>\n";
  }

  // Legend, in the title area at the right.
  const double ly = kStickTop - 10.0;
  // Three columns of 180 units start at x = 430, 610 and 790, on a baseline 10 units above the
  // first panel.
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

// Two problems give a height of 1300 with blocks at 0 and 650, numbered 1 and 2; a lone problem
// gets no number. With no problems just the empty frame of the document is returned.
std::string fit_plot_svg(const RefinementLog& log, const PlotSource& source) {
  std::vector<ProblemResults> results = results_by_problem(log);
  const int n = static_cast<int>(results.size());
  const double height = kBlock * n;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(kWidth, 0) + "\" height=\"" +
         num(height, 0) + "\" viewBox=\"0 0 " + num(kWidth, 0) + " " + num(height, 0) +
         "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n";
  // The background must come first, or it would cover the blocks.
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  for (int k = 0; k < n; ++k)
    problem_block(svg, results[static_cast<std::size_t>(k)], source, kBlock * k, n > 1 ? k + 1 : 0);
  svg += "</svg>\n";
  return svg;
}

}  // namespace korva
