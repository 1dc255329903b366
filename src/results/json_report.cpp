/*
 * Turns the refinement log into one JSON document, working from small builders for lines, figures
 * and cells up to the recheck, the answer and the problem. json_report groups the log by problem,
 * calls the builders for each one and makes all text valid UTF-8 at the end. Single-precision
 * numbers pass through json_real, so that they print with their own short digits. Many members are
 * written as null where a value does not apply, while some are left out, and readers of the report
 * depend on that difference.
 */
#include "results/json_report.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "common/text.hpp"
#include "recheck/zero_refinement.hpp"
#include "results/answer_space_groups.hpp"
#include "results/final_answer.hpp"
#include "results/problem_results.hpp"
#include "results/program_version.hpp"
#include "results/short_pattern_results.hpp"
#include "results/space_group_hints_json.hpp"
#include "results/utf8_text.hpp"

namespace korva {

using nlohmann::json;

// to_chars writes the shortest digits that give the same float back, and reading them as a double
// gives the double nearest to those digits. A plain conversion of 0.1f would print as
// 0.10000000149011612; this way it prints as 0.1.
double json_real(float value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  double back = 0.0;
  std::from_chars(buf, r.ptr, back);
  return back;
}

namespace {

const char* kind_name(ListedLine::Kind kind) {
  switch (kind) {
    case ListedLine::Kind::Indexed:
      return "indexed";
    case ListedLine::Kind::Unindexed:
      return "unindexed";
    case ListedLine::Kind::Calculated:
      return "calculated";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

// The members depend on the kind: an unindexed line has no indices or calculated position, a
// calculated one has no observed position, and only an indexed line has both and so the
// differences.
json line_json(const ListedLine& l, const LineIntensities& intensity) {
  json j;
  j["kind"] = kind_name(l.kind);
  if (l.kind != ListedLine::Kind::Unindexed) j["hkl"] = {l.H, l.K, l.L};
  if (l.kind != ListedLine::Kind::Calculated) {
    j["observed"] = l.observed;
    j["tag"] = trim_blanks(l.tag);
    // Without any intensities the member is left out of each line; with some, a line whose tag is
    // not among them gets null. The tag is trimmed because the map's keys are.
    if (!intensity.empty()) {
      const auto it = intensity.find(trim_blanks(l.tag));
      j["intensity"] = it != intensity.end() ? json(json_real(it->second)) : json(nullptr);
    }
    j["sin2_obs"] = json_real(l.sst_obs);
    j["2theta_obs"] = json_real(l.tth_obs);
    j["d_obs"] = json_real(l.d_obs);
  }
  if (l.kind != ListedLine::Kind::Unindexed) {
    j["sin2_calc"] = json_real(l.sst_calc);
    j["2theta_calc"] = json_real(l.tth_calc);
  }
  if (l.kind == ListedLine::Kind::Indexed) {
    j["delta_sin2"] = json_real(l.delta);
    j["delta_2theta"] = json_real(l.delta_2th);
  }
  return j;
}

json block_json(const MeritBlock& b) {
  return {{"lines", b.lines},
          {"M", b.M},
          {"eps", json_real(b.eps)},
          {"F", json_real(b.F)},
          {"delta_2theta", json_real(b.del)},
          {"calculated_lines", b.ncalc}};
}

// `rank` is the cell's 1-based place in the problem's list, or 0 when it is not there.
// `with_lines` adds the full line table, which the list of all refined cells goes without.
json cell_json(const RefinedCell& c, int rank, bool with_lines, const LineIntensities& intensity) {
  const CellConstants& k = c.cell;
  json j;
  j["rank"] = rank;
  j["system"] = crystal_system_name(c.ISYM);
  j["ISYM"] = c.ISYM;
  j["refined"] = c.refined;
  j["complete_list"] = c.complete_list;
  j["accepted"] = c.accepted;
  j["halted"] = c.halted;
  j["cell"] = {{"a", json_real(k.A)},        {"b", json_real(k.B)},     {"c", json_real(k.C)},
               {"alpha", json_real(k.AL)},   {"beta", json_real(k.BE)}, {"gamma", json_real(k.GA)},
               {"volume", json_real(k.VOLM)}};
  // Deviations exist only after a refinement, so the member is absent for a cell that was not
  // refined.
  if (c.refined) {
    j["sd"] = {{"a", json_real(k.DA)},     {"b", json_real(k.DB)},
               {"c", json_real(k.DC)},     {"alpha", json_real(k.DAL)},
               {"beta", json_real(k.DBE)}, {"gamma", json_real(k.DGA)}};
  }
  j["quadratic_form"] = {{"A11", json_real(c.A11)}, {"A22", json_real(c.A22)},
                         {"A33", json_real(c.A33)}, {"A12", json_real(c.A12)},
                         {"A13", json_real(c.A13)}, {"A23", json_real(c.A23)}};
  j["M20"] = c.M20;
  j["unindexed_in_test"] = c.NOIND;
  j["unindexed"] = c.listing.unindexed;
  j["observed_lines"] = c.listing.observed_lines;
  j["listed_calc_lines"] = c.listing.calculated_lines;
  json blocks = json::array();
  for (const MeritBlock& b : c.listing.blocks) blocks.push_back(block_json(b));
  j["figures"] = blocks;
  // F(N) is the all-lines block, the last one listed.
  if (!c.listing.blocks.empty() && c.listing.blocks.back().lines == c.listing.observed_lines) {
    const MeritBlock& b = c.listing.blocks.back();
    j["F_N"] = {{"F", json_real(b.F)},
                {"delta_2theta", json_real(b.del)},
                {"N", b.lines},
                {"calculated_lines", b.ncalc}};
  } else {
    j["F_N"] = nullptr;
  }
  if (with_lines) {
    json lines = json::array();
    for (const ListedLine& l : c.listing.rows) lines.push_back(line_json(l, intensity));
    j["lines"] = lines;
  }
  // The member is absent when no reduction was run, unlike a reduction that ran and found nothing,
  // which gives `found` as false.
  if (c.reduction.ran) j["reduction"] = reduction_json(c.reduction);
  return j;
}

json parameters_json(const ProblemParameters& p, const std::string& wave_source) {
  // A source named by the caller wins over what the parameters say; without one, the wavelength
  // was either given in the file or assumed.
  const std::string source = !wave_source.empty() ? wave_source : p.wave_given ? "file" : "assumed";
  // `wavelength` and `WAVE` start out equal; for a short pattern json_report later overwrites the
  // first and leaves the second.
  return {{"wavelength", json_real(p.WAVE)},
          {"wavelength_source", source},
          {"MERIT", p.MERIT},
          {"NIX", p.NIX},
          {"D1", json_real(p.D1)},
          {"SSQTL", json_real(p.SSQTL)},
          {"D2", json_real(p.D2)},
          {"WAVE", json_real(p.WAVE)},
          {"CEM", json_real(p.CEM)},
          {"VOL", json_real(p.VOL)},
          {"two_volume", p.two_volume},
          {"MONO", p.MONO},
          {"TRIC", p.TRIC},
          {"OMIT", p.OMIT},
          {"SELECT", p.SELECT},
          {"SHORT", p.SHORT},
          {"USE", p.USE},
          {"IQ", p.IQ},
          {"lines", p.lines},
          {"complete_lines", p.complete_lines},
          {"DENS", json_real(p.DENS)},
          {"EDENS", json_real(p.EDENS)},
          {"MOLW", json_real(p.MOLW)}};
}

json constants_json(const CellConstants& k) {
  return {{"a", json_real(k.A)},        {"b", json_real(k.B)},     {"c", json_real(k.C)},
          {"alpha", json_real(k.AL)},   {"beta", json_real(k.BE)}, {"gamma", json_real(k.GA)},
          {"volume", json_real(k.VOLM)}};
}

// Why a result is doubtful; `cell` names the cell judged.
std::string doubt_sentence(const std::string& doubt, int M20, int line, const std::string& cell) {
  if (doubt == "nothing_accepted") return "no cell was accepted";
  if (doubt == "low_merit") {
    return "M(20) = " + std::to_string(M20) + " of " + cell + " is below 30";
  }
  if (doubt == "line_unindexed") return "line " + std::to_string(line) + " is unindexed by " + cell;
  return cell + " is not doubtful";
}

// In `card_changes` null means that the run left that card as it was. The record marks this with
// zero, or with false for TRIC, while the two plain flags are written as true or false.
json run_json(const RecheckRunRecord& run) {
  json j;
  j["run"] = run.number;
  j["stage"] = run.stage;
  // Zero is a real inner stage; only a negative number means none.
  j["inner_stage"] = run.inner_stage >= 0 ? json(run.inner_stage) : json(nullptr);
  j["change"] = run.change;
  j["card_changes"] = {{"VOL_negative", run.two_volume},
                       {"D1_D2_doubled", run.double_tolerances},
                       {"MERIT", run.merit > 0 ? json(run.merit) : json(nullptr)},
                       {"line_left_out", run.omit_line > 0 ? json(run.omit_line) : json(nullptr)},
                       {"TRIC", run.triclinic ? json(1) : json(nullptr)},
                       {"VOL_times", run.volume_factor > 0 ? json(run.volume_factor) : json(nullptr)},
                       {"CEM_at_least", run.cem_at_least > 0.0f ? json(json_real(run.cem_at_least))
                                                                : json(nullptr)},
                       {"VOL_at_least", run.vol_at_least > 0.0f ? json(json_real(run.vol_at_least))
                                                                : json(nullptr)}};
  static constexpr const char* kSums[3] = {"MS1", "MS2", "MS3"};
  // These members are added to the object made above, so they must come after it: assigning
  // `card_changes` again would drop them.
  for (int i = 0; i < 3; ++i) {
    j["card_changes"][kSums[i]] = run.ms_at_least[i] > 0 ? json(run.ms_at_least[i]) : json(nullptr);
  }
  j["card_changes"]["MONO"] = run.mono > 0 ? json(run.mono) : json(nullptr);
  // A separate flag decides here, because a trial zero of exactly 0 degrees is a value and not a
  // missing one.
  j["trial_zero_deg"] = run.zero_given ? json(run.zero) : json(nullptr);
  j["finished"] = run.finished;
  j["error"] = run.error.empty() ? json(nullptr) : json(run.error);
  if (run.has_accepted) {
    j["accepted_cell"] = {{"system", crystal_system_name(run.accepted.ISYM)},
                          {"cell", constants_json(run.accepted.cell)},
                          {"M20", run.accepted.M20},
                          {"U", run.accepted_figures.U},
                          {"volume", json_real(run.accepted.cell.VOLM)}};
  } else {
    j["accepted_cell"] = nullptr;
  }
  return j;
}

json figures_json(const RecheckFiguresRecord& f) {
  return {{"U", f.U},
          {"eps", json_real(f.eps)},
          {"N20", f.N20},
          {"M", json_real(f.M)},
          {"M_rounded", f.M_rounded},
          {"volume", json_real(f.volume)}};
}

// Why the choice rule took the chosen candidate, as the listing's choice line.
std::string choice_reason(const RecheckRecord& r, std::string& rule) {
  // Builds the sentence and sets `rule` to the matching short name. The cases are tried in order:
  // a lone candidate, then a volume that is a fraction of the highest one's, then a tie, then the
  // plain highest M. With divisor 2 and highest 0 it says that the volume is 1/2 of that of
  // candidate 1, since the record counts from 0 and the text from 1.
  std::string t;
  if (r.from_stage > 0) t = "the answer of stage " + std::to_string(r.from_stage) + ": ";
  if (r.considered == 1) {
    rule = "only_candidate";
    t += "the only candidate";
  } else {
    // Left out for a lone candidate, which had no others to be compared with.
    if (r.all_over_u) t += "every candidate leaves more than 2 of the first 20 lines unindexed; ";
    if (r.divisor > 0) {
      rule = "derivative";
      t += "its volume is 1/" + std::to_string(r.divisor) + " of that of candidate " +
           std::to_string(r.highest + 1) + " (the highest M) and it leaves no more lines unindexed";
    } else if (r.volume_tie) {
      rule = "volume_tie";
      t += "the highest M, the smaller volume of a tie";
    } else {
      rule = "highest_M";
      t += "the highest M";
    }
  }
  if (r.still_doubtful) t += "; still doubtful";
  return t;
}

json recheck_json(const RecheckRecord& r) {
  json j;
  j["doubtful"] = r.doubt != "none";
  j["doubt"] = r.doubt;
  j["reason"] = doubt_sentence(r.doubt, r.doubt_M20, r.doubt_line, "the accepted cell");
  // A result without doubt ends here, with no stages, runs or candidates in the object.
  if (r.doubt == "none") return j;
  j["stage2"] = r.stage2;
  j["stage3"] = r.stage3;
  j["stage4"] = r.stage4;
  j["stage5"] = r.stage5;
  j["stage6"] = r.stage6;
  json runs = json::array();
  for (const RecheckRunRecord& run : r.runs) runs.push_back(run_json(run));
  j["runs"] = runs;
  json candidates = json::array();
  for (std::size_t i = 0; i < r.candidates.size(); ++i) {
    const RecheckCandidateRecord& c = r.candidates[i];
    // Candidates are numbered from 1 in the report. When none was chosen, r.chosen is negative and
    // matches no index, so each is marked false.
    json x = {{"candidate", static_cast<int>(i) + 1},
              {"run", c.run},
              {"system", crystal_system_name(c.cell.ISYM)},
              {"cell", constants_json(c.cell.cell)},
              {"M20_in_its_run", c.cell.M20},
              {"figures", figures_json(c.figures)},
              {"zero_deg", c.zero},
              {"chosen", static_cast<int>(i) == r.chosen}};
    candidates.push_back(x);
  }
  j["candidates"] = candidates;
  // The object keeps its `choice` member even without a choice, with a null candidate and a fixed
  // reason.
  if (r.chosen < 0) {
    j["choice"] = {{"candidate", nullptr},
                   {"reason", "no run accepted a refined cell with M(20) of 20 or more"}};
    return j;
  }
  // choice_reason fills `rule` as it builds its text, so it must be called before the object below
  // reads `rule`.
  std::string rule;
  const std::string reason = choice_reason(r, rule);
  json ch = {{"candidate", r.chosen + 1},
             {"run", r.candidates[static_cast<std::size_t>(r.chosen)].run},
             {"rule", rule},
             {"reason", reason},
             {"highest_M_candidate", r.highest + 1},
             {"divisor", r.divisor > 0 ? json(r.divisor) : json(nullptr)},
             {"from_stage", r.from_stage > 0 ? json(r.from_stage) : json(nullptr)},
             {"all_over_U", r.all_over_u},
             {"still_doubtful", r.still_doubtful}};
  // Here the chosen cell is judged, with its own doubt, figure and line; the doubt at the top of
  // the object is that of the accepted cell.
  if (r.still_doubtful) {
    ch["still_doubtful_reason"] =
        doubt_sentence(r.chosen_doubt, r.chosen_doubt_M20, r.chosen_doubt_line, "the chosen cell");
  }
  j["choice"] = ch;
  return j;
}

// The recheck's chosen cell as its section lists it, refined on the complete
// line list (else as its run listed it), with its figures there.
json recheck_chosen_json(const RecheckRecord& r, const LineIntensities& intensity) {
  // A negative index means that no candidate was chosen; the test must come before the index is
  // used.
  if (r.chosen < 0) return nullptr;
  const RecheckCandidateRecord& c = r.candidates[static_cast<std::size_t>(r.chosen)];
  // The shared cell builder also writes a rank and an accepted flag. Neither has a meaning for
  // this cell, which is passed with a placeholder rank of 0, so both are removed again.
  json j = cell_json(r.chosen_listed ? r.chosen_listing : c.cell, 0, true, intensity);
  j.erase("rank");
  j.erase("accepted");
  j["refined_on_complete_list"] = r.chosen_listed;
  j["candidate"] = r.chosen + 1;
  j["run"] = c.run;
  j["recheck_figures"] = figures_json(c.figures);
  return j;
}

// At the precision of the listing's numbers (single).
json cell6_json(const Cell6& k) {
  // Narrowing to float first drops the digits beyond single precision, and json_real then prints
  // what is left in short form.
  const auto r = [](double v) { return json_real(static_cast<float>(v)); };
  return {{"a", r(k.a)},       {"b", r(k.b)},         {"c", r(k.c)},          {"alpha", r(k.alpha)},
          {"beta", r(k.beta)}, {"gamma", r(k.gamma)}, {"volume", r(k.volume)}};
}

json matrix_json(const Mat3& M) {
  json m = json::array();
  for (const auto& row : M) {
    // A third becomes 0.333333. Adding 0.0 turns a negative zero, which rounding a tiny negative
    // entry gives, into a plain 0, so that no "-0.0" is written.
    json r = json::array();
    // Entries are whole numbers or simple fractions: rounded to 1e-6.
    for (double v : row) r.push_back(std::round(v * 1e6) / 1e6 + 0.0);
    m.push_back(r);
  }
  return m;
}

json lattice_figures_json(const LatticeFigures& f) {
  return {{"M", f.M}, {"M_lines", f.M_lines}, {"F", f.F}, {"F_lines", f.F_lines},
          {"unindexed_in_first_20", f.unindexed_20}};
}

// The answer's lattice: its Bravais lattice, conventional cell with
// e.s.d.s, the basis change from the search's cell, its figures and the
// other lattices that index the same lines.
void add_lattice_json(json& j, const FinalAnswer& a) {
  // Must run after answer_json has set its members, because it overwrites `system`, `cell` and
  // perhaps `zero_deg` with the lattice's own values.
  const LatticeAnswer& L = a.lattice;
  if (!L.present) {
    // Without a lattice its members are still written, as null, so that the answer has the same
    // keys either way. `system` and `cell` keep what answer_json gave them.
    for (const char* k : {"bravais_lattice", "lattice_figures", "cell_esd", "transformation",
                          "alternatives", "lattice_lines", "zero_esd_deg"})
      j[k] = nullptr;
    j["doubt_cleared"] = nullptr;
    return;
  }
  j["bravais_lattice"] = L.code;
  // A rhombohedral lattice is reported under the hexagonal system; `bravais_lattice` still carries
  // its own code.
  j["system"] = lattice_system_name(L.system) == std::string("rhombohedral")
                    ? "hexagonal"
                    : lattice_system_name(L.system);
  j["cell"] = cell6_json(L.cell);
  j["cell_esd"] = L.has_esd ? cell6_json(L.esd) : json(nullptr);
  j["lattice_figures"] = lattice_figures_json(L.figures);
  j["transformation"] = matrix_json(L.transformation);
  // Without a zero in the lattice, only the deviation is set to null; `zero_deg` stays as
  // answer_json wrote it.
  if (L.with_zero) {
    j["zero_deg"] = L.zero;
    j["zero_esd_deg"] = L.zero_esd;
  } else {
    j["zero_esd_deg"] = nullptr;
  }
  // The lines as this cell indexes them (on the list corrected by the zero).
  json lines = json::array();
  // Indices and calculated position are null for a line that this cell leaves unindexed, so the
  // list keeps an entry for each line of the figures.
  for (const IndexedLine& l : L.figures.lines) {
    json x = {{"observed", l.observed}, {"indexed", l.indexed}};
    x["hkl"] = l.indexed ? json{l.hkl[0], l.hkl[1], l.hkl[2]} : json(nullptr);
    x["2theta_calc"] = l.indexed ? json(l.two_theta_calc) : json(nullptr);
    lines.push_back(x);
  }
  j["lattice_lines"] = lines;
  json alts = json::array();
  for (const LatticeAlternative& x : L.alternatives) {
    alts.push_back({{"bravais_lattice", x.code},
                    {"relation", x.relation},
                    {"cell", cell6_json(x.cell)},
                    {"volume_ratio", std::round(x.volume_ratio * 1e6) / 1e6},
                    {"figures", {{"M", x.M}, {"M_lines", x.M_lines}, {"F", x.F},
                                 {"F_lines", x.F_lines}, {"unindexed_in_first_20", x.unindexed_20}}},
                    {"transformation", matrix_json(x.transformation)}});
  }
  j["alternatives"] = alts;
  // Tells a reader that an answer now free of doubt had one which the lattice's figures removed.
  j["doubt_cleared"] = a.cleared_doubt.empty() ? json(nullptr) : json(a.cleared_doubt);
}

// The problem's answer, as the screen line and the plot give it.
json answer_json(const FinalAnswer& a) {
  // Indexed by the enumeration's value, so the names must keep the order None, Accepted, Recheck.
  static constexpr const char* kSource[] = {"none", "accepted", "recheck"};
  json j;
  j["source"] = kSource[static_cast<int>(a.source)];
  // Run 0 stands for the problem as given, so an accepted answer gets null instead of a 0 that
  // would read as a recheck run.
  j["run"] = a.source == FinalAnswer::Source::Recheck ? json(a.run) : json(nullptr);
  j["doubtful"] = a.doubtful();
  j["doubt"] = a.doubt;
  j["doubts"] = a.doubts;
  if (a.cell == nullptr) {
    j["system"] = nullptr;
    j["cell"] = nullptr;
    j["M20"] = nullptr;
    j["M_lines"] = nullptr;
    j["F_N"] = nullptr;
  } else {
    // For a zero answer the system, cell and M(20) all come from the refinement with the zero;
    // mixing them with a.cell, the cell it started from, would describe two different results.
    j["system"] = crystal_system_name(a.zero_answer ? a.zero_ISYM : a.cell->ISYM);
    j["cell"] = constants_json(a.zero_answer ? a.zero_cell : a.cell->cell);
    j["M20"] = a.zero_answer ? a.zero_M20 : a.cell->M20;
    j["M_lines"] = a.M_lines;
    // The listed blocks belong to the starting cell, so a zero answer has no F_N here; its figures
    // stand under `lattice_figures`.
    const MeritBlock* b = a.zero_answer ? nullptr : all_lines_block(*a.cell);
    j["F_N"] = b != nullptr ? json{{"F", json_real(b->F)}, {"N", b->lines}} : json(nullptr);
  }
  j["zero_deg"] = a.zero_answer ? json(a.zero) : json(nullptr);
  add_lattice_json(j, a);
  // Drops the blank that starts the screen line, so the text begins with "RESULT:".
  j["screen"] = answer_line(a).substr(1);
  return j;
}

// Every string of the document as valid UTF-8 (titles, tags, file names and
// messages may carry bytes of another encoding), so that it can be written.
void make_text_valid(json& j) {
  // Walks arrays and objects to any depth and replaces string values in place. Iterating an object
  // visits its values only, so member names are left as they are.
  if (j.is_string()) {
    j = utf8_text(j.get_ref<const std::string&>());
  } else if (j.is_structured()) {
    for (json& e : j) make_text_valid(e);
  }
}

// The zero of the 2-theta scale as the recheck treated it (null without a
// recheck, or for a list with no zero: d, Q, sin^2 theta).
json zero_point_json(const RecheckRecord& r) {
  // Null needs all three: the zero was not treated, none was given and none was refined.
  if (!r.zero_treated && r.given_zero == 0.0f && !r.zero_refined) return nullptr;
  json j;
  // The zero is subtracted from an observed position to get the true one: 20.05 observed with a
  // zero of 0.05 means 20.00.
  j["convention"] = "two_theta_obs = two_theta_true + zero";
  j["given_zero_deg"] = r.given_zero != 0.0f ? json(json_real(r.given_zero)) : json(nullptr);
  j["estimate"] = r.has_estimate ? json{{"zero_deg", r.estimate_zero}, {"pairs", r.estimate_pairs}}
                                 : json(nullptr);
  j["trial_zero_deg"] = r.has_trial_zero ? json(r.trial_zero) : json(nullptr);
  if (r.zero_refined) {
    // The array holds a, b, c and the three angles in its first six places and the volume in the
    // seventh.
    const auto& c = r.refined_cell;
    // `answer` uses the test zero_is_answer on the zero and its deviation, so a refined zero can
    // be listed here without being the answer.
    j["refined"] = {{"zero_deg", r.refined_zero},
                    {"sigma_deg", r.refined_sigma},
                    {"start_deg", r.refined_start},
                    {"lines_used", r.refined_lines},
                    {"system", crystal_system_name(r.refined_ISYM)},
                    {"cell", {c[0], c[1], c[2], c[3], c[4], c[5]}},
                    {"volume", c[6]},
                    {"m20", r.refined_M20},
                    {"unindexed_in_first_20", r.refined_U20},
                    {"answer", zero_is_answer(r.refined_zero, r.refined_sigma)}};
  } else {
    j["refined"] = nullptr;
  }
  j["model"] = "constant";
  return j;
}

// Compares addresses, not contents, so it finds a cell only through the pointer held in the
// problem's own list. Ranks start at 1, and 0 means that the cell is not in the list.
int rank_of(const ProblemResults& r, const RefinedCell* c) {
  for (std::size_t k = 0; k < r.cells.size(); ++k) {
    if (r.cells[k] == c) return static_cast<int>(k) + 1;
  }
  return 0;
}

}  // namespace

json reduction_json(const ReductionRecord& r) {
  json j;
  j["found"] = r.found;
  // Without a result the object holds `found` alone.
  if (!r.found) return j;
  // Expects six values in the order a, b, c, alpha, beta, gamma; the volume is passed apart
  // because the record stores it apart.
  const auto cell = [](const float* c, float v) {
    return json{{"a", json_real(c[0])},     {"b", json_real(c[1])},    {"c", json_real(c[2])},
                {"alpha", json_real(c[3])}, {"beta", json_real(c[4])}, {"gamma", json_real(c[5])},
                {"volume", json_real(v)}};
  };
  j["reduced_cell"] = cell(r.reduced, r.reduced_volume);
  j["reduced_form"] = r.form;
  j["lattice"] = r.lattice;
  j["conventional_cell"] = cell(r.conventional, r.conventional_volume);
  return j;
}

json json_report(const RefinementLog& log, const JsonSource& source) {
  json doc;
  doc["format_version"] = kJsonFormatVersion;
  doc["program"] = "korva90";
  doc["program_version"] = program_version();
  doc["interface"] = source.interface;
  doc["input_file"] = source.input_file;
  // These three members are left out when they have nothing to say, so a reader must test for them
  // instead of expecting null.
  if (!source.peak_list.is_null()) doc["peak_list"] = source.peak_list;
  if (!source.peak_search.is_null()) doc["peak_search"] = source.peak_search;
  if (!source.error.empty()) doc["error"] = source.error;

  json problems = json::array();
  const std::vector<ProblemResults> results = results_by_problem(log);
  for (std::size_t k = 0; k < results.size(); ++k) {
    const ProblemResults& r = results[k];
    // An entry with neither a problem nor a cell is skipped, so the report may hold fewer problems
    // than the log has groups.
    if (r.problem == nullptr && r.cells.empty()) continue;
    json p;
    p["title"] = r.problem != nullptr ? r.problem->title : "";
    // Null when the run ended before the parameters of this problem were read. The short-pattern
    // step further down therefore checks for an object first.
    p["parameters"] = r.problem != nullptr && r.problem->parameters_read
                          ? parameters_json(r.problem->parameters, source.wave_source)
                          : json(nullptr);
    // An error ends the run, so it can explain only the last problem, and only if that one has no
    // accepted cell. The test counts all groups of the log, including any skipped above.
    const bool last = k + 1 == results.size();
    const bool broken = last && !source.error.empty() && r.accepted == nullptr;
    p["outcome"] = {
        {"accepted", r.accepted != nullptr},
        {"reason", broken ? "the run stopped on an error: " + source.error : outcome_reason(r)}};
    // Accepted and best cell carry their full line tables; their rank ties them to the entries of
    // `refined_cells`, which are written without lines.
    p["accepted_cell"] = r.accepted != nullptr
                             ? cell_json(*r.accepted, rank_of(r, r.accepted), true, source.intensity)
                             : json(nullptr);
    p["best_cell"] =
        r.best != nullptr ? cell_json(*r.best, rank_of(r, r.best), true, source.intensity)
                          : json(nullptr);
    json cells = json::array();
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
      cells.push_back(cell_json(*r.cells[i], static_cast<int>(i) + 1, false, source.intensity));
    }
    p["refined_cells"] = cells;
    p["recheck"] = r.recheck != nullptr ? recheck_json(*r.recheck) : json(nullptr);
    p["recheck_chosen_cell"] =
        r.recheck != nullptr ? recheck_chosen_json(*r.recheck, source.intensity) : json(nullptr);
    // Worked out once and used for both the answer and the space-group hints, so that the two
    // speak of the same cell.
    const FinalAnswer answer = final_answer(r);
    p["answer"] = answer_json(answer);
    p["space_group_hints"] =
        answer.cell != nullptr
            ? space_group_hints_json(answer_space_group_hints(r, answer, source.intensity))
            : json(nullptr);
    p["zero_point"] = r.recheck != nullptr ? zero_point_json(*r.recheck) : json(nullptr);
    // A short pattern's WAVE is the working wavelength; `wavelength` is the user's.
    if (r.short_pattern != nullptr && p["parameters"].is_object())
      p["parameters"]["wavelength"] = json_real(r.short_pattern->wave);
    problems.push_back(p);
  }
  if (log.short_pattern.on) doc["short_pattern"] = short_pattern_json(log.short_pattern);
  doc["problems"] = problems;
  // Comes last so that it reaches each string added above. By default the JSON library throws on
  // invalid UTF-8 when the document is written, so one stray byte in a title could cost the whole
  // report.
  make_text_valid(doc);
  return doc;
}

}  // namespace korva
