#include "driver/recheck_figures.hpp"

#include <cmath>

#include "refine/figures_of_merit.hpp"
#include "refine/index_enumeration.hpp"
#include "refine/least_squares.hpp"

namespace korva {

namespace {

constexpr int kFigureLines = 20;

}  // namespace

std::unique_ptr<RunState> reference_state(const RunState& problem, const RefinedCell& cell) {
  auto s = std::make_unique<RunState>(problem);
  s->refinement_log = nullptr;
  s->card_changes = nullptr;
  s->io.attach_input(s->IIN, nullptr, problem.io.input_name(problem.IIN));
  s->io.attach_output(s->LIN(11), nullptr);
  s->N1 = problem.NDELN1;
  for (int i = 1; i <= s->N1; ++i) {
    s->T1(i) = problem.SQD(i);
    s->TAGUT(i) = problem.SQDI(i);
  }
  s->ISYM = cell.ISYM;
  s->A11 = cell.A11;
  s->A22 = cell.A22;
  s->A33 = cell.A33;
  s->A12 = cell.A12;
  s->A13 = cell.A13;
  s->A23 = cell.A23;
  return s;
}

std::unique_ptr<RunState> reference_state(const RunState& problem, const RefinedCell& cell,
                                          const std::vector<float>& list) {
  auto s = reference_state(problem, cell);
  if (static_cast<int>(list.size()) == s->N1) {
    for (int i = 1; i <= s->N1; ++i) s->T1(i) = list[static_cast<std::size_t>(i - 1)];
  }
  return s;
}

void merit_from(float sq, float eps, int N20, int indexed, float& M, int& M_rounded) {
  M = 0.0f;
  M_rounded = 0;
  if (indexed == 0 || N20 <= 0) return;
  const float cap = static_cast<float>(kMeritCap);
  const float dm = 2.0f * eps * static_cast<float>(N20);
  M = dm > 0.0f ? sq / dm : cap;
  if (!(M < cap)) M = cap;
  const float r = M + 0.5f;
  M_rounded = r < cap ? static_cast<int>(r) : kMeritCap;
}

CellFigures figures_on_complete_list(const RunState& problem, const RefinedCell& cell) {
  CellFigures f;
  f.volume = cell.cell.VOLM;
  auto state = reference_state(problem, cell);
  RunState& s = *state;
  s.io = Channels{};

  // The listing pass of the cell as it stands: the calculated lines and
  // their counts, then the indexed-line table without printing.
  LeastSquaresWork w;
  CellConstants constants;
  s.INR = 0;
  refine_form(s, w, constants, 0, 0);
  int off = 0;
  int IPRINTB = 0;
  int unit = 0;
  int NOIND = 0;
  ListingRecord table;
  P56W(s.io, s.T1, w.list.T2, w.list.IHT, w.list.IKT, w.list.ILT, s.N1, w.list.N2, unit, s.D1,
       s.SSQTL, s.D2, s.WAVE, s.TAGUT, w.N20, w.N30, w.NFI, w.NT20, w.NT30, w.SQ20, w.SQ30,
       w.SQFI, f.table_M20, NOIND, unit, off, off, IPRINTB, &table);
  f.table_first_unindexed = table.first_unindexed();

  // Guard: with fewer than 20 lines the figures run over all of them, as the
  // table's own figures do.
  const int n = s.N1 < kFigureLines ? s.N1 : kFigureLines;
  const float sq = s.N1 >= kFigureLines ? w.SQ20 : w.SQFI;
  f.N20 = s.N1 >= kFigureLines ? w.N20 : w.NFI;

  // Nearest calculated line of every h k l to each of the first n lines.
  // Guard: a line counts as indexed by the nearest calculated line of any
  // h k l, the tolerance chosen by the observed line's side of SSQTL as in
  // the indexed-line table; eps is the mean distance to that nearest line.
  float nearest[kFigureLines + 1];
  bool seen[kFigureLines + 1] = {};
  for (float& d : nearest) d = 0.0f;
  int IH = 0, IK = 0, IL = 0, IA = 0;
  float Q = 0.0f;
  for (;;) {
    PW50(s.A11, s.A22, s.A33, s.A13, s.A12, s.A23, s.ISYM, s.IHM, s.IKM, s.ILM, IH, IK, IL, Q, IA);
    if (IA == 0) break;
    for (int j = 1; j <= n; ++j) {
      const float d = std::fabs(s.T1(j) - Q);
      if (!seen[j] || d < nearest[j]) {
        nearest[j] = d;
        seen[j] = true;
      }
    }
  }
  int indexed = 0;
  float sum = 0.0f;
  for (int j = 1; j <= n; ++j) {
    const float tol = s.T1(j) - s.SSQTL > 0.0f ? s.D2 : s.D1;
    if (seen[j] && nearest[j] <= tol) {
      sum = sum + nearest[j];
      indexed = indexed + 1;
    } else {
      f.U = f.U + 1;
    }
  }
  f.eps = indexed > 0 ? sum / static_cast<float>(indexed) : 0.0f;
  merit_from(sq, f.eps, f.N20, indexed, f.M, f.M_rounded);
  return f;
}

}  // namespace korva
