#pragma once
// Reads a block of bytes as a file given to `index` that may be a measured
// profile, the way the profile fuzz target and its corpus replay both do it:
// the bytes go to a file (xylib reads paths), under a text and a binary
// extension; a file taken as a profile is read and searched with and without
// a K-alpha-2 partner. Each run ends with peaks that keep the search's
// promises or with one message naming the file.

#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pattern/pattern_options.hpp"
#include "pattern/profile.hpp"
#include "pattern/profile_detection.hpp"
#include "pattern/profile_run.hpp"

namespace korva::fuzz {

// The file names tried: a text extension and two that send xylib and the
// BANK reader their way.
inline std::vector<std::string> profile_names() {
  return {"scan.xy", "scan.raw", "scan.gsa", "scan.cif"};
}

// An empty string when the run kept its promises, else what it broke.
inline std::string check_profile_run(const std::string& path, const PatternOptions& options) {
  try {
    const ProfileRun run = run_profile_search(path, options, std::nullopt);
    const Profile& p = run.profile;
    if (p.x.size() != p.y.size()) return "positions and counts differ in number";
    for (std::size_t i = 0; i < p.x.size(); ++i) {
      if (!std::isfinite(p.x[i]) || !std::isfinite(p.y[i])) return "a profile value is not finite";
      if (i > 0 && !(p.x[i] > p.x[i - 1])) return "the positions do not ascend";
    }
    double last = -1.0;
    for (const FoundPeak& k : run.search.peaks) {
      if (!std::isfinite(k.two_theta) || !std::isfinite(k.d) || !std::isfinite(k.height) ||
          !std::isfinite(k.fwhm) || !std::isfinite(k.sigma_two_theta) ||
          !std::isfinite(k.significance))
        return "a peak value is not finite";
      if (k.two_theta < p.x.front() || k.two_theta > p.x.back()) return "a peak lies outside the scan";
      if (k.two_theta < last) return "the peaks do not ascend";
      if (!(k.d > 0.0) || !(k.fwhm > 0.0) || k.sigma_two_theta < 0.0) return "a peak has no width or d";
      last = k.two_theta;
    }
    if (static_cast<int>(run.used.size()) > options.max_peaks) return "more peaks used than allowed";
  } catch (const ProfileError& e) {
    const std::string m = e.what();
    if (m.rfind(path + ":", 0) != 0) return "the message does not name the file: " + m;
    if (m.find('\n') != std::string::npos) return "the message is not one line: " + m;
  } catch (const std::exception& e) {
    return std::string("an exception escaped: ") + e.what();
  }
  return {};
}

// Writes the bytes under each name in `dir` and checks every run of a file
// taken as a profile.
inline std::string check_profile_bytes(const std::string& bytes, const std::filesystem::path& dir) {
  for (const std::string& name : profile_names()) {
    const std::string path = (dir / name).string();
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    bool profile = false;
    try {
      profile = looks_like_profile(path);
    } catch (const std::exception& e) {
      return name + ": the detection threw: " + e.what();
    }
    if (!profile) continue;
    PatternOptions plain;
    PatternOptions doublets;
    doublets.anode = "Cu";
    doublets.alpha2 = Alpha2Mode::Fit;
    PatternOptions stripped;
    stripped.anode = "Cu";
    stripped.alpha2 = Alpha2Mode::Strip;
    stripped.range_min = 10.0;
    stripped.range_max = 60.0;
    for (const PatternOptions* o : {&plain, &doublets, &stripped}) {
      const std::string broken = check_profile_run(path, *o);
      if (!broken.empty()) return name + ": " + broken;
    }
  }
  return {};
}

}  // namespace korva::fuzz
