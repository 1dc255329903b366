/*
 * Drives one problem as a small state machine: read the cards, then alternate trial phases with
 * reviews, which load a stored solution for refinement, ask for another phase or end the trials.
 * The steps share one RunState, whose flags (IQU, IREM, IVRA, LIN(8)) decide at the end whether a
 * further pass runs before the summary. An outer loop repeats this while LGO is positive.
 */
#include "driver/problem_loop.hpp"

#include "driver/outcome_review.hpp"
#include "input/input_reader.hpp"
#include "refine/refinement_driver.hpp"
#include "refine/refinement_log.hpp"
#include "report/print.hpp"
#include "trials/trial_driver.hpp"

namespace korva {

void GET_USED_CPU_TIME(float& T) { T = 0.0f; }

namespace {

void print_summary(RunState& s) {
  to_full(s, Line() << " NUMBER OF CELLS WITH " << I(3, s.IQ) << " OR MORE INDEXABLE LINES " << NL
                    << " IN MONOCLINIC (020)-TESTS " << I(5, s.LIN(4)) << " SOLUTIONS " << NL
                    << " IN MONOCLINIC DOMINANT ZONE TESTS " << I(5, s.LIN(6)) << " SOLUTIONS "
                    << NL << " IN MONOCLINIC GENERAL TESTS " << I(5, s.LIN(5)) << " SOLUTIONS "
                    << NL << " IN TRICLINIC TESTS " << I(5, s.LIN(7)) << " SOLUTIONS ");
}

// Second monoclinic pass of the two-volume mode, with the full volume.
void start_second_monoclinic_pass(RunState& s) {
  // LIN(15) back at 0 keeps the review asking for monoclinic phases, since it does so while
  // LIN(15) is below 3. IREM leaves 2 so that the tests for 2 do not start this pass again.
  s.VOL = s.CVOL2;
  s.LIN(9) = 1;
  s.LIN(15) = 0;
  s.ISYM = 5;
  s.ISC = 0;
  s.ICV = 2;
  s.IREM = 3;
}

// The parameters the input reader set, for the caller's log.
void log_parameters(RunState& s) {
  if (s.refinement_log == nullptr || s.refinement_log->problems.empty()) return;
  s.refinement_log->problems.back().parameters_read = true;
  // Copied before the trials because later steps overwrite ISC, LIN(8) and LIN(9); a copy made at
  // the end could show the second pass instead of the cards.
  ProblemParameters& p = s.refinement_log->problems.back().parameters;
  p.MERIT = s.IMER;
  p.NIX = s.INIX;
  p.D1 = s.D1;
  p.SSQTL = s.SSQTL;
  p.D2 = s.D2;
  p.WAVE = s.WAVE;
  p.wave_given = s.wave_given;
  p.CEM = s.CEM;
  p.two_volume = s.IVRA != 0;
  p.VOL = s.IVRA != 0 ? s.CVOL2 : s.CVOL1;
  p.MONO = s.MONO;
  p.TRIC = s.LIN(8) - 1;  // triclinic stage as read
  p.OMIT = s.IOMIT;
  p.SELECT = s.ISC;
  p.SHORT = s.LIN(9);
  p.USE = s.IB;
  p.IQ = s.IQ;
  p.lines = s.N1;
  p.complete_lines = s.NDELN1;
  p.DENS = s.DEN;
  p.EDENS = s.EDEN;
  p.MOLW = s.RMOLV;
}

void log_stop(RunState& s) {
  if (s.refinement_log == nullptr || s.refinement_log->problems.empty()) return;
  s.refinement_log->problems.back().stopped = true;
}

enum class Step { ReadProblem, Trials, Review, Refine, EndOfProblem, Summary, End };

}  // namespace

bool run_problem(RunState& s, std::stop_token stop) {
  Step step = Step::ReadProblem;
  int IGOE = 0;
  while (step != Step::End) {
    // Tested between steps only: a running phase or refinement finishes first, and a stop seen
    // here returns without the summary.
    if (stop.stop_requested()) return false;
    switch (step) {
      case Step::ReadProblem:  // A
        PWINL(s);
        log_parameters(s);
        step = Step::Trials;
        break;
      case Step::Trials:  // B
        TREOB(s);
        step = Step::Review;
        break;
      case Step::Review:  // C
        TREOC(s, IGOE);
        step = IGOE == 2 ? Step::Trials : IGOE == 3 ? Step::EndOfProblem : Step::Refine;
        break;
      case Step::Refine: {  // D
        TREOD(s);
        // Any value but 2 goes back to the review, which loads the next stored solution while ID
        // is not 0.
        const int IGT = s.LIN(3);
        step = IGT == 2 ? Step::EndOfProblem : Step::Review;
        break;
      }
      case Step::EndOfProblem:  // E
        if (s.IQU == 1) {
          log_stop(s);
          step = Step::Summary;
        } else if (s.IREM == 2) {
          start_second_monoclinic_pass(s);  // G
          step = Step::Trials;
        } else if (s.IVRA == 0 || s.LIN(8) != 1) {
          step = Step::Summary;
        } else {
          // While LIN(8) stays 2, the next end of problem goes to the summary instead of coming
          // here again.
          s.LIN(8) = 2;  // two-volume mode: the triclinic trials follow
          step = Step::Trials;
        }
        break;
      case Step::Summary:  // F
        // With MONO and LIN(8) both 0 nothing is printed. The IREM test is repeated below because
        // an IQU stop skips the one in E.
        if (s.MONO != 0) {
          print_summary(s);
        } else if (s.LIN(8) != 0) {
          if (s.IREM == 2) {
            start_second_monoclinic_pass(s);  // G
            step = Step::Trials;
            break;
          }
          print_summary(s);
        }
        step = Step::End;
        break;
      case Step::End:
        break;
    }
  }
  return true;
}

void run_problems(RunState& s, ProblemHook* hook) {
  do {
    if (hook != nullptr) hook->before_problem(s);
    // No stop token is passed, so this call cannot be cut short and its result needs no check.
    run_problem(s);
    if (hook != nullptr) hook->after_problem(s);
  } while (s.LGO > 0);  // another problem follows in the same input file
  GET_USED_CPU_TIME(s.REV(16));
  const float TIME = s.REV(16) - s.REV(15);
  to_listings(s, Line() << " USED CPU-TIME=" << F(10, 2, TIME) << " SEC.");
}

}  // namespace korva
