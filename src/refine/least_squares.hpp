#pragma once
// Least-squares refinement of the candidate form A11..A23 (ISYM): passes that
// index the observed lines, cycles that refit the free coefficients to the
// single-indexed lines, then the residuals, the cell with its standard
// deviations and one listing pass whose list and counts the figures of merit
// use.

#include "refine/indexed_lines.hpp"
#include "refine/line_matching.hpp"
#include "state/run_state.hpp"

namespace korva {

// Cell constants of the form being refined: edges in A, angles in degrees
// after a refinement, standard deviations and volume.
struct CellConstants {
  float A = 0.0f, B = 0.0f, C = 0.0f;
  float AL = 0.0f, BE = 0.0f, GA = 0.0f;
  float DA = 0.0f, DB = 0.0f, DC = 0.0f;
  float DAL = 0.0f, DBE = 0.0f, DGA = 0.0f;
  float VOLM = 0.0f;
};

// Everything a refinement keeps between its passes and hands to the
// listing: the indexed-line list, the counts for the figures of merit, the
// normal equations (AMAT holds the inverse of the last solved system), the
// residuals and the refined mark NEKV (nonzero exactly when the cycles were
// completed).
struct LeastSquaresWork {
  IndexedLines list;
  PositionIndex listed;  // where each position of `list` stands, during a pass
  ObservedLineSearch observed;  // the observed lines prepared for PW51
  float SSQTM = 0.0f;  // upper position limit of a pass
  float SQ20 = 0.0f, SQ30 = 0.0f, SQFI = 0.0f;
  int N20 = 0, N30 = 0, NFI = 0;
  int NT20 = 0, NT30 = 0;  // 20 / 30 when that many observed lines exist, else 0
  Mat6 AMAT;
  Vec6 BMAT;
  int IEKV = 0;
  int N = 0;
  int ISOLB = 0;
  float V2 = 0.0f;
  int NEKV = 0;
  int IV = 0;
  Mat6 S;   // Jacobian of the cell constants
  int IOK = 1;  // 0: a refined triclinic form is no admissible cell
};

// Refines the form once from its start: cycle header (IPRINT full listing,
// ISTAY condensed listing), index limits, INR cycles, residuals, cell and
// standard deviations into `cell`, and the listing pass. On return w.list and
// the counts hold the listing pass, w.NEKV marks a refined form (0 = not
// refined) and w.IOK = 0 says that a refined triclinic form failed the cell
// check (the listing pass has then not run).
void refine_form(RunState& s, LeastSquaresWork& w, CellConstants& cell, int IPRINT, int ISTAY);

// One pass over the triples of the current form: rebuilds w.list and the
// counts. Records observed positions while s.INR != 0, calculated ones in
// the listing pass (s.INR == 0).
void refinement_pass(RunState& s, LeastSquaresWork& w);

// One least-squares cycle on w.list (messages, shift test, new coefficients).
void least_squares_cycle(RunState& s, LeastSquaresWork& w, int IPRINT, int ISTAY);

// Index limits IHM, IKM, ILM of the enumeration for SSQTM.
void index_limits(RunState& s, float SSQTM);

}  // namespace korva
