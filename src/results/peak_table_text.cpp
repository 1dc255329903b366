/*
 * Builds one string holding a heading and then a fixed-width row for each peak, numbered from 1 in
 * the order in which the search result holds the peaks.
 */
#include "results/peak_table_text.hpp"

#include <cstdio>

#include "pattern/profile_run.hpp"

namespace korva {

std::string peak_table_text(const ProfileRun& run) {
  std::string t = "  PEAK   2THETA    SIGMA        D      HEIGHT        AREA     FWHM   SIGNIF\n";
  int k = 0;
  for (const FoundPeak& p : run.search.peaks) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%6d %8.4f %8.4f %8.5f %11.1f %11.2f %8.4f %8.1f\n", ++k,
                  p.two_theta, p.sigma_two_theta, p.d, p.height, p.area, p.fwhm, p.significance);
    t += buf;
  }
  return t;
}

}  // namespace korva
