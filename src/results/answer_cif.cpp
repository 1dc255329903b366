/*
 * Builds the CIF text of an answer in one string, from top to bottom: block header, cell
 * constants, figures of merit, then two loops. Small helpers make names and texts fit CIF syntax
 * and pad the tags. Both loops walk the same list of lines and share the observed number, which
 * ties a reflection to its peak. Without a cell or a present lattice the result is an empty
 * string.
 */
#include "results/answer_cif.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "answer/esd_text.hpp"
#include "answer/observed_lines.hpp"
#include "results/program_version.hpp"

namespace korva {

namespace {

// A block name of printable characters without blanks.
std::string block_name(const std::string& s) {
  // Each byte outside letters, digits, "_", "-" and "." becomes "_", so "run 7/a" gives "run_7_a".
  std::string t;
  for (unsigned char c : s) t += std::isalnum(c) || c == '_' || c == '-' || c == '.' ? char(c) : '_';
  return t.empty() ? "korva90" : t;
}

// A text value: quoted, or a text field when it holds a quote or a line end.
std::string text_value(const std::string& s) {
  if (s.find_first_of("'\"\r\n") == std::string::npos) return "'" + s + "'";
  std::string t;
  // Line ends become blanks because a line of the text that began with ";" would close the field
  // early.
  for (char c : s) t += c == '\r' || c == '\n' ? ' ' : c;
  return "\n;" + t + "\n;";
}

std::string number(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string line(const std::string& tag, const std::string& value) {
  std::string t = tag;
  // Values start at column 37; a tag of 36 characters or more still gets one blank, so that tag
  // and value stay apart.
  t.resize(std::max<std::size_t>(t.size() + 1, 36), ' ');
  return t + value + "\n";
}

}  // namespace

std::string answer_cif(const FinalAnswer& a, const CifSource& source) {
  if (a.cell == nullptr || !a.lattice.present) return {};
  const LatticeAnswer& L = a.lattice;
  const Cell6& k = L.cell;
  const Cell6& e = L.esd;
  // Multiplying by w sets the cell's e.s.d.s to 0 when the lattice has none.
  const double w = L.has_esd ? 1.0 : 0.0;
  std::string t = "#\\#CIF_1.1\n# The answer of an indexing run, written by " + program_version() +
                  "\ndata_" + block_name(source.block) + "\n";
  if (!source.title.empty()) t += line("_pd_spec_description", text_value(source.title));
  t += line("_audit_creation_method", text_value(program_version()));
  const char* system = crystal_system_name(L.ISYM);
  t += line("_space_group_crystal_system", system);
  t += line("_symmetry_cell_setting", system);
  t += line("_space_group_Bravais_type", L.code);
  t += line("_space_group_centring_type", std::string(1, centring_letter(L.centring)));
  if (!source.space_group.empty()) {
    t += "# from the absences, not determined\n";
    t += line("_space_group_name_H-M_alt", text_value(source.space_group));
  }
  // Constants the system fixes are written without an e.s.d.
  t += line("_cell_length_a", esd_text(k.a, w * e.a, 5));
  // An axis with a zero e.s.d., such as b tied to a, takes the decimals of a's e.s.d., so that
  // equal axes print with equal digits; 5 is the fallback.
  t += line("_cell_length_b", esd_text(k.b, w * e.b, esd_decimals(e.a) > 0 && e.b == 0 ? esd_decimals(e.a) : 5));
  t += line("_cell_length_c", esd_text(k.c, w * e.c, esd_decimals(e.a) > 0 && e.c == 0 ? esd_decimals(e.a) : 5));
  t += line("_cell_angle_alpha", esd_text(k.alpha, w * e.alpha, 3));
  t += line("_cell_angle_beta", esd_text(k.beta, w * e.beta, 3));
  t += line("_cell_angle_gamma", esd_text(k.gamma, w * e.gamma, 3));
  t += line("_cell_volume", esd_text(k.volume, w * e.volume, 2));
  t += line("_diffrn_radiation_wavelength", number(source.wave, 6));
  if (L.with_zero) {
    t += "# two_theta_obs = two_theta_true + offset\n";
    t += line("_pd_calib_2theta_offset", esd_text(L.zero, L.zero_esd, 4));
  }
  t += line("_pd_proc_info_figures_of_merit",
            text_value("M(" + std::to_string(L.figures.M_lines) + ")=" + std::to_string(L.figures.M) +
                       " F(" + std::to_string(L.figures.F_lines) + ")=" + number(L.figures.F, 1) +
                       " over the reflections of the " + L.code + " lattice"));
  // The observed lines (2-theta as measured), then the reflections that
  // index them in the conventional cell.
  t += "\nloop_\n_pd_peak_id\n_pd_peak_2theta_centroid\n_pd_peak_d_spacing\n";
  for (const IndexedLine& l : L.figures.lines) {
    // The stored positions are corrected for the zero, so it is added back: 20.00 with an offset
    // of 0.05 prints as 20.05.
    const double two = two_theta_of_sin2(l.sin2_obs) + (L.with_zero ? L.zero : 0.0);
    // Bragg's law on the corrected position, without the offset: a wavelength of 1.6 and sin2_obs
    // of 0.04 give 1.6 / (2 * 0.2) = 4. The test avoids a division by zero.
    const double d = l.sin2_obs > 0 ? source.wave / (2 * std::sqrt(l.sin2_obs)) : 0.0;
    t += std::to_string(l.observed) + " " + number(two, 4) + " " + number(d, 5) + "\n";
  }
  t += "\nloop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n_pd_refln_peak_id\n"
       "_refln_d_spacing\n";
  for (const IndexedLine& l : L.figures.lines) {
    // An unindexed line stays in the peak loop above but gets no reflection row.
    if (!l.indexed) continue;
    // This spacing comes from the calculated angle, so it can differ slightly from the observed
    // one in the peak loop.
    const double d = source.wave / (2 * std::sqrt(sin2_of_two_theta(l.two_theta_calc)));
    t += std::to_string(l.hkl[0]) + " " + std::to_string(l.hkl[1]) + " " + std::to_string(l.hkl[2]) +
         " " + std::to_string(l.observed) + " " + number(d, 5) + "\n";
  }
  return t;
}

}  // namespace korva
