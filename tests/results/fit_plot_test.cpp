#include "results/fit_plot.hpp"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../cli/run_fixture.hpp"

namespace korva {
namespace {

// A small XML reader: checks that the document is well formed (one root,
// balanced and properly nested elements, quoted attributes, entities in
// text) and counts the elements by name and class.
struct XmlCheck {
  std::string error;
  std::string root;
  std::map<std::string, int> elements;  // "line.observed", "svg", "text", ...
  std::vector<std::string> texts;

  static bool name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' ||
           c == '.';
  }
  bool entities_ok(const std::string& t) {
    for (std::size_t i = t.find('&'); i != std::string::npos; i = t.find('&', i + 1)) {
      const auto semi = t.find(';', i);
      if (semi == std::string::npos) return false;
      const std::string e = t.substr(i + 1, semi - i - 1);
      if (e != "amp" && e != "lt" && e != "gt" && e != "quot" && e != "apos" &&
          e.rfind('#', 0) != 0)
        return false;
    }
    return true;
  }
  void parse(const std::string& doc) {
    std::vector<std::string> stack;
    std::size_t i = 0;
    if (doc.rfind("<?xml", 0) == 0) i = doc.find("?>") + 2;
    std::string text;
    while (i < doc.size()) {
      if (doc[i] != '<') {
        text += doc[i++];
        continue;
      }
      if (!entities_ok(text) || text.find('>') != std::string::npos)
        return fail("bad text: " + text);
      if (!stack.empty() && text.find_first_not_of(" \n") != std::string::npos)
        texts.push_back(text);
      if (stack.empty() && text.find_first_not_of(" \n") != std::string::npos)
        return fail("text outside the root");
      text.clear();
      const auto close = doc.find('>', i);
      if (close == std::string::npos) return fail("unclosed tag");
      std::string tag = doc.substr(i + 1, close - i - 1);
      i = close + 1;
      if (tag[0] == '/') {
        if (stack.empty() || stack.back() != tag.substr(1))
          return fail("mismatched </" + tag.substr(1) + ">");
        stack.pop_back();
        continue;
      }
      const bool empty = tag.back() == '/';
      if (empty) tag.pop_back();
      std::size_t p = 0;
      while (p < tag.size() && name_char(tag[p])) ++p;
      const std::string name = tag.substr(0, p);
      if (name.empty()) return fail("element without a name");
      std::string cls;
      while (p < tag.size()) {
        while (p < tag.size() && (tag[p] == ' ' || tag[p] == '\n')) ++p;
        if (p >= tag.size()) break;
        const std::size_t a = p;
        while (p < tag.size() && name_char(tag[p])) ++p;
        const std::string attr = tag.substr(a, p - a);
        if (attr.empty() || p + 1 >= tag.size() || tag[p] != '=' || tag[p + 1] != '"')
          return fail("bad attribute in <" + name + ">");
        const auto end = tag.find('"', p + 2);
        if (end == std::string::npos) return fail("unquoted attribute");
        const std::string value = tag.substr(p + 2, end - p - 2);
        if (!entities_ok(value) || value.find('<') != std::string::npos)
          return fail("bad attribute value");
        if (attr == "class") cls = value;
        p = end + 1;
      }
      if (stack.empty()) {
        if (!root.empty()) return fail("two root elements");
        root = name;
      }
      ++elements[name];
      if (!cls.empty()) ++elements[name + "." + cls];
      if (!empty) stack.push_back(name);
    }
    if (!stack.empty()) return fail("unclosed <" + stack.back() + ">");
  }
  void fail(const std::string& why) { error = why; }
  bool has_text(const std::string& part) const {
    for (const std::string& t : texts) {
      if (t.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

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
  XmlCheck x;
  x.parse(slurp(file("y.svg")));
  ASSERT_EQ(x.error, "");
  EXPECT_EQ(x.root, "svg");
  const nlohmann::json c =
      nlohmann::json::parse(slurp(file("y.json")))["problems"][0]["accepted_cell"];
  ASSERT_TRUE(c.is_object());
  int indexed = 0, unindexed = 0, calculated = 0;
  for (const auto& r : c["lines"]) {
    indexed += r["kind"] == "indexed";
    unindexed += r["kind"] == "unindexed";
    calculated += r["kind"] != "unindexed";
  }
  EXPECT_GE(unindexed, 1);
  EXPECT_EQ(x.elements["line.observed"], indexed);
  EXPECT_EQ(x.elements["line.unindexed"], unindexed);
  EXPECT_EQ(x.elements["line.calculated"], calculated);
  EXPECT_EQ(x.elements["circle.delta"], indexed);
  EXPECT_EQ(x.elements["rect.panel"], 2);
  EXPECT_EQ(x.elements["g.problem"], 1);
  EXPECT_TRUE(x.has_text("ACCEPTED CELL: cubic  a=10.5"));
  EXPECT_TRUE(x.has_text("M(20)="));
  EXPECT_TRUE(x.has_text("2\u03b8 (degrees)"));
  EXPECT_TRUE(x.has_text("intensity (relative)"));
  EXPECT_TRUE(x.has_text("\u03942\u03b8 obs\u2212calc (\u00b0)"));
}

TEST_F(FitPlot, BestCellLabelledNotAcceptedAndOnePanelPairPerProblem) {
  write("y.dat", slurp(std::string(KORVA_TEST_DATA) + "/mcm_y2o3.dat"));
  std::string text = slurp(file("y.dat"));
  text.insert(text.rfind("END*"), "MERIT=500, ");
  write("y.dat", text);
  ASSERT_EQ(run({file("y.dat"), file("f.lis"), file("s.lis"), "--plot", file("p.svg")}), 0)
      << errors_.str();
  XmlCheck x;
  x.parse(slurp(file("p.svg")));
  ASSERT_EQ(x.error, "");
  EXPECT_TRUE(x.has_text("NOT ACCEPTED \u2014 best refined cell: "));
  EXPECT_TRUE(x.has_text("observed lines (equal heights)"));

  write("two.dat", slurp(std::string(KORVA_EXAMPLES) + "/two_problems.dat"));
  ASSERT_EQ(run({file("two.dat"), file("f.lis"), file("s.lis"), "--plot", file("two.svg")}), 0);
  XmlCheck two;
  two.parse(slurp(file("two.svg")));
  ASSERT_EQ(two.error, "");
  EXPECT_EQ(two.elements["g.problem"], 2);

  // Titles are escaped.
  RefinementLog log;
  log.problems.push_back({"<A & B>", {}, true, false});
  const std::string svg = fit_plot_svg(log, {"in & out.dat", {}});
  XmlCheck e;
  e.parse(svg);
  EXPECT_EQ(e.error, "");
  EXPECT_TRUE(e.has_text("in &amp; out.dat"));
  EXPECT_TRUE(e.has_text("NOT ACCEPTED: no cell was refined and listed"));
}

}  // namespace
}  // namespace korva
