#include "driver/outcome_review.hpp"

#include "driver/difference_table.hpp"
#include "report/line.hpp"
#include "report/print.hpp"

namespace korva {

namespace {

// Loads stored solution i into the quadratic form, by crystal system: the
// store keeps the axes longest-first, the refinement wants A11 <= A33.
void load_solution(RunState& s, int i) {
  switch (s.ISYM) {
    case 1:
      s.A11 = s.RO(1, i);
      break;
    case 2:
    case 4:
      s.A11 = s.RO(1, i);
      s.A22 = s.RO(2, i);  // the l^2 coefficient
      break;
    case 3:
      s.A11 = s.RO(3, i);
      s.A22 = s.RO(2, i);
      s.A33 = s.RO(1, i);
      break;
    case 5:
      s.A11 = s.RO(3, i);
      s.A22 = s.RO(2, i);
      s.A33 = s.RO(1, i);
      s.A13 = s.RO(4, i);
      break;
    default:
      s.A11 = s.RO(1, i);
      s.A22 = s.RO(2, i);
      s.A33 = s.RO(3, i);
      s.A12 = s.RO(4, i);
      s.A13 = s.RO(5, i);
      s.A23 = s.RO(6, i);
      break;
  }
}

// Next crystal system of the trial sequence
// cubic -> tetragonal -> hexagonal -> orthorhombic -> monoclinic.
int next_system(int isym) {
  switch (isym) {
    case 1:
      return 2;
    case 2:
      return 4;
    case 4:
      return 3;
    default:
      return 5;
  }
}

void to_listings_and_screen(RunState& s, const Line& line) {
  to_listings(s, line);
  to_screen(s, line);
}

}  // namespace

void TREOC(RunState& s, int& IGOE) {
  s.A11 = 0.0f;
  s.A22 = 0.0f;
  s.A33 = 0.0f;
  if (s.IGOT == 0) {  // first review after a trial phase
    s.LIN(10) = s.ISYM;
    s.IGOT = 1;
  }

  if (s.ID != 0) {
    // The refinement may have changed ISYM: restore the phase's system.
    s.ISYM = s.LIN(10);
    s.INR = 3;
    const int i = s.MRA - s.ID + 1;
    s.ID = s.ID - 1;
    load_solution(s, i);
    IGOE = 1;
    return;
  }

  s.ISYM = s.LIN(10);
  switch (s.ISYM) {
    case 1:
    case 2:
    case 3:
    case 4:
      if (s.ICV == 1) {
        s.ICV = 2;  // the same system again with the full volume
      } else {
        if (s.ICV == 2) s.ICV = 1;
        s.ISYM = next_system(s.ISYM);
      }
      IGOE = 2;
      return;
    case 5:
      if (s.LIN(15) < 3 || s.MG != 0) {
        IGOE = 2;  // monoclinic passes or line sets still to run
        return;
      }
      if (s.IVRA != 1) print_difference_table(s);
      IGOE = 3;
      return;
    default:
      if (s.LIN(16) != 0) {
        IGOE = 2;  // resume the interrupted line-combination search
        return;
      }
      if (s.LIN(8) == 3) {
        to_listings_and_screen(s, Line() << " END OF TRICLINIC TEST ");
        IGOE = 3;
      } else {
        to_listings_and_screen(s, Line() << " END OF TRICLINIC DOMINANT ZONE TEST ");
        IGOE = 2;
      }
      return;
  }
}

}  // namespace korva
