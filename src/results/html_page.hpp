#pragma once
// The HTML pages of a run: one page per pattern (its answer, its pattern
// with the answer's ticks, the candidate cells, the observed lines and the
// space-group hints), and a series' index of its files. A page holds its
// data as JSON and its script draws the sections from it; the plotting
// library and every style are inside it, so it opens from the disk with
// nothing fetched.

#include <nlohmann/json.hpp>
#include <string>

namespace korva {

// The page of one pattern from the run's JSON report (as the JSON file
// holds it) and what the plot draws (page_pattern).
std::string pattern_page(const std::string& title, const nlohmann::json& report,
                         const nlohmann::json& pattern);

// The index page of a series: `columns` the summary's columns in order,
// `rows` one object per summary row with those members and "page" (the
// relative name of the file's page, or null).
std::string series_index_page(const std::string& title, const nlohmann::json& columns,
                              const nlohmann::json& rows);

// A JSON document as the text of a <script> element: every '<' written
// as its escape, so that no string in it ends the element.
std::string script_json(const nlohmann::json& document);

}  // namespace korva
