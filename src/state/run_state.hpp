#pragma once
// The run state: five records through which every computation of a run
// communicates. Members carry the names the routines use for them. One
// RunState is created per run and passed by reference; nothing is global.

#include "state/channels.hpp"
#include "state/fixed_array.hpp"

namespace korva {

// Problem parameters, observed lines, trial bookkeeping, the current
// quadratic form and the store of trial solutions.
struct COMMQQ {
  // Observed lines (sin^2 theta) with their tags; the slot after the last
  // line holds the end marker while reading, so at most 99 lines fit.
  FVec<float, 100> T1;
  FVec<Text4, 100> TAGUT;
  int N1 = 0;
  float SSQTL = 0.0f;
  float D1 = 0.0f;
  float D2 = 0.0f;
  float WAVE = 0.0f;
  int IB = 0;
  int IQ = 0;
  FVec<int, 20> IC;  // scaled sin^2 theta of the test lines
  int ISQM = 0;

  // Index limits of the base lines of the trials.
  int NH1 = 0, NK1 = 0, NL1 = 0, NS1 = 0;
  int NH2 = 0, NK2 = 0, NL2 = 0, NS2 = 0;
  int NH3 = 0, NK3 = 0, NL3 = 0, NS3 = 0;
  int KHB = 0, KKB = 0, KLB = 0, KSB = 0;
  int KHA = 0, KKA = 0, KLA = 0, KSA = 0;
  int MH1 = 0, MK1 = 0, ML1 = 0, MS1 = 0;
  int MH2 = 0, MK2 = 0, ML2 = 0, MS2 = 0;
  int MH3 = 0, MK3 = 0, ML3 = 0, MS3 = 0;
  int MH4 = 0, MK4 = 0, ML4 = 0, MS4 = 0;

  // Run parameters from the keyword cards.
  int IMER = 0;
  int INIX = 0;
  int IUTSK = 0;
  int IOMIT = 0;
  int ISC = 0;
  int MONO = 0;
  float UL = 0.0f;
  int LGO = 0;
  int MG = 0;
  int MS = 0;
  float CEM = 0.0f;
  float VOL = 0.0f;
  float DEN = 0.0f;
  float EDEN = 0.0f;
  float RMOLV = 0.0f;

  // Limits derived from the parameters.
  int IT20 = 0;
  int IT40 = 0;
  float XL = 0.0f;
  float YL = 0.0f;
  FVec<float, 100> VOL1;
  FVec<float, 100> VOL2;
  FVec<float, 20> REV;  // REV(12) copy of XL, REV(15)/REV(16) time readings

  // Phase bookkeeping.
  int ISYM = 0;
  int INR = 0;
  int IGOT = 0;
  int ID = 0;
  int MRA = 0;
  FVec<int, 30> KOTA;
  FMat<float, 7, 30> RO;
  // LIN: phase flags, counters and channel identifiers, read and written as
  // LIN(n) everywhere. Every index in use (no other is set or read; each
  // problem's reading clears 4..7, 14..16 and sets 8, 9 and 21 afresh):
  //
  //  n | holds, and its values               | set by                  | read by
  // ---+-------------------------------------+-------------------------+-----------------------
  //  3 | verdict of a refinement: 1 go on    | TREOD                   | run_problem (the loop
  //    | with the next stored solution, 2 a  | (refine/refinement_     | leaves the review and
  //    | solution was accepted               | driver)                 | refinement steps on 2)
  //  4 | cells found by the monoclinic (020) | PWINL 0; search_020 +1  | the closing summary
  //    | search                              | (trials/monoclinic_     | (driver/problem_loop)
  //    |                                     | trials)                 |
  //  5 | cells found by the general          | PWINL 0; try_line_set   | the closing summary
  //    | monoclinic test                     | +1 (monoclinic_trials)  |
  //  6 | forms found by the monoclinic       | PWINL 0; TWODIM +1      | the closing summary
  //    | dominant-zone search                | (monoclinic_dominant_   |
  //    |                                     | zone)                   |
  //  7 | cells found by both triclinic       | PWINL 0; SHORTY and the | the closing summary
  //    | searches                            | line-combination search |
  //    |                                     | +1                      |
  //  8 | triclinic stage: 1 no triclinic     | PWINL TRIC + 1 (1 or    | TREOB (trial_driver),
  //    | trials (TREOB dispatches on ISYM);  | 2); run_problem 1 -> 2  | triclinic_test, TREOC
  //    | 2 triclinic trials, their first     | after the other trials  | (which end line),
  //    | stage; 3 the line-combination       | of the two-volume mode; | run_problem (end of
  //    | search under way                    | triclinic_test 2, 3     | problem, summary), the
  //    |                                     |                         | log (TRIC = LIN(8)-1)
  //  9 | SHORT: nonzero runs the monoclinic  | PWINL SHORT;            | monoclinic_test, the
  //    | dominant-zone pass (once per pass   | monoclinic_test 0 after | log (SHORT)
  //    | sequence)                           | TWODIM; run_problem 1   |
  //    |                                     | for the second pass     |
  // 10 | ISYM of the trial phase whose       | TREOC, at the first     | TREOC, which restores
  //    | solutions are being refined (1..6)  | review after a phase    | ISYM from it
  // 11 | unit number of the screen (6)       | the session (cli/), the | every screen line
  //    |                                     | recheck's runs, tests   | (report/print.hpp),
  //    |                                     |                         | PDIV, TREOD
  // 12 | unit number of the condensed        | the session, the        | every condensed line
  //    | listing (9)                         | recheck's runs, the     | (report/print.hpp),
  //    |                                     | stand-alone reduction   | PDIV, TREOD, the
  //    |                                     |                         | difference table
  // 14 | formula-unit counts Z with density  | PWINL: 0, then Z of the | trial_limits
  //    | bounds in VOL1/VOL2 (IZTAL), 0 = no | density bounds          | (trials/trial_common)
  //    | density check, at most 100          |                         | as TrialLimits::IZTAL
  // 15 | monoclinic pass counter, +1 at each | PWINL 0; run_problem 0  | monoclinic_test, TREOC
  //    | monoclinic trial call: 1 the (020)  | for the second pass;    | (difference table and
  //    | search, 2 the dominant zone, 3 and  | monoclinic_test         | end only from 3 on)
  //    | on the general test                 |                         |
  // 16 | 1: the line-combination search      | PWINL 0; triclinic_test | TREOC (on 1 the next
  //    | stopped at a cell that indexed      | 0; the line-combination | trial call resumes
  //    | every test line (refine it, then    | search 1 on that stop,  | the search)
  //    | resume); 0 otherwise                | 0 when it is done       |
  // 21 | next step of the triclinic stage:   | PWINL 1; triclinic_test | triclinic_test
  //    | 1 dominant-zone search, 2 start the | 2, 3                    |
  //    | line-combination search, 3 it is    |                         |
  //    | under way                           |                         |
  FVec<int, 25> LIN;
  float VTEST = 0.0f;

  // The current trial or candidate.
  float A11 = 0.0f, A22 = 0.0f, A33 = 0.0f, A12 = 0.0f, A13 = 0.0f, A23 = 0.0f;
  float X = 0.0f, Y = 0.0f, Z = 0.0f;
  float SQ1 = 0.0f, SQ2 = 0.0f, SQ3 = 0.0f;
  int IH1 = 0, IK1 = 0, IL1 = 0;
  int IH2 = 0, IK2 = 0, IL2 = 0;
  int IH3 = 0, IK3 = 0, IL3 = 0;
  int IS1 = 0, IS2 = 0, IS3 = 0, IS4 = 0;
  int NU = 0;
  int IHM = 0, IKM = 0, ILM = 0;
  int IA = 0;

  // Work arrays of the triclinic line-combination search.
  FMat<float, 6, 6> AA;
  FVec<float, 6> BB;
  FVec<float, 5> SQQ, SLD, HL;
  FVec<int, 5> IDX;
  FMat<float, 5, 5> AAA;
  FVec<float, 5> BBB;

  // Channel identifiers (LIN(11) screen and LIN(12) condensed listing live
  // in LIN).
  int IIN = 0;
  int IOUT = 0;
};

// Volume bookkeeping of the trials and the flags that steer the driver.
struct TRANSP {
  float VREL = 0.0f;
  float VSUM = 0.0f;
  int IVOL = 0;
  int IVRA = 0;
  int IQU = 0;
  int KLINE = 0;
  int ISTP = 0;
  int MINNE = 0;
  int IREM = 0;
  int ICV = 0;
  float CVOL1 = 0.0f;
  float CVOL2 = 0.0f;
  float VSK = 0.0f;
};

// The complete line list, saved before the screening removes any line.
struct REMIND {
  FVec<float, 100> SQD;
  FVec<Text4, 100> SQDI;
  int NDELN1 = 0;
};

// Constant tables and work matrices of the cell reduction.
struct RED {
  FMat<int, 9, 44> NE;
  FMat<int, 3, 3> MVEKT;
};
struct TRAN {
  FMat<int, 9, 4> MA;
  FMat<int, 3, 3> NVEKT;
};

struct RefinementLog;
struct CardChanges;
class WorkPool;

// Everything one run owns: the five records and the channels they print to.
// A caller that wants the refined cells as data attaches its own log; a
// recheck run attaches the changes to its problem's cards.
struct RunState : COMMQQ, TRANSP, REMIND, RED, TRAN {
  Channels io;
  RefinementLog* refinement_log = nullptr;
  const CardChanges* card_changes = nullptr;
  WorkPool* work_pool = nullptr;  // a caller's pool for a recheck's runs; null: a pool of its own
  int recheck = 0;  // RECHECK: 1 = a doubtful result is checked by further runs
  int jobs = 0;     // JOBS: threads of those runs, 0 = from the machine
  int choice = 0;   // CHOICE: how the observed lines were given (2 theta, 3 2-theta)
  int zerofit = 1;  // ZEROFIT: 0 = no zero treatment in the recheck
  float zero = 0.0f;  // ZERO: a known zero of the 2-theta scale (degrees), 0 = none
  bool wave_given = false;  // the keyword cards give WAVE (else its default is assumed)
};

}  // namespace korva
