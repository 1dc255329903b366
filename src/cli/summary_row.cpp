#include "cli/summary_row.hpp"

#include <cstdio>

#include "recheck/recheck_doubt.hpp"
#include "results/problem_results.hpp"

namespace korva {

namespace {

// F(N) is the all-lines block, the last one listed.
std::optional<float> f_of(const RefinedCell& c) {
  if (c.listing.blocks.empty() || c.listing.blocks.back().lines != c.listing.observed_lines) {
    return std::nullopt;
  }
  return c.listing.blocks.back().F;
}

void put_cell(SummaryRow& row, const RefinedCell& c) {
  row.system = crystal_system_name(c.ISYM);
  row.a = c.cell.A;
  row.b = c.cell.B;
  row.c = c.cell.C;
  row.alpha = c.cell.AL;
  row.beta = c.cell.BE;
  row.gamma = c.cell.GA;
  row.volume = c.cell.VOLM;
  row.M20 = c.M20;
  row.F_N = f_of(c);
  row.unindexed = c.listing.unindexed;
}

std::string joined(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "; " + b;
}

std::string recheck_doubt_text(const RecheckRecord& r) {
  if (r.chosen_doubt == "low_merit") {
    return "doubtful: M(20) = " + std::to_string(r.chosen_doubt_M20) + " is below 30";
  }
  if (r.chosen_doubt == "line_unindexed") {
    return "doubtful: line " + std::to_string(r.chosen_doubt_line) + " is unindexed";
  }
  return "doubtful";
}

std::string upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

}  // namespace

std::vector<SummaryRow> rows_of_run(const std::string& file, const RefinementLog& log,
                                    const std::string& failed, const std::string& stop_message,
                                    const std::string& notes) {
  std::vector<SummaryRow> rows;
  const std::vector<ProblemResults> results = results_by_problem(log);
  for (std::size_t k = 0; k < results.size(); ++k) {
    const ProblemResults& r = results[k];
    if (r.problem == nullptr && r.cells.empty()) continue;
    SummaryRow row;
    row.file = file;
    row.problem = static_cast<int>(k) + 1;
    const RecheckRecord* rc = r.recheck;
    if (rc != nullptr && rc->chosen >= 0) {
      const RecheckCandidateRecord& c = rc->candidates[static_cast<std::size_t>(rc->chosen)];
      put_cell(row, rc->chosen_listed ? rc->chosen_listing : c.cell);
      row.doubtful = rc->still_doubtful;
      if (rc->still_doubtful) row.message = recheck_doubt_text(*rc);
      row.status = kIndexed;
    } else if (r.accepted != nullptr) {
      put_cell(row, *r.accepted);
      const DoubtVerdict v = doubt_of(true, r.accepted->M20, r.accepted->listing.first_unindexed());
      row.doubtful = v.doubtful();
      if (v.why == Doubt::LowMerit) {
        row.message = "doubtful: M(20) = " + std::to_string(v.M20) + " is below 30";
      } else if (v.why == Doubt::LineUnindexed) {
        row.message = "doubtful: line " + std::to_string(v.line) + " is unindexed";
      }
      row.status = kIndexed;
    } else {
      row.status = kNoCell;
      row.message = outcome_reason(r);
    }
    if (rc != nullptr) row.recheck_runs = static_cast<int>(rc->runs.size());
    rows.push_back(row);
  }
  // A run that stopped: the problem it stopped in is its last one without a
  // cell; a stop after the last cell (a later title, a failed write) is a row
  // of the file as a whole.
  if (!failed.empty()) {
    if (!rows.empty() && rows.back().status == kNoCell) {
      rows.back().status = failed;
      rows.back().message = stop_message;
    } else {
      rows.push_back(failed_row(file, failed, stop_message));
    }
  }
  if (rows.empty()) rows.push_back(failed_row(file, kNoCell, "the input holds no problem"));
  for (SummaryRow& row : rows) row.message = joined(row.message, notes);
  return rows;
}

SummaryRow failed_row(const std::string& file, const std::string& status,
                      const std::string& message) {
  SummaryRow row;
  row.file = file;
  row.status = status;
  row.message = message;
  return row;
}

std::string answer_line(const SummaryRow& row) {
  std::string line = row.file;
  if (row.problem > 1) line += " (problem " + std::to_string(row.problem) + ")";
  line += ": ";
  if (row.status == kIndexed) {
    char buf[256];
    std::snprintf(
        buf, sizeof buf, "%s %.4f %.4f %.4f %.3f %.3f %.3f V=%.2f M(20)=%d",
        upper(row.system).c_str(), static_cast<double>(row.a.value_or(0.0f)),
        static_cast<double>(row.b.value_or(0.0f)), static_cast<double>(row.c.value_or(0.0f)),
        static_cast<double>(row.alpha.value_or(0.0f)), static_cast<double>(row.beta.value_or(0.0f)),
        static_cast<double>(row.gamma.value_or(0.0f)),
        static_cast<double>(row.volume.value_or(0.0f)), row.M20.value_or(0));
    line += buf;
    if (row.F_N) {
      std::snprintf(buf, sizeof buf, " F(N)=%.1f", static_cast<double>(*row.F_N));
      line += buf;
    }
    if (row.doubtful.value_or(false)) line += " DOUBTFUL";
    return line;
  }
  if (row.status == kNoCell) return line + "NO CELL ACCEPTED";
  return line + upper(row.status) + ": " + row.message;
}

}  // namespace korva
