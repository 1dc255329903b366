#pragma once
// The run state: five records through which every computation of a run
// communicates. Members carry the names the routines use for them. One
// RunState is created per run and passed by reference; nothing is global.

#include "report/channels.hpp"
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
  FVec<int, 25> LIN;  // phase flags, counters and channel identifiers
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

// Everything one run owns: the five records and the channels they print to.
// A caller that wants the refined cells as data attaches its own log; a
// recheck run attaches the changes to its problem's cards.
struct RunState : COMMQQ, TRANSP, REMIND, RED, TRAN {
  Channels io;
  RefinementLog* refinement_log = nullptr;
  const CardChanges* card_changes = nullptr;
  int recheck = 0;  // RECHECK: 1 = a doubtful result is checked by further runs
  int jobs = 0;     // JOBS: threads of those runs, 0 = from the machine
  int choice = 0;   // CHOICE: how the observed lines were given (2 theta, 3 2-theta)
  int zerofit = 1;  // ZEROFIT: 0 = no zero treatment in the recheck
  float zero = 0.0f;  // ZERO: a known zero of the 2-theta scale (degrees), 0 = none
};

}  // namespace korva
