#pragma once
// Profiles in the diffractometer formats xylib reads (Bruker RAW, PANalytical
// XRDML, Rigaku DAT and RAS, Philips RD and UDF, pdCIF, UXD, DBWS, VAMAS,
// CSV, ...): the first block's scan, with the wavelengths and the
// K-alpha-2 ratio from the metadata where the format keeps them.

#include <string>

#include "pattern/profile.hpp"

namespace korva {

// Reads the file with the format xylib recognises. Throws ProfileError with
// xylib's message.
Profile read_with_xylib(const std::string& path, const std::string& name);

// Whether xylib would take the file by its extension or its first bytes.
bool xylib_recognises(const std::string& path);

}  // namespace korva
