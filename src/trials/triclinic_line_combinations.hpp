#pragma once
// The triclinic search over line combinations: line 1 is (100), so A11 is its
// sin^2 theta; five further lines get one of the 9072 index assignments IDX
// of the index table, and the five linear equations give A22, A33, A12, A13,
// A23. One inversion of the index matrix serves nine choices of the five
// lines. Admissible cells that index at least IQ test lines are counted in
// LIN(7) and stored with STORE; a cell that indexes every test line
// interrupts the search (LIN(16) = 1) so that it is refined at once, and the
// next call resumes with the following line combination.

#include "state/run_state.hpp"
#include "trials/trial_common.hpp"

namespace korva {

inline constexpr int kLineCombinations = 9;

// SQQ line numbers (in T1) of combination c: 0 = start, 1..8 the steps.
inline constexpr int kCombinationLines[kLineCombinations][5] = {
    {2, 3, 4, 5, 6}, {2, 3, 4, 5, 7}, {2, 3, 4, 5, 8}, {2, 3, 4, 6, 7}, {2, 3, 4, 6, 8},
    {2, 3, 5, 6, 8}, {2, 3, 5, 6, 7}, {2, 3, 4, 5, 9}, {2, 3, 5, 7, 8},
};

// Next index assignment. ISTOP = 0 starts at (1, 2, 3, 4, 5) and fills all
// five rows of A and B; otherwise IDX advances like an odometer (position 5
// fastest) and only the rows whose position got a new value are rebuilt from
// SQ and A11 (the sin^2 theta of line 1). ISTOP returns to 0, with no new
// assignment, once every assignment has been given.
void AMB(FMat<float, 6, 6>& A, FVec<float, 6>& B, const FVec<float, 5>& SQ, int& ISTOP, float A11,
         FVec<int, 5>& IDX);

// First (ILINE = 0) or next line combination. SQOLD receives the previous
// SQQ; ILINE = 9 on entry means all nine are done: ILINE becomes 0 and SQQ
// stays as it is.
void LINES(const FVec<float, 100>& T1, float& SQ1, FVec<float, 5>& SQQ, int& ILINE,
           FVec<float, 5>& SQOLD);

// Solution for changed lines from the inverse held in AA: the right-hand
// side HL follows the line values from SLD to SQQ, then X2..X6 = AA * HL.
void MATMUL(const FMat<float, 6, 6>& AA, const FVec<float, 5>& SQQ, const FVec<float, 5>& SLD,
            FVec<float, 5>& HL, float& X2, float& X3, float& X4, float& X5, float& X6);

// Steps of the search, for the search itself and for timing one assignment.
enum class AssignmentStart {
  Evaluated,    // a new assignment is inverted and its start combination tried
  Interrupted,  // ... and that cell indexed every test line (LIN(16) = 1)
  Exhausted,    // every assignment is done (LIN(16) = 0)
};
// The start combination with the next assignment that can be inverted.
AssignmentStart first_combination(RunState& s, const TrialLimits& lim);
// The further combinations of the current assignment; true when one of them
// interrupted the search.
bool remaining_combinations(RunState& s, const TrialLimits& lim);

// Starts the search (start = true: first combination, next assignment) or
// resumes it after an interruption with the next line combination. Ends with
// LIN(16) = 1 after an interruption, LIN(16) = 0 when every assignment is done.
void line_combination_search(RunState& s, const TrialLimits& lim, bool start);

}  // namespace korva
