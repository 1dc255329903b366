#include "reduce/cell_reduction.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <streambuf>
#include <string>

#include "../state/captured_state.hpp"
#include "reduce/cell_setting.hpp"

namespace korva {
namespace {

// A primitive monoclinic cell in the refinement's setting (a > b > c,
// beta 100): already reduced, so the search keeps it (form 33, mP), and
// the conventional cell is the input again with beta as the unique angle.
const char* const kMonoclinicBlock =
    " The following unit cell reduction is ONLY valid if,\n"
    " and ONLY IF the unit cell found is PRIMITIVE.\n"
    " If the unit cell found is not primitive, you have to\n"
    " convert the cell to a primitive one and run a cell \n"
    " reduction program separately. \n"
    "\n"
    "       *** INPUT CELL *** \n"
    "      A=  9.87650 B=  7.65430 C=  5.12340\n"
    "      ALFA= 90.000 BETA=100.000 GAMMA= 90.000\n"
    "      TOLERANCE= .0500\n"
    "\n"
    "      VOLUME OF INPUT CELL=    381.43 A3\n"
    "\n"
    "       *** REDUCED-CELL *** \n"
    "      A=  5.12340 B=  7.65430 C=  9.87650\n"
    "      ALFA= 90.0000 BETA=100.0001 GAMMA= 90.0000\n"
    "\n"
    "      VOLUME OF THE REDUCED CELL=    381.43 A3\n"
    "\n"
    "      REDUCED FORM NUMBER = 33 INT.TAB.1,SECT. 5.1\n"
    "\n"
    "       *** CONVENTIONAL CELL  (METRIC SYMMETRY) *** \n"
    "      MONOCLINIC P\n"
    "      A=  9.87650 B=  7.65430 C=  5.12340\n"
    "      ALFA= 90.0000 BETA=100.0001 GAMMA= 90.0000\n"
    "\n"
    "      VOLUME OF THE CONVENTIONAL CELL=    381.43 A3\n";

TEST(CellReduction, MonoclinicBlockInBothListings) {
  test_support::CapturedState cap;
  int IOUT = cap.s.IOUT, LDAT = cap.s.LIN(12);
  float a = 9.8765f, b = 7.6543f, c = 5.1234f, al = 90.0f, be = 100.0f, ga = 90.0f;
  REDUCT(cap.s, IOUT, LDAT, a, b, c, al, be, ga);
  EXPECT_EQ(cap.condensed.str(), kMonoclinicBlock);
  EXPECT_EQ(cap.full.str(), kMonoclinicBlock);
  EXPECT_EQ(cap.screen.str(), "");
  // The conventional cell goes back to the caller.
  EXPECT_FLOAT_EQ(a, 9.8765f);
  EXPECT_FLOAT_EQ(b, 7.6543f);
  EXPECT_FLOAT_EQ(c, 5.1234f);
  EXPECT_EQ(al, 90.0f);
  EXPECT_NEAR(be, 100.0f, 2e-4f);
  EXPECT_EQ(ga, 90.0f);
}

// Writes every character into one shared text, each line prefixed with the
// unit's tag, so that the order of the two listings can be seen.
class TaggedBuf : public std::streambuf {
 public:
  TaggedBuf(std::string& out, char tag) : out_(out), tag_(tag) {}

 protected:
  int overflow(int ch) override {
    if (ch == traits_type::eof()) return 0;
    if (at_line_start_) out_ += tag_;
    out_ += static_cast<char>(ch);
    at_line_start_ = ch == '\n';
    return ch;
  }

 private:
  std::string& out_;
  char tag_;
  bool at_line_start_ = true;
};

// Each line reaches the condensed listing before the full listing; the
// space-diagonal lines of the search go to the full listing only, between
// the input volume and the reduced cell.
TEST(CellReduction, CondensedFirstAndRestartsInTheFullListing) {
  test_support::CapturedState cap;
  std::string both;
  TaggedBuf full_buf(both, 'F'), condensed_buf(both, 'C');
  std::ostream full(&full_buf), condensed(&condensed_buf);
  cap.s.io.attach_output(UNIT_FULL, &full);
  cap.s.io.attach_output(UNIT_CONDENSED, &condensed);

  // c + 5a + 6b of a triclinic cell: three restarts.
  const Metric base = metric_of_cell(5.1f, 6.2f, 7.3f, 81.0f, 84.0f, 97.0f);
  IntMatrix M;
  M(1, 1) = M(2, 2) = M(3, 3) = 1;
  M(3, 1) = 5;
  M(3, 2) = 6;
  Metric S;
  TCELL(base, S, M);
  float a, b, c, al, be, ga;
  CELL(S, a, b, c, al, be, ga, 1.0f / RADIAN, 0);
  int IOUT = cap.s.IOUT, LDAT = cap.s.LIN(12);
  REDUCT(cap.s, IOUT, LDAT, a, b, c, al, be, ga);

  const std::string restarts =
      "F  SPACE DIAGONAL TEST \nF  SPACE DIAGONAL TEST \nF  SPACE DIAGONAL TEST \n";
  const std::size_t volume = both.find("F      VOLUME OF INPUT CELL=");
  const std::size_t empty = both.find("C\nF\n", volume);
  ASSERT_NE(empty, std::string::npos);
  EXPECT_EQ(both.substr(empty + 4, restarts.size()), restarts);
  const std::string heading = "C       *** REDUCED-CELL *** \n";
  EXPECT_EQ(both.substr(empty + 4 + restarts.size(), heading.size()), heading) << both;
  // Apart from the restarts, the full listing gets the same lines, each one
  // after the condensed listing has had it.
  std::string rest = both;
  for (std::size_t at; (at = rest.find("F  SPACE DIAGONAL TEST \n")) != std::string::npos;)
    rest.erase(at, 24);
  std::string condensed_lines, full_lines;
  int nc = 0, nf = 0;
  for (std::size_t pos = 0; pos < rest.size();) {
    const std::size_t end = rest.find('\n', pos) + 1;
    const std::string line = rest.substr(pos + 1, end - pos - 1);
    if (rest[pos] == 'C') {
      ++nc;
      condensed_lines += line;
    } else {
      ++nf;
      full_lines += line;
      EXPECT_GE(nc, nf) << line;
    }
    pos = end;
  }
  EXPECT_EQ(condensed_lines, full_lines);
  EXPECT_EQ(nc, 27);  // the whole block
  // Triclinic type I: the final axes (-b, -c, a) of the reduced cell.
  EXPECT_NEAR(a, 6.2f, 2e-3f);
  EXPECT_NEAR(b, 7.3f, 2e-3f);
  EXPECT_NEAR(c, 5.1f, 2e-3f);
}

int count_lines(const std::string& text, const std::string& line) {
  int n = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

void expect_unchanged_after_message(float a, float b, float c, float al, float be, float ga,
                                    const std::string& message, int restarts) {
  test_support::CapturedState cap;
  int IOUT = cap.s.IOUT, LDAT = cap.s.LIN(12);
  const float in[6] = {a, b, c, al, be, ga};
  REDUCT(cap.s, IOUT, LDAT, a, b, c, al, be, ga);
  const float out[6] = {a, b, c, al, be, ga};
  for (int i = 0; i < 6; ++i) {
    if (in[i] == in[i]) EXPECT_EQ(out[i], in[i]) << message << " constant " << i;
  }
  const std::string tail = " *** REDUCED-CELL *** ";
  for (const std::string text : {cap.condensed.str(), cap.full.str()}) {
    EXPECT_NE(text.find("      VOLUME OF INPUT CELL="), std::string::npos) << message;
    EXPECT_NE(text.find("\n " + message + "\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(tail), std::string::npos) << message;
    EXPECT_EQ(text.substr(text.size() - message.size() - 1), message + "\n");
  }
  EXPECT_EQ(count_lines(cap.full.str(), "\n  SPACE DIAGONAL TEST \n"), restarts) << message;
  EXPECT_EQ(count_lines(cap.condensed.str(), "SPACE DIAGONAL TEST \n"), 0) << message;
}

TEST(CellReduction, UnreducibleCellsKeepTheCallersCell) {
  const std::string flat = "THE INPUT CELL HAS NO VOLUME: NO REDUCTION, THE CELL IS LEFT AS GIVEN.";
  expect_unchanged_after_message(5, 6, 7, 10, 10, 100, flat, 0);  // gamma > alpha + beta
  expect_unchanged_after_message(0, 6, 7, 90, 90, 90, flat, 0);
  expect_unchanged_after_message(5, 6, 7, std::numeric_limits<float>::quiet_NaN(), 90, 90, flat, 0);
}

// Cells skewed beyond what the 20 space-diagonal restarts undo (c' = c - 7b
// for the first) reduce once the axes are shortened by whole multiples of
// each other: the reduced edges of the lattice, the same volume.
TEST(CellReduction, CellsSkewedBeyondTheRestartsReduce) {
  struct Case {
    float cell[6];
    float reduced[3];  // a <= b <= c
    float volume_share;  // of the volume, as single precision holds it
  };
  const Case cases[] = {
      // c - 7b: 60 sin 10 = 10.419 A off b, 60 cos 10 - 56 = 3.09 A along it.
      {{5, 8, 60, 10, 90, 90}, {5, 8, 10.867f}, 1e-4f},
      {{5, 8, 76, 9.9999f, 95.0001f, 90}, {5, 8, 11.875f}, 1e-4f},
      // b and c almost antiparallel: the short axes are differences of
      // lengths near 6 and 7, good to about 1% in single precision.
      {{5, 6, 7, 179.9f, 90, 90}, {0.0765f, 1.0001f, 5}, 1e-2f},
  };
  for (const Case& c : cases) {
    test_support::CapturedState cap;
    float k[6];
    for (int i = 0; i < 6; ++i) k[i] = c.cell[i];
    ReductionOutcome out;
    reduce_cell(cap.s, cap.s.IOUT, cap.s.LIN(12), k[0], k[1], k[2], k[3], k[4], k[5], out);
    ASSERT_EQ(out.MC, 1) << c.cell[2];
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.reduced[i], c.reduced[i], 1e-3f) << c.cell[2];
    float given = 0.0f, reduced = 0.0f;
    VOL(metric_of_cell(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]), given);
    VOL(out.SP, reduced);
    EXPECT_NEAR(reduced, given, c.volume_share * given) << c.cell[2];
    EXPECT_EQ(cap.full.str().find("NO REDUCED CELL FOUND"), std::string::npos);
  }
}

}  // namespace
}  // namespace korva
