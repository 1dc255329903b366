/*
 * Turns the finished data of a recheck into text on the listings of the problem it belongs to. The
 * two section printers at the end drive the helpers above them, and the order of their calls is
 * the order of the printed blocks. RecheckResult is read and left unchanged, and the chosen cell
 * is refined again on a separate copy of the run state. The table and the choice text share one
 * numbering, pool position plus one, so both have to go by the same pool in the same order. The
 * text functions build strings from the changes and verdicts and print nothing themselves.
 */
#include "recheck/recheck_report.hpp"

#include <cmath>
#include <sstream>
#include <vector>

#include "common/text.hpp"
#include "recheck/recheck_choice.hpp"
#include "recheck/recheck_figures.hpp"
#include "recheck/recheck_runs.hpp"
#include "refine/refinement_driver.hpp"
#include "report/print.hpp"

namespace korva {

namespace {

// The cell constants as one field group: a, b, c, alpha, beta, gamma.
Line& cell_fields(Line& l, const CellConstants& c) {
  // Six fields of width 8 take 48 columns. The headings of both tables put the last letter of each
  // name over the last digit of its field, so a new width here means new spacing in both headings.
  return l << F(8, 3, c.A) << F(8, 3, c.B) << F(8, 3, c.C) << F(8, 3, c.AL) << F(8, 3, c.BE)
           << F(8, 3, c.GA);
}

// Text longer than the width comes back uncut. Stage 4's "VOL=-4|VOL|, CEM=40, MERIT=20" has 29
// characters, 30 with its blank, so in a field of 28 the rest of that row moves two columns to the
// right.
std::string padded(std::string text, std::size_t width) {
  // The sizes are unsigned: without the test, a longer text would make the difference wrap to a
  // huge count.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

void print_runs(RunState& s, const RecheckResult& r) {
  to_listings(s, Line() << " RUN CHANGE" << X(22) << "ACCEPTED CELL" << X(6)
                        << "A       B       C      AL      BE      GA   VOLUME M(20)  U");
  for (const RecheckRun& run : r.runs) {
    Line l;
    // Guard: a longer change text (stage 4's) still leaves a blank before the cell.
    l << I(4, run.number) << " " << padded(change_text(run.change) + " ", 28);
    // The error is tested first because execute_run looks for an accepted cell even after an
    // exception; a run that ended early can therefore have both, and the row then shows the error.
    if (!run.error.empty()) {
      l << "ENDED: " << run.error;
    } else if (run.accepted < 0) {
      l << "NO CELL ACCEPTED";
    } else {
      // The index is that of the last accepted cell in the run's log; the branch above has already
      // taken the -1 of a run without one.
      const RefinedCell& cell = run.log.cells[static_cast<std::size_t>(run.accepted)];
      l << padded(system_name(cell.ISYM), 12);
      // Volume and M(20) come from the run's own log, but U is counted on the complete line list,
      // so the figures of one row can rest on different line lists.
      cell_fields(l, cell.cell) << F(9, 2, cell.cell.VOLM) << I(6, cell.M20)
                                << I(3, run.accepted_figures.U);
    }
    to_listings(s, l);
  }
  // Tells apart the two ways stage 2 can be missing: with a stage 1 run in the list the search
  // ended after stage 1, without one it ended at the trial zeros.
  bool first = false;
  for (const RecheckRun& run : r.runs) first = first || run.stage == 1;
  if (!r.stage2 && first) {
    to_listings(s, Line() << " STAGE 2 NOT NEEDED: THE CELL CHOSEN AFTER STAGE 1 IS NOT DOUBTFUL");
  } else if (!r.stage2) {
    to_listings(s, Line() << " STAGES 1 AND 2 NOT NEEDED: THE CELL CHOSEN AFTER THE TRIAL ZEROS IS NOT DOUBTFUL");
  }
  // The rechecks inside stages 5 and 6, named by the change of their first run.
  for (int stage = 5; stage <= 6; ++stage) {
    if (!(stage == 5 ? r.stage5 : r.stage6)) continue;
    for (const RecheckRun& run : r.runs) {
      if (run.stage != stage || run.inner_stage != 0) continue;
      // The first run inside stage 5 or 6 carries the stage's own change, perhaps with a trial
      // zero. Clearing the flag on a copy leaves the zero out of the heading and the run's record
      // as it was.
      CardChanges base = run.change;
      base.zero_given = false;
      to_listings(s, Line() << " STAGE" << I(2, stage) << ", THE RECHECK AGAIN WITH " << change_text(base) << ": "
                            << (r.from_stage == stage ? "ITS ANSWER REPLACES THE ONE BEFORE"
                                                      : "THE ANSWER BEFORE IT STAYS"));
    }
  }
}

void print_candidates(RunState& s, const RecheckResult& r) {
  to_listings(s, Line() << NL << " CANDIDATES, FIGURES ON THE COMPLETE LINE LIST WITH D1="
                        << F(9, 6, s.D1) << " D2=" << F(9, 6, s.D2) << " (M(20) AS LISTED IN ITS RUN)");
  // The ZERO column appears when at least one candidate has a nonzero trial zero. Heading and rows
  // test the same flag, so they stay in step.
  bool zeros = false;
  for (const Candidate& c : r.pool) zeros = zeros || c.zero != 0.0;
  to_listings(s, Line() << "  NO RUN SYSTEM" << X(13) << "A       B       C      AL      BE      GA"
                        << "    VOLUME M(20)  U   AV.EPS.  N20     M" << (zeros ? "   ZERO" : ""));
  int number = 0;
  for (const Candidate& c : r.pool) {
    number = number + 1;
    Line l;
    // M(20) is the figure from the candidate's own run, while volume, U, eps, N20 and M come from
    // the recomputed figures that the choice compares.
    l << I(4, number) << I(4, c.run) << " " << padded(system_name(c.cell.ISYM), 12);
    cell_fields(l, c.cell.cell) << F(10, 2, c.fig.volume) << I(6, c.cell.M20) << I(3, c.fig.U)
                                << F(10, 7, c.fig.eps) << I(5, c.fig.N20) << I(6, c.fig.M_rounded);
    if (zeros) l << F(7, 3, static_cast<float>(c.zero));
    to_listings(s, l);
  }
}

void print_choice(RunState& s, const RecheckResult& r) {
  const Choice& ch = r.choice;
  // A negative index means an empty pool; returning here keeps it from being used as a subscript
  // below.
  if (ch.chosen < 0) {
    to_listings(s, Line() << NL << " NO ACCEPTED CANDIDATE: NO RUN ACCEPTED A REFINED CELL WITH M(20) OF"
                          << I(3, kRecheckMerit) << " OR MORE");
    return;
  }
  const Candidate& c = r.pool[static_cast<std::size_t>(ch.chosen)];
  Line l;
  l << NL << " CHOSEN: CANDIDATE" << I(3, ch.chosen + 1) << " FROM RUN" << I(3, c.run) << ", ";
  // A candidate of group 5 or 6 shows that a later stage added to the pool. If from_stage is still
  // 0, the earlier answer was kept, and the text says so.
  bool later = false;
  for (const Candidate& k : r.pool) later = later || k.group > 0;
  if (r.from_stage > 0) {
    l << "THE ANSWER OF STAGE" << I(2, r.from_stage) << ", ";
  } else if (later) {
    l << "THE ANSWER BEFORE STAGE 5, ";
  }
  // With one candidate considered there was nothing to compare, so the reasons below are skipped.
  if (ch.considered == 1) {
    l << "THE ONLY CANDIDATE";
  } else {
    if (ch.merit_dropped) l << "M(20) BELOW 20 DROPPED, ";
    if (ch.all_over_u) l << "EVERY CANDIDATE HAS U > 2, ";
    // The derivative check comes before the tie because it decides last: a tie would explain the
    // earlier pick, `highest`, not the chosen cell. With volumes 1000 for `highest` and 500 for
    // the chosen cell, n is 2 and the text reads "VOLUME 1/ 2".
    if (ch.divisor > 0) {
      l << "VOLUME 1/" << I(2, ch.divisor) << " OF CANDIDATE" << I(3, ch.highest + 1)
        << " (HIGHEST M) WITH NO MORE UNINDEXED LINES";
    } else if (ch.volume_tie) {
      l << "HIGHEST M, THE SMALLER VOLUME OF A TIE";
    } else {
      l << "HIGHEST M";
    }
  }
  if (r.chosen_doubt.doubtful()) l << "; STILL DOUBTFUL";
  to_listings(s, l);
}

void print_chosen_cell(RunState& s, const RecheckResult& r) {
  if (r.choice.chosen < 0) return;
  const Candidate& c = r.pool[static_cast<std::size_t>(r.choice.chosen)];
  to_listings(s, Line() << NL << " THE CHOSEN CELL, REFINED ON THE COMPLETE LINE LIST");
  // An empty chosen_list keeps the complete list as given; otherwise the lines corrected by the
  // chosen zero are used. The copy still has both listings attached, so its output lands in this
  // section.
  auto state = reference_state(s, c.cell, r.chosen_list);
  list_chosen_cell(*state);
}

void print_zero_fit(RunState& s, const RecheckResult& r) {
  if (!r.zero_fitted) return;
  const ZeroFit& f = r.zero_fit;
  // A failed fit prints its reason and stops here, so its cell and zero are not listed as results.
  if (!f.ok) {
    to_listings(s, Line() << " ZERO NOT REFINED: " << upper_case(f.why));
    return;
  }
  to_listings(s, Line() << " ZERO REFINED WITH THE CELL (START" << F(7, 3, static_cast<float>(f.start))
                        << "): Z=" << F(8, 4, static_cast<float>(f.Z)) << " DEG., E.S.D."
                        << F(7, 4, static_cast<float>(f.sigma)) << ", FROM" << I(4, f.lines_used)
                        << " LINES AND" << I(2, f.parameters) << " CELL PARAMETERS");
  Line l;
  l << " CELL REFINED WITH THE ZERO: " << system_name(r.zero_fit_cell);
  to_listings(s, l);
  // The array holds a, b, c, alpha, beta, gamma and, at index 6, the volume.
  const auto& c = f.cell;
  to_listings(s, Line() << "   A=" << F(10, 5, static_cast<float>(c[0])) << " B=" << F(10, 5, static_cast<float>(c[1]))
                        << " C=" << F(10, 5, static_cast<float>(c[2])) << " AL=" << F(8, 3, static_cast<float>(c[3]))
                        << " BE=" << F(8, 3, static_cast<float>(c[4])) << " GA=" << F(8, 3, static_cast<float>(c[5]))
                        << " VOLUME=" << F(10, 2, static_cast<float>(c[6])));
  to_listings(s, Line() << "   ON THE CORRECTED LIST: M(20)=" << I(4, f.M20) << " UNINDEXED AMONG THE FIRST 20="
                        << I(3, f.U20));
  if (zero_is_answer(f.Z, f.sigma)) {
    to_listings(s, Line() << " THE CELL REFINED WITH THE ZERO IS THE ANSWER (|Z| OF .01 OR MORE AND 2 E.S.D.)");
  }
}

void print_zero_estimate(RunState& s, const RecheckResult& r) {
  // Without an estimate there may still be a fitted zero; print_zero_fit prints nothing if there
  // is none.
  if (!r.zero_treatment) {
    print_zero_fit(s, r);
    return;
  }
  const ZeroEstimate& e = r.estimate;
  Line l;
  l << NL << " ZERO ESTIMATE FROM LINE PAIRS (2TH-OBS = 2TH-TRUE + Z): ";
  // The two empty cases must come before the last branch, which reads the first peak.
  if (e.pairs.empty()) {
    l << "NO PAIRS FOUND";
  } else if (e.peaks.empty()) {
    l << "NO TWO PAIRS AGREE (" << I(4, static_cast<int>(e.pairs.size())) << " PAIRS)";
  } else {
    l << "Z=" << F(8, 4, static_cast<float>(e.peaks.front().Z)) << " DEG. FROM"
      << I(4, e.peaks.front().votes) << " PAIRS";
  }
  to_listings(s, l);
  Line t;
  if (e.trial_zeros.empty()) {
    t << " NO TRIAL ZERO: THE LIST LOOKS UNSHIFTED";
  } else {
    t << (e.grid ? " TRIAL ZEROS (GRID):" : " TRIAL ZEROS:");
    for (double z : e.trial_zeros) t << F(7, 3, static_cast<float>(z));
  }
  to_listings(s, t);
  // On the grid, stage 1 ran on several lists, so list_zero applies from stage 2 on; otherwise it
  // applies from stage 1. A zero of 0 means the list as given and gets no line.
  if (r.stage_one_on_grid) {
    to_listings(s, Line() << " NO CANDIDATE ON THE GRID: STAGE 1 RAN ON THE LIST AS GIVEN AND ON EACH GRID ZERO'S");
    if (r.list_zero != 0.0) {
      to_listings(s, Line() << " STAGES 2 AND LATER RAN ON THE LIST CORRECTED BY Z="
                            << F(7, 3, static_cast<float>(r.list_zero)));
    }
  } else if (r.list_zero != 0.0) {
    to_listings(s, Line() << " STAGES 1 AND LATER RAN ON THE LIST CORRECTED BY Z="
                          << F(7, 3, static_cast<float>(r.list_zero)));
  }
  print_zero_fit(s, r);
}

void print_run_listings(RunState& s, const RecheckResult& r) {
  for (const RecheckRun& run : r.runs) {
    to_full(s, Line() << NL << " ***** RECHECK RUN" << I(3, run.number) << ": "
                      << change_text(run.change) << " *****");
    // The stored listing is split again and sent line by line to the full listing alone. Blank
    // lines survive, and a final newline adds no extra line.
    std::istringstream lines(run.full_listing);
    std::string text;
    while (std::getline(lines, text)) to_full(s, Line() << text);
  }
}

}  // namespace

namespace {

// Names the fields that differ from their defaults, in a fixed order; a card without changes gives
// an empty string, which change_text relies on.
std::string base_change_text(const CardChanges& c) {
  std::vector<std::string> parts;
  if (c.vol_at_least > 0.0f) parts.push_back("|VOL|>=" + std::to_string(static_cast<int>(c.vol_at_least)));
  // One raised sum is enough to print all three, so stage 6 reads "MS>=4,5,5".
  if (c.ms_at_least[0] > 0 || c.ms_at_least[1] > 0 || c.ms_at_least[2] > 0) {
    parts.push_back("MS>=" + std::to_string(c.ms_at_least[0]) + "," + std::to_string(c.ms_at_least[1]) +
                    "," + std::to_string(c.ms_at_least[2]));
  }
  if (c.mono_if_none > 0) parts.push_back("MONO=" + std::to_string(c.mono_if_none));
  if (c.two_volume) parts.push_back("VOL=-|VOL|");
  if (c.volume_factor > 0) parts.push_back("VOL=-" + std::to_string(c.volume_factor) + "|VOL|");
  if (c.cem_at_least > 0.0f) parts.push_back("CEM=" + std::to_string(static_cast<int>(c.cem_at_least)));
  if (c.double_tolerances) parts.push_back("D1 AND D2 DOUBLED");
  if (c.triclinic) parts.push_back("TRIC=1");
  if (c.omit_line > 0) parts.push_back((Line() << "LINE" << I(3, c.omit_line) << " LEFT OUT").str());
  if (c.merit > 0) parts.push_back((Line() << "MERIT=" << I(2, c.merit)).str());
  std::string t;
  for (const std::string& p : parts) t += (t.empty() ? "" : ", ") + p;
  return t;
}

}  // namespace

std::string change_text(const CardChanges& c) {
  const std::string t = base_change_text(c);
  // The flag decides, not the value, so a given zero of 0 is named too.
  if (!c.zero_given) return t;
  const std::string z = (Line() << "Z=" << F(6, 3, static_cast<float>(c.zero))).str();
  return t.empty() ? "TRIAL ZERO " + z : t + ", " + z;
}

std::string doubt_text(const DoubtVerdict& v) {
  switch (v.why) {
    case Doubt::NothingAccepted:
      return "NO CELL WAS ACCEPTED";
    case Doubt::LowMerit:
      // The 30 is fixed text that repeats kDoubtfulMerit; the two have to change together.
      return (Line() << "M(20) OF THE ACCEPTED CELL" << I(5, v.M20) << " < 30").str();
    case Doubt::LineUnindexed:
      return (Line() << "LINE" << I(3, v.line) << " UNINDEXED BY THE ACCEPTED CELL").str();
    case Doubt::None:
      break;
  }
  return "NOT DOUBTFUL";
}

const char* system_name(int ISYM) {
  static const char* const names[] = {"?",           "CUBIC",      "TETRAGONAL", "ORTHORHOMBIC",
                                      "HEXAGONAL",   "MONOCLINIC", "TRICLINIC"};
  // Index 0 holds the "?" returned for any ISYM outside 1 to 6, so the table is not read past its
  // ends.
  return ISYM >= 1 && ISYM <= 6 ? names[ISYM] : names[0];
}

void print_zero_section(RunState& problem, const RecheckResult& r) {
  to_listings(problem, Line() << NL << " ***** ZERO POINT OF THE 2-THETA LIST *****");
  print_zero_estimate(problem, r);
  to_listings(problem, Line() << NL << " ***** END OF ZERO POINT *****" << NL);
}

void print_recheck_section(RunState& problem, const RecheckResult& r) {
  RunState& s = problem;
  to_listings(s, Line() << NL << " ***** RECHECK: " << doubt_text(r.run0) << " *****" << NL);
  print_runs(s, r);
  print_candidates(s, r);
  print_choice(s, r);
  print_chosen_cell(s, r);
  print_zero_estimate(s, r);
  print_run_listings(s, r);
  to_listings(s, Line() << NL << " ***** END OF RECHECK *****" << NL);
}

}  // namespace korva
