/*
 * Writes a profile's found peaks as comma-separated text, one row per peak, under # lines that
 * name the source and the wavelength.
 */
#include "results/peak_table_csv.hpp"

#include <filesystem>

#include "pattern/profile_run.hpp"
#include "common/card_numbers.hpp"

namespace korva {

std::string peak_table_csv(const ProfileRun& run) {
  // Only the last part of the path is kept, so the directories do not show in the table.
  std::string t = "# peaks found in " + std::filesystem::path(run.name).filename().string() +
                  "; wavelength " + shortest_number(static_cast<float>(run.settings.wave1)) +
                  " A (index this list with --wave " +
                  shortest_number(static_cast<float>(run.settings.wave1)) +
                  (run.card_note.empty() ? std::string() : " " + run.card_note) + ")\n";
  // The wavelength as a line the peak-list reader takes, so that the list
  // read back runs at the profile's wavelength.
  t += "# Wavelength: " + shortest_number(static_cast<float>(run.settings.wave1)) + " A\n";
  t += "2theta,intensity,sigma_2theta,d,area,fwhm,significance\n";
  for (const FoundPeak& p : run.search.peaks) {
    // The order must match the header row above, where the height stands under intensity. The
    // fields are plain numbers and go unquoted. A run without peaks gives the header lines alone.
    t += shortest_number(static_cast<float>(p.two_theta)) + "," +
         shortest_number(static_cast<float>(p.height)) + "," +
         fixed_decimals(p.sigma_two_theta, 5) + "," + fixed_decimals(p.d, 5) + "," +
         fixed_decimals(p.area, 3) + "," + fixed_decimals(p.fwhm, 5) + "," +
         fixed_decimals(p.significance, 1) + "\n";
  }
  return t;
}

}  // namespace korva
