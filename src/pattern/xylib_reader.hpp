#pragma once
// Profiles in the diffractometer formats xylib reads (Bruker RAW, PANalytical
// XRDML, Rigaku DAT, Philips RD and UDF, pdCIF, UXD, DBWS, VAMAS, CSV, ...):
// the first block's scan, with the wavelengths and the K-alpha-2 ratio from
// the metadata where the format keeps them. xylib is called under the lock
// of pattern/xylib_lock.hpp, and what it returns is copied out and freed
// there.

#include <string>

#include "pattern/profile.hpp"

namespace korva {

// A file in a format recognised by its extension or its binary signature
// that xylib cannot read: "NAME: not a readable XRDML file (xylib: ...)".
// The message is complete; no list of the other formats belongs after it.
class XylibFormatError : public ProfileError {
 public:
  using ProfileError::ProfileError;
};

// Reads the file with the format its extension or signature names, else the
// one xylib guesses. A pdCIF's positions may be d-spacings (x_unit
// "d-spacing", ascending), which the run converts with its wavelength.
// Throws XylibFormatError or ProfileError with xylib's message on one line.
Profile read_with_xylib(const std::string& path, const std::string& name);

// Whether the file is for xylib: its extension or its binary signature
// names a format xylib reads, or xylib reads it.
bool xylib_recognises(const std::string& path);

}  // namespace korva
