/*
 * Checks the reading of files through xylib, from the choice of columns up to the output of the
 * whole program. Some tests call read_profile, choose_xylib_columns or convert_d_spacing directly;
 * others run the index command through the fixture and search its screen and error text. The first
 * test reads files on several threads and then looks at the call counters, which it must reset
 * after its own single-threaded reads. Refusals are compared as whole messages, so a change of
 * wording in the reader shows up here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "../cli/run_fixture.hpp"
#include "pattern/d_spacing_scan.hpp"
#include "pattern/profile_detection.hpp"
#include "pattern/xylib_columns.hpp"
#include "pattern/xylib_lock.hpp"

namespace korva {
namespace {

std::string fixture(const std::string& name) { return std::string(KORVA_TEST_DATA) + "/pattern/" + name; }

// Bragg's law solved for the angle, in degrees; the long factor is 180 / pi. wave must not exceed
// 2d, or asin gives NaN. For d = 3.1355 and wave = 0.7293 the sine is 0.1163 and the result
// 13.357.
double two_theta(double d, double wave) { return 2.0 * std::asin(wave / (2.0 * d)) * 57.29577951308232; }

// xylib shares buffers between the files it reads: files read on eight
// threads at once each come out as read alone, and no two xylib calls ever
// ran at the same time.
TEST(XylibLock, FilesReadOnManyThreadsOneCallAtATime) {
  const std::vector<std::string> files = {fixture("pdcif_calc_column.cif"), fixture("synchrotron.cif"),
                                          fixture("cubic_cu_doublets.raw")};
  // Reference results, read one after another before any thread starts.
  std::vector<Profile> alone;
  for (const std::string& f : files) alone.push_back(read_profile(f, f));
  // Clears what the reference reads added, so the counters checked at the end belong to the
  // threads.
  reset_xylib_calls();
  constexpr int kThreads = 8, kRounds = 3;
  // One slot for each thread, so the threads write to separate elements and need no lock or
  // atomic. The slots are read only after the joins.
  std::vector<int> same(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs; the rest
    // is shared by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        for (std::size_t k = 0; k < files.size(); ++k) {
          // Thread t starts with file t % 3, so different files are being read at the same moment.
          // Thread 1 takes them in the order 1, 2, 0.
          const std::size_t i = (k + static_cast<std::size_t>(t)) % files.size();
          // An exception that left the thread function would end the whole process. Caught here,
          // it only leaves the slot one short, and the count after the joins reports it.
          try {
            const Profile p = read_profile(files[i], files[i]);
            if (p.x == alone[i].x && p.y == alone[i].y) ++same[static_cast<std::size_t>(t)];
          } catch (const ProfileError&) {
          }
        }
      }
    });
  }
  for (std::thread& th : threads) th.join();
  // 3 rounds of 3 files make 9 equal reads for each thread. The literal 3 is the number of files
  // and has to follow the list above.
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(same[static_cast<std::size_t>(t)], kRounds * 3) << t;
  const XylibCalls calls = xylib_calls();
  // At least 72 calls, 8 * 3 * 3; a lower bound leaves room for a read that calls xylib more than
  // once. It also shows that the counter was running, without which the next check would mean
  // little.
  EXPECT_GE(calls.calls, kThreads * kRounds * 3);
  EXPECT_EQ(calls.most_at_once, 1);
}

// The columns of a block by their names: a pdCIF's measured counts in the
// order raw counts, measured intensity, processed intensity, never a
// calculated or background column; its su as sigma; d-spacing positions.
TEST(XylibColumns, ChosenByTheirNames) {
  // x and y are column numbers as xylib counts them, so the first entry of names is column 1:
  // meas_counts_total as the fourth name gives y = 4. sigma is -1 when there is no such column.
  // With a single named or unnamed column left for the counts, x can be 0. In the rows with an
  // error, x, y, sigma and axis are not compared.
  const struct {
    const char* what;
    const char* format;
    std::vector<std::string> names;  // after xylib's column 0
    std::size_t x, y;
    int sigma;
    ScanAxis axis;
    const char* error;  // the start of the message, else nullptr
  } cases[] = {
      {"a refinement export", "pdcif",
       {"meas_2theta_scan", "calc_intensity_total", "proc_intensity_bkg_calc", "meas_counts_total"},
       1, 4, -1, ScanAxis::TwoTheta, nullptr},
      {"measured intensity before processed", "pdcif",
       {"proc_2theta_corrected", "proc_intensity_total", "meas_intensity_total"}, 1, 3, -1,
       ScanAxis::TwoTheta, nullptr},
      {"processed intensity beside the calculated", "pdcif",
       {"meas_2theta_scan", "calc_intensity_total", "proc_intensity_total"}, 1, 3, -1,
       ScanAxis::TwoTheta, nullptr},
      {"counts with their su", "pdcif", {"meas_2theta", "meas_counts_total", "meas_counts_total_err"},
       1, 2, 3, ScanAxis::TwoTheta, nullptr},
      {"d-spacings", "pdcif", {"proc_d_spacing", "proc_intensity_total"}, 1, 2, -1,
       ScanAxis::DSpacing, nullptr},
      {"only a calculated profile", "pdcif", {"meas_2theta_scan", "calc_intensity_total"}, 0, 0, -1,
       ScanAxis::TwoTheta,
       "f.cif: no measured counts (_pd_meas_counts_total, _pd_meas_intensity_total or "
       "_pd_proc_intensity_total) among the columns: _pd_meas_2theta_scan, _pd_calc_intensity_total"},
      {"time of flight", "pdcif", {"meas_time_of_flight", "meas_counts_total"}, 0, 0, -1,
       ScanAxis::TwoTheta,
       "f.cif: no 2-theta or d-spacing column among the columns: _pd_meas_time_of_flight, "
       "_pd_meas_counts_total"},
      {"unnamed columns", "bruker_raw", {"", ""}, 1, 2, -1, ScanAxis::TwoTheta, nullptr},
      {"one unnamed column", "text", {""}, 0, 1, -1, ScanAxis::TwoTheta, nullptr},
      {"named counts after a calculated column", "csv", {"2theta", "intensity_calc", "counts", "bkg"},
       1, 3, -1, ScanAxis::TwoTheta, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Column 0 gets an empty name so that the position in this vector equals the column number.
    std::vector<std::string> names = {""};
    names.insert(names.end(), c.names.begin(), c.names.end());
    try {
      const XylibColumns k = choose_xylib_columns(c.format, names, "f.cif");
      EXPECT_EQ(c.error, nullptr);
      EXPECT_EQ(k.x, c.x);
      EXPECT_EQ(k.y, c.y);
      EXPECT_EQ(k.sigma, c.sigma);
      EXPECT_EQ(k.axis, c.axis);
    } catch (const ProfileError& e) {
      // Stops here if no error was expected, since the next line would build on a null pointer.
      ASSERT_NE(c.error, nullptr) << e.what();
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

// Adds nothing of its own; running the program and capturing its output come from ProgramRun, and
// the name groups these tests in a suite.
class XylibReader : public ProgramRun {};

// A pdCIF as a refinement program exports it: the measured counts are
// searched (not the calculated profile beside them), and the reading line
// names the columns taken.
TEST_F(XylibReader, PdcifMeasuredCountsNamedOnTheReadingLine) {
  const Profile p = read_profile(fixture("pdcif_calc_column.cif"), "pdcif_calc_column.cif");
  ASSERT_EQ(p.y.size(), 1000u);
  EXPECT_EQ(p.y_column, "_pd_meas_counts_total");
  // The rows at the top of the first line: "13.35 19141 19158.2 150.0",
  // "13.36 19671 19920.2 150.0".
  ASSERT_NEAR(p.x[85], 13.35, 1e-9);
  // The measured count is a whole number and is compared exactly. The calculated value beside it,
  // 19158.2, would fail, so this shows which column was taken.
  EXPECT_EQ(p.y[85], 19141.0);
  EXPECT_EQ(p.y[86], 19671.0);

  ASSERT_EQ(run({"index", fixture("pdcif_calc_column.cif"), "--peaks-only"}), 0) << errors_.str();
  EXPECT_NE(screen_.str().find(" PROFILE pdcif_calc_column.cif READ AS xylib pdcif (_pd_meas_2theta_scan, "
                               "_pd_meas_counts_total): 1000 POINTS, 2THETA 12.500 TO 22.490\n"),
            std::string::npos)
      << screen_.str();
}

// d-spacings become 2-theta at the run's wavelength: the file's, else the
// option's; a file that gives none is refused.
TEST_F(XylibReader, PdcifDSpacingsTurnedIntoTwoTheta) {
  const std::string d_file = fixture("pdcif_d_spacing.cif");
  ASSERT_EQ(run({"index", d_file, "--peaks-only"}), 0) << errors_.str();
  std::string screen = screen_.str();
  EXPECT_NE(screen.find("(_pd_proc_d_spacing, _pd_proc_intensity_total): 1000 POINTS, 2THETA 12.500 "
                        "TO 22.490 FROM D-SPACING\n"),
            std::string::npos)
      << screen;
  // Silicon 111, d = 3.1355 A: 13.357 degrees at the file's 0.7293 A.
  EXPECT_NE(screen.find("     1  13.3567"), std::string::npos) << screen;

  // The file still carries its own 0.7293 A, yet the peak must appear where 0.8 A puts it, near
  // 14.66 degrees, and the screen must name the options as the source.
  ASSERT_EQ(run({"index", d_file, "--peaks-only", "--wave", "0.8"}), 0) << errors_.str();
  screen = screen_.str();
  char first[64];
  std::snprintf(first, sizeof first, "     1  %.4f", two_theta(3.13554, 0.8));
  EXPECT_NE(screen.find(first), std::string::npos) << first << "\n" << screen;
  EXPECT_NE(screen.find(" WAVELENGTH 0.800000 A FROM the options"), std::string::npos);

  std::string text = slurp(d_file);
  // The second argument is a length, the distance from the first "_diffrn" to "loop_". It removes
  // the wavelength entry up to the loop as long as the wavelength tag is the first "_diffrn" in
  // the file.
  text.erase(text.find("_diffrn_radiation_wavelength"), text.find("loop_") - text.find("_diffrn"));
  write("no_wave.cif", text);
  EXPECT_NE(run({"index", file("no_wave.cif"), "--peaks-only"}), 0);
  EXPECT_EQ(errors_.str(),
            "korva90: " + file("no_wave.cif") +
                ": the positions (_pd_proc_d_spacing) are d-spacings, and neither the file nor the "
                "options give the wavelength that turns them into 2-theta: give --wave or --anode\n");
}

TEST(DSpacingScan, ConvertedAscendingOrRefusedOutOfReach) {
  Profile p;
  p.x_unit = "d-spacing";
  // Rising d means falling angle, so the result has to be reversed to ascend: d = 3 becomes the
  // first position, about 29.76 degrees, and d = 1 the last, about 100.76. The counts must be
  // turned round with them.
  p.x = {1.0, 2.0, 3.0};
  p.y = {10.0, 20.0, 30.0};
  convert_d_spacing(p, 1.5406, "p.cif");
  EXPECT_EQ(p.x_unit, "2theta");
  ASSERT_EQ(p.x.size(), 3u);
  EXPECT_NEAR(p.x[0], two_theta(3.0, 1.5406), 1e-12);
  EXPECT_NEAR(p.x[2], two_theta(1.0, 1.5406), 1e-12);
  EXPECT_EQ(p.y, (std::vector<double>{30.0, 20.0, 10.0}));

  Profile q;
  // Half of 1.5406 is 0.7703, so d = 0.7 would need a sine above 1. The message counts points from
  // 1.
  q.x = {0.7, 1.0};
  q.y = {1.0, 1.0};
  try {
    convert_d_spacing(q, 1.5406, "q.cif");
    ADD_FAILURE() << "no error";
  } catch (const ProfileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "q.cif: point 1 (d = 0.7 A) is no d-spacing that the wavelength 1.5406 A reaches (d must "
              "exceed half the wavelength)");
  }
}

// A file whose extension or signature names an xylib format, and that
// xylib cannot read, is a profile that says why on one line; it never goes
// on to the peak-list reader.
TEST_F(XylibReader, UnreadableFileOfAKnownFormat) {
  const std::string raw = slurp(fixture("cubic_cu_doublets.raw"));
  // The first 3000 bytes keep the signature at the start of the file, so the format is recognised
  // and the failure comes from the missing rest.
  write("cut.raw", raw.substr(0, 3000));
  write("garbage.xrdml", "garbage\n");
  write("structure.cif", "data_si\n_cell_length_a 5.4309\n");
  // Numbers follow the header without a keyword such as _COUNTS to announce them.
  write("bad.uxd", "_2THETA=10\r\n_STEPSIZE=0.02\r\n; Data for range\r\n 12 13\r\n");
  const struct {
    std::string path, message;
  } cases[] = {
      {fixture("truncated.xrdml"),
       "truncated.xrdml: not a readable XRDML file (xylib: line 8: unexpected end of data)"},
      {file("garbage.xrdml"), "garbage.xrdml: not a readable XRDML file (xylib: line 1: expected <)"},
      {file("cut.raw"), "cut.raw: not a readable Bruker RAW file (xylib: unexpected eof)"},
      {file("structure.cif"),
       "structure.cif: not a readable pdCIF file (xylib: pdCIF file was read, 0 invalid lines, no data "
       "found)"},
      {file("bad.uxd"),
       "bad.uxd: not a readable UXD file (xylib: Data started without raw data keyword: 12 13)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Must be true for files that cannot be read: this answer keeps them away from the peak-list
    // reader, so the user sees the reason from xylib.
    EXPECT_TRUE(looks_like_profile(c.path));
    const std::string name = std::filesystem::path(c.path).filename().string();
    try {
      read_profile(c.path, name);
      ADD_FAILURE() << "no error";
    } catch (const ProfileError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // The same refusal through the program, where the message starts with the path as given and not
  // with the bare file name. Comparing the whole error text also proves that nothing else was
  // printed there.
  EXPECT_NE(run({"index", fixture("truncated.xrdml")}), 0);
  EXPECT_EQ(errors_.str(), "korva90: " + fixture("truncated.xrdml") +
                               ": not a readable XRDML file (xylib: line 8: unexpected end of data)\n");
}

// UXD keeps the wavelengths as _WL1, _WL2 (K-alpha-1 and -2), _WL3 (K-beta)
// and _WLRATIO.
TEST_F(XylibReader, UxdWavelengths) {
  std::string t =
      "_FILEVERSION=1\n_WL1=1.78897\n_WL2=1.79285\n_WL3=1.62079\n_WLRATIO=0.45\n"
      "; (Data for Range number 1)\n_DRIVE='COUPLED'\n_STEPTIME=1\n_STEPSIZE=0.025\n"
      "_STEPMODE='C'\n_START=10\n_2THETA=10\n_THETA=5\n_COUNTS\n";
  // Counts from 200 to 208, eight to a line; 200 is a multiple of 8, so the last line is ended
  // too.
  for (int i = 0; i < 200; ++i) t += std::to_string(200 + i % 9) + (i % 8 == 7 ? "\n" : " ");
  write("co.uxd", t);
  const Profile p = read_profile(file("co.uxd"), "co.uxd");
  EXPECT_EQ(p.format, "xylib uxd");
  ASSERT_EQ(p.x.size(), 200u);
  EXPECT_NEAR(p.x[1] - p.x[0], 0.025, 1e-9);
  // Still two with three lines in the header: _WL3 goes to beta_wavelength and is not added to the
  // list.
  ASSERT_EQ(p.wavelengths.size(), 2u);
  EXPECT_EQ(p.wavelengths[0], 1.78897);
  EXPECT_EQ(p.wavelengths[1], 1.79285);
  EXPECT_EQ(p.beta_wavelength, 1.62079);
  EXPECT_EQ(p.alpha_ratio, 0.45);
}

}  // namespace
}  // namespace korva
