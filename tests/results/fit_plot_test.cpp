#include "results/fit_plot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../cli/run_fixture.hpp"
#include "../results/xml_reader.hpp"

namespace korva {
namespace {

// True when some element of the document has text containing `part`.
bool has_text(const xml::Element& e, const std::string& part) {
  if (e.text.find(part) != std::string::npos) return true;
  for (const xml::Element& c : e.children) {
    if (has_text(c, part)) return true;
  }
  return false;
}

std::size_t count(const xml::Document& d, const std::string& name, const std::string& cls) {
  return d.root.find(name, cls).size();
}

// The hover text of an element.
std::string title_of(const xml::Element* e) {
  const xml::Element* t = e->child("title");
  return t == nullptr ? std::string() : t->text;
}

class FitPlot : public ProgramRun {};

TEST_F(FitPlot, AcceptedCellWithIntensities) {
  // Y2O3 with intensities, and one line that no cubic cell indexes.
  const char* values[] = {"16.7043", "20.5342", "26.3107", "29.1750", "31.5608", "33.8068",
                          "35.9229", "37.9395", "39.8644", "41.7163", "43.5050", "46.9160",
                          "48.5448", "50.1414", "51.6925", "53.2250", "54.7216", "56.1910",
                          "57.6349", "59.0564", "24.0"};
  std::string text = "2theta I\n";
  int n = 0;
  for (const char* v : values) text += std::string(v) + " " + std::to_string(100 - 3 * n++) + "\n";
  write("y.xy", text);
  ASSERT_EQ(run({"index", file("y.xy"), "--wave", "1.54056", "--card", "NIX=2", "--json",
                 file("y.json"), "--plot", file("y.svg")}),
            0)
      << errors_.str();
  const xml::Document x = xml::parse(slurp(file("y.svg")));
  ASSERT_EQ(x.error, "");
  EXPECT_EQ(x.root.name, "svg");
  const nlohmann::json c =
      nlohmann::json::parse(slurp(file("y.json")))["problems"][0]["accepted_cell"];
  ASSERT_TRUE(c.is_object());
  int indexed = 0, unindexed = 0;
  for (const auto& r : c["lines"]) {
    indexed += r["kind"] == "indexed";
    unindexed += r["kind"] == "unindexed";
  }
  EXPECT_GE(unindexed, 1);
  EXPECT_EQ(count(x, "line", "observed"), static_cast<std::size_t>(indexed));
  EXPECT_EQ(count(x, "line", "unindexed"), static_cast<std::size_t>(unindexed));
  EXPECT_EQ(count(x, "circle", "delta"), static_cast<std::size_t>(indexed));
  EXPECT_EQ(count(x, "rect", "panel"), 2u);
  EXPECT_EQ(count(x, "g", "problem"), 1u);
  // More calculated lines than indexed ones: (100), (110), (111) ... lie
  // below the first observed line of this body-centred cell.
  EXPECT_GT(count(x, "line", "calculated"), static_cast<std::size_t>(indexed));
  const auto verdict = x.root.find("text", "verdict");
  ASSERT_EQ(verdict.size(), 1u);
  // The added line at 24 degrees is observed line 3: the recheck keeps the
  // cell, and its doubt; the cell refined with the zero (.02 degrees) is the
  // answer.
  EXPECT_EQ(verdict[0]->all_text().rfind(
                "RECHECK'S CHOICE (from run 0), DOUBTFUL: line 3 unindexed: cubic  a=10.60", 0),
            0u)
      << verdict[0]->all_text();
  EXPECT_NE(verdict[0]->all_text().find("with zero 0.0198"), std::string::npos) << verdict[0]->all_text();
  EXPECT_TRUE(has_text(x.root, "M(20)="));
  EXPECT_TRUE(has_text(x.root, "2\u03b8 (degrees)"));
  EXPECT_TRUE(has_text(x.root, "intensity (relative)"));
  EXPECT_TRUE(has_text(x.root, "\u03942\u03b8 obs\u2212calc (\u00b0)"));
  // The unindexed line at 24 degrees, on hover.
  bool found = false;
  for (const xml::Element* e : x.root.find("line", "unindexed")) {
    found |= title_of(e).rfind("line 22: unindexed, 2\u03b8=24.000\u00b0, d=3.7", 0) == 0;
  }
  EXPECT_TRUE(found);
}

TEST_F(FitPlot, BestCellLabelledNotAcceptedAndOnePanelPairPerProblem) {
  write("y.dat", slurp(std::string(KORVA_TEST_DATA) + "/mcm_y2o3.dat"));
  std::string text = slurp(file("y.dat"));
  text.insert(text.rfind("END*"), "MERIT=500, ");
  write("y.dat", text);
  ASSERT_EQ(run({file("y.dat"), file("f.lis"), file("s.lis"), "--plot", file("p.svg")}), 0)
      << errors_.str();
  const xml::Document x = xml::parse(slurp(file("p.svg")));
  ASSERT_EQ(x.error, "");
  EXPECT_TRUE(has_text(x.root, "NO CELL ACCEPTED \u2014 best refined cell: "));
  EXPECT_TRUE(has_text(x.root, "observed lines (equal heights)"));

  write("two.dat", slurp(std::string(KORVA_EXAMPLES) + "/two_problems.dat"));
  ASSERT_EQ(run({file("two.dat"), file("f.lis"), file("s.lis"), "--plot", file("two.svg")}), 0);
  const xml::Document two = xml::parse(slurp(file("two.svg")));
  ASSERT_EQ(two.error, "");
  EXPECT_EQ(count(two, "g", "problem"), 2u);

  // Titles are escaped.
  RefinementLog log;
  log.problems.push_back({"<A & B>", {}, true, false});
  const std::string svg = fit_plot_svg(log, {"in & out.dat", {}});
  const xml::Document e = xml::parse(svg);
  EXPECT_EQ(e.error, "");
  EXPECT_TRUE(has_text(e.root, "in & out.dat"));
  EXPECT_NE(svg.find("in &amp; out.dat"), std::string::npos);
  EXPECT_TRUE(has_text(e.root, "NO CELL ACCEPTED: no cell was refined and listed"));
}

// A primitive cubic cell, a = 4 A, with its lines at h^2 + k^2 + l^2 = 1 ..
// 22 given to four decimals except N = 5 and 13: a fit so good that the
// differences are a few 1e-5 degrees.
TEST_F(FitPlot, TicksAxisLabelsAndTitlesOfAVeryGoodFit) {
  const double wave = 1.5405981, a = 4.0;
  std::string text;
  std::vector<int> positions;  // N = h^2 + k^2 + l^2 that some triple gives
  for (int n = 1; n <= 22; ++n) {
    bool sum = false;
    for (int h = 0; h * h <= n; ++h)
      for (int k = 0; k <= h; ++k)
        for (int l = 0; l <= k; ++l) sum |= h * h + k * k + l * l == n;
    if (!sum) continue;
    positions.push_back(n);
    if (n == 5 || n == 13) continue;
    char line[64];
    std::snprintf(line, sizeof line, "%.4f\n",
                  2.0 * std::asin(wave * std::sqrt(n) / (2.0 * a)) * 180.0 / 3.14159265358979);
    text += line;
  }
  write("p.xy", text);
  ASSERT_EQ(run({"index", file("p.xy"), "--no-recheck", "--plot", file("p.svg")}), 0)
      << errors_.str();
  const xml::Document x = xml::parse(slurp(file("p.svg")));
  ASSERT_EQ(x.error, "");

  // A tick for every calculated line up to the last observed one, the two
  // that index no line (N = 5, 13) included; each says its indices, 2-theta
  // and d, and where it indexes an observed line, which one.
  const auto ticks = x.root.find("line", "calculated");
  ASSERT_EQ(ticks.size(), positions.size());
  const std::regex tick_title(
      "(-?\\d+ -?\\d+ -?\\d+)( / -?\\d+ -?\\d+ -?\\d+)*: 2\u03b8=\\d+\\.\\d{3}\u00b0, "
      "d=\\d+\\.\\d{4} \u00c5(, indexes line \\d+)?");
  int lone = 0;
  for (const xml::Element* t : ticks) {
    const std::string title = title_of(t);
    EXPECT_TRUE(std::regex_match(title, tick_title)) << title;
    lone += title.find("indexes line") == std::string::npos;
  }
  EXPECT_EQ(lone, 2);
  EXPECT_EQ(title_of(ticks[4]).rfind("2 1 0: 2\u03b8=", 0), 0u) << title_of(ticks[4]);
  EXPECT_EQ(title_of(ticks[7]).rfind("3 0 0 / 2 2 1: 2\u03b8=", 0), 0u) << title_of(ticks[7]);
  EXPECT_NE(title_of(ticks[7]).find("d=1.3333 \u00c5"), std::string::npos);
  const std::regex line_title("line \\d+: -?\\d+ -?\\d+ -?\\d+, 2\u03b8=\\d+\\.\\d{3}\u00b0, "
                              "d=\\d+\\.\\d{4} \u00c5");
  ASSERT_EQ(count(x, "line", "observed"), positions.size() - 2);
  for (const xml::Element* l : x.root.find("line", "observed")) {
    EXPECT_TRUE(std::regex_match(title_of(l), line_title)) << title_of(l);
  }
  EXPECT_EQ(title_of(x.root.find("line", "observed")[0]).rfind("line 1: 1 0 0, 2\u03b8=22.2", 0),
            0u);

  // Axis labels: distinct, evenly spaced, read back as the multiples of one
  // step; the zero of the difference axis reads "0", never "-0.000".
  const auto check_axis = [](const std::vector<const xml::Element*>& labels, const char* what) {
    ASSERT_GE(labels.size(), 3u) << what;
    std::set<std::string> seen;
    std::vector<double> v;
    for (const xml::Element* e : labels) {
      EXPECT_TRUE(seen.insert(e->text).second) << what << ": " << e->text << " twice";
      EXPECT_TRUE(e->text == "0" || e->text.rfind("-0", 0) != 0 ||
                  e->text.find_first_not_of("-0.") != std::string::npos)
          << what << ": " << e->text;
      v.push_back(std::stod(e->text));
    }
    const double step = v[1] - v[0];
    EXPECT_GT(step, 0.0) << what;
    for (std::size_t i = 1; i < v.size(); ++i) {
      EXPECT_NEAR(v[i] - v[i - 1], step, step * 1e-6) << what << " at " << labels[i]->text;
    }
  };
  std::vector<const xml::Element*> two_theta;
  for (const xml::Element* e : x.root.find("text", "tick")) {
    if (two_theta.empty() || e->attribute("y") == two_theta.front()->attribute("y"))
      two_theta.push_back(e);
  }
  check_axis(two_theta, "2-theta axis");
  const auto delta = x.root.find("text", "delta-tick");
  check_axis(delta, "difference axis");
  EXPECT_EQ(delta[delta.size() / 2]->text, "0");
  EXPECT_LT(std::stod(delta.back()->text), 0.001);  // the scale follows the differences
}

}  // namespace
}  // namespace korva
