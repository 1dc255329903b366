/*
 * Checks the accept (1) or reject (0) answer of IOKAY by varying one plausible form and its limits
 * through a table. Each row carries its own coefficients, limits and windows, while wavelength,
 * longest edge and the derived XL are shared by all rows. The loop copies the windows into
 * one-based vectors before each call.
 */
#include "trials/zone_plausibility.hpp"

#include <gtest/gtest.h>

namespace korva {
namespace {

// A plausible form (U = 0.125, V = 2.906e-6) and limits for Cu K-alpha1 with
// edges up to 25 A; each case breaks one test.
TEST(ZonePlausibility, EachTestInItsOrder) {
  const float WAVE = 1.5405981f, CEM = 25.0f;
  // Coefficient of an edge exactly CEM long: about 2.3734 / 2500 = 9.49e-4. Smaller means longer,
  // so 0.0009 in the table is rejected and 0.00096 passes.
  const float XL = WAVE * WAVE / (4.0f * CEM * CEM);
  struct Windows {
    float v1[2], v2[2];
  };
  // V = A22 * (A11 * A33 - A13^2 / 4) = 0.015 * 1.9375e-4 = 2.906e-6, inside 2e-6 to 4e-6.
  const Windows inside = {{2e-6f, 5e-7f}, {4e-6f, 1e-6f}};   // V in window 1
  const Windows between = {{3e-6f, 1e-6f}, {4e-6f, 2e-6f}};  // above window 2, below window 1
  const Windows below = {{5e-6f, 4e-6f}, {6e-6f, 4.5e-6f}};  // below every window
  struct OkCase {
    const char* what;
    float a11, a22, a33, a13, UL, VTEST, DEN;
    Windows w;
    int ok;
  };
  // U = A13^2 / (A11 * A33) = 2.5e-5 / 2e-4 = 0.125. The long a and c rows lower A13 to 0.001,
  // because 0.005 would push U above UL = 1 and break the angle limit too.
  const OkCase cases[] = {
      {"plausible", 0.02f, 0.015f, 0.01f, 0.005f, 1.0f, 1e-9f, 0.0f, inside, 1},
      {"A11 negative", -0.02f, 0.015f, 0.01f, 0.005f, 1.0f, 1e-9f, 0.0f, inside, 0},
      {"A22 negative", 0.02f, -0.015f, 0.01f, 0.005f, 1.0f, 1e-9f, 0.0f, inside, 0},
      {"A33 negative", 0.02f, 0.015f, -0.01f, 0.005f, 1.0f, 1e-9f, 0.0f, inside, 0},
      {"A13 zero", 0.02f, 0.015f, 0.01f, 0.0f, 1.0f, 1e-9f, 0.0f, inside, 0},
      {"A13 negative", 0.02f, 0.015f, 0.01f, -0.005f, 1.0f, 1e-9f, 0.0f, inside, 0},
      {"A11 zero, no division", 0.0f, 0.015f, 0.01f, 0.005f, 1.0f, 1e-9f, 0.0f, inside, 0},
      {"angle beyond UL", 0.02f, 0.015f, 0.01f, 0.005f, 0.12f, 1e-9f, 0.0f, inside, 0},
      {"U just within UL", 0.02f, 0.015f, 0.01f, 0.005f, 0.125f, 1e-9f, 0.0f, inside, 1},
      {"cell too large for VTEST", 0.02f, 0.015f, 0.01f, 0.005f, 1.0f, 3e-6f, 0.0f, inside, 0},
      {"DEN 0: no density test", 0.02f, 0.015f, 0.01f, 0.005f, 1.0f, 1e-9f, 0.0f, below, 1},
      {"DEN 1e-5: no density test", 0.02f, 0.015f, 0.01f, 0.005f, 1.0f, 1e-9f, 1e-5f, below, 1},
      {"density window met", 0.02f, 0.015f, 0.01f, 0.005f, 1.0f, 1e-9f, 2.0f, inside, 1},
      {"between two windows", 0.02f, 0.015f, 0.01f, 0.005f, 1.0f, 1e-9f, 2.0f, between, 0},
      {"below every window", 0.02f, 0.015f, 0.01f, 0.005f, 1.0f, 1e-9f, 2.0f, below, 0},
      {"a of length CEM or more", 0.0009f, 0.015f, 0.01f, 0.001f, 1.0f, 1e-9f, 0.0f, inside, 0},
      {"c of length CEM or more", 0.02f, 0.015f, 0.0009f, 0.001f, 1.0f, 1e-9f, 0.0f, inside, 0},
      {"b longer than CEM", 0.02f, 0.0009f, 0.01f, 0.005f, 1.0f, 1e-9f, 0.0f, inside, 0},
      {"b just shorter than CEM", 0.02f, 0.00096f, 0.01f, 0.005f, 1.0f, 1e-9f, 0.0f, inside, 1},
  };
  for (const auto& c : cases) {
    FVec<float, 100> VOL1, VOL2;
    for (int j = 1; j <= 2; ++j) {
      VOL1(j) = c.w.v1[j - 1];
      VOL2(j) = c.w.v2[j - 1];
    }
    EXPECT_EQ(IOKAY(c.a11, c.a22, c.a33, c.a13, c.UL, c.VTEST, CEM, WAVE, XL, VOL1, VOL2, c.DEN, 2),
              c.ok)
        << c.what;
  }
}

}  // namespace
}  // namespace korva
