#pragma once
// The 67 keywords of a problem's cards, in their fixed numbering: 1-57 are
// integer keywords, 58-67 real keywords.

#include <array>
#include <string>

namespace korva {

inline constexpr int FIRST_REAL_KEYWORD = 58;
inline constexpr int INTEGER_KEYWORDS = 57;
inline constexpr int REAL_KEYWORDS = 10;

// Keyword numbers used by the input reader.
enum Keyword : int {
  KW_OH1 = 1, KW_OK1, KW_OL1, KW_OS1, KW_OH2, KW_OK2, KW_OL2, KW_OS2, KW_OH3, KW_OK3, KW_OL3, KW_OS3,
  KW_KH, KW_KK, KW_KL, KW_KS, KW_THH, KW_THK, KW_THL, KW_THS, KW_MERIT, KW_NIX, KW_LIST, KW_OMIT,
  KW_SELECT, KW_USE, KW_IQ, KW_MONO, KW_MH1, KW_MK1, KW_ML1, KW_MH2, KW_MK2, KW_ML2, KW_MH3, KW_MK3,
  KW_ML3, KW_MS1, KW_MS2, KW_MS3, KW_MH4, KW_MK4, KW_ML4, KW_MS4, KW_CHOICE, KW_CONTINUE, KW_MONOGAM,
  KW_MONOSET, KW_MRESONE, KW_MRESTWO, KW_VCRIT, KW_IDIV, KW_SHORT, KW_TRIC,
  KW_RECHECK, KW_JOBS, KW_ZEROFIT,
  KW_D1 = FIRST_REAL_KEYWORD, KW_SSQTL, KW_D2, KW_CEM, KW_VOL, KW_WAVE, KW_DENS, KW_EDENS, KW_MOLW,
  KW_ZERO
};
static_assert(KW_ZEROFIT == INTEGER_KEYWORDS && KW_ZERO == FIRST_REAL_KEYWORD + REAL_KEYWORDS - 1);

// The name of keyword number n (1-based).
std::string keyword_name(int n);

// The table text: every keyword preceded by "*", then "*." at the end.
std::string keyword_table();

// Defaults of the integer keywords (USE and IQ are set by the reader from
// the number of lines) and of the real keywords.
std::array<int, INTEGER_KEYWORDS> integer_defaults();
std::array<float, REAL_KEYWORDS> real_defaults();

}  // namespace korva
