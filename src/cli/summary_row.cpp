/*
 * Turns the log of a run into summary rows, and a row into its screen line. rows_of_run() takes
 * the final answer of each problem and fills the row in layers: the refined cell first, then the
 * cell refined with a zero, then the lattice's conventional cell, each overwriting the columns it
 * also has. A stopped run and the reading's notes are worked in after the last problem.
 * answer_line() uses nothing but the row, so whatever the screen shows must have been stored in
 * it.
 */
#include "cli/summary_row.hpp"

#include <cstdio>

#include "answer/esd_text.hpp"
#include "common/text.hpp"
#include "recheck/recheck_doubt.hpp"
#include "results/final_answer.hpp"
#include "results/problem_results.hpp"

namespace korva {

namespace {

// F(N) is the all-lines block, the last one listed.
std::optional<float> f_of(const RefinedCell& c) {
  // A last block that covers fewer lines than were observed is not F(N), so the column stays empty
  // instead of showing a figure for part of the list.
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

// The answer's lattice: its conventional cell with e.s.d.s and figures.
void put_lattice(SummaryRow& row, const FinalAnswer& answer) {
  // Runs after put_cell() and replaces the system and the cell, while M20, F_N and unindexed keep
  // the values set before. Without a lattice the row is left alone and bravais_lattice stays
  // empty, which is what bare_answer_line() tests.
  const LatticeAnswer& L = answer.lattice;
  if (!L.present) return;
  const auto f = [](double v) { return static_cast<float>(v); };
  row.system = crystal_system_name(L.ISYM);
  row.a = f(L.cell.a);
  row.b = f(L.cell.b);
  row.c = f(L.cell.c);
  row.alpha = f(L.cell.alpha);
  row.beta = f(L.cell.beta);
  row.gamma = f(L.cell.gamma);
  row.volume = f(L.cell.volume);
  row.bravais_lattice = L.code;
  row.lattice_M = L.figures.M;
  row.lattice_M_lines = L.figures.M_lines;
  // With no lines behind it the figure means nothing, so the column stays empty.
  if (L.figures.F_lines > 0) row.lattice_F = f(L.figures.F);
  if (L.has_esd) {
    row.a_esd = f(L.esd.a);
    row.b_esd = f(L.esd.b);
    row.c_esd = f(L.esd.c);
    row.alpha_esd = f(L.esd.alpha);
    row.beta_esd = f(L.esd.beta);
    row.gamma_esd = f(L.esd.gamma);
    row.volume_esd = f(L.esd.volume);
  }
  if (L.with_zero) {
    row.zero_deg = f(L.zero);
    row.zero_esd = f(L.zero_esd);
  }
}

std::string joined(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + "; " + b;
}

std::string doubt_text(const FinalAnswer& a) {
  std::string t;
  for (const std::string& d : a.doubts) {
    std::string w;
    if (d == "low_merit") {
      w = "M(" + std::to_string(a.M_lines) + ") = " + std::to_string(a.doubt_M20) + " is below 30";
    } else if (d == "line_unindexed") {
      w = "line " + std::to_string(a.doubt_line) + " is unindexed";
    } else if (d == "few_lines") {
      w = "a short pattern, few lines indexed";
    } else if (d == "only_n_lines") {
      w = "only " + std::to_string(a.lines) + " lines";
    }
    // A code not known above leaves w empty and is skipped; if that leaves no text at all, the
    // return below still says "doubtful".
    if (!w.empty()) t += (t.empty() ? "doubtful: " : ", ") + w;
  }
  return t.empty() && a.doubtful() ? "doubtful" : t;
}

}  // namespace

std::vector<SummaryRow> rows_of_run(const std::string& file, const RefinementLog& log,
                                    const std::string& failed, const std::string& stop_message,
                                    const std::string& notes, const std::string& wave_source) {
  std::vector<SummaryRow> rows;
  const std::vector<ProblemResults> results = results_by_problem(log);
  for (std::size_t k = 0; k < results.size(); ++k) {
    const ProblemResults& r = results[k];
    // An entry with neither a problem nor cells gives no row but still uses up its number: if the
    // second of three is empty, the rows are numbered 1 and 3.
    if (r.problem == nullptr && r.cells.empty()) continue;
    SummaryRow row;
    row.file = file;
    row.problem = static_cast<int>(k) + 1;
    const RecheckRecord* rc = r.recheck;
    // The same answer as the screen line, the JSON report and the plot.
    const FinalAnswer answer = final_answer(r);
    if (answer.cell != nullptr) {
      put_cell(row, *answer.cell);
      // This cell replaces the one put_cell() stored. F_N is cleared because that value belongs to
      // the cell without the zero.
      if (answer.zero_answer) {
        const CellConstants& k = answer.zero_cell;
        row.system = crystal_system_name(answer.zero_ISYM);
        row.a = k.A;
        row.b = k.B;
        row.c = k.C;
        row.alpha = k.AL;
        row.beta = k.BE;
        row.gamma = k.GA;
        row.volume = k.VOLM;
        row.M20 = answer.zero_M20;
        row.F_N = std::nullopt;
        char zero[32];
        std::snprintf(zero, sizeof zero, "%.4f", answer.zero);
        row.message = std::string("cell refined with a zero of ") + zero + " degrees";
      }
      // Must follow both cells above, or they would overwrite the conventional cell.
      put_lattice(row, answer);
      row.doubtful = answer.doubtful();
      row.M_lines = answer.M_lines;
      row.message = joined(row.message, doubt_text(answer));
      row.status = kIndexed;
    } else {
      row.status = kNoCell;
      row.message = outcome_reason(r);
    }
    if (rc != nullptr) row.recheck_runs = static_cast<int>(rc->runs.size());
    if (r.problem != nullptr && r.problem->parameters_read) {
      const ProblemParameters& p = r.problem->parameters;
      // A short pattern ran at its working wavelength; the row gives the user's.
      row.wavelength = log.short_pattern.on ? log.short_pattern.wave : p.WAVE;
      row.wavelength_source = !wave_source.empty() ? wave_source : p.wave_given ? "file" : "assumed";
    }
    rows.push_back(row);
  }
  // A run that stopped: the problem it stopped in is its last one without a
  // cell; a stop after the last cell (a later title, a failed write) is a row
  // of the file as a whole.
  if (!failed.empty()) {
    // The stop takes over the last row only when that row has no cell, so an accepted cell is
    // never lost to a later error. The outcome reason stored there gives way to the stop message.
    if (!rows.empty() && rows.back().status == kNoCell) {
      rows.back().status = failed;
      rows.back().message = stop_message;
    } else {
      rows.push_back(failed_row(file, failed, stop_message));
    }
  }
  // Reached with no rows only after a normal end, since a stop has added one above; every file
  // thus has at least one row.
  if (rows.empty()) rows.push_back(failed_row(file, kNoCell, "the input holds no problem"));
  // Comes last so that the notes also reach the rows of a failure, after the row's own message.
  for (SummaryRow& row : rows) row.message = joined(row.message, notes);
  return rows;
}

SummaryRow failed_row(const std::string& file, const std::string& status,
                      const std::string& message) {
  // problem stays 0 and the optional columns stay empty, so no cell or wavelength is shown for the
  // row.
  SummaryRow row;
  row.file = file;
  row.status = status;
  row.message = message;
  return row;
}

namespace {

// The answer line of a row, without the note of an assumed wavelength.
std::string bare_answer_line(const SummaryRow& row) {
  std::string line = row.file;
  // The number appears from the second problem on; a file with a single problem shows just its
  // name.
  if (row.problem > 1) line += " (problem " + std::to_string(row.problem) + ")";
  line += ": ";
  if (row.status == kIndexed && !row.bravais_lattice.empty()) {
    // The answer's cell as the RESULT line gives it, from the row's columns.
    const auto d = [](const std::optional<float>& v) { return static_cast<double>(v.value_or(0.0f)); };
    // Missing values become 0 here.
    const Cell6 k{d(row.a), d(row.b), d(row.c), d(row.alpha), d(row.beta), d(row.gamma), d(row.volume)};
    const Cell6 e{d(row.a_esd),    d(row.b_esd),     d(row.c_esd),     d(row.alpha_esd),
                  d(row.beta_esd), d(row.gamma_esd), d(row.volume_esd)};
    // put_lattice() sets the seven e.s.d.s together, so a_esd alone tells whether there are any.
    line += lattice_cell_text(row.bravais_lattice, k, e, row.a_esd.has_value());
    if (row.lattice_M) {
      line += " M(" + std::to_string(row.lattice_M_lines.value_or(20)) + ")=" + std::to_string(*row.lattice_M);
    }
    char buf[64];
    if (row.lattice_F) {
      std::snprintf(buf, sizeof buf, " F(N)=%.1f", static_cast<double>(*row.lattice_F));
      line += buf;
    }
    if (row.zero_deg) line += " ZERO=" + esd_text(static_cast<double>(*row.zero_deg), static_cast<double>(row.zero_esd.value_or(0.0f)), 4);
    if (row.doubtful.value_or(false)) line += " DOUBTFUL";
    return line;
  }
  // An indexed row without a lattice: the refined cell is printed with the crystal system in place
  // of the Bravais lattice, and without e.s.d.s.
  if (row.status == kIndexed) {
    char buf[256];
    std::snprintf(
        buf, sizeof buf, "%s %.4f %.4f %.4f %.3f %.3f %.3f V=%.2f M(%d)=%d",
        upper_case(row.system).c_str(), static_cast<double>(row.a.value_or(0.0f)),
        static_cast<double>(row.b.value_or(0.0f)), static_cast<double>(row.c.value_or(0.0f)),
        static_cast<double>(row.alpha.value_or(0.0f)), static_cast<double>(row.beta.value_or(0.0f)),
        static_cast<double>(row.gamma.value_or(0.0f)),
        static_cast<double>(row.volume.value_or(0.0f)), row.M_lines.value_or(20),
        row.M20.value_or(0));
    line += buf;
    if (row.F_N) {
      std::snprintf(buf, sizeof buf, " F(N)=%.1f", static_cast<double>(*row.F_N));
      line += buf;
    }
    if (row.doubtful.value_or(false)) line += " DOUBTFUL";
    return line;
  }
  // The reason kept in row.message is not shown on this line. Other failures do show theirs, as in
  // "FILE: REFUSED: message".
  if (row.status == kNoCell) return line + "NO CELL ACCEPTED";
  return line + upper_case(row.status) + ": " + row.message;
}

}  // namespace

std::string answer_line(const SummaryRow& row) {
  std::string line = bare_answer_line(row);
  // Applies to every status, so a run without a cell also tells that its wavelength was assumed.
  // The value must be present too, as a row from failed_row() has none.
  if (row.wavelength_source == "assumed" && row.wavelength) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " (WAVELENGTH %.6f A ASSUMED)", static_cast<double>(*row.wavelength));
    line += buf;
  }
  return line;
}

}  // namespace korva
