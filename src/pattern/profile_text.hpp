#pragma once
// Text helpers shared by the profile readers: a file's bytes read once, its
// lines and fields as views into those bytes (no copies, so a large scan
// costs little beyond its own size), numbers in the fields, and a
// wavelength named in a title or comment.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korva {

// The first `limit` bytes of the file, or all of it when `limit` is 0.
// Throws ProfileError naming the file.
std::string file_text(const std::string& path, const std::string& name, std::size_t limit = 0);

// The size of the file in bytes. Throws ProfileError naming the file.
std::size_t file_size_of(const std::string& path, const std::string& name);

// The lines of a text, one after the other: a line ends at LF, CR LF or a
// lone CR, the last one may lack its end, and a UTF-8 byte-order mark
// before the first is skipped.
class TextLines {
 public:
  explicit TextLines(std::string_view text);
  // The next line, without its end; false after the last.
  bool next(std::string_view& line);
  // The 1-based number of the line `next` gave last.
  int number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int number_ = 0;
};

// The fields of a line, split at blanks, tabs, commas and semicolons.
class Fields {
 public:
  explicit Fields(std::string_view line) : line_(line) {}
  bool next(std::string_view& field);

 private:
  std::string_view line_;
  std::size_t at_ = 0;
};

// True for a line without fields.
bool blank_line(std::string_view line);

// True for a blank line or one whose first mark is '#', '!' or ';'.
bool comment_line(std::string_view line);

// The whole field as a finite number.
std::optional<double> number_of(std::string_view field);

// What a line holds: its leading numbers (the first three kept), its
// fields, and the first field among the first three that is no number.
struct LineNumbers {
  std::size_t numbers = 0;  // leading fields that are numbers, counted up to 3
  std::size_t fields = 0;   // all fields
  double value[3] = {0.0, 0.0, 0.0};
  std::string_view other;   // the first of the first three fields that is no number
  std::string_view first;   // the first field (the position, on a data line)
};
LineNumbers line_numbers(std::string_view line);

// A wavelength in A named on a metadata line ("Wavelength 0.79764",
// "# Wavelength: 4.066e-11 m", "Calibrated wavelength = 0.413529",
// "lambda=1.54 A"; a word after the value is its unit only when it is one:
// "0.70930 Mo K-alpha-1" is in A), or a title's one word of a number and A
// ("1.909A"); nothing when the line names none.
std::optional<double> wavelength_on_line(std::string_view line);

// True when the text has a NUL byte or many control bytes in its first
// kilobytes: a binary file.
bool looks_binary(std::string_view bytes);

}  // namespace korva
