#pragma once
// The keyword-card reader: free-format items keyword=value separated by
// commas, ended by END and an asterisk, looked up in a caller's keyword
// table ("*OH1*OK1...*MOLW*.") and stored in the caller's value arrays.

#include <span>
#include <string>

#include "state/channels.hpp"

namespace korva {

// Result codes of FFCCR.
inline constexpr int CARD_OK = 0;
inline constexpr int CARD_TOO_LONG = 1;       // item, keyword or value too long
inline constexpr int CARD_UNKNOWN = 2;        // keyword not in the table or given twice
inline constexpr int CARD_BAD_NUMBER = 3;     // value is not a number
inline constexpr int CARD_INT_TRUNCATED = 4;  // real value given for an integer keyword
inline constexpr int CARD_REAL_FROM_INT = 5;  // integer value given for a real keyword

// Reads cards from input unit IIN up to the terminator. NFILD receives
// keywords 1..IR-1 at their number (NFILD[n-1]), RFILD keywords IR and above
// at position n-IR+1 (RFILD[n-IR]). IFILD is marked while reading and
// restored before return. Throws FatalStop when the file ends before the
// terminator.
void FFCCR(std::string& IFILD, std::span<int> NFILD, std::span<float> RFILD, int IR, int& IER,
           int IIN, Channels& io);

// Converts a value field: IQ = 1 integer in IT, 2 real in RT, 3 invalid. The
// first minus sign of IVAL is blanked.
void ATNC(int& IT, float& RT, int LT, int& IQ, std::string& IVAL);

// If J is a digit: K = its value, L = 0; otherwise L = 1 and K unchanged.
void ATNCS(char J, int& K, int& L);

}  // namespace korva
