#pragma once
// One row of a series summary: the answer for one problem of one file (the
// recheck's choice when there is one, else the accepted cell), or the
// failure of a file; and the answer line the screen shows for it.

#include <optional>
#include <string>
#include <vector>

#include "refine/refinement_log.hpp"

namespace korva {

// What became of a problem (or of a file that never got to one).
inline constexpr const char* kIndexed = "indexed";        // a cell is the answer
inline constexpr const char* kNoCell = "no_cell";         // the run ended, no cell accepted
inline constexpr const char* kUnreadable = "unreadable";  // the file could not be read
inline constexpr const char* kRefused = "refused";        // a reader refused the file
inline constexpr const char* kError = "error";            // an output could not be written

struct SummaryRow {
  std::string file;
  int problem = 0;  // 1-based problem of the file; 0: the file got to none
  std::string status;
  std::string system;  // crystal system of the answer, lower case
  std::optional<float> a, b, c, alpha, beta, gamma, volume;
  std::optional<int> M20;
  std::optional<float> F_N;
  std::optional<int> unindexed;  // unindexed observed lines of the answer, whole list
  std::optional<bool> doubtful;
  int recheck_runs = 0;
  std::optional<double> wall_s, cpu_s;  // on the file's first row
  std::string message;
  std::optional<float> wavelength;  // A, as the run used it
  std::string wavelength_source;    // "option", "anode", "file" or "assumed"
  std::optional<int> M_lines;       // N of the answer's M(N): 20, or fewer observed lines
  // The answer's lattice: its Bravais lattice, the figures over the
  // reflections its centring allows, the e.s.d.s of the cell above (the
  // lattice's conventional cell) and the zero refined with it.
  std::string bravais_lattice;
  std::optional<int> lattice_M, lattice_M_lines;
  std::optional<float> lattice_F;
  std::optional<float> a_esd, b_esd, c_esd, alpha_esd, beta_esd, gamma_esd, volume_esd;
  std::optional<float> zero_deg, zero_esd;
};

// The rows of a file that ran: one per problem of its log. `failed` is the
// status of a run that stopped on an error (refused or error), empty after
// a normal end; `stop_message` its message. `notes` (warnings of the
// reading) go into each row's message. `wave_source` says where the
// wavelength of a peak list or profile came from; empty for a classic input,
// whose rows say "file" for a card's WAVE and "assumed" without one.
std::vector<SummaryRow> rows_of_run(const std::string& file, const RefinementLog& log,
                                    const std::string& failed, const std::string& stop_message,
                                    const std::string& notes, const std::string& wave_source = {});

// The row of a file that failed before any problem was read.
SummaryRow failed_row(const std::string& file, const std::string& status,
                      const std::string& message);

// The screen's line for a row: "FILE: SYSTEM a b c alpha beta gamma V=...
// M(20)=.. F(N)=.." (M(9)=.. for 9 lines), with DOUBTFUL, or NO CELL ACCEPTED, or the failure;
// a run at the assumed wavelength ends "(WAVELENGTH 1.540598 A ASSUMED)".
std::string answer_line(const SummaryRow& row);

}  // namespace korva
