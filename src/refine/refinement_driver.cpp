#include "refine/refinement_driver.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "reduce/cell_reduction.hpp"
#include "refine/cell_constants.hpp"
#include "refine/figures_of_merit.hpp"
#include "refine/higher_symmetry.hpp"
#include "refine/least_squares.hpp"
#include "refine/refinement_log.hpp"
#include "report/line.hpp"
#include "report/print.hpp"
#include "state/float_math.hpp"

namespace korva {

namespace {

constexpr float kHalfPi = 1.5707963f;
constexpr float kRadPerDeg = 0.0174532998f;

// What one call keeps while it refines, lists and judges the candidate.
struct DriverState {
  int ISTAY = 0;   // 1 after the first acceptance: condensed listing on
  int IPRINT = 0;  // 1 once the full listing is switched on
  int IPRINTB = 0;
  int ICY2 = 0;
  int IHALT = 0;  // an orthorhombic form passed before a higher symmetry was tried
  int halt_cell = -1;  // its log entry, -1 none or no log attached
  int NCHAN = 0;  // 1 while the complete line list replaces the working list
  int NDELR = 0;
  FVec<float, 100> T11;
  FVec<Text4, 100> TAGUT1;
  float TRIAL = 0.00015f;
  float RKON = kHexagonalConversion;
  int NDISP = 0;
  int NUIT = 0;
  CellConstants cell;
  int M20 = 0;
  int NOIND = 0;
  LeastSquaresWork w;
  ListingRecord listed;  // filled only while a log is attached
};

// The working line list comes back after the complete list was used.
void restore_working_lines(RunState& s, DriverState& d) {
  if (d.NCHAN != 1) return;
  s.N1 = d.NDELR;
  for (int i = 1; i <= s.N1; ++i) {
    s.T1(i) = d.T11(i);
    s.TAGUT(i) = d.TAGUT1(i);
  }
  d.NCHAN = 0;
}

// The complete line list, as it was before the screening removed lines,
// replaces the working list; the working list is kept for its return.
void use_complete_lines(RunState& s, DriverState& d) {
  for (int i = 1; i <= s.N1; ++i) {
    d.T11(i) = s.T1(i);
    d.TAGUT1(i) = s.TAGUT(i);
  }
  for (int i = 1; i <= s.NDELN1; ++i) {
    s.T1(i) = s.SQD(i);
    s.TAGUT(i) = s.SQDI(i);
  }
  s.N1 = s.NDELN1;
  d.NCHAN = 1;
}

// Cell of a form that could not be refined, straight from its coefficients.
void print_not_refined_cell(RunState& s, DriverState& d) {
  CellConstants& c = d.cell;
  int IOK = 0;
  float VTEST = 0.0f;  // the volume PW83 returns for a triclinic form is not needed here
  PW83(s.A11, s.A22, s.A33, s.A13, s.A12, s.A23, s.WAVE, s.ISYM, c.A, c.B, c.C, c.AL, c.BE, c.GA,
       s.CEM, s.VOL, IOK, VTEST);

  // Complete the cell: angles in radians, edges the symmetry fixes.
  switch (s.ISYM) {
    case 1:
      c.B = c.A;
      c.C = c.A;
      c.AL = kHalfPi;
      c.BE = kHalfPi;
      c.GA = kHalfPi;
      break;
    case 2:
      c.B = c.A;
      c.AL = kHalfPi;
      c.BE = kHalfPi;
      c.GA = kHalfPi;
      break;
    case 3:
      c.AL = kHalfPi;
      c.BE = kHalfPi;
      c.GA = kHalfPi;
      break;
    case 4:
      c.B = c.A;
      c.AL = kHalfPi;
      c.BE = kHalfPi;
      c.GA = 2.0943952f;
      break;
    case 5:
      c.AL = kHalfPi;
      c.GA = kHalfPi;
      break;
    default:
      break;
  }
  // Degrees; an obtuse triclinic angle comes from PW83 as the angle minus pi.
  c.AL = c.AL / kRadPerDeg;
  if (c.AL <= 0.0f) c.AL = c.AL + 180.0f;
  c.BE = c.BE / kRadPerDeg;
  if (c.BE <= 0.0f) c.BE = c.BE + 180.0f;
  c.GA = c.GA / kRadPerDeg;
  if (c.GA <= 0.0f) c.GA = c.GA + 180.0f;

  const float ca = fcos(c.AL * kRadPerDeg);
  const float cb = fcos(c.BE * kRadPerDeg);
  const float cg = fcos(c.GA * kRadPerDeg);
  float h = 1.0f - ca * ca + 2.0f * ca * cb * cg - cb * cb - cg * cg;
  if (h < 0.0f) h = 0.0f;  // no real cell: volume 0 rather than a NaN
  c.VOLM = c.A * c.B * c.C * fsqrt(h);

  const Line heading = Line() << " NOT REFINED UNIT CELL ";
  const Line edges = Line() << "  A=" << F(7, 3, c.A) << "  B=" << F(7, 3, c.B) << "  C=" << F(7, 3, c.C);
  const Line angles = Line() << " AL=" << F(7, 3, c.AL) << " BE=" << F(7, 3, c.BE) << " GA="
                             << F(7, 3, c.GA) << "  CELL VOLUME=" << F(7, 2, c.VOLM) << " A**3";
  for (const Line* l : {&heading, &edges, &angles}) {
    s.io.put(s.IOUT, *l);
    if (d.ISTAY == 1) s.io.put(d.NUIT, *l);
  }
}

// Refined cell with its standard deviations.
void print_cell_block(RunState& s, DriverState& d) {
  const CellConstants& c = d.cell;
  const Line lines[] = {
      Line() << " " << "  NUMBER OF SINGLE INDEXED LINES =" << I(5, d.w.NEKV),
      Line() << " " << "  TOTAL NUMBER OF LINES =" << I(5, s.N1),
      Line() << " " << "  A =" << F(10, 6, c.A) << F(10, 6, c.DA) << " A   ALFA =" << F(10, 6, c.AL)
             << F(10, 6, c.DAL) << " DEG",
      Line() << " " << "  B =" << F(10, 6, c.B) << F(10, 6, c.DB) << " A   BETA =" << F(10, 6, c.BE)
             << F(10, 6, c.DBE) << " DEG",
      Line() << " " << "  C =" << F(10, 6, c.C) << F(10, 6, c.DC) << " A  GAMMA =" << F(10, 6, c.GA)
             << F(10, 6, c.DGA) << " DEG",
      Line() << " " << "  UNIT CELL VOLUME =" << F(10, 2, c.VOLM) << " A**3",
  };
  for (const Line& l : lines) {
    if (d.IPRINT == 1) s.io.put(s.IOUT, l);
    if (d.ISTAY != 0) s.io.put(d.NUIT, l);
  }
}

void list_lines(RunState& s, DriverState& d) {
  LeastSquaresWork& w = d.w;
  P56W(s.io, s.T1, w.list.T2, w.list.IHT, w.list.IKT, w.list.ILT, s.N1, w.list.N2, s.IOUT, s.D1,
       s.SSQTL, s.D2, s.WAVE, s.TAGUT, w.N20, w.N30, w.NFI, w.NT20, w.NT30, w.SQ20, w.SQ30, w.SQFI,
       d.M20, d.NOIND, d.NUIT, d.ISTAY, d.IPRINT, d.IPRINTB,
       s.refinement_log != nullptr ? &d.listed : nullptr);
}

// Cell output and the indexed-line listing. The first listing runs under the
// flags as they are; when it reports a promising result the full listing is
// switched on and the cell and the listing are printed once more into it.
void cell_and_listing(RunState& s, DriverState& d) {
  if (d.w.NEKV != 0) {
    d.IPRINTB = 0;
    d.ICY2 = 0;
  } else {
    print_not_refined_cell(s, d);
    d.ICY2 = 0;
    list_lines(s, d);
    d.ICY2 = d.ICY2 + 1;
  }
  for (;;) {
    if (d.ICY2 != 0) {
      if (!(d.ICY2 == 1 && d.IPRINTB == 1)) return;
      d.IPRINT = 1;
    }
    print_cell_block(s, d);
    list_lines(s, d);
    d.ICY2 = d.ICY2 + 1;
  }
}

bool passes(const RunState& s, const DriverState& d) { return d.M20 >= s.IMER && d.NOIND <= s.INIX; }

// Adds the cell just listed to the caller's log, if one is attached.
void log_cell(RunState& s, const DriverState& d) {
  if (s.refinement_log == nullptr) return;
  RefinedCell r;
  r.ISYM = s.ISYM;
  r.A11 = s.A11;
  r.A22 = s.A22;
  r.A33 = s.A33;
  r.A12 = s.A12;
  r.A13 = s.A13;
  r.A23 = s.A23;
  r.cell = d.cell;
  r.refined = d.w.NEKV != 0;
  r.complete_list = d.NCHAN == 1;
  r.M20 = d.M20;
  r.NOIND = d.NOIND;
  const auto problems = s.refinement_log->problems.size();
  r.problem = problems > 0 ? static_cast<int>(problems - 1) : 0;
  r.listing = d.listed;
  s.refinement_log->cells.push_back(std::move(r));
}

// Hands what the reduction found to the accepted cell's log entry.
void log_reduction(RunState& s, const ReductionOutcome& out) {
  s.refinement_log->cells.back().reduction = reduction_record(out);
}

// Tries a higher metric symmetry of an orthorhombic form; true when the form
// was rewritten and must be refined again.
bool higher_symmetry(RunState& s, DriverState& d) {
  const bool passed = passes(s, d);
  if (passed) d.IHALT = 1;
  const int isym = orthorhombic_higher_symmetry(s.A11, s.A22, s.A33, d.TRIAL, d.RKON);
  if (isym == 0) return false;
  const char* text = isym == 1 ? " TEST OF CUBIC SYMMETRY"
                     : isym == 2 ? " TEST OF TETRAGONAL SYMMETRY"
                                 : " TEST OF HEXAGONAL SYMMETRY";
  const Line message = Line() << text;
  s.io.put(s.IOUT, message);
  if (d.ISTAY == 1) s.io.put(d.NUIT, message);
  s.ISYM = isym;
  s.INR = 3;
  if (passed && d.halt_cell < 0 && s.refinement_log != nullptr) {
    d.halt_cell = static_cast<int>(s.refinement_log->cells.size()) - 1;
  }
  return true;
}

void closing_advice(RunState& s, DriverState& d) {
  to_listings(s, Line() << NL << " ANY COMMON FACTOR IN THE QUADRATIC FORMS ? ?");
  to_listings(s, Line() << " CHECK CONVERGENCE IN THE REFINEMENT");
  to_listings(s, Line() << " (EV. USE PROGRAM TALVO OR MERIX)");
  to_listings(s, Line() << " END OF INDEXING CALCULATIONS" << NL << NL);

  s.io.put(d.NDISP, Line() << " ***** YOU HAVE OBTAINED AN INTERESTING RESULT ! *****");
  s.io.put(d.NDISP, Line() << " ***** PRINT ONLY THE CONDENSED OUTPUT FILE (*.KRV_LOG). *****");
  s.io.put(d.NDISP, Line() << " ***** SAVE PAPER..DO NOT PRINT THE BIG OUTPUT FILE (*.KRV_OUT)" << X(1)
                           << ". *****");

  if (s.ISYM >= 5) {
    CellConstants& c = d.cell;
    if (s.refinement_log != nullptr) {
      ReductionOutcome out;
      reduce_cell(s, s.IOUT, d.NUIT, c.A, c.B, c.C, c.AL, c.BE, c.GA, out);
      log_reduction(s, out);
    } else {
      REDUCT(s, s.IOUT, d.NUIT, c.A, c.B, c.C, c.AL, c.BE, c.GA);
    }
  } else if (s.ISYM == 1) {
    to_listings(s, Line() << NL << " SET KS=0 TO CHECK THE SOLUTION..... ");
    to_listings(s, Line() << " AND RUN KORVA ONCE MORE. ");
  } else if (s.ISYM == 2 || s.ISYM == 4) {
    to_listings(s, Line() << NL << " SET KS=0 AND THS=0 TO CHECK THE SOLUTION.... ");
    to_listings(s, Line() << " AND RUN KORVA ONCE MORE. ");
  }
}

// The problem is finished: advice on the parameters, and the verdict.
void stop(RunState& s, DriverState& d) {
  s.LIN(3) = 2;
  if (d.NOIND == 0) {
    to_listings(s, Line() << NL << " IF YOU WANT TO LOOK FOR A BETTER SOLUTION YOU ");
    to_listings(s, Line() << " MAY TRY TO INCREASE THE PARAMETER MERIT ABOVE " << I(5, d.M20));
  } else {
    to_listings(s, Line() << NL << " AS A TEST YOU MAY DECREASE THE PARAMETER NIX ");
    to_listings(s, Line() << " (UNLESS IT IS ALREADY 0) ");
    to_listings(s, Line() << " OR INCREASE THE PARAMETER MERIT ABOVE " << I(5, d.M20));
  }
  to_listings(s, Line() << "....OR PERHAPS THIS WAS THE BEST SOLUTION...");
  s.IQU = 1;
}

}  // namespace

ReductionRecord reduction_record(const ReductionOutcome& out) {
  ReductionRecord r;
  r.ran = true;
  r.found = out.MC == 1;
  if (!r.found) return r;
  for (int i = 0; i < 6; ++i) {
    r.reduced[i] = out.reduced[i];
    r.conventional[i] = out.conventional[i];
  }
  VOL(out.SP, r.reduced_volume);
  VOL(out.ST, r.conventional_volume);
  r.form = out.NVTYP;
  r.LATT = out.LATT;
  std::string name = lattice_line(out.LATT);
  name.erase(0, name.find_first_not_of(' '));
  r.lattice = name;
  return r;
}

void TREOD(RunState& s) {
  DriverState d;  // every member starts cleared, the cell included
  d.NDELR = s.N1;
  d.NCHAN = 0;
  s.LIN(3) = 1;
  d.ISTAY = 0;
  d.IPRINT = 0;
  d.NDISP = s.LIN(11);
  d.NUIT = s.LIN(12);
  d.IHALT = 0;
  // A monoclinic form without an h*l term is orthorhombic.
  if (s.ISYM == 5 && std::fabs(s.A13) <= s.D1) {
    s.A13 = 0.0f;
    s.ISYM = 3;
  }

  for (;;) {
    refine_form(s, d.w, d.cell, d.IPRINT, d.ISTAY);
    if (d.w.IOK == 0) {
      // A refined triclinic form that is no admissible cell: dropped unlisted.
      restore_working_lines(s, d);
      s.LIN(3) = 1;
      return;
    }

    cell_and_listing(s, d);
    log_cell(s, d);

    if (s.ISYM == 3 && higher_symmetry(s, d)) continue;

    if (passes(s, d)) {
      if (d.ISTAY == 0) {
        s.INR = 3;
        d.ISTAY = 1;
        to_listings(s, Line() << " THIS MAY BE THE SOLUTION !!! ");
        to_listings(s, Line() << " THE REFINEMENT OF THE CELL WILL NOW BE REPEATED ");
        to_listings(s, Line() << " THREE CYCLES MORE. --- GOOD LUCK !");
        use_complete_lines(s, d);
        continue;
      }
      if (s.refinement_log != nullptr) s.refinement_log->cells.back().accepted = true;
      closing_advice(s, d);
      stop(s, d);
      return;
    }

    restore_working_lines(s, d);
    if (d.IHALT == 1) {
      // The halt ends the problem on the orthorhombic form that passed before
      // the higher symmetry was tried: that form is the problem's accepted cell.
      if (d.halt_cell >= 0) {
        RefinedCell& c = s.refinement_log->cells[static_cast<std::size_t>(d.halt_cell)];
        c.accepted = true;
        c.halted = true;
      }
      stop(s, d);
    }
    return;
  }
}

void list_chosen_cell(RunState& s) {
  DriverState d;
  d.ISTAY = 1;
  d.IPRINT = 1;
  d.NDISP = s.LIN(11);
  d.NUIT = s.LIN(12);
  s.INR = 3;
  refine_form(s, d.w, d.cell, d.IPRINT, d.ISTAY);
  if (d.w.IOK == 0) return;  // no admissible triclinic cell: nothing to list
  if (d.w.NEKV == 0) {
    print_not_refined_cell(s, d);
  } else {
    print_cell_block(s, d);
  }
  list_lines(s, d);
  log_cell(s, d);  // a caller's log gets the cell as listed
  // Guard: the reduction follows as it follows an accepted cell, since a
  // chosen monoclinic or triclinic cell may be in any setting.
  if (s.ISYM >= 5) {
    CellConstants& c = d.cell;
    ReductionOutcome out;
    reduce_cell(s, s.IOUT, d.NUIT, c.A, c.B, c.C, c.AL, c.BE, c.GA, out);
    if (s.refinement_log != nullptr) log_reduction(s, out);
  }
}

}  // namespace korva
