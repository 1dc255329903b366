#pragma once
// Text for the result files, which are UTF-8 documents, from byte strings
// that need not be UTF-8: titles, tags and file names come from old input
// files and file systems, often in Latin-1. The listings keep such bytes as
// they are; only the JSON and SVG writers pass text through here.

#include <string>
#include <string_view>

namespace korva {

// The bytes as valid UTF-8. Every well-formed UTF-8 sequence is kept; every
// other byte is read as Latin-1: 0xA0..0xFF become U+00A0..U+00FF (so an
// "Angstrom" typed in Latin-1 stays one), 0x80..0x9F (control codes in
// Latin-1, never text) become U+FFFD.
std::string utf8_text(std::string_view bytes);

// The text made valid (as utf8_text) and stripped of what XML 1.0 does not
// allow in a document: control characters other than tab, line feed and
// carriage return, and U+FFFE, U+FFFF.
std::string xml_text(std::string_view bytes);

}  // namespace korva
