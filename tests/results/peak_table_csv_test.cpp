// The peak table of a profile's search (--peaks) read back by the peak-file
// reader: the same peaks on the lines the indexed list names.

#include "results/peak_table_csv.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "pattern/profile_run.hpp"
#include "peaks/peak_list.hpp"

namespace korva {
namespace {

// The table must carry all five peaks found, while the used list names three of them.
TEST(PeakTableCsv, ReadsBackToTheLinesTheIndexedListNames) {
  ProfileRun run;
  run.name = "/data/scans/quartz run.xy";
  run.settings.wave1 = 0.7093;
  run.card_note = "--card \"D1=0.0002, D2=0.0004\"";
  for (int k = 0; k < 5; ++k) {
    FoundPeak p;
    p.two_theta = 20.8531 + 5.25 * k;
    p.sigma_two_theta = 0.0012;
    p.d = 4.26 - 0.5 * k;
    p.height = 1234.5 / (k + 1);
    p.area = 98.7;
    p.fwhm = 0.081;
    p.significance = 55.5;
    run.search.peaks.push_back(p);
  }
  // The used peaks are the first three of the search, so index k means the same peak in both lists
  // compared below.
  run.used.assign(run.search.peaks.begin(), run.search.peaks.begin() + 3);  // --max-peaks 3
  run.left_out = 2;

  const std::string table = peak_table_csv(run);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // header keeps the file name with its space but drops the directories.
  EXPECT_EQ(table.rfind("# peaks found in quartz run.xy; wavelength 0.7093 A (index this list "
                        "with --wave 0.7093 --card \"D1=0.0002, D2=0.0004\")\n",
                        0),
            0u)
      << table;
  std::istringstream in(table);
  const PeakList back = read_peak_list(in, "peaks.csv", PeakListOptions{});
  ASSERT_EQ(back.peaks.size(), run.search.peaks.size());
  ASSERT_TRUE(back.wave.has_value());
  // Compared as float, so a last-digit difference in double does not matter.
  EXPECT_EQ(static_cast<float>(*back.wave), 0.7093f);
  EXPECT_EQ(back.first_line, kPeakTableFirstLine);
  const PeakList used = peak_list_of(run);
  ASSERT_EQ(used.peaks.size(), 3u);
  // Positions and intensities must match exactly, so rounding on one side alone would fail here.
  for (std::size_t k = 0; k < used.peaks.size(); ++k) {
    EXPECT_EQ(used.peaks[k].line, back.peaks[k].line) << k;
    EXPECT_EQ(used.peaks[k].position, back.peaks[k].position) << k;
    EXPECT_EQ(used.peaks[k].intensity, back.peaks[k].intensity) << k;
  }
}

}  // namespace
}  // namespace korva
