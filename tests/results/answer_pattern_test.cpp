/*
 * Checks the pattern data behind an answer at three levels: which reflections a lattice letter
 * allows, how cell constants become the coefficients of sin^2(theta), and what a whole program run
 * writes into its HTML page. The first two compare tables with values from the textbook formulas.
 * The page test makes one run that writes both JSON and HTML, reads the JSON back out of the
 * page's script elements and holds the two against each other. The last test covers the escaping
 * that JSON inside a script element needs.
 */
#include "results/answer_pattern.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "../cli/run_fixture.hpp"
#include "results/html_page.hpp"
#include "results/reflection_centring.hpp"

namespace korva {
namespace {

TEST(ReflectionCentring, EachLatticeLetterOnTheReflectionsItForbids) {
  struct Case {
    char centring;
    int h, k, l;
    bool allowed;
  };
  const Case cases[] = {
      {'P', 1, 0, 0, true},  {'I', 1, 0, 0, false}, {'I', 1, 1, 0, true},  {'I', 2, 1, 1, true},
      {'I', 2, 1, 0, false}, {'F', 1, 1, 1, true},  {'F', 2, 0, 0, true},  {'F', 1, 1, 0, false},
      {'F', 2, 1, 0, false}, {'F', -1, 1, 3, true}, {'C', 1, 1, 5, true},  {'C', 1, 0, 0, false},
      {'A', 0, 1, 1, true},  {'A', 1, 1, 0, false}, {'B', 1, 0, 1, true},  {'B', 0, 1, 1, false},
      // Rhombohedral, obverse on hexagonal axes: -h+k+l = 3n.
      {'R', 1, 0, 1, true},  {'R', 0, 1, 2, true},  {'R', 0, 0, 3, true},  {'R', 1, 0, 0, false},
      {'R', 0, 1, 1, false},  {'R', 2, 0, 0, false},  {'R', 2, -1, 0, true}, {'?', 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(centring_allows(c.centring, c.h, c.k, c.l), c.allowed)
        << c.centring << " " << c.h << " " << c.k << " " << c.l;
  }
}

// The form of cell constants gives the positions of the reciprocal metric,
// in the coefficients each symmetry's enumeration reads.
TEST(AnswerPattern, FormOfCellConstantsInEachSymmetrysCoefficients) {
  const double wave = 1.5406, w2 = wave * wave;
  const double rad = 3.14159265358979 / 180.0;
  struct Case {
    const char* what;
    CellConstants k;
    int ISYM;
    double A11, A22, A33, A13;
  };
  const double beta = 103.0 * rad, s2 = std::sin(beta) * std::sin(beta);
  // The coefficients are those of sin^2(theta) = wave^2 / (4 d^2), so a cubic a = 4 gives w2 / (4
  // * 16) = w2 / 64. The hexagonal 1/d^2 carries a factor 4/3, hence w2 / (3 * 9) = w2 / 27 for a
  // = 3.
  const Case cases[] = {
      {"cubic", {4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f}, 1, w2 / 64.0, 0.0, 0.0, 0.0},
      {"tetragonal: l^2 second", {4.0f, 4.0f, 6.0f, 90.0f, 90.0f, 90.0f}, 2, w2 / 64.0,
       w2 / 144.0, 0.0, 0.0},
      {"hexagonal: h^2+hk+k^2", {3.0f, 3.0f, 5.0f, 90.0f, 90.0f, 120.0f}, 4, w2 / 27.0,
       w2 / 100.0, 0.0, 0.0},
      {"monoclinic, b unique", {8.0f, 6.0f, 5.0f, 90.0f, 103.0f, 90.0f}, 5, w2 / (4 * 64.0 * s2),
       w2 / (4 * 36.0), w2 / (4 * 25.0 * s2), -w2 * std::cos(beta) / (2 * 8.0 * 5.0 * s2)},
  };
  for (const Case& c : cases) {
    RefinedCell f;
    form_of_constants(c.k, c.ISYM, wave, f);
    EXPECT_EQ(f.ISYM, c.ISYM) << c.what;
    EXPECT_NEAR(f.A11, c.A11, 1e-7) << c.what;
    // Coefficients a symmetry does not use are left unchecked; their zeros in the table are only
    // fillers.
    if (c.ISYM >= 2) EXPECT_NEAR(f.A22, c.A22, 1e-7) << c.what;
    if (c.ISYM == 3 || c.ISYM == 5) EXPECT_NEAR(f.A33, c.A33, 1e-7) << c.what;
    if (c.ISYM == 5) EXPECT_NEAR(f.A13, c.A13, 1e-7) << c.what;
  }
}

class AnswerPage : public ProgramRun {
 protected:
  // The text of the page's <script> element of that id.
  static nlohmann::json script(const std::string& page, const std::string& id) {
    const std::string open = "<script type=\"application/json\" id=\"" + id + "\">";
    const auto a = page.find(open);
    // A missing element gives a JSON null, not an exception.
    if (a == std::string::npos) return nullptr;
    // The first closing tag ends the text, so the JSON itself must not contain one.
    const auto b = page.find("</script>", a);
    return nlohmann::json::parse(page.substr(a + open.size(), b - a - open.size()));
  }
};

// The page holds the report the JSON file holds, and the answer's pattern
// with its zero applied: each tick of an indexed line lies at that line's
// 2-theta_calc + Z, and the differences are those of the corrected list.
TEST_F(AnswerPage, HoldsTheReportAndTheAnswersLinesWithTheZero) {
  // The last value, 24.0, stands out of ascending order.
  const char* values[] = {"16.7043", "20.5342", "26.3107", "29.1750", "31.5608", "33.8068",
                          "35.9229", "37.9395", "39.8644", "41.7163", "43.5050", "46.9160",
                          "48.5448", "50.1414", "51.6925", "53.2250", "54.7216", "56.1910",
                          "57.6349", "59.0564", "24.0"};
  std::string text = "2theta I\n";
  int n = 0;
  // The intensities fall from 100 in steps of 3 to 40, so all 21 differ and stay positive.
  for (const char* v : values) text += std::string(v) + " " + std::to_string(100 - 3 * n++) + "\n";
  write("y.xy", text);
  ASSERT_EQ(run({"index", file("y.xy"), "--wave", "1.54056", "--card", "NIX=2", "--json",
                 file("y.json"), "--html", file("y.html")}),
            0)
      << errors_.str();
  const std::string page = slurp(file("y.html"));
  // The page must work on its own, loading nothing from elsewhere.
  for (const char* outside : {"http", "src=", "@import", "url("})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  const nlohmann::json report = script(page, "report");
  // Parsed values are compared, so escaping and spacing may differ between the two files.
  EXPECT_EQ(report, nlohmann::json::parse(slurp(file("y.json"))));
  const nlohmann::json& answer = report["problems"][0]["answer"];
  ASSERT_TRUE(answer["zero_deg"].is_number());
  const double zero = answer["zero_deg"];
  EXPECT_NEAR(zero, 0.0198, 0.0005);

  const nlohmann::json pattern = script(page, "pattern");
  const nlohmann::json& p = pattern["problems"][0];
  EXPECT_DOUBLE_EQ(p["zero_deg"].get<double>(), zero);
  EXPECT_EQ(p["centring"], "I");  // the lines are those of the body-centred lattice
  const nlohmann::json& ticks = p["ticks"];
  ASSERT_GT(ticks["two_theta"].size(), 20u);
  double mean = 0.0, square = 0.0, before = 0.0;
  int indexed = 0;
  // Read below with the same index as the pattern's lines, so both lists must keep one order.
  const nlohmann::json& listed = report["problems"][0]["recheck_chosen_cell"]["lines"];
  for (std::size_t i = 0; i < p["lines"].size(); ++i) {
    const nlohmann::json& l = p["lines"][i];
    EXPECT_EQ(l["intensity"].is_number(), true);
    if (!l["indexed"]) continue;
    ++indexed;
    const double calc = l["two_theta_calc"];
    EXPECT_NEAR(l["delta"].get<double>(), l["two_theta_obs"].get<double>() - calc, 1e-9);
    mean += l["delta"].get<double>();
    square += l["delta"].get<double>() * l["delta"].get<double>();
    before += listed[i]["delta_2theta"].get<double>() * listed[i]["delta_2theta"].get<double>();
    const std::string hkl = std::to_string(l["hkl"][0].get<int>()) + " " +
                            std::to_string(l["hkl"][1].get<int>()) + " " +
                            std::to_string(l["hkl"][2].get<int>());
    bool ticked = false;
    // One tick may name several reflections, so the line's hkl is searched for within the tick's
    // text, and the position must agree as well.
    for (std::size_t k = 0; k < ticks["two_theta"].size(); ++k) {
      ticked |= std::fabs(ticks["two_theta"][k].get<double>() - calc) < 1e-9 &&
                ticks["hkl"][k].get<std::string>().find(hkl) != std::string::npos;
    }
    EXPECT_TRUE(ticked) << hkl;
  }
  // Also keeps the division for the mean below from being by zero.
  ASSERT_GT(indexed, 15);
  // The cell refined with the zero fits the lines better than the listed
  // cell does, and its differences lean to neither side.
  EXPECT_LT(square, before);
  // With a zero near 0.0198 the mean difference must stay below about 0.005 degrees.
  EXPECT_LT(std::fabs(mean / indexed), zero / 4.0);
}

// A browser ends a script element at its closing tag even inside a JSON string. Each '<' must
// therefore be written as an escape that parses back to the same character.
TEST(HtmlPage, ScriptJsonEndsNoElement) {
  const nlohmann::json j = {{"title", "</script><!-- <b>"}, {"n", 1}};
  const std::string t = script_json(j);
  EXPECT_EQ(t.find('<'), std::string::npos) << t;
  EXPECT_EQ(nlohmann::json::parse(t), j);
}

}  // namespace
}  // namespace korva
