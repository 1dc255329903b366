#pragma once
// The reduced-cell search: integer basis changes of the input cell until
// one gives a metric that meets the reduction conditions, with the
// space-diagonal restart when none does.

#include "reduce/metric.hpp"
#include "state/run_state.hpp"

namespace korva {

// Guard: the space-diagonal restart has no end of its own (a flat or
// hopelessly skewed lattice would restart for ever), so the search gives up
// with MC = 0 after this many restarts. A restart shortens the longest axis
// by about a + b, so 20 reach a c skewed by some 20 (a + b); each costs one
// full pass of the search, which keeps a cell that never reduces well under
// a second, and rounding grows with every restart beyond that.
inline constexpr int MAX_DIAGONAL_RESTARTS = 20;

// Reduction conditions on an ordered metric: MC = 1 reduced, 0 not.
void MCOND(const Metric& S, float TOL, int ITYPE, int& MC);

// Searches a reduced cell of S. MC = 1: ST is the reduced metric with its
// ITYPE. MC = 0: no reduced cell within the restart limit (or S is no
// cell). S may be replaced by the metric of a restart. Each restart writes
// " SPACE DIAGONAL TEST " to the channel LDAT.
void NYCELL(RunState& s, Metric& S, Metric& ST, float TOL, int& ITYPE, int& MC, int LDAT);

}  // namespace korva
