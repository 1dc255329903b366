/*
 * Writes the upper-case report of a peak search, in which optional lines appear only when their
 * condition holds. profile_summary goes from the file through the wavelengths to the peaks and
 * takes the K-alpha-2 line from alpha2_line, which shares the wording of the doublet test with its
 * own reasons. doublet_hint is separate because it also needs the refinement log, and so can be
 * asked for only after the refinement.
 */
#include "results/profile_screen_summary.hpp"

#include <filesystem>

#include "pattern/profile_run.hpp"
#include "common/card_numbers.hpp"
#include "results/final_answer.hpp"
#include "results/problem_results.hpp"

namespace korva {

namespace {

// "K-ALPHA-2 PARTNERS IN 4 OF THE 10 STRONGEST ISOLATED PEAKS AT Cu SPLITTING"
std::string doublet_count(const ProfileRun& run) {
  const DoubletTest& d = run.doublets;
  return "K-ALPHA-2 PARTNERS IN " + std::to_string(d.partners) + " OF THE " +
         std::to_string(d.tested) + " STRONGEST ISOLATED PEAKS AT " + run.tube + " SPLITTING";
}

// What was chosen for K-alpha-2 and why.
std::string alpha2_line(const ProfileRun& run) {
  const SearchSettings& st = run.settings;
  std::string why;
  // The source gives only the reason in brackets; whether the line says NONE, FITTED or STRIPPED
  // depends on the mode in the settings.
  switch (run.alpha2_source) {
    case Alpha2Source::Option:
      why = std::string("--kalpha2 ") + alpha2_mode_name(st.alpha2);
      break;
    case Alpha2Source::Anode:
      why = run.wave_note;
      break;
    case Alpha2Source::File:
      why = "FROM THE FILE";
      break;
    case Alpha2Source::Tube:
      why = run.tube + " TUBE, FROM --wave";
      break;
    case Alpha2Source::Test:
      why = run.tube + " TUBE ASSUMED: " + doublet_count(run);
      break;
    case Alpha2Source::None:
      why = run.wave_assumed ? "NO SECOND WAVELENGTH GIVEN; --anode OR --kalpha2 FOR LAB DATA"
                             : "NO SECOND WAVELENGTH GIVEN";
      break;
  }
  // Without K-alpha-2 the line also gives the test's count, if the test ran. The number needed is
  // added only where the wavelength was assumed and no source decided, which shows how far the
  // count was from the threshold.
  if (st.alpha2 == Alpha2Mode::None) {
    if (run.doublets.ran) {
      why += "; " + doublet_count(run);
      if (run.wave_assumed && run.alpha2_source == Alpha2Source::None)
        why += ", " + std::to_string(kDoubletsNeeded) + " NEEDED";
    }
    return " K-ALPHA-2: NONE (" + why + ")\n";
  }
  // A mode that is neither None nor Fit is reported as stripped, so a further mode would need its
  // own word here.
  return std::string(" K-ALPHA-2: ") + (st.alpha2 == Alpha2Mode::Fit ? "FITTED" : "STRIPPED") + " AT " +
         fixed_decimals(st.wave2, 6) + " A, INTENSITY RATIO " + fixed_decimals(st.alpha2_ratio, 3) + " (" +
         why + ")\n";
}

}  // namespace

std::string profile_summary(const ProfileRun& run) {
  const Profile& p = run.profile;
  const SearchResult& s = run.search;
  const SearchSettings& st = run.settings;
  std::string t;
  // The columns taken, where the file names them.
  const std::string columns = p.x_column.empty() || p.y_column.empty()
                                  ? std::string()
                                  : " (" + p.x_column + ", " + p.y_column + ")";
  // Reads the first and last point, so the profile must not be empty.
  t += " PROFILE " + std::filesystem::path(run.name).filename().string() + " READ AS " + p.format +
       columns + ": " + std::to_string(p.x.size()) + " POINTS, 2THETA " +
       fixed_decimals(p.x.front(), 3) + " TO " + fixed_decimals(p.x.back(), 3) +
       (run.x_converted ? " FROM D-SPACING" : "") + "\n";
  if (p.lines_left_aside > 0) {
    // The format name's prefix decides what the number counts: data blocks for a format starting
    // with xylib, otherwise lines.
    t += " " + std::to_string(p.lines_left_aside) +
         (p.format.rfind("xylib", 0) == 0 ? " FURTHER DATA BLOCK(S)" : " LINES AFTER THE PROFILE") +
         " LEFT ASIDE\n";
  }
  if (p.largest_step > 0.0) {
    t += " UNEVEN STEPS " + fixed_decimals(p.least_step, 3) + " TO " +
         fixed_decimals(p.largest_step, 3) + " DEG: SEARCHED AT THE MEDIAN STEP\n";
  }
  t += " WAVELENGTH " + fixed_decimals(st.wave1, 6) + " A FROM " + run.wave_note + "\n";
  t += alpha2_line(run);
  // Either limit alone brings this line out. It prints the first and last points searched, not the
  // limits as asked; last is one past the end, hence the - 1.
  if (st.range_min || st.range_max) {
    t += " SEARCH RANGE 2THETA " + fixed_decimals(p.x[s.first], 3) + " TO " +
         fixed_decimals(p.x[s.last - 1], 3) + "\n";
  }
  // The width is held in points and turned into degrees by the step: 8 points at 0.02 give 0.1600.
  t += " PEAK SEARCH: " + std::to_string(s.peaks.size()) +
       (s.peaks.size() == 1 ? " PEAK FOUND ABOVE SIGNIFICANCE " : " PEAKS FOUND ABOVE SIGNIFICANCE ") +
       fixed_decimals(st.min_significance, 1) + " (FWHM ABOUT " +
       fixed_decimals(s.fwhm_points * s.step, 4) + " DEG)\n";
  if (run.left_out > 0) {
    t += " THE " + std::to_string(run.used.size()) + " LOWEST IN ANGLE ARE USED, " +
         std::to_string(run.left_out) + " LEFT OUT\n";
  }
  return t;
}

std::string doublet_hint(const ProfileRun& run, const RefinementLog& log) {
  // The cheap conditions come first, so the log is grouped only when a hint is still possible.
  if (run.settings.alpha2 != Alpha2Mode::None || !run.doublets.seen() || log.problems.empty()) return {};
  const std::vector<ProblemResults> results = results_by_problem(log);
  if (results.empty()) return {};
  const FinalAnswer answer = final_answer(results.back());
  // A cell without doubt needs no advice, even though doublets were seen.
  if (answer.cell != nullptr && !answer.doubtful()) return {};
  return " K-ALPHA-2 DOUBLETS SEEN: TRY --anode " + run.tube + "\n";
}

}  // namespace korva
