/*
 * Ties keyword numbers to names and defaults purely by position: keyword n is entry n - 1 of the
 * names, with integers first and reals after them. A keyword added or moved therefore needs the
 * same change in the name list, the enum, the counts and the defaults. The table text and the
 * single-name lookup share one list, so they cannot disagree.
 */
#include "input/keyword_table.hpp"

namespace korva {

namespace {

const char* const kNames[INTEGER_KEYWORDS + REAL_KEYWORDS] = {
      "OH1",  "OK1",      "OL1",     "OS1",     "OH2",     "OK2",     "OL2",   "OS2",   "OH3",
      "OK3",  "OL3",      "OS3",     "KH",      "KK",      "KL",      "KS",    "THH",   "THK",
      "THL",  "THS",      "MERIT",   "NIX",     "LIST",    "OMIT",    "SELECT", "USE",  "IQ",
      "MONO", "MH1",      "MK1",     "ML1",     "MH2",     "MK2",     "ML2",   "MH3",   "MK3",
      "ML3",  "MS1",      "MS2",     "MS3",     "MH4",     "MK4",     "ML4",   "MS4",   "CHOICE",
      "CONTINUE", "MONOGAM", "MONOSET", "MRESONE", "MRESTWO", "VCRIT", "IDIV", "SHORT", "TRIC",
      "RECHECK", "JOBS", "ZEROFIT",
      "D1",   "SSQTL",    "D2",      "CEM",     "VOL",     "WAVE",    "DENS",  "EDENS", "MOLW",
      "ZERO"};

}  // namespace

std::string keyword_name(int n) {
  if (n < 1 || n > INTEGER_KEYWORDS + REAL_KEYWORDS) return "?";
  return kNames[n - 1];
}

std::string keyword_table() {
  std::string table;
  for (const char* name : kNames) {
    table += '*';
    table += name;
  }
  table += "*.";
  return table;
}

std::array<int, INTEGER_KEYWORDS> integer_defaults() {
  // A value left out here still compiles: later ones shift down and the last becomes 0. MERIT,
  // keyword 21, takes its 10 from index 20.
  return {2, 2, 2, 3,  2, 2, 2, 4,  2, 2, 2, 4,   // OH1..OS3
          4, 4, 4, 6,  4, 4, 4, 4,               // KH..KS, THH..THS
          10, 1, 0, 0, 0, 0, 0, 0,               // MERIT, NIX, LIST, OMIT, SELECT, USE, IQ, MONO
          2, 2, 2, 2, 2, 2, 2, 2, 2,             // MH1..ML3
          2, 3, 3,                               // MS1..MS3
          2, 2, 2, 4,                            // MH4..MS4
          0, 0, 1, 0, 0, 0, 0, 1, 1, 0,          // CHOICE..TRIC
          0, 0,                                  // RECHECK, JOBS (0: from the machine)
          1};                                    // ZEROFIT
}

std::array<float, REAL_KEYWORDS> real_defaults() {
  // Reals count from their own start: CEM is keyword 61, so its 25 stands at index 61 - 58 = 3.
  return {0.0002f, 0.05f, 0.0004f, 25.0f, 2000.0f, 1.5405981f, 0.0f, 0.2f, 0.0f,
          0.0f};  // ZERO
}

}  // namespace korva
