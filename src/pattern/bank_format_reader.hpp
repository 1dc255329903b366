#pragma once
// Standard powder data files of constant-wavelength scans: a title line,
// optional comment lines, then a "BANK" line
//   BANK nbank nchan nrec BINTYP bcoef1 bcoef2 bcoef3 bcoef4 [TYPE]
// and nrec records of data. With BINTYP CONST (or CONS) the scan starts at
// bcoef1 and steps by bcoef2, both in centidegrees 2-theta. TYPE is STD
// (the default: ten fields of I2,F6.0 per record, a counter count and the
// counts), ESD (ten F8.0 fields per record: counts and their standard
// deviations in pairs), ALT (four groups F8.0,F7.4,F5.4 per record: x in
// centidegrees, counts, standard deviation) or FXYE (free-format x in
// centidegrees, counts, standard deviation per line). Only the first bank
// is read.

#include <cstddef>
#include <string>
#include <string_view>

#include "pattern/profile.hpp"

namespace korva {

// The 1-based number of the first BANK line among the first 200 lines of
// the text, 0 when there is none.
std::size_t bank_line_of(std::string_view text);

// Reads the first bank. Throws ProfileError naming the file and line.
Profile read_bank_format(std::string_view text, const std::string& name);

}  // namespace korva
