/*
 * Builds two JSON arrays, the column names cut from the CSV summary header and one object per
 * summary row, and writes the page made from them. Each row is taken from its JSON Lines form and
 * gains a "page" entry, which is null where there is nothing to link.
 */
#include "cli/series_index.hpp"

#include <filesystem>

#include "cli/summary_table.hpp"
#include "common/files.hpp"
#include "results/html_page.hpp"

namespace korva {

std::string write_series_index(const std::string& name, const std::vector<SeriesFile>& files,
                               const std::vector<std::vector<SummaryRow>>& rows) {
  namespace fs = std::filesystem;
  using nlohmann::json;
  // The columns of the summary, in its order.
  json columns = json::array();
  const std::string header = summary_header(SummaryFormat::Csv);
  // The <= keeps an empty last column. With "a,b", at goes 0, 2, 4: the missing second comma
  // counts as position 3, the header's size, and 4 ends the loop.
  for (std::size_t at = 0; at <= header.size();) {
    const std::size_t comma = std::min(header.find(',', at), header.size());
    columns.push_back(header.substr(at, comma - at));
    at = comma + 1;
  }
  json table = json::array();
  for (std::size_t i = 0; i < files.size() && i < rows.size(); ++i) {
    const std::string& page = files[i].outputs[Output::Page];
    for (const SummaryRow& row : rows[i]) {
      // Parsing without exceptions gives a discarded value on bad text; the row then stays in the
      // table with only its page entry.
      json r = json::parse(summary_line(row, SummaryFormat::JsonLines), nullptr, false);
      if (!r.is_object()) r = json::object();
      const bool ran = row.status == kIndexed || row.status == kNoCell;
      // The pages lie beside the index: a name relative to it.
      r["page"] = ran && !page.empty() ? json(fs::path(page).filename().string()) : json(nullptr);
      table.push_back(r);
    }
  }
  const std::string title = "Series of " + std::to_string(files.size()) +
                            (files.size() == 1 ? " file" : " files");
  if (const std::string why = write_text_file(name, series_index_page(title, columns, table));
      !why.empty()) {
    return "cannot write the index page \"" + name + "\": " + why;
  }
  return {};
}

}  // namespace korva
