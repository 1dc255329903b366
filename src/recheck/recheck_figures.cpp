/*
 * Judges a cell on the complete line list, whichever run it came from. reference_state prepares a
 * separate run state for refining the cell again, while figures_on_complete_list works out the
 * figures without making such a copy.
 */
#include "recheck/recheck_figures.hpp"

#include "refine/cell_figures.hpp"

namespace korva {

std::unique_ptr<RunState> reference_state(const RunState& problem, const RefinedCell& cell) {
  auto s = std::make_unique<RunState>(problem);
  // The copied pointers would otherwise lead work on this state into the caller's log and card
  // changes.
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
  // A list of another length, including an empty one, is ignored, so T1 and TAGUT stay matched
  // line by line.
  if (static_cast<int>(list.size()) == s->N1) {
    for (int i = 1; i <= s->N1; ++i) s->T1(i) = list[static_cast<std::size_t>(i - 1)];
  }
  return s;
}

CellFigures figures_on_complete_list(const RunState& problem, const RefinedCell& cell) {
  const CellForm form{cell.ISYM, cell.A11, cell.A22, cell.A33, cell.A12, cell.A13, cell.A23};
  const LineListFigures g =
      figures_on_lines(problem, form, LineList{problem.SQD, problem.SQDI, problem.NDELN1});
  CellFigures f;
  f.U = g.U;
  f.eps = g.eps;
  f.N20 = g.N20;
  f.M = g.M;
  f.M_rounded = g.M_rounded;
  // The volume is the one stored with the cell, not worked out again here.
  f.volume = cell.cell.VOLM;
  f.table_M20 = g.table_M20;
  f.table_first_unindexed = g.table.first_unindexed();
  return f;
}

}  // namespace korva
