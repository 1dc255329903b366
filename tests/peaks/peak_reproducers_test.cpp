// The reproducers of faults the peak-file reader of `index` once had (kept
// in fuzz/corpus/peak_file): each ends as it should, with its status and its one
// line naming the peak file and line, and leaves the peak file unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../cli/run_fixture.hpp"

namespace korva {
namespace {

class PeakReproducers : public ProgramRun {};

TEST_F(PeakReproducers, EachEndsSoundly) {
  struct Case {
    const char* file;
    std::vector<std::string> options;
    int status;
    std::string message;     // in the error stream (PEAKS: the peak file)
    std::string input_line;  // a line of the written input, if the run starts
  };
  const std::vector<Case> cases = {
      {"q_overflow_written_as_inf.xy", {"--unit", "q"}, 1,
       "korva90: PEAKS:2: q = 1e-45 is too small: d = 2 pi / q is beyond every number\n", ""},
      {"comma_line_among_semicolon_lines.xy", {}, 0, "", "           45.45      3\n"},
      {"cr_line_ends.xy", {}, 0, "", "           83.96      9\n"},
      {"utf16_peak_list.xy", {}, 1,
       "korva90: PEAKS: the file is UTF-16 text; save it as UTF-8 or ASCII\n", ""},
      {"decimal_commas_read_as_columns.xy", {}, 1,
       "korva90: PEAKS:1: \"27,37\" reads as columns separated by commas or by blanks with decimal "
       "commas; say which with --decimal-comma or --separator\n",
       ""},
      {"decimal_commas_read_as_columns.xy", {"--decimal-comma"}, 0, "", "           27.37      1\n"},
      {"decimal_commas_read_as_columns.xy", {"--separator", "comma"}, 0, "", "             27.      1\n"},
      {"two_theta_just_below_180.xy", {}, 0,
       "korva90: warning: PEAKS:9: 1 line out of reach of the wavelength 1.540598 A "
       "(sin2(theta) >= 1) left out\n",
       "            75.3      8\n        0.000000\n"},
      {"too_few_distinct_lines.xy", {}, 1,
       "korva90: PEAKS: 1 distinct line (11 duplicates merged); at least 4 are needed\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + std::string(" ") + (c.options.empty() ? "" : c.options[0]));
    const std::string peaks = file(c.file);
    std::filesystem::copy_file(std::string(KORVA_PEAK_CORPUS) + "/" + c.file, peaks,
                               std::filesystem::copy_options::overwrite_existing);
    const std::string bytes = slurp(peaks);
    std::vector<std::string> args = {"index", peaks, "--no-recheck", "--write-input", file("in.dat")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::filesystem::remove(file("in.dat"));
    EXPECT_EQ(run(args), c.status) << errors_.str();
    std::string message = c.message;
    if (const auto at = message.find("PEAKS"); at != std::string::npos) message.replace(at, 5, peaks);
    if (c.status == 1) {
      EXPECT_EQ(errors_.str(), message);
    } else if (!message.empty()) {
      EXPECT_NE(errors_.str().find(message), std::string::npos) << errors_.str();
    }
    if (!c.input_line.empty()) {
      EXPECT_NE(slurp(file("in.dat")).find(c.input_line), std::string::npos) << slurp(file("in.dat"));
    }
    EXPECT_EQ(slurp(peaks), bytes);
  }
}

// A file that is no regular file, a line without end, a NUL byte.
TEST_F(PeakReproducers, FilesThatAreNoTextAreRefusedAtOnce) {
  if (std::filesystem::exists("/dev/zero")) {
    EXPECT_EQ(run({"index", "/dev/zero"}), 1);
    EXPECT_EQ(errors_.str(),
              "korva90: cannot read the peak list \"/dev/zero\": it is not a regular file (a device "
              "or a pipe)\n");
  }
  write("long.xy", std::string(70000, '1') + "\n");
  EXPECT_EQ(run({"index", file("long.xy")}), 1);
  EXPECT_EQ(errors_.str(),
            "korva90: " + file("long.xy") + ":1: the line is longer than 65536 characters\n");
  write("zeros.xy", "16.7\n" + std::string(1000, '\0'));
  EXPECT_EQ(run({"index", file("zeros.xy")}), 1);
  // A binary file no reader takes: one line that also names the binary formats tried.
  const std::string not_xylib = ", and no binary format that xylib reads recognises it (Bruker RAW, ";
  EXPECT_EQ(errors_.str().rfind("korva90: " + file("zeros.xy") +
                                    ":2: the line holds a NUL byte: this is no text file" + not_xylib,
                                0),
            0u)
      << errors_.str();
  std::string noise(3000, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919u + 13u) % 256u);
  write("noise.bin", noise);
  EXPECT_EQ(run({"index", file("noise.bin")}), 1);
  const std::string noise_error = errors_.str();
  EXPECT_NE(noise_error.find(not_xylib), std::string::npos) << noise_error;
  EXPECT_EQ(std::count(noise_error.begin(), noise_error.end(), '\n'), 1);
  // UTF-16 text keeps its own advice.
  write("utf16.xy", std::string("\xFF\xFE" "1\0" "6\0" "\n\0", 8));
  EXPECT_EQ(run({"index", file("utf16.xy")}), 1);
  EXPECT_EQ(errors_.str(), "korva90: " + file("utf16.xy") +
                               ": the file is UTF-16 text; save it as UTF-8 or ASCII\n");
}

}  // namespace
}  // namespace korva
