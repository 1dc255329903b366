#include "input/input_reader.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "input/card_changes.hpp"
#include "input/control_cards.hpp"
#include "input/input_error.hpp"
#include "input/keyword_ranges.hpp"
#include "input/keyword_table.hpp"
#include "input/line_screening.hpp"
#include "input/line_value.hpp"
#include "refine/refinement_log.hpp"
#include "report/print.hpp"
#include "state/float_math.hpp"

namespace korva {

namespace {

constexpr int kMaxLines = 99;
constexpr int kMaxFormulaUnits = 100;

std::string where(const RunState& s) {
  return s.io.input_name(s.IIN) + ":" + std::to_string(s.io.line_number(s.IIN));
}

// Errors found after the cards were read name the card line that ended them.
[[noreturn]] void input_error(const RunState& s, const std::string& problem) {
  throw FatalStop(where(s) + ": " + problem);
}

float sixth_power(float w) {
  const float w2 = w * w;
  return w2 * w2 * w2;
}

void read_title(RunState& s) {
  std::string title;
  if (!s.io.read_line(s.IIN, title)) {
    throw FatalStop(s.io.input_name(s.IIN) + ":" + std::to_string(s.io.line_number(s.IIN) + 1) +
                    ": end of file where the title line of a problem was expected");
  }
  if (s.refinement_log != nullptr) s.refinement_log->problems.push_back(ProblemRecord{title, {}, false, false});
}

// File line number of each observed line, for messages about a line.
using LineNumbers = std::array<int, kMaxLines + 1>;

// Reads the observed lines up to the end marker (a value <= 0), echoing each.
void read_lines(RunState& s, LineNumbers& file_line) {
  s.N1 = 0;
  int typed = 0;  // data lines read, the one left out included
  std::string text;
  for (;;) {
    if (!s.io.read_line(s.IIN, text)) {
      throw FatalStop(s.io.input_name(s.IIN) + ":" + std::to_string(s.io.line_number(s.IIN) + 1) +
                      ": end of file inside the list of observed lines (it must end with a line "
                      "whose value is 0)");
    }
    const std::string field = text.substr(0, std::min<std::size_t>(16, text.size()));
    const std::optional<float> value = read_line_value(field);
    if (!value) input_error(s, "the value in columns 1-16 is not a number: \"" + field + "\"");
    Text4 tag;
    for (std::size_t k = 0; k < 4; ++k) {
      if (19 + k < text.size()) tag.c[k] = text[19 + k];
    }
    if (*value <= 0.0f) {
      s.T1(s.N1 + 1) = *value;  // the end marker stays after the last line
      return;
    }
    typed = typed + 1;
    // Guard: a line a recheck run leaves out is not echoed either, so the echo
    // shows the list the run used.
    if (s.card_changes != nullptr && typed == s.card_changes->omit_line) continue;
    if (s.N1 == kMaxLines) {
      input_error(s, "more than " + std::to_string(kMaxLines) + " observed lines");
    }
    s.N1 = s.N1 + 1;
    file_line[static_cast<std::size_t>(s.N1)] = s.io.line_number(s.IIN);
    s.T1(s.N1) = *value;
    s.TAGUT(s.N1) = tag;
    to_listings(s, Line() << F(16, 6, *value) << X(3) << A4{tag});
  }
}

// A known zero (ZERO) or a recheck run's trial zero: each line of a 2-theta
// (theta) list is read as 2theta - zero (theta - zero/2). Guard: the other
// kinds of list have no zero; a ZERO given with them changes nothing.
// Beyond the classic program: the correction is made in double precision.
void correct_zero(RunState& s, int choice) {
  const bool trial = s.card_changes != nullptr && s.card_changes->zero_given;
  const double zero = trial ? s.card_changes->zero : static_cast<double>(s.zero);
  if (zero == 0.0 || (choice != 2 && choice != 3)) return;
  const double shift = choice == 3 ? zero : 0.5 * zero;
  for (int I = 1; I <= s.N1; ++I) {
    s.T1(I) = static_cast<float>(static_cast<double>(s.T1(I)) - shift);
  }
  to_listings(s, Line() << " THE 2-THETA VALUES ARE CORRECTED BY THE " << (trial ? "TRIAL " : "")
                        << "ZERO Z=" << F(7, 3, static_cast<float>(zero)) << " DEG. (2-THETA - Z)");
}

void convert_lines(RunState& s, int choice) {
  for (int I = 1; I <= s.N1; ++I) {
    const float v = s.T1(I);
    switch (choice) {
      case 0:
        break;
      case 2: {
        const float sn = fsin(v * 0.01745329f);
        s.T1(I) = sn * sn;
        break;
      }
      case 3: {
        const float sn = fsin(v * 0.008726646f);
        s.T1(I) = sn * sn;
        break;
      }
      case 4:
        s.T1(I) = (s.WAVE * s.WAVE / 4.0f) / (v * v);
        break;
      default:  // 1, and any other kind, as 1/d^2
        s.T1(I) = v * (s.WAVE * s.WAVE / 4.0f);
        break;
    }
  }
}

// Guard: a sin^2 theta of 1 or more (or no number at all) is no diffraction
// line. It mostly comes from a value typed without its decimal point, which
// is read with six decimals; as a base line it would give trial coefficients
// beyond every integer and index range.
void check_line_positions(const RunState& s, const LineNumbers& file_line) {
  for (int I = 1; I <= s.N1; ++I) {
    if (s.T1(I) < 1.0f) continue;
    char value[32];
    std::snprintf(value, sizeof value, "%g", static_cast<double>(s.T1(I)));
    throw FatalStop(s.io.input_name(s.IIN) + ":" +
                    std::to_string(file_line[static_cast<std::size_t>(I)]) + ": observed line " +
                    std::to_string(I) + " gives sin2(theta) = " + value +
                    ", which is not below 1 (check CHOICE, WAVE and the decimal point of the value)");
  }
}

void print_header(RunState& s, int idiv) {
  if (s.IUTSK != 0) to_listings(s, Line() << " PRINT ALL TRIALS WITH IQ GE" << I(5, s.IQ));
  to_listings(s, Line() << " STOP LIMITS");
  to_listings(s, Line() << " FIGURE OF MERIT REQUIRED=" << I(5, s.IMER) << NL
                        << " MAX NUMBER OF UNINDEXED LINES IN FIGURE OF MERIT TEST="
                        << I(5, s.INIX));
  if (idiv != 0) to_listings(s, Line() << " THE 7 FIRST LINES ADJUSTED BY THEIR HIGHER ORDERS");
  if (s.IOMIT == 0) {
    to_listings(s, Line() << " CUBIC,TETRAGONAL,HEXAGONAL AND ORTHOROMBIC SYMMETRY");
  } else {
    to_listings(s, Line() << " ORTHOROMBIC SYMMETRY");
  }
  to_listings(s, Line() << " MAX CELL EDGE=" << F(5, 1, s.CEM) << " MAX CELL VOLUME="
                        << F(10, 1, s.VOL) << NL << " D1=" << F(10, 6, s.D1) << " SSQTL="
                        << F(10, 6, s.SSQTL) << " D2=" << F(10, 6, s.D2) << " WAVE="
                        << F(10, 6, s.WAVE));
}

// Determinant bounds of the quadratic form for 1..Z formula units at the
// two density limits; Z is the first count whose smallest volume exceeds
// the volume limit.
void density_bounds(RunState& s) {
  to_listings(s, Line() << " " << "MOLAR WEIGHT=" << F(10, 3, s.RMOLV) << " DENSITY="
                        << F(10, 3, s.DEN) << NL << " MAX. DENSITY DEVIATION="
                        << F(10, 3, s.EDEN));
  const std::string density = density_keyword_error(s.DEN, s.EDEN, s.RMOLV);
  if (!density.empty()) input_error(s, density);
  const float dmax = (s.DEN + s.EDEN) * 0.6023f;
  int Z = 1;
  while (!(s.RMOLV * static_cast<float>(Z) / dmax > s.VOL)) {
    if (Z == kMaxFormulaUnits) {
      // Guard: the bounds hold 100 counts. A light compound under a large
      // volume limit goes on with them; a cell that would need more formula
      // units finds no count and fails the density screen.
      to_listings(s, Line() << " NUMBER OF FORMULA UNITS LIMITED TO" << I(4, kMaxFormulaUnits)
                            << ". LARGER CELLS FAIL THE DENSITY TEST.");
      break;
    }
    Z = Z + 1;
  }
  const float w6 = sixth_power(s.WAVE);
  const float P = w6 * (dmax * dmax);
  const float dmin = (s.DEN - s.EDEN) * 0.6023f;
  const float Q = w6 * (dmin * dmin);
  for (int I = 1; I <= Z; ++I) {
    const float m = s.RMOLV * static_cast<float>(I);
    s.VOL1(I) = Q / (m * m * 64.0f);
    s.VOL2(I) = P / (m * m * 64.0f);
  }
  s.LIN(14) = Z;
}

// Fewer than four test lines: the error, with what the user can do as its
// advice. `cut` tells that lines beyond sin2(theta) = 0.327 ended the test
// lines, `choice` what the values are (d and 1/d^2 values scale with WAVE).
[[noreturn]] void too_few_test_lines(const RunState& s, bool cut, int choice) {
  std::string advice;
  if (cut) {
    advice = choice != 0 && choice != 2 && choice != 3
                 ? ": a shorter wavelength (WAVE, --wave) brings more lines of a d list below "
                   "sin2(theta) = 0.327"
                 : ": a cell with so few lines at low angles must be indexed by other means";
  } else {
    advice = s.N1 >= 4 ? ": give USE=4 or more"
                       : ": a pattern of so few lines must be indexed by other means";
  }
  throw TooFewTestLines(where(s) + ": only " + std::to_string(s.IB) +
                      (s.IB == 1 ? " test line" : " test lines") +
                      " with sin2(theta) <= 0.327; at least 4 are needed",
                  advice);
}

}  // namespace

void PWINL(RunState& s) {
  s.ID = 0;
  s.A11 = s.A22 = s.A33 = s.A13 = s.A12 = s.A23 = 0.0f;
  s.IQU = 0;
  s.INR = 3;
  s.IGOT = 0;

  to_screen(s, free_form(" OPTIMIZED CODE - VERSION JANUARY 1990 "));
  to_condensed(s, free_form(" VERSION JANUARY 1990 "));
  to_full(s, free_form(" VERSION JANUARY 1990 "));

  read_title(s);
  to_listings(s, Line() << X(1) << " N A M E" << X(38) << "N A M E" << X(19) << "N A M E");
  LineNumbers file_line{};
  read_lines(s, file_line);

  std::array<int, INTEGER_KEYWORDS> ints = integer_defaults();
  std::array<float, REAL_KEYWORDS> reals = real_defaults();
  const int use_default = std::min(s.N1, 19);
  const int iq_default = use_default - 3;
  ints[KW_USE - 1] = use_default;
  ints[KW_IQ - 1] = iq_default;

  std::string table = keyword_table();
  int IER = 0;
  // WAVE starts as a value no card can give, to tell whether one gave it.
  const std::size_t wave_at = static_cast<std::size_t>(KW_WAVE - FIRST_REAL_KEYWORD);
  const float wave_default = reals[wave_at];
  reals[wave_at] = std::numeric_limits<float>::quiet_NaN();
  FFCCR(table, ints, reals, FIRST_REAL_KEYWORD, IER, s.IIN, s.io);
  s.wave_given = !std::isnan(reals[wave_at]);
  if (!s.wave_given) reals[wave_at] = wave_default;
  if (IER == CARD_TOO_LONG || IER == CARD_UNKNOWN || IER == CARD_BAD_NUMBER) {
    to_listings(s, Line() << " **ERROR** PROGRAM CONTROL CARD INVALID." << NL
                          << " PROBABLY MISSING COMMA OR DELIMITER KEYWORD" << NL
                          << " OR UNIDENTIFIED KEYWORD.");
    static const char* const why[] = {"", "an item, keyword or value is too long",
                                      "a keyword is unknown, given twice, or has no \"=\"",
                                      "a value is not a number"};
    input_error(s, std::string("invalid keyword card: ") + why[IER]);
  }
  const std::string out_of_range = keyword_range_error(ints, reals);
  if (!out_of_range.empty()) input_error(s, out_of_range);
  if (s.card_changes != nullptr) apply_card_changes(*s.card_changes, ints, reals);
  const auto K = [&](int n) { return ints[static_cast<std::size_t>(n - 1)]; };
  const auto R = [&](int n) { return reals[static_cast<std::size_t>(n - FIRST_REAL_KEYWORD)]; };

  s.NH1 = K(KW_OH1); s.NK1 = K(KW_OK1); s.NL1 = K(KW_OL1); s.NS1 = K(KW_OS1);
  s.NH2 = K(KW_OH2); s.NK2 = K(KW_OK2); s.NL2 = K(KW_OL2); s.NS2 = K(KW_OS2);
  s.NH3 = K(KW_OH3); s.NK3 = K(KW_OK3); s.NL3 = K(KW_OL3); s.NS3 = K(KW_OS3);
  s.KHB = K(KW_KH); s.KKB = K(KW_KK); s.KLB = K(KW_KL); s.KSB = K(KW_KS);
  s.KHA = K(KW_THH); s.KKA = K(KW_THK); s.KLA = K(KW_THL); s.KSA = K(KW_THS);
  s.IMER = K(KW_MERIT);
  s.INIX = K(KW_NIX);
  s.IUTSK = K(KW_LIST);
  s.IOMIT = K(KW_OMIT);
  s.ISC = K(KW_SELECT);
  s.IB = K(KW_USE);
  s.IQ = K(KW_IQ);
  s.MONO = K(KW_MONO);
  s.MH1 = K(KW_MH1); s.MK1 = K(KW_MK1); s.ML1 = K(KW_ML1);
  s.MH2 = K(KW_MH2); s.MK2 = K(KW_MK2); s.ML2 = K(KW_ML2);
  s.MH3 = K(KW_MH3); s.MK3 = K(KW_MK3); s.ML3 = K(KW_ML3);
  s.MS1 = K(KW_MS1); s.MS2 = K(KW_MS2); s.MS3 = K(KW_MS3);
  s.MH4 = K(KW_MH4); s.MK4 = K(KW_MK4); s.ML4 = K(KW_ML4); s.MS4 = K(KW_MS4);
  const int choice = K(KW_CHOICE);
  s.LGO = K(KW_CONTINUE);
  s.MG = K(KW_MONOGAM);
  s.MS = K(KW_MONOSET);
  s.MRA = K(KW_MRESONE);
  const int idiv = K(KW_IDIV);
  s.LIN(9) = K(KW_SHORT);
  s.LIN(8) = K(KW_TRIC) + 1;
  s.recheck = K(KW_RECHECK);
  s.jobs = K(KW_JOBS);
  s.choice = choice;
  s.zerofit = K(KW_ZEROFIT);
  s.zero = R(KW_ZERO);
  s.D1 = R(KW_D1);
  s.SSQTL = R(KW_SSQTL);
  s.D2 = R(KW_D2);
  s.CEM = R(KW_CEM);
  s.VOL = R(KW_VOL);

  // Values no computation can work with are refused here, with the card
  // line that ended them, instead of dividing by zero later.
  const std::string select = select_keyword_error(s.ISC, s.N1);
  if (!select.empty()) input_error(s, select);

  s.IVRA = s.VOL < 0.0f ? 1 : 0;
  if (s.IVRA == 1) {
    s.MONO = 135;
    s.MS = 7;
  }
  s.IREM = s.IVRA;
  s.VOL = std::fabs(s.VOL);
  s.VREL = s.VOL / 2.0f;

  s.WAVE = R(KW_WAVE);
  s.DEN = R(KW_DENS);
  s.EDEN = R(KW_EDENS);
  s.RMOLV = R(KW_MOLW);
  s.LIN(14) = 0;
  s.LIN(15) = 0;
  s.LIN(4) = 0;
  s.LIN(5) = 0;
  s.LIN(6) = 0;
  s.LIN(7) = 0;
  s.LIN(16) = 0;
  s.LIN(21) = 1;

  const float c = fcos(static_cast<float>(s.MONO) * 0.0174533f);
  s.UL = 4.0f * (c * c);

  correct_zero(s, choice);
  convert_lines(s, choice);
  check_line_positions(s, file_line);

  int ib_copy = s.IB;
  int iq_copy = s.IQ;
  PDIV(s.T1, s.TAGUT, s.N1, s.D1, s.SSQTL, s.D2, idiv, s.LIN(11), s.IOUT, ib_copy, iq_copy,
       s.LIN(12), s.MINNE, s);
  if (s.IQ == iq_default) s.IQ = iq_copy;
  if (s.IB == use_default) s.IB = ib_copy;
  // A USE larger than the lines left would take test lines past the list.
  if (s.IB > s.N1) s.IB = s.N1;

  print_header(s, idiv);
  if (s.DEN - 0.00001f > 0.0f) density_bounds(s);

  s.IT20 = static_cast<int>(s.D1 * 100000.0f + 0.5f);
  s.IT40 = static_cast<int>(s.D2 * 100000.0f + 0.5f);
  s.XL = s.WAVE * s.WAVE / (s.CEM * s.CEM * 4.0f);
  s.YL = s.XL * 4.0f / 3.0f;
  s.VSK = sixth_power(s.WAVE) / 64.0f;

  s.ICV = 0;
  s.CVOL1 = s.VOL;
  if (s.IVRA != 0) {
    s.ICV = 1;
    s.CVOL2 = s.VOL;
    s.VOL = 0.5f * s.VOL;
    s.CVOL1 = s.VOL;
  }
  s.REV(12) = s.XL;

  bool cut = false;  // a line beyond 0.327 ended the test lines
  for (int I = 1; I <= s.IB; ++I) {
    if (s.T1(I) - 0.327f > 0.0f) {
      cut = true;
      to_listings(s, Line() << " NUMBER OF LINES WITH SQ LESS THAN 0.327 NOT EQUAL TO"
                            << korva::I(5, s.IB));
      s.IB = I - 1;
      s.IQ = s.IB - 3;
      break;
    }
    s.IC(I) = static_cast<int>(s.T1(I) * 100000.0f + 0.5f);
  }
  to_listings(s, Line() << " NUMBER OF TEST LINES=" << korva::I(5, s.IB) << " IQ REQUIRED="
                        << korva::I(5, s.IQ));
  // Guard: the trials build cells from at least four test lines; with fewer
  // they would run on and report a cell the lines cannot determine, so the
  // problem stops here with advice on what the user can do.
  if (s.IB < 4) too_few_test_lines(s, cut, choice);
  s.ISQM = s.IC(s.IB) + 60;
  s.ISYM = s.IOMIT == 0 ? 1 : 3;
}

}  // namespace korva
