// The inputs of a fuzzing campaign that once hung, overflowed or ran for
// minutes: each ends at once with its status and, where one is due, its
// message, and leaves its input file unchanged.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "run_input.hpp"

namespace korva {
namespace {

// Each input goes through the whole program by way of run_input, and its message is searched for
// anywhere in the error stream, so other lines may stand around it.
TEST(FuzzReproducers, EachEndsAtOnceWithItsStatusAndMessage) {
  struct Case {
    const char* file;
    int status;
    const char* message;  // expected in the error stream
  };
  const Case cases[] = {
      {"hang_tric2_infinite_loop.dat", 1, "input.dat:9: TRIC=2 is outside its range 0 to 1"},
      {"ubsan_tric_max_signed_overflow.dat", 1,
       "input.dat:9: TRIC=2147483647 is outside its range 0 to 1"},
      {"ubsan_d1_huge_float_cast.dat", 1,
       "input.dat:9: D1=1e+14 is outside its range from 0.000001 to 0.05"},
      {"ubsan_d2_huge_float_cast.dat", 1,
       "input.dat:9: D2=1e+14 is outside its range from 0.000001 to 0.05"},
      {"ubsan_ssqtl_huge_float_cast.dat", 1, "input.dat:9: SSQTL=1e+14 is outside its range from 0 to 1"},
      {"ubsan_huge_line_float_cast_ortal.dat", 1,
       "input.dat:6: observed line 5 gives sin2(theta) = 7.32544e+09, which is not below 1"},
      {"ubsan_kh_cubic_index_overflow.dat", 1, "input.dat:9: KH=46341 is outside its range 0 to 20"},
      {"hang_ubsan_thh_tetragonal_index_overflow.dat", 1,
       "input.dat:9: THH=46341 is outside its range 0 to 4"},
      {"hang_ubsan_thk_index_sum_overflow.dat", 1,
       "input.dat:9: THK=2147483647 is outside its range 0 to 4"},
      {"ubsan_ort_index_overflow.dat", 1, "input.dat:11: OH1=36 is outside its range 0 to 3"},
      {"slow_refinement_huge_last_line.dat", 1,
       "input.dat:42: observed line 41 gives sin2(theta) = 6.59289e+08, which is not below 1"},
      {"silent_card_past_column80_ignored.dat", 0,
       "input.dat:9: warning: text from column 81 on is ignored (keyword cards are 80 columns): "
       "\"OMIT=1,\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes =
        fuzz::read_file(std::filesystem::path(KORVA_TEST_DATA) / "fuzz" / c.file);
    // Stops at an empty read, since an input without content would not exercise the case at all.
    ASSERT_FALSE(bytes.empty());
    // The steady clock does not jump when the system time is changed, so the measured span stays
    // true.
    const auto start = std::chrono::steady_clock::now();
    const fuzz::InputRun r = fuzz::run_input(bytes);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(r.input_unchanged);
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    // The time is taken after run_input has returned, so this limit judges a slow run but does not
    // cut it short.
    EXPECT_LT(seconds, 5.0);
  }
}

}  // namespace
}  // namespace korva
