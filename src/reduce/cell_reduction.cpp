/*
 * Takes a cell through its reduced cell to the conventional cell and prints each stage to two
 * listings. reduce_cell works on metrics: NYCELL turns the input metric S into the reduced SP,
 * FORM gives SP a form number and a lattice code, and the matrix of that form leads to the
 * conventional ST and SB. CELL turns metrics back into edges and angles. The six cell arguments
 * are overwritten only by the last CELL call, so both early returns leave the caller's cell as it
 * was. REDUCT is the same operation without the outcome.
 */
#include "reduce/cell_reduction.hpp"

#include <string>

#include "reduce/cell_setting.hpp"
#include "reduce/conventional_cell.hpp"
#include "reduce/reduced_cell_search.hpp"
#include "reduce/reduced_forms.hpp"
#include "report/line.hpp"

namespace korva {

namespace {

struct LatticeName {
  const char* system;
  const char* centring;
};

// Lattice line of each lattice code 1..14.
constexpr LatticeName kLattices[14] = {
    {"      CUBIC ", "F"},        {"      RHOMBOHEDRAL ", "R"}, {"      CUBIC ", "P"},
    {"      CUBIC ", "I"},        {"      TETRAGONAL ", "I"},   {"      ORTHORHOMBIC ", "I"},
    {"      MONOCLINIC ", "C"},   {"      TETRAGONAL ", "P"},   {"      HEXAGONAL ", "P"},
    {"      ORTHORHOMBIC ", "C"}, {"      TRICLINIC ", "P"},    {"      ORTHORHOMBIC ", "F"},
    {"      ORTHORHOMBIC ", "P"}, {"      MONOCLINIC ", "P"},
};

// Every line of the report goes to the condensed listing, then to the full
// listing.
struct Report {
  RunState& s;
  int IOUT;
  int LDAT;
  void operator()(const Line& line) const {
    s.io.put(LDAT, line);
    s.io.put(IOUT, line);
  }
};

void print_edges(const Report& out, float a, float b, float c) {
  out(Line() << X(5) << " A=" << F(9, 5, a) << " B=" << F(9, 5, b) << " C=" << F(9, 5, c));
}

void print_angles(const Report& out, int w, int d, float al, float be, float ga) {
  out(Line() << X(5) << " ALFA=" << F(w, d, al) << " BETA=" << F(w, d, be)
             << " GAMMA=" << F(w, d, ga));
}

void print_volume(const Report& out, const char* what, const Metric& S) {
  float V = 0.0f;
  VOL(S, V);
  out(Line() << X(5) << what << F(10, 2, V) << " A3");
}

}  // namespace

std::string lattice_line(int LATT) {
  // LATT must lie in 1..14, as the table counts from 0. The blanks in the system names are part of
  // the printed line.
  return std::string(kLattices[LATT - 1].system) + kLattices[LATT - 1].centring;
}

void reduce_cell(RunState& s, int IOUT, int LDAT, float& A, float& B, float& C, float& ALFA,
                 float& BETA, float& GAMMA, ReductionOutcome& out) {
  const Report report{s, IOUT, LDAT};
  load_reduction_tables(s);
  // Cleared before the first return, so MC = 0 holds for a failed reduction even when the caller
  // passes an outcome used before.
  out = ReductionOutcome{};

  report(Line() << " The following unit cell reduction is ONLY valid if,");
  report(Line() << " and ONLY IF the unit cell found is PRIMITIVE.");
  report(Line() << " If the unit cell found is not primitive, you have to");
  report(Line() << " convert the cell to a primitive one and run a cell ");
  report(Line() << " reduction program separately. ");

  report(Line() << NL << X(6) << " *** INPUT CELL *** ");
  print_edges(report, A, B, C);
  print_angles(report, 7, 3, ALFA, BETA, GAMMA);
  report(Line() << X(5) << " TOLERANCE=" << F(6, 4, TOL));
  report(Line());

  Metric S = metric_of_cell(A, B, C, ALFA, BETA, GAMMA);
  int ITYPE = 0;
  TRANS(S, ITYPE);
  print_volume(report, " VOLUME OF INPUT CELL=", S);
  report(Line());

  // Guard: a cell without a volume (or with NaN constants) has no reduced
  // cell; the report says so and the caller keeps its cell.
  if (!is_proper_cell(S)) {
    report(free_form("THE INPUT CELL HAS NO VOLUME: NO REDUCTION, THE CELL IS LEFT AS GIVEN."));
    return;
  }
  Metric SP;
  int MC = 0;
  NYCELL(s, S, SP, TOL, ITYPE, MC, IOUT);
  if (MC != 1) {
    report(free_form("NO REDUCED CELL FOUND AFTER")
           << I(3, MAX_DIAGONAL_RESTARTS) << " SPACE DIAGONAL TESTS: THE CELL IS LEFT AS GIVEN.");
    return;
  }

  // The constants, FORM, TCELL and out.SP all take SP as these four calls leave it, so nothing may
  // read it earlier.
  SCOND(SP, TOL, ITYPE);
  TRANS(SP, ITYPE);
  ORDNA(SP);
  SCOND(SP, TOL, ITYPE);

  // Degrees per radian, the factor CELL puts on its arctangents.
  const float GRAD = 1.0f / RADIAN;
  float r[6];
  // Code 0 is none of the lattice codes for which CELL exchanges axes, so the constants keep the
  // axis order of SP.
  CELL(SP, r[0], r[1], r[2], r[3], r[4], r[5], GRAD, 0);
  report(Line() << X(6) << " *** REDUCED-CELL *** ");
  print_edges(report, r[0], r[1], r[2]);
  print_angles(report, 8, 4, r[3], r[4], r[5]);
  report(Line());
  print_volume(report, " VOLUME OF THE REDUCED CELL=", SP);
  report(Line());

  int NVTYP = 0, LATT = 0;
  FORM(SP, ITYPE, NVTYP, LATT, TOL);
  report(Line() << X(6) << "REDUCED FORM NUMBER =" << I(3, NVTYP) << " INT.TAB.1,SECT. 5.1");
  report(Line());

  // The form number selects the matrix that takes the reduced cell to the conventional one. It is
  // held in the run state, so a reduction changes s.
  copy_matrix(s.NE, NVTYP, s.MVEKT);
  Metric ST;
  TCELL(SP, ST, s.MVEKT);
  CENTR(NVTYP, ST);
  // Saved for the outcome before ITYPE goes on to the calls for the conventional metric.
  const int reduced_type = ITYPE;
  TRANS(ST, ITYPE);
  Metric SB;
  // These codes are orthorhombic I, F and P, triclinic P and monoclinic P; the other lattices use
  // ST unchanged as the start of SB.
  if (LATT == 6 || LATT == 11 || LATT == 12 || LATT == 13 || LATT == 14) {
    int KALLE = 0;
    TRANSINT(s, ST, SB, LATT, ITYPE, KALLE);
  } else {
    SB = ST;
    TRANS(SB, ITYPE);
  }
  // With the real lattice code CELL may exchange axes, so for codes 7, 9 and 14 the order can
  // differ from that of SB.
  CELL(SB, A, B, C, ALFA, BETA, GAMMA, GRAD, LATT);

  report(Line() << X(6) << " *** CONVENTIONAL CELL  (METRIC SYMMETRY) *** ");
  report(Line() << lattice_line(LATT));
  print_edges(report, A, B, C);
  print_angles(report, 8, 4, ALFA, BETA, GAMMA);
  report(Line());
  print_volume(report, " VOLUME OF THE CONVENTIONAL CELL=", ST);

  out.MC = 1;
  out.SP = SP;
  out.ITYPE = reduced_type;
  out.NVTYP = NVTYP;
  out.LATT = LATT;
  out.ST = ST;
  out.SB = SB;
  const float rc[6] = {A, B, C, ALFA, BETA, GAMMA};
  for (int i = 0; i < 6; ++i) {
    out.reduced[i] = r[i];
    out.conventional[i] = rc[i];
  }
}

void REDUCT(RunState& s, int& IOUT, int& LDAT, float& A, float& B, float& C, float& ALFA,
            float& BETA, float& GAMMA) {
  ReductionOutcome unused;
  reduce_cell(s, IOUT, LDAT, A, B, C, ALFA, BETA, GAMMA, unused);
}

}  // namespace korva
