/*
 * Builds small pattern files, or takes ready ones from the test data, and checks what
 * looks_like_profile and read_profile make of them. Helpers make the texts from a point count, a
 * start and a step, so the expected positions and the line numbers in error messages follow from
 * the arguments. Accepted input is compared by points, format and wavelengths, refused input by
 * the text of the ProfileError. The fixture class gives a test its own temporary directory, made
 * before the body and removed after it; the test of wavelength units works on strings alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pattern/profile_detection.hpp"
#include "pattern/profile_text.hpp"

namespace korva {
namespace {

// The directory name carries the test's name as well, so tests of one process do not see each
// other's files and a body can use short fixed names such as t.xy.
class ProfileReader : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two test runs on one machine apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("korva_profile_" + std::to_string(getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that died before TearDown can leave its directory behind, and a later process may get
    // the same id. Clearing first lets the test start empty.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  // GoogleTest calls this after a failed ASSERT too, so a failing test also removes its files.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Returns the full path of the file written. A second call with the same name replaces the
  // content, which TextsReadAsScansOrRefused relies on when it writes t.xy for case after case.
  std::string write(const std::string& name, const std::string& text) const {
    const std::string path = (dir_ / name).string();
    // Binary mode keeps the bytes as given, so CRLF line ends and zero bytes arrive unchanged. The
    // stream is a temporary: it is flushed and closed at the end of this statement, before a
    // caller opens the path.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path dir_;
};

std::string fixture(const std::string& name) { return std::string(KORVA_TEST_DATA) + "/pattern/" + name; }

// n counts of a smooth hump, `per_line` to a line, each in a field of `width`.
std::string count_lines(int n, int per_line, int width, const std::string& prefix = "") {
  // The counts run from 100 to 148, three digits throughout, so a field is exactly the prefix plus
  // width characters. The prefix " 1" with width 6 fills the same 8 columns as width 8 without a
  // prefix.
  std::string t;
  for (int i = 0; i < n; ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%*d", prefix.c_str(), width, 100 + (i % 17) * 3);
    t += buf;
    // A short last line is ended too, so text appended by a caller starts on a new line. 50 counts
    // at 10 to a line give 5 lines, and the line numbers expected in the error cases build on
    // this.
    if ((i + 1) % per_line == 0 || i + 1 == n) t += "\n";
  }
  return t;
}

// Evenly spaced points, one to a line, with counts from 100 to 160. With sigma the columns are
// split by spaces and a third column holds the square root of the count; without it a tab splits
// the two, so both separators are tried. The last position is start + step * (n - 1): 150 points
// from 10.0 at 0.02 end at 12.98.
std::string xy_lines(int n, double start, double step, bool sigma) {
  std::string t;
  for (int i = 0; i < n; ++i) {
    char buf[80];
    const int y = 100 + (i % 13) * 5;
    if (sigma) {
      std::snprintf(buf, sizeof buf, "%.4f %d %.2f\n", start + step * i, y, std::sqrt(double(y)));
    } else {
      std::snprintf(buf, sizeof buf, "%.4f\t%d\n", start + step * i, y);
    }
    t += buf;
  }
  return t;
}

// x y lines of ranges, each "from step points", positions with 4 decimals.
struct Range {
  // A negative step writes a scan from high to low angles.
  double from, step;
  int points;
};
// The ranges follow each other without a separator, so point k of the whole text stands on line k
// + 1. Nothing is sorted or checked: overlaps and repeated positions come out as asked, which the
// refusal cases need.
std::string ranges(const std::vector<Range>& rs) {
  std::string t;
  int k = 0;
  for (const Range& r : rs) {
    // k is not reset between ranges, so the counts carry on across a joint and only the positions
    // show where one range ends.
    for (int i = 0; i < r.points; ++i, ++k) {
      char buf[48];
      std::snprintf(buf, sizeof buf, "%.4f %d\n", r.from + r.step * i, 200 + (k % 11) * 7);
      t += buf;
    }
  }
  return t;
}

// Each layout is read by its reader, with the positions in degrees, the
// sigmas and the wavelengths the file gives, and a second block left aside.
TEST_F(ProfileReader, EachLayoutByItsReader) {
  // Body of the FXYE bank: position, count and sigma to a line. The positions are centidegrees,
  // 50.0 + 0.1 * i, and must come back as 0.5 + 0.001 * i degrees.
  std::string fxye;
  for (int i = 0; i < 300; ++i) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "  %.6f %.4f %.4f\n", 50.0 + 0.1 * i, 400.0 + i % 7, 20.0);
    fxye += buf;
  }
  std::string alt;
  // The ALT body holds four points to a line, each in fields of 8, 7 and 5 characters, so a line
  // has 80 columns and 200 points fill the 50 lines that the BANK line announces. Position k is
  // 1000 + 2k centidegrees, that is 10 + 0.02k degrees.
  for (int i = 0; i < 200; i += 4) {
    for (int k = i; k < i + 4; ++k) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%8.2f%7.1f%5.1f", 1000.0 + 2.0 * k, 250.0 + k % 5, 15.8);
      alt += buf;
    }
    alt += "\n";
  }
  // One file and what reading it must give. first and last are degrees, waves are in angstrom and
  // may be empty, sigma says whether the profile carries sigmas at all, and aside is the number of
  // lines not used.
  struct Case {
    const char* what;
    std::string name, text;
    std::string format;
    std::size_t points;
    double first, last;
    bool sigma;
    std::vector<double> waves;
    int aside;
  };
  // A BANK line gives start and step in centidegrees: 1500 and 2 mean 15.0 and 0.02 degrees. The
  // lines left aside are counted from the first one after the data: the second bank is its BANK
  // line and three rows, 4 in all, and END, PEAKS and three table rows make 5. The file b.raw is
  // expected to be read as a bank, so its extension alone does not settle the format.
  const std::vector<Case> cases = {
      {"BANK, STD records with counter counts, centidegrees", "a.gsa",
       "Title line of the scan\nBANK 1 300 30 CONST 1500 2 0 0 STD\n" + count_lines(300, 10, 6, " 1"),
       "BANK powder data (STD)", 300, 15.0, 15.0 + 0.02 * 299, true, {}, 0},
      {"BANK, STD is the default type; a comment names the wavelength", "b.raw",
       "Title\n# Wavelength = 1.909\nBANK 1 120 12 CONST 1000 5 0 0\n" + count_lines(120, 10, 8),
       "BANK powder data (STD)", 120, 10.0, 10.0 + 0.05 * 119, true, {1.909}, 0},
      {"BANK, a title word of a number and A names the wavelength", "t.cwn",
       "PbSO4 1.909A neutron data   8.8.89\nBANK 1 120 12 CONST 1000 5 0 0\n" + count_lines(120, 10, 8),
       "BANK powder data (STD)", 120, 10.0, 10.0 + 0.05 * 119, true, {1.909}, 0},
      {"BANK, two such words name none, nor a bare number", "u.cwn",
       "Cell 5.4A or 1.5A RT 1.909\nBANK 1 120 12 CONST 1000 5 0 0\n" + count_lines(120, 10, 8),
       "BANK powder data (STD)", 120, 10.0, 10.0 + 0.05 * 119, true, {}, 0},
      {"BANK, ESD pairs", "c.gss",
       "Title\nBANK 1 100 20 CONST 202.5 5.0 0 0 ESD\n" + [] {
         // Each pair is a count and its sigma in two fields of 8, five pairs to a line, which
         // gives the 20 lines named on the BANK line.
         std::string t;
         for (int i = 0; i < 100; ++i) {
           char buf[32];
           std::snprintf(buf, sizeof buf, "%8.2f%8.2f", 900.0 - i, 29.0);
           t += buf;
           if (i % 5 == 4) t += "\n";
         }
         return t;
       }(),
       "BANK powder data (ESD)", 100, 2.025, 2.025 + 0.05 * 99, true, {}, 0},
      {"BANK, fine-step FXYE in centidegrees, then a second bank", "d.fxye",
       "Title\n# Calibrated wavelength = 0.413529\nBANK 1 300 300 CONS 50.0 0.1 0 0 FXYE\n" + fxye +
           "BANK 2 3 3 CONS 50.0 0.1 0 0 FXYE\n 50.0 1 1\n 50.1 1 1\n 50.2 1 1\n",
       "BANK powder data (FXYE)", 300, 0.5, 0.5 + 0.001 * 299, true, {0.413529}, 4},
      {"BANK, ALT groups", "e.xra", "Title\nBANK 1 200 50 CONST 1000 2 0 0 ALT\n" + alt,
       "BANK powder data (ALT)", 200, 10.0, 10.0 + 0.02 * 199, true, {}, 0},
      {"start, step and end with a title, then counts", "f.dat",
       "  10.000   0.025  14.975  Lab scan, Wavelength 1.5406\n" + count_lines(200, 10, 8),
       "start-step-end counts", 200, 10.0, 14.975, false, {1.5406}, 0},
      {"x y after a commented header naming the wavelength in metres", "g.xy",
       "# calibration\n# Wavelength: 4.066e-11 m\n# 2th_deg I\n" + xy_lines(400, 1.0, 0.02, false),
       "x-y columns", 400, 1.0, 1.0 + 0.02 * 399, false, {0.4066}, 0},
      {"x y sigma, then a peak table block", "h.txt",
       "Exported scan\nBEGIN\n" + xy_lines(300, 5.0, 0.01, true) +
           "END\nPEAKS\n1 5.5 100\n2 6.1 80\n3 7.2 60\n",
       "x-y columns", 300, 5.0, 5.0 + 0.01 * 299, true, {}, 5},
      {"csv with a header and CRLF", "i.csv",
       [] {
         std::string t = "2Theta,Counts\r\n";
         for (int i = 0; i < 250; ++i)
           t += std::to_string(40.0 + 0.0098 * i) + "," + std::to_string(1000 + i % 9) + "\r\n";
         return t;
       }(),
       "x-y columns", 250, 40.0, 40.0 + 0.0098 * 249, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = write(c.name, c.text);
    // The quick check and the full read are tested on the same file, since a layout known to only
    // one of them would be sent the wrong way or refused.
    EXPECT_TRUE(looks_like_profile(path));
    const Profile p = read_profile(path, c.name);
    EXPECT_EQ(p.format, c.format);
    // ASSERT, not EXPECT: front() and back() below are undefined on an empty vector.
    ASSERT_EQ(p.x.size(), c.points);
    EXPECT_NEAR(p.x.front(), c.first, 1e-9);
    EXPECT_NEAR(p.x.back(), c.last, 1e-6);
    EXPECT_EQ(!p.sigma.empty(), c.sigma);
    ASSERT_EQ(p.wavelengths.size(), c.waves.size());
    // The values are compared in angstrom whatever unit the file used; 4.066e-11 m must arrive as
    // 0.4066.
    for (std::size_t k = 0; k < c.waves.size(); ++k) EXPECT_NEAR(p.wavelengths[k], c.waves[k], 1e-9);
    EXPECT_EQ(p.lines_left_aside, c.aside);
  }
}

// The xylib paths: a binary Bruker RAW with both K-alpha wavelengths and a
// pdCIF text with one.
TEST_F(ProfileReader, XylibFormatsWithTheirWavelengths) {
  // The second argument is the name used in messages, separate from the path that is opened.
  const Profile raw = read_profile(fixture("cubic_cu_doublets.raw"), "cubic_cu_doublets.raw");
  EXPECT_EQ(raw.format, "xylib bruker_raw");
  ASSERT_EQ(raw.x.size(), 1250u);
  EXPECT_NEAR(raw.x.front(), 18.0, 1e-9);
  EXPECT_NEAR(raw.x[1] - raw.x[0], 0.02, 1e-9);
  ASSERT_EQ(raw.wavelengths.size(), 2u);
  EXPECT_NEAR(raw.wavelengths[0], 1.5406, 1e-4);
  EXPECT_NEAR(raw.wavelengths[1], 1.54443, 1e-4);
  EXPECT_NEAR(raw.alpha_ratio, 0.5, 1e-9);
  // The K-beta line is kept apart from the two K-alpha lines, so the size of wavelengths above
  // stays 2.
  EXPECT_NEAR(raw.beta_wavelength, 1.39222, 1e-4);

  const Profile cif = read_profile(fixture("synchrotron.cif"), "synchrotron.cif");
  EXPECT_EQ(cif.format, "xylib pdcif");
  ASSERT_EQ(cif.x.size(), 600u);
  EXPECT_NEAR(cif.x.front(), 5.0, 1e-9);
  ASSERT_EQ(cif.wavelengths.size(), 1u);
  EXPECT_NEAR(cif.wavelengths[0], 0.7293, 1e-9);
}

// Bad files end in one line naming the file and the problem.
TEST_F(ProfileReader, BadFilesGiveOneLineErrors) {
  const struct {
    const char* what;
    std::string name, text, message;
  } cases[] = {
      {"an empty file", "empty.xy", "", "empty.xy: the file is empty"},
      {"a truncated bank", "short.gsa", "T\nBANK 1 100 10 CONST 1000 2 0 0 STD\n" + count_lines(50, 10, 8),
       "short.gsa:7: the bank ends after 50 of its 100 points"},
      {"a time-of-flight bank", "tof.gsa", "T\nBANK 1 100 10 RALF 1000 2 0 0 ALT\n",
       "tof.gsa:2: BINTYP RALF is not a constant-step 2-theta scan"},
      {"a bad field in a bank", "field.gsa", "T\nBANK 1 20 2 CONST 1000 2 0 0 STD\n     1x3\n",
       "field.gsa:3: a field of an STD record is not a number"},
      {"negative counts", "neg.xy", xy_lines(199, 10.0, 0.02, false) + "13.98 -5\n",
       "neg.xy:200: negative counts (-5)"},
      {"a single point", "one.dat", "  10.0 0.02 10.0\n 55\n", "one.dat: 1 point is too few for a profile"},
      {"an xylib message that quotes a line after a line break", "over.ras",
       xy_lines(170, 10.0, 0.02, false) + "18E9000 109\n" + xy_lines(10, 13.5, 0.02, false),
       "over.ras: Numeric overflow in line: 18E9000 109"},
      {"a LAMMPS log line, on which xylib never returns", "log.cif", "title\nLAMMPS (29 Oct 2020)\n",
       "log.cif:2: the line begins \"LAMMPS (\", as a LAMMPS log does"},
      {"positions that fall back", "back.xy",
       xy_lines(150, 10.0, 0.02, false) + "11.0 100\n" + xy_lines(50, 13.0, 0.02, false),
       "back.xy:151: the positions go back (11.0 after 12.98): two scans joined?"},
      {"unreadable binary bytes", "noise.bin", std::string("\x01\x02\x00\x7f garbage \x00\x00", 16),
       "noise.bin: "},
      {"a text of a few lines", "few.txt", "12.1 100\n13.4 80\n",
       "few.txt: not a profile any reader takes (tried BANK powder data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = write(c.name, c.text);
    try {
      read_profile(path, c.name);
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "no error";
    } catch (const ProfileError& e) {
      const std::string m = e.what();
      // rfind with position 0 can match only at the start of the string, which makes it a test for
      // a prefix.
      EXPECT_EQ(m.rfind(c.message, 0), 0u) << m;
      EXPECT_EQ(m.find('\n'), std::string::npos) << m;
    }
  }
}

// A peak list stays a peak list; a scan of 100 points or more is a
// profile, an unevenly spaced text is not.
TEST_F(ProfileReader, ProfileOrPeakList) {
  // The positions 10 + 0.1 * i * i lie ever further apart, as in a list of peaks, and there are
  // only 30 of them.
  std::string peaks;
  for (int i = 0; i < 30; ++i) peaks += std::to_string(10.0 + i * i * 0.1) + " 100\n";
  EXPECT_FALSE(looks_like_profile(write("peaks.txt", peaks)));
  // The same even scan with 100 and with 99 points pins the limit from both sides.
  EXPECT_TRUE(looks_like_profile(write("scan.txt", xy_lines(100, 10.0, 0.02, false))));
  EXPECT_FALSE(looks_like_profile(write("short.txt", xy_lines(99, 10.0, 0.02, false))));
  // There are points enough here, but the steps grow from 0.001 to 0.597 degrees, so the spacing
  // alone must turn the text down.
  std::string uneven;
  for (int i = 0; i < 300; ++i) uneven += std::to_string(10.0 + 0.001 * i * i) + " 50\n";
  EXPECT_FALSE(looks_like_profile(write("uneven.txt", uneven)));
  EXPECT_TRUE(looks_like_profile(fixture("cubic_cu_doublets.raw")));
}

// What the one rule for a scan makes of texts: a scan in two step widths
// and a short scan are profiles; joined scans, a broken point and points
// outside the scan are refused naming the line, never dropped.
TEST_F(ProfileReader, TextsReadAsScansOrRefused) {
  std::string nan_mid = ranges({{10.0, 0.04, 1001}});
  nan_mid.insert(nan_mid.find("49.9600"), "47.000 nan\n");  // line 1000
  std::string lone = ranges({{10.0, 0.02, 300}});
  lone.insert(lone.find("12.0000"), "12.0000\n");  // line 101
  std::string negative_start = "10.0 0.02 13.98\n" + count_lines(200, 10, 8);
  negative_start.replace(negative_start.find("\n", 30) + 1, 8, "      -7");  // line 3
  std::string negative_bank = "T\nBANK 1 20 2 CONST 1000 2 0 0 STD\n" + count_lines(20, 10, 6, " 1");
  // The search starts before the final line end and so finds the one in front of the last line.
  // From there 3 steps over the line end and the prefix " 1", and 6 characters replace the count
  // alone.
  negative_bank.replace(negative_bank.rfind("\n", negative_bank.size() - 2) + 3, 6, "   -40");
  // profile and error are independent: a text can look like a profile and still be refused when it
  // is read in full. Then points is 0 and is not compared.
  struct Case {
    const char* what;
    std::string text;
    bool profile;          // looks_like_profile
    std::size_t points;    // read, when there is no error
    std::string error;     // the start of the message
  };
  const std::vector<Case> cases = {
      {"two step widths", ranges({{10.0, 0.02, 2001}, {50.05, 0.05, 800}}), true, 2801, ""},
      {"120 points at 0.5 degrees", ranges({{20.0, 0.5, 120}}), true, 120, ""},
      {"a region left out", ranges({{10.0, 0.02, 1001}, {40.0, 0.02, 1001}}), true, 2002, ""},
      {"two scans joined", ranges({{10.0, 0.02, 2001}, {49.9, 0.02, 2006}}), true, 0,
       "t.xy:2002: the positions go back (49.9 after 50.0): two scans joined?"},
      {"a point written twice", ranges({{10.0, 0.02, 500}, {19.98, 0.02, 300}}), true, 0,
       "t.xy:501: the position 19.98 comes twice: two scans joined?"},
      {"nan in the middle", nan_mid, true, 0, "t.xy:1000: not a number (\"nan\")"},
      {"a stray point after a scan", ranges({{10.0, 0.02, 189}, {12.0, 1.0, 1}, {13.8, 0.02, 50}}), true, 0,
       "t.xy:190: the positions go back (12.0 after 13.76): two scans joined?"},
      {"a position without its count", lone, true, 0, "t.xy:101: a position without its count"},
      {"two scans apart", ranges({{10.0, 0.02, 200}}) + "second scan\n" + ranges({{10.0, 0.02, 300}}),
       true, 0, "t.xy: lines 1-200 hold points as well as lines 202-501; one file holds one scan"},
      {"a few points at another step", ranges({{10.0, 0.02, 201}, {14.03, 0.03, 4}, {14.2, 0.02, 100}}),
       false, 0, "t.xy:202: the steps are uneven from 14.03"},
      {"a merged scan of uneven steps",
       [] {
         std::string t;
         double x = 8.0;
         // k is raised before the step is chosen, so the steps run 0.05, 0.05, 0.07 and repeat.
         for (int k = 0; k < 300; ++k, x += k % 3 ? 0.05 : 0.07) t += std::to_string(x) + " 70\n";
         return t;
       }(),
       true, 300, ""},
      {"high to low angles", ranges({{60.0, -0.02, 2000}}), false, 0,
       "t.xy: lines 1-2000 are a scan from high to low angles"},
      {"a negative count of start-step counts", negative_start, true, 0, "t.xy:3: negative counts (-7)"},
      {"a negative count in a bank", negative_bank, true, 0, "t.xy:4: negative counts (-40)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = write("t.xy", c.text);
    EXPECT_EQ(looks_like_profile(path), c.profile);
    try {
      const Profile p = read_profile(path, "t.xy");
      // Reading succeeded, so the case must not expect a message.
      EXPECT_EQ(c.error, "");
      EXPECT_EQ(p.x.size(), c.points);
      // Only a merged pattern of uneven steps carries its step range.
      const bool uneven = std::string(c.what).find("uneven") != std::string::npos;
      // The expectation hangs on the word "uneven" in the label of the case; rewording a label
      // changes what is checked.
      EXPECT_EQ(p.largest_step > 0.0, uneven);
      if (uneven) {
        EXPECT_NEAR(p.least_step, 0.05, 1e-6);
        EXPECT_NEAR(p.largest_step, 0.07, 1e-6);
      }
    } catch (const ProfileError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
      // An empty string is a prefix of any message, so the check above passes when no error was
      // expected. This one catches that.
      EXPECT_NE(c.error, "") << e.what();
    }
  }
}

// The format is decided on the first 64 KB: a change of step or a joined
// scan beyond them is still read, or refused, by the whole text.
TEST_F(ProfileReader, LongTextsAreJudgedWhole) {
  const std::string two = ranges({{10.0, 0.005, 6001}, {40.01, 0.01, 5000}});
  // Guards the premise of the test: a line has 12 characters, so the first range takes 72012 bytes
  // and the joint lies beyond the first 64 KB.
  ASSERT_GT(ranges({{10.0, 0.005, 6001}}).size(), 65536u);
  const std::string path = write("long.xy", two);
  EXPECT_TRUE(looks_like_profile(path));
  EXPECT_EQ(read_profile(path, "long.xy").x.size(), 11001u);
  const std::string joined = write("joined.xy", ranges({{10.0, 0.005, 6001}, {39.0, 0.005, 2000}}));
  EXPECT_TRUE(looks_like_profile(joined));
  try {
    read_profile(joined, "joined.xy");
    ADD_FAILURE() << "no error";
  } catch (const ProfileError& e) {
    EXPECT_STREQ(e.what(), "joined.xy:6002: the positions go back (39.0 after 40.0): two scans joined?");
  }
}

// A unit after the wavelength is a whole word; any other word is no unit.
TEST(ProfileText, WavelengthUnitsAreWords) {
  // Mo and monochromatic begin with an m that must not be read as metres. A number without a unit
  // is taken by its size: 1.5406 as angstrom, 4.066e-11 as metres. 7093 pm would be 70.93 A, and
  // no wavelength is expected from it. The bytes c3 85 are the angstrom letter in UTF-8.
  const struct {
    const char* line;
    std::optional<double> angstrom;
  } cases[] = {
      {"# Wavelength: 0.70930 Mo K-alpha-1", 0.7093},
      {"Wavelength 1.5406 monochromatic", 1.5406},
      {"# Wavelength: 4.066e-11 m", 0.4066},
      {"# wavelength = 0.154056 nm", 1.54056},
      {"lambda=154.06 pm", 1.5406},
      {"lambda=1.54A", 1.54},
      {"# Wavelength: 0.4066 \xc3\x85", 0.4066},
      {"# Wavelength 0.7093 (A)", 0.7093},
      {"# Wavelength: 1.78897 Angstrom", 1.78897},
      {"# Wavelength 4.066e-11", 0.4066},
      {"# Wavelength: 7093 pm", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::optional<double> w = wavelength_on_line(c.line);
    // Stops before the optionals are dereferenced if only one of them holds a value.
    ASSERT_EQ(w.has_value(), c.angstrom.has_value());
    if (w) EXPECT_NEAR(*w, *c.angstrom, 1e-9);
  }
}

// A UXD file names K-alpha-1, K-alpha-2 and their ratio: both lines and
// the ratio are read, as from a Bruker RAW file.
TEST_F(ProfileReader, UxdWavelengthsAndRatio) {
  // _COUNTS comes last because the numbers after it are the data; the 400 counts follow on lines
  // of eight.
  std::string t = "; Co tube\n_FILEVERSION=1\n_WL1=1.78897\n_WL2=1.79285\n_WLRATIO=0.45\n"
                  "_DRIVE='COUPLED'\n_STEPTIME=1\n_STEPSIZE=0.05\n_STEPMODE='C'\n_START=10\n"
                  "_2THETA=10\n_THETA=5\n_COUNTS\n";
  t += count_lines(400, 8, 6);
  const Profile p = read_profile(write("co.uxd", t), "co.uxd");
  EXPECT_EQ(p.format, "xylib uxd");
  ASSERT_EQ(p.wavelengths.size(), 2u);
  EXPECT_NEAR(p.wavelengths[0], 1.78897, 1e-9);
  EXPECT_NEAR(p.wavelengths[1], 1.79285, 1e-9);
  EXPECT_NEAR(p.alpha_ratio, 0.45, 1e-9);
}

}  // namespace
}  // namespace korva
