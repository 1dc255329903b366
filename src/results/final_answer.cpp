#include "results/final_answer.hpp"

#include <cmath>
#include <cstdio>

#include "common/text.hpp"
#include "recheck/recheck_doubt.hpp"
#include "recheck/zero_refinement.hpp"

namespace korva {

namespace {

std::string fixed(float v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  return buf;
}

}  // namespace

const MeritBlock* all_lines_block(const RefinedCell& c) {
  if (c.listing.blocks.empty()) return nullptr;
  const MeritBlock& b = c.listing.blocks.back();
  return b.lines == c.listing.observed_lines ? &b : nullptr;
}

namespace {

// The cell refined with the zero as the answer, judged by its M(20) on the
// corrected list; an unindexed line of the cell it came from stays a doubt
// while the corrected list leaves lines unindexed.
void take_zero_answer(const RecheckRecord& rc, FinalAnswer& a) {
  if (a.cell == nullptr || !rc.zero_refined || !zero_is_answer(rc.refined_zero, rc.refined_sigma)) {
    return;
  }
  a.zero_answer = true;
  a.zero = rc.refined_zero;
  a.zero_sigma = rc.refined_sigma;
  a.zero_ISYM = rc.refined_ISYM;
  a.zero_M20 = rc.refined_M20;
  CellConstants& k = a.zero_cell;
  k.A = static_cast<float>(rc.refined_cell[0]);
  k.B = static_cast<float>(rc.refined_cell[1]);
  k.C = static_cast<float>(rc.refined_cell[2]);
  k.AL = static_cast<float>(rc.refined_cell[3]);
  k.BE = static_cast<float>(rc.refined_cell[4]);
  k.GA = static_cast<float>(rc.refined_cell[5]);
  k.VOLM = static_cast<float>(rc.refined_cell[6]);
  const std::string was = a.doubt;
  const int line = a.doubt_line;
  a.doubt = "none";
  a.doubt_M20 = 0;
  a.doubt_line = 0;
  if (rc.refined_M20 < kDoubtfulMerit) {
    a.doubt = "low_merit";
    a.doubt_M20 = rc.refined_M20;
  } else if (was == "line_unindexed" && rc.refined_U20 > 0) {
    a.doubt = was;
    a.doubt_line = line;
  }
}

FinalAnswer chosen_answer(const ProblemResults& r);

// The doubts of the lines behind the answer after the recheck's own: they
// label the answer only, and start no recheck runs.
void add_line_doubts(const ProblemResults& r, FinalAnswer& a) {
  if (a.doubtful()) a.doubts.push_back(a.doubt);
  if (a.cell != nullptr && a.cell->listing.observed_lines > 0) {
    const ListingRecord& l = a.cell->listing;
    a.lines = l.observed_lines;
    a.M_lines = a.lines < 20 ? a.lines : 20;
    const int indexed = l.observed_lines - l.unindexed;
    if (r.short_pattern != nullptr && (indexed < 8 || l.unindexed > 0))
      a.doubts.push_back("few_lines");
    const int p = free_parameters(a.zero_answer ? a.zero_ISYM : a.cell->ISYM);
    if (a.lines < 20 && a.lines < 4 * p + 4) a.doubts.push_back("only_n_lines");
  }
  if (!a.doubts.empty()) a.doubt = a.doubts.front();
}

}  // namespace

int free_parameters(int ISYM) {
  static constexpr int kFree[] = {1, 2, 3, 2, 4, 6};  // by ISYM 1..6
  return ISYM >= 1 && ISYM <= 6 ? kFree[ISYM - 1] : 6;
}

FinalAnswer final_answer(const ProblemResults& r) {
  FinalAnswer a = chosen_answer(r);
  if (r.recheck != nullptr) take_zero_answer(*r.recheck, a);
  add_line_doubts(r, a);
  return a;
}

namespace {

FinalAnswer chosen_answer(const ProblemResults& r) {
  FinalAnswer a;
  const RecheckRecord* rc = r.recheck;
  if (rc != nullptr && rc->chosen >= 0 &&
      static_cast<std::size_t>(rc->chosen) < rc->candidates.size()) {
    const RecheckCandidateRecord& c = rc->candidates[static_cast<std::size_t>(rc->chosen)];
    a.source = FinalAnswer::Source::Recheck;
    a.cell = rc->chosen_listed ? &rc->chosen_listing : &c.cell;
    a.run = c.run;
    if (rc->still_doubtful) {
      a.doubt = rc->chosen_doubt;
      a.doubt_M20 = rc->chosen_doubt_M20;
      a.doubt_line = rc->chosen_doubt_line;
    }
    return a;
  }
  if (r.accepted == nullptr) {
    a.doubt = "nothing_accepted";
    return a;
  }
  a.source = FinalAnswer::Source::Accepted;
  a.cell = r.accepted;
  if (rc != nullptr) {
    // The recheck judged the accepted cell and found nothing better.
    a.doubt = rc->doubt;
    a.doubt_M20 = rc->doubt_M20;
    a.doubt_line = rc->doubt_line;
    return a;
  }
  // Without a recheck the same test, on the accepted cell's own table over
  // the complete line list.
  const DoubtVerdict v = doubt_of(true, r.accepted->M20, r.accepted->listing.first_unindexed());
  a.doubt = doubt_key(v.why);
  a.doubt_M20 = v.why == Doubt::LowMerit ? v.M20 : 0;
  a.doubt_line = v.why == Doubt::LineUnindexed ? v.line : 0;
  return a;
}

}  // namespace

std::string doubt_words(const FinalAnswer& a, const std::string& doubt) {
  if (doubt == "low_merit") {
    return "M(" + std::to_string(a.M_lines) + ") BELOW " + std::to_string(kDoubtfulMerit);
  }
  if (doubt == "line_unindexed") return "LINE " + std::to_string(a.doubt_line) + " UNINDEXED";
  if (doubt == "few_lines") return "FEW LINES";
  if (doubt == "only_n_lines") return "ONLY " + std::to_string(a.lines) + " LINES";
  return {};
}

std::string answer_line(const FinalAnswer& a) {
  if (a.cell == nullptr) return " RESULT: NO CELL ACCEPTED";
  const RefinedCell& c = *a.cell;
  const CellConstants& k = a.zero_answer ? a.zero_cell : c.cell;
  const int system = a.zero_answer ? a.zero_ISYM : c.ISYM;
  std::string t = " RESULT: " + upper_case(crystal_system_name(system)) + " A=" + fixed(k.A, 5) +
                  " B=" + fixed(k.B, 5) + " C=" + fixed(k.C, 5) + " ALPHA=" + fixed(k.AL, 3) +
                  " BETA=" + fixed(k.BE, 3) + " GAMMA=" + fixed(k.GA, 3) +
                  " VOL=" + fixed(k.VOLM, 2) +
                  " M(" + std::to_string(a.M_lines) +
                  ")=" + std::to_string(a.zero_answer ? a.zero_M20 : c.M20);
  if (a.zero_answer) {
    // F(N) is not formed on the corrected list: the zero and its e.s.d.
    // take its place.
    t += " ZERO=" + fixed(static_cast<float>(a.zero), 4) + "(" +
         std::to_string(static_cast<long>(std::lround(a.zero_sigma * 10000.0))) + ")";
  } else if (const MeritBlock* b = all_lines_block(c); b != nullptr) {
    t += " F(" + std::to_string(b->lines) + ")=" + fixed(b->F, 1);
  }
  if (a.doubtful()) {
    std::string words;
    for (const std::string& d : a.doubts) {
      const std::string w = doubt_words(a, d);
      if (!w.empty()) words += (words.empty() ? ": " : ", ") + w;
    }
    t += " DOUBTFUL" + words;
  }
  if (a.source == FinalAnswer::Source::Recheck) {
    t += " (RECHECK: FROM RUN " + std::to_string(a.run) + ")";
  }
  return t;
}

}  // namespace korva
