/*
 * Assembles each page as one string: a head with the styles inline, empty sections, the data as
 * JSON elements and last the scripts that read them. Both page functions share the head and pass
 * their data through script_json, which keeps it from ending its element early. The order matters,
 * since an inline script runs as soon as the browser reaches it and finds only the elements
 * written before it.
 */
#include "results/html_page.hpp"

#include "results/page_assets.hpp"
#include "results/program_version.hpp"
#include "results/svg_text.hpp"

namespace korva {

namespace {

// The plotting library's style goes before the page's own, so that the page's rules win where both
// are equally specific. The index page draws no plot and leaves that style out.
std::string head(const std::string& title, bool with_plot) {
  std::string t = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  t += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  t += "<meta name=\"generator\" content=\"" + svg_escaped(program_version()) + "\">\n";
  t += "<title>" + svg_escaped(title) + "</title>\n<style>\n";
  if (with_plot) t += std::string(page_assets::uplot_style) + "\n";
  t += std::string(page_assets::page_style) + "</style>\n</head>\n";
  return t;
}

// The heading and note are inserted as markup without escaping, so they must be fixed text from
// this code, not data. The id is also the target of the navigation links.
std::string section(const char* id, const char* heading, const std::string& note = {}) {
  std::string t = std::string("<section id=\"") + id + "\">\n<h2>" + heading + "</h2>\n";
  if (!note.empty()) t += "<p class=\"help\">" + note + "</p>\n";
  return t + "<div class=\"content\"></div>\n</section>\n";
}

}  // namespace

// Bytes that are not valid UTF-8 are replaced during the dump; the library's default would throw
// instead.
std::string script_json(const nlohmann::json& document) {
  const std::string text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // '<' stands only inside JSON strings, where its escape reads the same.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<') {
      out += "\\u003c";
    } else {
      out += c;
    }
  }
  return out;
}

std::string pattern_page(const std::string& title, const nlohmann::json& report,
                         const nlohmann::json& pattern) {
  std::string t = head("korva90: " + title, true);
  t += "<body>\n<header>\n<h1>" + svg_escaped(title) + "</h1>\n<p>" +
       svg_escaped(program_version()) + "</p>\n</header>\n";
  t += "<nav><a href=\"#answer\">Answer</a><a href=\"#plot\">Pattern</a>"
       "<a href=\"#candidates\">Candidate cells</a><a href=\"#peaks\">Observed lines</a>"
       "<a href=\"#hints\">Space-group hints</a></nav>\n";
  t += "<noscript><p>The sections of this page are drawn by its script.</p></noscript>\n";
  t += section("answer", "Answer");
  t += section("plot", "Pattern",
               "Drag to zoom, double-click to see all, the wheel zooms about the pointer, "
               "shift-drag or the middle button pans. Ticks below the zero: every reflection of "
               "the answer's cell, faint where its centring forbids it; the pointer over a tick "
               "or a peak names it.");
  t += section("candidates", "Candidate cells");
  t += section("peaks", "Observed lines");
  t += section("hints", "Space-group hints");
  // Both data elements stand before the scripts, and the library's script before the page's script
  // that uses it.
  t += "<script type=\"application/json\" id=\"report\">" + script_json(report) + "</script>\n";
  t += "<script type=\"application/json\" id=\"pattern\">" + script_json(pattern) + "</script>\n";
  // The notice sits in a script comment, so its text must not contain the characters that close
  // one.
  t += "<script>\n/*\n" + std::string(page_assets::uplot_notice) + "\n*/\n" +
       page_assets::uplot_script + "\n</script>\n";
  t += "<script>\n" + std::string(page_assets::page_script) + "</script>\n</body>\n</html>\n";
  return t;
}

std::string series_index_page(const std::string& title, const nlohmann::json& columns,
                              const nlohmann::json& rows) {
  std::string t = head("korva90: " + title, false);
  t += "<body>\n<header>\n<h1>" + svg_escaped(title) + "</h1>\n<p>" +
       svg_escaped(program_version()) + " \u2014 " + std::to_string(rows.size()) +
       " rows; a click on a column's head sorts by it, each file links its page</p>\n</header>\n";
  t += "<section id=\"summary-section\">\n<table id=\"summary\"><thead><tr></tr></thead><tbody>"
       "</tbody></table>\n</section>\n";
  // The nested braces make a JSON object with two members, because each inner pair starts with a
  // string.
  t += "<script type=\"application/json\" id=\"series\">" +
       script_json({{"columns", columns}, {"rows", rows}}) + "</script>\n";
  t += "<script>\n" + std::string(page_assets::index_script) + "</script>\n</body>\n</html>\n";
  return t;
}

}  // namespace korva
