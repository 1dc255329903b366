#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pattern/profile_detection.hpp"

namespace korva {
namespace {

class ProfileReader : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two test runs on one machine apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("korva_profile_" + std::to_string(getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& text) const {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path dir_;
};

std::string fixture(const std::string& name) { return std::string(KORVA_TEST_DATA) + "/pattern/" + name; }

// n counts of a smooth hump, `per_line` to a line, each in a field of `width`.
std::string count_lines(int n, int per_line, int width, const std::string& prefix = "") {
  std::string t;
  for (int i = 0; i < n; ++i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%*d", prefix.c_str(), width, 100 + (i % 17) * 3);
    t += buf;
    if ((i + 1) % per_line == 0 || i + 1 == n) t += "\n";
  }
  return t;
}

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

// Each layout is read by its reader, with the positions in degrees, the
// sigmas and the wavelengths the file gives, and a second block left aside.
TEST_F(ProfileReader, EachLayoutByItsReader) {
  std::string fxye;
  for (int i = 0; i < 300; ++i) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "  %.6f %.4f %.4f\n", 50.0 + 0.1 * i, 400.0 + i % 7, 20.0);
    fxye += buf;
  }
  std::string alt;
  for (int i = 0; i < 200; i += 4) {
    for (int k = i; k < i + 4; ++k) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%8.2f%7.1f%5.1f", 1000.0 + 2.0 * k, 250.0 + k % 5, 15.8);
      alt += buf;
    }
    alt += "\n";
  }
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
    EXPECT_TRUE(looks_like_profile(path));
    const Profile p = read_profile(path, c.name);
    EXPECT_EQ(p.format, c.format);
    ASSERT_EQ(p.x.size(), c.points);
    EXPECT_NEAR(p.x.front(), c.first, 1e-9);
    EXPECT_NEAR(p.x.back(), c.last, 1e-6);
    EXPECT_EQ(!p.sigma.empty(), c.sigma);
    ASSERT_EQ(p.wavelengths.size(), c.waves.size());
    for (std::size_t k = 0; k < c.waves.size(); ++k) EXPECT_NEAR(p.wavelengths[k], c.waves[k], 1e-9);
    EXPECT_EQ(p.lines_left_aside, c.aside);
  }
}

// The xylib paths: a binary Bruker RAW with both K-alpha wavelengths and a
// pdCIF text with one.
TEST_F(ProfileReader, XylibFormatsWithTheirWavelengths) {
  const Profile raw = read_profile(fixture("cubic_cu_doublets.raw"), "cubic_cu_doublets.raw");
  EXPECT_EQ(raw.format, "xylib bruker_raw");
  ASSERT_EQ(raw.x.size(), 1250u);
  EXPECT_NEAR(raw.x.front(), 18.0, 1e-9);
  EXPECT_NEAR(raw.x[1] - raw.x[0], 0.02, 1e-9);
  ASSERT_EQ(raw.wavelengths.size(), 2u);
  EXPECT_NEAR(raw.wavelengths[0], 1.5406, 1e-4);
  EXPECT_NEAR(raw.wavelengths[1], 1.54443, 1e-4);
  EXPECT_NEAR(raw.alpha_ratio, 0.5, 1e-9);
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
      {"an xylib message that quotes a line after a line break", "over.cif",
       xy_lines(170, 10.0, 0.02, false) + "18E9000 109\n" + xy_lines(10, 13.5, 0.02, false),
       "over.cif: Numeric overflow in line: 18E9000 109"},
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
      ADD_FAILURE() << "no error";
    } catch (const ProfileError& e) {
      const std::string m = e.what();
      EXPECT_EQ(m.rfind(c.message, 0), 0u) << m;
      EXPECT_EQ(m.find('\n'), std::string::npos) << m;
    }
  }
}

// A peak list stays a peak list; a scan of 100 points or more is a
// profile, an unevenly spaced text is not.
TEST_F(ProfileReader, ProfileOrPeakList) {
  std::string peaks;
  for (int i = 0; i < 30; ++i) peaks += std::to_string(10.0 + i * i * 0.1) + " 100\n";
  EXPECT_FALSE(looks_like_profile(write("peaks.txt", peaks)));
  EXPECT_TRUE(looks_like_profile(write("scan.txt", xy_lines(100, 10.0, 0.02, false))));
  EXPECT_FALSE(looks_like_profile(write("short.txt", xy_lines(99, 10.0, 0.02, false))));
  std::string uneven;
  for (int i = 0; i < 300; ++i) uneven += std::to_string(10.0 + 0.001 * i * i) + " 50\n";
  EXPECT_FALSE(looks_like_profile(write("uneven.txt", uneven)));
  EXPECT_TRUE(looks_like_profile(fixture("cubic_cu_doublets.raw")));
}

}  // namespace
}  // namespace korva
