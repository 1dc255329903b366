/*
 * Checks which reflections a space group extinguishes, working from the symmetry operations in
 * spglib's database instead of a table of conditions. Operations are fetched by Hall number,
 * reduced to those that matter for extinction, and then asked about single reflections. Further
 * tests separate centring absences from those of screws and glides, check the list of settings
 * that the Hall numbers index, and check the zone names given to reflections.
 */
#include "symmetry/reflection_conditions.hpp"

#include <gtest/gtest.h>
#include <spglib.h>

#include "symmetry/hkl_class.hpp"
#include "symmetry/space_group_settings.hpp"

namespace korva {
namespace {

// Takes spglib's Hall number, 1 to 530, which numbers settings and not space groups. The arrays
// hold 192 operations, the most a conventional cell can have: 48 rotations times 4 centring
// vectors for F m -3 m. Only the first n entries are filled.
std::vector<ExtinctionOperation> operations_of(int hall) {
  int rotations[192][3][3];
  double translations[192][3];
  const int n = spg_get_symmetry_from_database(rotations, translations, hall);
  return extinction_operations(rotations, translations, n);
}

// One reflection in one setting, with the verdict expected for it.
struct ConditionCase {
  const char* what;
  int hall;
  Hkl hkl;
  bool absent;
};

// Conditions every crystallographer knows, found from the operations alone:
// screw axes, glides, centrings, d-glides, rhombohedral obverse centring.
TEST(ReflectionConditions, KnownConditionsFromTheOperations) {
  // A reflection is absent when an operation maps it onto itself but shifts its phase by a
  // fraction of a turn. For 0k0 in P 1 21/c 1 the screw axis shifts by k/2: k = 1 gives a half, so
  // absent, and k = 2 a whole turn, so present. A d-glide shifts by quarters: 0 2 4 gives 6/4,
  // absent, and 0 4 4 gives 8/4, present.
  const ConditionCase cases[] = {
      {"P 1 21/c 1: 0k0 k odd", 81, {0, 1, 0}, true},
      {"P 1 21/c 1: 0k0 k even", 81, {0, 2, 0}, false},
      {"P 1 21/c 1: h0l l odd", 81, {2, 0, 1}, true},
      {"P 1 21/c 1: h0l h odd, l even", 81, {1, 0, 2}, false},
      {"P 1 21/c 1: general hkl", 81, {1, 1, 1}, false},
      {"P 1 21/n 1: h0l h+l odd", 82, {1, 0, 2}, true},
      {"P 1 21/n 1: h0l h+l even", 82, {1, 0, 1}, false},
      {"C 1 2/c 1: hkl h+k odd", 90, {1, 0, 0}, true},
      {"C 1 2/c 1: h0l l odd (h even)", 90, {2, 0, 1}, true},
      {"P n m a: 0kl k+l odd", 292, {0, 1, 2}, true},
      {"P n m a: hk0 h odd", 292, {1, 2, 0}, true},
      {"P n m a: h0l (mirror, no glide)", 292, {1, 0, 1}, false},
      {"P b n m: 0kl k odd", 294, {0, 1, 2}, true},
      {"P 21 21 21: h00 h odd", 115, {3, 0, 0}, true},
      {"P 21 21 21: 0kl free", 115, {0, 1, 2}, false},
      {"F m -3 m: mixed parity", 523, {1, 1, 0}, true},
      {"F m -3 m: all odd", 523, {1, 1, 1}, false},
      {"F d -3 m: 0kl k+l = 4n+2", 526, {0, 2, 4}, true},
      {"F d -3 m: 0kl k+l = 4n", 526, {0, 4, 4}, false},
      {"I a -3 d: hhl 2h+l not 4n", 530, {1, 1, 4}, true},
      {"I a -3 d: hhl 2h+l = 4n", 530, {1, 1, 2}, false},
      {"I a -3 d: hhl 2h+l = 4n", 530, {1, 1, 6}, false},
      {"I a -3 d: hkl h+k+l odd", 530, {1, 2, 4}, true},
      {"I 41/a m d (origin 2): 00l l not 4n", 427, {0, 0, 2}, true},
      {"I 41/a m d (origin 2): 00l l = 4n", 427, {0, 0, 4}, false},
      {"I 41/a m d (origin 1): 00l l not 4n", 426, {0, 0, 2}, true},
      {"P 42/m n m: 0kl k+l odd", 419, {0, 1, 2}, true},
      {"P 42/m n m: 00l l odd", 419, {0, 0, 1}, true},
      {"R -3 c hexagonal axes: -h+k+l not 3n", 460, {1, 0, 0}, true},
      {"R -3 c hexagonal axes: obverse 0 1 2", 460, {0, 1, 2}, false},
      {"R -3 c hexagonal axes: obverse 1 0 1 of the glide's zone", 460, {1, 0, 1}, true},
      {"R -3 c hexagonal axes: h-h0l l odd", 460, {1, -1, 1}, true},
      {"R -3 c hexagonal axes: 0 0 6", 460, {0, 0, 6}, false},
      {"P 63/m: 00l l odd", 470, {0, 0, 3}, true},
      {"P 63/m: 00l l even", 470, {0, 0, 2}, false},
      {"P 63/m: h0l free", 470, {1, 0, 1}, false},
      {"P 61: 00l l not 6n", 463, {0, 0, 3}, true},
      {"P 61: 00l l = 6n", 463, {0, 0, 6}, false},
  };
  for (const ConditionCase& c : cases) {
    const auto ops = operations_of(c.hall);
    EXPECT_EQ(reflection_absent(ops, c.hkl), c.absent) << c.what;
    // A reflection and its Friedel mate go together.
    const Hkl mate{-c.hkl[0], -c.hkl[1], -c.hkl[2]};
    // Negating the indices only negates the phase shift, so a whole turn stays whole and a
    // fraction stays a fraction.
    EXPECT_EQ(reflection_absent(ops, mate), c.absent) << c.what << " (Friedel mate)";
  }
}

// Separates absences due to the lattice from those that only a screw axis or a glide causes.
TEST(ReflectionConditions, LatticeAbsencesAreTheCentringsAlone) {
  const auto pnma = operations_of(292);
  EXPECT_FALSE(lattice_absent(pnma, {1, 0, 0}));  // a screw axis, not the lattice
  EXPECT_TRUE(reflection_absent(pnma, {1, 0, 0}));
  const auto c2c = operations_of(90);
  // h+k = 1 is odd, which C centring forbids; 2 0 1 below has h+k = 2 and falls to the c glide, as
  // l is odd.
  EXPECT_TRUE(lattice_absent(c2c, {1, 0, 1}));
  EXPECT_FALSE(lattice_absent(c2c, {2, 0, 1}));  // the glide's, not the centring's
  // A symmorphic primitive group keeps no operation at all.
  EXPECT_TRUE(operations_of(517).empty());  // P m -3 m
}

TEST(ReflectionConditions, SettingsTakeTheirSymbolsAndAxes) {
  const std::vector<SpaceGroupSetting> all = read_space_group_settings();
  // Must hold before the lookups below, which index the list without a bounds check.
  ASSERT_EQ(all.size(), 530u);
  // Hall numbers start at 1 and the vector at 0, so Hall number 530 is the last element.
  const auto hall = [&](int h) -> const SpaceGroupSetting& { return all[static_cast<std::size_t>(h - 1)]; };
  EXPECT_EQ(hall(81).symbol, "P 1 21/c 1");
  EXPECT_EQ(hall(81).unique_axis, 'b');
  EXPECT_EQ(hall(86).symbol, "P 1 1 21/b");
  EXPECT_EQ(hall(86).unique_axis, 'c');
  EXPECT_EQ(hall(294).symbol, "P b n m");
  EXPECT_EQ(hall(427).symbol, "I 41/a m d");
  // The same group on two sets of axes: 460 is the hexagonal cell with R centring, 461 the
  // rhombohedral choice.
  EXPECT_EQ(hall(460).centring, 'R');
  EXPECT_EQ(hall(461).choice, "R");
  // Counts the rotation parts alone: 48 for F m -3 m, though its centred cell has 192 operations.
  EXPECT_EQ(hall(523).point_order, 48);
  EXPECT_EQ(hall(530).point_order, 48);
  EXPECT_EQ(hall(81).point_order, 4);
  EXPECT_EQ(plain_symbol("P 4_2/m 2_1/n 2/m"), "P 42/m 21/n 2/m");
}

// The label depends on which indices the family makes equivalent, and the most special one wins:
// tetragonal 2 2 0 is hh0, not hk0. A cubic 0 0 5 is h00, while a tetragonal 0 0 2 stays 00l
// because c is unique. Hexagonal indices are judged with i = -(h+k): 1 -2 3 has i = 1, equal to h,
// so it is hhl.
TEST(HklClass, NamesTheZonesAndRowsOfEachFamily) {
  const struct {
    Hkl h;
    char family;
    const char* label;
  } cases[] = {{{1, 2, 3}, 'm', "hkl"}, {{1, 0, 3}, 'm', "h0l"}, {{1, 0, -1}, 'm', "h0l"},
               {{0, 2, 0}, 'o', "0k0"}, {{0, 0, 4}, 'o', "00l"}, {{1, 1, 3}, 'o', "hkl"},
               {{0, 3, 0}, 't', "h00"}, {{2, 0, 1}, 't', "0kl"}, {{2, -2, 1}, 't', "hhl"},
               {{2, 2, 0}, 't', "hh0"}, {{1, 2, 0}, 't', "hk0"}, {{0, 0, 2}, 't', "00l"},
               {{1, -1, 3}, 'h', "h-hl"}, {{1, 0, 3}, 'h', "h-hl"}, {{0, 1, 3}, 'h', "h-hl"},
               {{1, 1, 3}, 'h', "hhl"},  {{1, -2, 3}, 'h', "hhl"}, {{2, 1, 0}, 'h', "hk0"},
               {{0, 0, 3}, 'h', "00l"},  {{0, 0, 5}, 'c', "h00"}, {{0, 3, 1}, 'c', "0kl"},
               {{1, 0, -1}, 'c', "hh0"}, {{3, 1, 1}, 'c', "hhl"}, {{2, -2, 2}, 'c', "hhh"},
               {{1, 2, 3}, 'c', "hkl"}};
  for (const auto& c : cases) {
    EXPECT_EQ(hkl_class(c.h, c.family), c.label) << c.family << " " << c.h[0] << c.h[1] << c.h[2];
  }
}

}  // namespace
}  // namespace korva
