#pragma once
// The channels of a run, addressed by their unit numbers: 0 error stream
// (warnings), 5 keyboard, 6 screen, 8 input data file, 9 condensed listing,
// 10 full listing.
// The program attaches real streams; tests attach string streams. Output to
// a unit with nothing attached is dropped.

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace korva {

inline constexpr int UNIT_ERRORS = 0;
inline constexpr int UNIT_KEYBOARD = 5;
inline constexpr int UNIT_SCREEN = 6;
inline constexpr int UNIT_INPUT = 8;
inline constexpr int UNIT_CONDENSED = 9;
inline constexpr int UNIT_FULL = 10;

class Channels {
 public:
  void attach_output(int unit, std::ostream* os);
  // `lines_before`: lines of the same file that precede the stream, so that
  // line numbers count from the start of the file.
  void attach_input(int unit, std::istream* is, std::string name, int lines_before = 0);

  // Writes the line (each "/" of its layout already a line end) and ends it.
  // Any line that gives its text by str() will do, so the channels need not
  // know the line writer, which sits above the run state.
  template <class Text>
  void put(int unit, const Text& line) {
    put_text(unit, line.str());
  }
  // Writes ready-made text and ends the line.
  void put_text(int unit, std::string_view text);
  // Writes text without ending the line (prompts).
  void prompt(int unit, std::string_view text);

  // Reads the next line of an input unit; false at the end of the file.
  bool read_line(int unit, std::string& text);
  // Number of the line last read from an input unit (1 for the first).
  int line_number(int unit) const;
  // Name under which an input unit was attached (the file name).
  const std::string& input_name(int unit) const;
  // Every line read from the input unit from now on is appended to `sink`
  // (with a line end); nullptr stops the record.
  void record_input(int unit, std::string* sink);

 private:
  static constexpr int kUnits = 11;
  std::ostream* out_[kUnits] = {};
  std::istream* in_[kUnits] = {};
  std::string in_name_[kUnits];
  int in_line_[kUnits] = {};
  std::string* in_record_[kUnits] = {};
};

}  // namespace korva
