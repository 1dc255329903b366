#include "results/final_answer.hpp"

#include <cctype>
#include <cstdio>

#include "recheck/recheck_doubt.hpp"

namespace korva {

namespace {

std::string fixed(float v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
  return buf;
}

std::string upper(std::string t) {
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

const char* doubt_key(Doubt why) {
  switch (why) {
    case Doubt::NothingAccepted:
      return "nothing_accepted";
    case Doubt::LowMerit:
      return "low_merit";
    case Doubt::LineUnindexed:
      return "line_unindexed";
    case Doubt::None:
      break;
  }
  return "none";
}

}  // namespace

const MeritBlock* all_lines_block(const RefinedCell& c) {
  if (c.listing.blocks.empty()) return nullptr;
  const MeritBlock& b = c.listing.blocks.back();
  return b.lines == c.listing.observed_lines ? &b : nullptr;
}

FinalAnswer final_answer(const ProblemResults& r) {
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

std::string answer_line(const FinalAnswer& a) {
  if (a.cell == nullptr) return " RESULT: NO CELL ACCEPTED";
  const RefinedCell& c = *a.cell;
  const CellConstants& k = c.cell;
  std::string t = " RESULT: " + upper(crystal_system_name(c.ISYM)) + " A=" + fixed(k.A, 5) +
                  " B=" + fixed(k.B, 5) + " C=" + fixed(k.C, 5) + " ALPHA=" + fixed(k.AL, 3) +
                  " BETA=" + fixed(k.BE, 3) + " GAMMA=" + fixed(k.GA, 3) +
                  " VOL=" + fixed(k.VOLM, 2) + " M(20)=" + std::to_string(c.M20);
  if (const MeritBlock* b = all_lines_block(c); b != nullptr) {
    t += " F(" + std::to_string(b->lines) + ")=" + fixed(b->F, 1);
  }
  if (a.doubt == "low_merit") {
    t += " DOUBTFUL: M(20) BELOW " + std::to_string(kDoubtfulMerit);
  } else if (a.doubt == "line_unindexed") {
    t += " DOUBTFUL: LINE " + std::to_string(a.doubt_line) + " UNINDEXED";
  } else if (a.doubtful()) {
    t += " DOUBTFUL";
  }
  if (a.source == FinalAnswer::Source::Recheck) {
    t += " (RECHECK: FROM RUN " + std::to_string(a.run) + ")";
  }
  return t;
}

}  // namespace korva
