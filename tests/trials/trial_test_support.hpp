#pragma once
// Shared set-up of the trial tests: a run state with captured channels, set
// either from a problem file through the input reader or directly from a
// list of sin^2 theta values (the way the input reader derives its limits).

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../state/captured_state.hpp"
#include "input/input_reader.hpp"
#include "state/run_state.hpp"
#include "trials/trial_common.hpp"

namespace korva::trial_test {

inline void set_lines(RunState& s, const std::vector<float>& sq);  // defined below

// A run state with the full listing, condensed listing and screen captured.
struct TrialRun : test_support::CapturedState {
  std::ifstream input;
  std::istringstream text_input;

  TrialRun() = default;
  // A run state set from sin^2 theta values (see set_lines) for the group ISYM.
  explicit TrialRun(const std::vector<float>& sq, int ISYM = 1) {
    set_lines(s, sq);
    s.ISYM = ISYM;
  }
};

// Splits captured output into its lines.
inline std::vector<std::string> lines_of(const std::ostringstream& os) {
  std::vector<std::string> out;
  std::istringstream in(os.str());
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// True when the lines hold one equal to `text`.
inline bool has_line(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}
inline bool has_line(const std::ostringstream& os, const std::string& text) {
  return has_line(lines_of(os), text);
}

// The full and the condensed listing each hold exactly `want`.
inline void expect_listings(const TrialRun& run, const std::vector<std::string>& want,
                            const std::string& note = "") {
  EXPECT_EQ(lines_of(run.full), want) << note;
  EXPECT_EQ(lines_of(run.condensed), want) << note;
}

// A section's heading and base-line lines: all of them on both listings, and
// only the heading (the first of them) on the screen.
inline void expect_heading_and_base_lines(const TrialRun& run, const std::vector<std::string>& want,
                                          const std::string& note = "") {
  expect_listings(run, want, note);
  EXPECT_EQ(lines_of(run.screen), std::vector<std::string>{want.at(0)}) << note;
}

// Reads one problem of a file in tests/data through the input reader.
inline void load_problem(TrialRun& run, const std::string& name) {
  const std::string path = std::string(KORVA_TEST_DATA) + "/" + name;
  run.input.open(path);
  run.s.io.attach_input(8, &run.input, path);
  PWINL(run.s);
  run.clear_output();
}

// Sets the run state from sin^2 theta values the way the input reader does
// with all keywords at their defaults (no line screening).
inline void set_lines(RunState& s, const std::vector<float>& sq) {
  s.N1 = static_cast<int>(sq.size());
  for (int i = 1; i <= s.N1; ++i) s.T1(i) = sq[static_cast<std::size_t>(i - 1)];
  s.T1(s.N1 + 1) = 0.0f;
  s.D1 = 0.0002f;
  s.SSQTL = 0.05f;
  s.D2 = 0.0004f;
  s.WAVE = 1.5405981f;
  s.CEM = 25.0f;
  s.NH1 = 2, s.NK1 = 2, s.NL1 = 2, s.NS1 = 3;
  s.NH2 = 2, s.NK2 = 2, s.NL2 = 2, s.NS2 = 4;
  s.NH3 = 2, s.NK3 = 2, s.NL3 = 2, s.NS3 = 4;
  s.KHB = 4, s.KKB = 4, s.KLB = 4, s.KSB = 6;
  s.KHA = 4, s.KKA = 4, s.KLA = 4, s.KSA = 4;
  s.IUTSK = 0;
  s.ISC = 0;
  s.MONO = 0;
  s.MG = 1;
  s.DEN = 0.0f;
  s.LIN(8) = 1;
  s.LIN(9) = 1;
  s.LIN(14) = 0;
  s.LIN(15) = 0;
  s.LIN(21) = 1;
  s.IB = std::min(s.N1, 19);
  s.IQ = s.IB - 3;
  s.IT20 = static_cast<int>(s.D1 * 100000.0f + 0.5f);
  s.IT40 = static_cast<int>(s.D2 * 100000.0f + 0.5f);
  s.XL = s.WAVE * s.WAVE / (s.CEM * s.CEM * 4.0f);
  s.YL = s.XL * 4.0f / 3.0f;
  const float w2 = s.WAVE * s.WAVE;
  s.VSK = w2 * w2 * w2 / 64.0f;
  s.VOL = 2000.0f;
  s.ICV = 0;
  s.CVOL1 = s.VOL;
  s.REV(12) = s.XL;
  for (int i = 1; i <= s.IB; ++i) s.IC(i) = static_cast<int>(s.T1(i) * 100000.0f + 0.5f);
  s.ISQM = s.IC(s.IB) + 60;
  s.ID = 0;
  s.IGOT = 0;
  s.ISYM = 1;
}

// The limits TREOB derives at the start of a call, for tests that run one
// section on its own.
inline TrialLimits limits_of(const RunState& s) {
  TrialLimits lim;
  lim.ITLIM = static_cast<int>(s.SSQTL * 100000.0f + 0.5f);
  lim.SSQM = s.T1(s.IB) + s.D1 + s.D2;
  lim.IZTAL = s.LIN(14);
  return lim;
}

// The distinct values X h^2 + Y k^2 + Z l^2 + W hk (h, k, l >= 0, W only for
// the hexagonal form) in ascending order, at most n of them, values closer
// than 0.0005 merged.
inline std::vector<float> pattern(float X, float Y, float Z, float W, int n) {
  std::vector<float> v;
  for (int h = 0; h <= 12; ++h)
    for (int k = 0; k <= 12; ++k)
      for (int l = 0; l <= 12; ++l) {
        if (h + k + l == 0) continue;
        const float fh = static_cast<float>(h), fk = static_cast<float>(k), fl = static_cast<float>(l);
        const float q = X * fh * fh + Y * fk * fk + Z * fl * fl + W * fh * fk;
        if (q < 0.327f) v.push_back(q);
      }
  std::sort(v.begin(), v.end());
  std::vector<float> out;
  for (float q : v) {
    if (!out.empty() && q - out.back() < 0.0005f) continue;
    out.push_back(q);
    if (static_cast<int>(out.size()) == n) break;
  }
  return out;
}

// Stored entry i as rows 1..3 of RO.
inline std::array<float, 3> entry(const RunState& s, int i) {
  return {s.RO(1, i), s.RO(2, i), s.RO(3, i)};
}

// True when some stored entry has rows 1..3 within rel of the given values.
inline bool stored(const RunState& s, std::array<float, 3> want, float rel) {
  for (int i = 1; i <= s.MRA; ++i) {
    bool ok = true;
    for (int r = 0; r < 3; ++r) {
      const float got = s.RO(r + 1, i);
      ok = ok && std::abs(got - want[static_cast<std::size_t>(r)]) <=
                     rel * want[static_cast<std::size_t>(r)];
    }
    if (ok) return true;
  }
  return false;
}

}  // namespace korva::trial_test
