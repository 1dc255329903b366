#pragma once
// Text helpers shared by the profile readers: the file as lines, fields of
// a line, numbers in them, and a wavelength named in a title or comment.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

// The lines of a text (CR before LF and a leading byte-order mark removed).
std::vector<std::string> text_lines(const std::string& text);

// Fields of a line split at blanks, tabs, commas and semicolons.
std::vector<std::string_view> split_fields(std::string_view line);

// The whole field as a finite number.
std::optional<double> number_of(std::string_view field);

// The leading numbers of a line, up to the first field that is not one.
std::vector<double> leading_numbers(std::string_view line);

// A wavelength in A named on a metadata line ("Wavelength 0.79764",
// "# Wavelength: 4.066e-11 m", "Calibrated wavelength = 0.413529",
// "lambda=1.54 A"), or a title's one word of a number and A ("1.909A");
// nothing when the line names none.
std::optional<double> wavelength_on_line(std::string_view line);

// True when the text has a NUL byte or many control bytes in its first
// kilobytes: a binary file.
bool looks_binary(const std::string& bytes);

}  // namespace korva
