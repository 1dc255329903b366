/*
 * Turns a refinement log into one JSON document that holds the run's source, then its problems,
 * their cells and the listed lines. json_report groups the log through results_by_problem and
 * builds each problem from the small converters above it, which share no state and return finished
 * values. Accepted and best cells are written in full with their lines, while the list of refined
 * cells leaves the lines out; the rank ties the two together. Floats go through json_real on their
 * way into the document.
 */
#include "report/json_report.hpp"

#include <charconv>
#include <cstdlib>

#include "report/problem_results.hpp"

namespace korva {

using nlohmann::json;

// Goes through the shortest decimal text that still identifies the float, so that 0.1f is written
// as 0.1; a plain cast to double would give 0.10000000149011612.
double json_real(float value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  *r.ptr = '\0';
  return std::strtod(buf, nullptr);
}

namespace {

// These names are part of the output format, so readers depend on their spelling. The last return
// serves a value outside the enumeration.
const char* kind_name(ListedLine::Kind kind) {
  switch (kind) {
    case ListedLine::Kind::Indexed:
      return "indexed";
    case ListedLine::Kind::Unindexed:
      return "unindexed";
    case ListedLine::Kind::Calculated:
      return "calculated";
  }
  return "?";
}

// The kind decides which keys exist: an unindexed line has no hkl or calculated values, a
// calculated one has no observed values, and differences need both. Keys that do not apply are
// absent, not null.
json line_json(const ListedLine& l) {
  json j;
  j["kind"] = kind_name(l.kind);
  // Three numbers in braces become an array; the library makes an object of such a list when its
  // elements are pairs that start with a string, as in block_json.
  if (l.kind != ListedLine::Kind::Unindexed) j["hkl"] = {l.H, l.K, l.L};
  if (l.kind != ListedLine::Kind::Calculated) {
    j["observed"] = l.observed;
    const auto a = l.tag.find_first_not_of(' ');
    j["tag"] = a == std::string::npos ? std::string()
                                      : l.tag.substr(a, l.tag.find_last_not_of(' ') - a + 1);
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

// A reduction that left the cell as it was yields {"found": false} alone. One that did not run
// gets no entry, which cell_json decides.
json reduction_json(const ReductionRecord& r) {
  json j;
  j["found"] = r.found;
  if (!r.found) return j;
  // Expects six values in the order of ReductionRecord's arrays: three edges, then three angles.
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

// The rank is the 1-based place among the problem's cells and is taken as given. with_lines adds
// the whole indexed-line table, which makes up the bulk of a cell's output.
json cell_json(const RefinedCell& c, int rank, bool with_lines) {
  const CellConstants& k = c.cell;
  json j;
  j["rank"] = rank;
  j["system"] = crystal_system_name(c.ISYM);
  j["ISYM"] = c.ISYM;
  j["refined"] = c.refined;
  j["complete_list"] = c.complete_list;
  j["accepted"] = c.accepted;
  j["cell"] = {{"a", json_real(k.A)},        {"b", json_real(k.B)},     {"c", json_real(k.C)},
               {"alpha", json_real(k.AL)},   {"beta", json_real(k.BE)}, {"gamma", json_real(k.GA)},
               {"volume", json_real(k.VOLM)}};
  // An unrefined cell has no deviations to report, and zeros here would read as perfect precision.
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
  // Created as an array so that a cell without blocks gives [] and not null.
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
    // Also taken when the last block stops short: with 34 observed lines and a last block of 30,
    // F_N is null although that block still appears under figures.
    j["F_N"] = nullptr;
  }
  if (with_lines) {
    json lines = json::array();
    for (const ListedLine& l : c.listing.rows) lines.push_back(line_json(l));
    j["lines"] = lines;
  }
  if (c.reduction.ran) j["reduction"] = reduction_json(c.reduction);
  return j;
}

// VOL is the magnitude, so a volume given as negative can be told just from two_volume.
json parameters_json(const ProblemParameters& p) {
  return {{"MERIT", p.MERIT},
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

// Compares addresses, not contents, so c must point to the same object as the entry in r.cells.
// The third entry gives 3; a pointer not found gives 0, which is no valid rank.
int rank_of(const ProblemResults& r, const RefinedCell* c) {
  for (std::size_t k = 0; k < r.cells.size(); ++k) {
    if (r.cells[k] == c) return static_cast<int>(k) + 1;
  }
  return 0;
}

}  // namespace

json json_report(const RefinementLog& log, const JsonSource& source) {
  json doc;
  doc["format_version"] = kJsonFormatVersion;
  doc["program"] = "korva90";
  doc["interface"] = source.interface;
  doc["input_file"] = source.input_file;
  if (!source.peak_list.is_null()) doc["peak_list"] = source.peak_list;
  if (!source.error.empty()) doc["error"] = source.error;

  json problems = json::array();
  const std::vector<ProblemResults> results = results_by_problem(log);
  for (std::size_t k = 0; k < results.size(); ++k) {
    const ProblemResults& r = results[k];
    // A group with neither a record nor a cell has nothing to report, so positions in the output
    // may differ from those in results.
    if (r.problem == nullptr && r.cells.empty()) continue;
    json p;
    p["title"] = r.problem != nullptr ? r.problem->title : "";
    // Null tells a reader that the parameters were not set, where the record's default zeros would
    // look like real input. json(nullptr) gives both branches the same type.
    p["parameters"] = r.problem != nullptr && r.problem->parameters_read
                          ? parameters_json(r.problem->parameters)
                          : json(nullptr);
    const bool last = k + 1 == results.size();
    // An error ends the run, so it is blamed on the last problem, and just when that one had not
    // accepted a cell before.
    const bool broken = last && !source.error.empty() && r.accepted == nullptr;
    p["outcome"] = {
        {"accepted", r.accepted != nullptr},
        {"reason", broken ? "the run stopped on an error: " + source.error : outcome_reason(r)}};
    p["accepted_cell"] = r.accepted != nullptr
                             ? cell_json(*r.accepted, rank_of(r, r.accepted), true)
                             : json(nullptr);
    p["best_cell"] =
        r.best != nullptr ? cell_json(*r.best, rank_of(r, r.best), true) : json(nullptr);
    // Ranks here count the same way as rank_of, so a reader can find the accepted or best cell in
    // this list by its rank.
    json cells = json::array();
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
      cells.push_back(cell_json(*r.cells[i], static_cast<int>(i) + 1, false));
    }
    p["refined_cells"] = cells;
    problems.push_back(p);
  }
  doc["problems"] = problems;
  return doc;
}

}  // namespace korva
