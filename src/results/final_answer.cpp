#include "results/final_answer.hpp"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "answer/esd_text.hpp"
#include "common/text.hpp"
#include "recheck/recheck_doubt.hpp"
#include "recheck/zero_refinement.hpp"

namespace korva {

namespace {

// The longest float has 39 digits before the point; with sign, point, five decimals and the
// closing null that is 47 of the 48 bytes.
std::string fixed(float v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  return buf;
}

}  // namespace

// The last block counts only when it covers as many lines as were observed: with 30 observed lines
// and a last block over 20 the result is null, and answer_line prints no F(N).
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
}

// A doubt stays unless the lattice's own figures clear it: an M(N) of the
// doubt limit or more, and for an unindexed line, none of the first ten
// lines left unindexed.
void clear_doubt(FinalAnswer& a) {
  const LatticeFigures& f = a.lattice.figures;
  if (!a.lattice.present || f.M < kDoubtfulMerit) return;
  if (a.doubt == "line_unindexed") {
    for (const IndexedLine& l : f.lines)
      if (l.observed <= 10 && !l.indexed) return;
  } else if (a.doubt != "low_merit") {
    return;
  }
  a.cleared_doubt = a.doubt;
  a.doubt = "none";
  a.doubt_M20 = 0;
  a.doubt_line = 0;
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

// The lattices found for a log's answers, each with the input it was found
// from. The writers of one log run one after another on one thread.
struct AnswerMemo {
  std::vector<std::pair<LatticeAnswerInput, LatticeAnswer>> lattices;
};

namespace {

bool same_cell6(const Cell6& x, const Cell6& y) {
  return x.a == y.a && x.b == y.b && x.c == y.c && x.alpha == y.alpha && x.beta == y.beta &&
         x.gamma == y.gamma && x.volume == y.volume;
}

bool same_input(const LatticeAnswerInput& x, const LatticeAnswerInput& y) {
  return x.lines.sin2 == y.lines.sin2 && x.lines.two_theta == y.lines.two_theta &&
         x.lines.D1 == y.lines.D1 && x.lines.D2 == y.lines.D2 && x.lines.SSQTL == y.lines.SSQTL &&
         same_cell6(x.cell, y.cell) && same_cell6(x.esd, y.esd) && x.ISYM == y.ISYM &&
         x.wave == y.wave && x.with_zero == y.with_zero && x.zero == y.zero &&
         x.zero_esd == y.zero_esd;
}

// The answer's lattice, searched once per input of a log: every writer asks
// for it, and the search is the costliest step of the answer.
LatticeAnswer memoised_lattice(const ProblemResults& r, const LatticeAnswerInput& in) {
  if (r.log == nullptr) return lattice_answer(in);
  if (!r.log->answer_memo) r.log->answer_memo = std::make_shared<AnswerMemo>();
  auto& known = r.log->answer_memo->lattices;
  for (const auto& [input, lattice] : known)
    if (same_input(input, in)) return lattice;
  known.emplace_back(in, lattice_answer(in));
  return known.back().second;
}

}  // namespace

FinalAnswer final_answer(const ProblemResults& r) {
  FinalAnswer a = chosen_answer(r);
  if (r.recheck != nullptr) take_zero_answer(*r.recheck, a);
  if (a.cell != nullptr) {
    a.lattice = memoised_lattice(r, lattice_input(a, r));
    clear_doubt(a);
  }
  add_line_doubts(r, a);
  return a;
}

LatticeAnswerInput lattice_input(const FinalAnswer& a, const ProblemResults& r) {
  LatticeAnswerInput in;
  if (a.cell == nullptr) return in;
  const RefinedCell& c = *a.cell;
  if (r.problem != nullptr && r.problem->parameters_read) {
    const ProblemParameters& p = r.problem->parameters;
    in.wave = static_cast<double>(p.WAVE);
    in.lines.D1 = static_cast<double>(p.D1);
    in.lines.D2 = static_cast<double>(p.D2);
    in.lines.SSQTL = static_cast<double>(p.SSQTL);
  }
  // The zero answer was refined on the problem's own list: a list its run
  // had corrected by a trial zero is taken back to it.
  double shift = 0.0;
  if (a.zero_answer && a.source == FinalAnswer::Source::Recheck && r.recheck != nullptr) {
    const RecheckRecord& rc = *r.recheck;
    shift = rc.candidates[static_cast<std::size_t>(rc.chosen)].zero;
  }
  std::vector<const ListedLine*> rows;
  for (const ListedLine& l : c.listing.rows)
    if (l.kind != ListedLine::Kind::Calculated) rows.push_back(&l);
  std::sort(rows.begin(), rows.end(),
            [](const ListedLine* x, const ListedLine* y) { return x->observed < y->observed; });
  for (const ListedLine* l : rows) {
    const double t = two_theta_of_sin2(static_cast<double>(l->sst_obs)) + shift;
    in.lines.two_theta.push_back(t);
    in.lines.sin2.push_back(shift != 0.0 ? sin2_of_two_theta(t) : static_cast<double>(l->sst_obs));
  }
  const CellConstants& k = a.zero_answer ? a.zero_cell : c.cell;
  const auto d = [](float v) { return static_cast<double>(v); };
  in.cell = Cell6{d(k.A), d(k.B), d(k.C), d(k.AL), d(k.BE), d(k.GA), d(k.VOLM)};
  if (!a.zero_answer && c.refined)
    in.esd = Cell6{d(k.DA), d(k.DB), d(k.DC), d(k.DAL), d(k.DBE), d(k.DGA), 0};
  in.ISYM = a.zero_answer ? a.zero_ISYM : c.ISYM;
  in.with_zero = a.zero_answer;
  in.zero = a.zero;
  in.zero_esd = a.zero_sigma;
  return in;
}

namespace {

FinalAnswer chosen_answer(const ProblemResults& r) {
  FinalAnswer a;
  const RecheckRecord* rc = r.recheck;
  // An index that is negative or past the candidates counts as no choice and falls through to the
  // accepted cell.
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
  // Only the figure that belongs to the reason is kept; the other stays 0.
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

namespace {

// The old form of the cell text, for an answer without its lattice.
std::string plain_cell_text(const FinalAnswer& a) {
  const RefinedCell& c = *a.cell;
  const CellConstants& k = a.zero_answer ? a.zero_cell : c.cell;
  const int system = a.zero_answer ? a.zero_ISYM : c.ISYM;
  return upper_case(crystal_system_name(system)) + " A=" + fixed(k.A, 5) + " B=" + fixed(k.B, 5) +
         " C=" + fixed(k.C, 5) + " ALPHA=" + fixed(k.AL, 3) + " BETA=" + fixed(k.BE, 3) +
         " GAMMA=" + fixed(k.GA, 3) + " VOL=" + fixed(k.VOLM, 2) +
         " M(" + std::to_string(a.M_lines) + ")=" + std::to_string(a.zero_answer ? a.zero_M20 : c.M20);
}

}  // namespace

std::string answer_cell_text(const FinalAnswer& a) {
  if (a.cell == nullptr) return "";
  const LatticeAnswer& L = a.lattice;
  if (!L.present) return plain_cell_text(a);
  std::string t = lattice_cell_text(L.code, L.cell, L.esd, L.has_esd);
  const LatticeFigures& f = L.figures;
  t += " M(" + std::to_string(f.M_lines) + ")=" + std::to_string(f.M);
  if (f.F_lines > 0) t += " F(" + std::to_string(f.F_lines) + ")=" + fixed(static_cast<float>(f.F), 1);
  if (L.with_zero) t += " ZERO=" + esd_text(L.zero, L.zero_esd, 4);
  return t;
}

std::string answer_line(const FinalAnswer& a) {
  if (a.cell == nullptr) return " RESULT: NO CELL ACCEPTED";
  std::string t = " RESULT: " + answer_cell_text(a);
  if (!a.lattice.present) {
    if (a.zero_answer) {
      t += " ZERO=" + fixed(static_cast<float>(a.zero), 4) + "(" +
           std::to_string(static_cast<long>(std::lround(a.zero_sigma * 10000.0))) + ")";
    } else if (const MeritBlock* b = all_lines_block(*a.cell); b != nullptr) {
      t += " F(" + std::to_string(b->lines) + ")=" + fixed(b->F, 1);
    }
  }
  if (a.doubtful()) {
    std::string words;
    for (const std::string& d : a.doubts) {
      const std::string w = doubt_words(a, d);
      if (!w.empty()) words += (words.empty() ? ": " : ", ") + w;
    }
    t += " DOUBTFUL" + words;
  }
  if (!a.cleared_doubt.empty()) {
    t += " (RECHECK'S DOUBT CLEARED: M(" + std::to_string(a.lattice.figures.M_lines) +
         ")=" + std::to_string(a.lattice.figures.M) + " ON THE " + a.lattice.code + " CELL)";
  }
  if (a.source == FinalAnswer::Source::Recheck) {
    t += " (RECHECK: FROM RUN " + std::to_string(a.run) + ")";
  }
  return t;
}

}  // namespace korva
