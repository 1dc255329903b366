// The reduction of 132 exact cells of the 44 lattice characters, each given
// in a non-reduced setting, against the Niggli cell, the Bravais type and
// the conventional volume found by an independent library.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../state/captured_state.hpp"
#include "reduce/cell_reduction.hpp"

namespace korva {
namespace {

struct CharacterCase {
  int character = 0;
  std::string bravais;
  float input[6] = {};
  float niggli[6] = {};
  float conventional_volume = 0.0f;
};

// A small reader for the fixture's fixed shape: each case is an object with
// the keys below; nothing else of JSON is needed.
class FixtureReader {
 public:
  explicit FixtureReader(std::string text) : text_(std::move(text)) {}

  // The keys are sought in the order they have in the fixture, each search starting where the last
  // one ended, so the fixture must keep that order. Only a missing "character" key ends the
  // reading.
  bool next_case(CharacterCase& c) {
    if (!seek("\"character\":")) return false;
    c.character = static_cast<int>(number());
    seek("\"bravais\":");
    seek("\"");
    const std::size_t end = text_.find('"', pos_);
    c.bravais = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    seek("\"input_cell\":");
    numbers(c.input);
    seek("\"niggli_cell\":");
    numbers(c.niggli);
    seek("\"conventional_volume\":");
    c.conventional_volume = number();
    return true;
  }

 private:
  // Moves pos_ just past the next occurrence of key; when there is none, pos_ stays where it was.
  bool seek(const char* key) {
    const std::size_t at = text_.find(key, pos_);
    if (at == std::string::npos) return false;
    pos_ = at + std::char_traits<char>::length(key);
    return true;
  }
  // strtof skips leading blanks and stops at the comma or bracket, so pos_ rests on the delimiter
  // that the next seek looks for. Where no number stands it gives 0 and pos_ does not move.
  float number() {
    const char* begin = text_.c_str() + pos_;
    char* end = nullptr;
    const float v = std::strtof(begin, &end);
    pos_ += static_cast<std::size_t>(end - begin);
    return v;
  }
  void numbers(float (&v)[6]) {
    seek("[");
    for (float& x : v) {
      x = number();
      // After the sixth value comes the closing bracket; a search for a comma there would run on
      // into the next field. The last slot is told by its address, since two values may be equal.
      seek(i_am_last(x, v) ? "]" : ",");
    }
  }
  static bool i_am_last(const float& x, const float (&v)[6]) { return &x == &v[5]; }

  std::string text_;
  std::size_t pos_ = 0;
};

// A file that cannot be opened gives an empty text and so no cases, which the count of 132 in the
// test then catches.
std::vector<CharacterCase> read_cases() {
  std::ifstream in(std::string(KORVA_TEST_DATA) + "/reduction_characters.json");
  std::stringstream text;
  text << in.rdbuf();
  FixtureReader reader(text.str());
  std::vector<CharacterCase> cases;
  CharacterCase c;
  while (reader.next_case(c)) cases.push_back(c);
  return cases;
}

// Ties the fixture's two-letter name to the code expected in out.LATT and the heading expected in
// the full listing.
struct BravaisType {
  const char* name;
  int LATT;
  const char* line;
};

constexpr BravaisType kBravais[] = {
    {"cF", 1, "      CUBIC F"},         {"hR", 2, "      RHOMBOHEDRAL R"},
    {"cP", 3, "      CUBIC P"},         {"cI", 4, "      CUBIC I"},
    {"tI", 5, "      TETRAGONAL I"},    {"oI", 6, "      ORTHORHOMBIC I"},
    {"mC", 7, "      MONOCLINIC C"},    {"tP", 8, "      TETRAGONAL P"},
    {"hP", 9, "      HEXAGONAL P"},     {"oC", 10, "      ORTHORHOMBIC C"},
    {"aP", 11, "      TRICLINIC P"},    {"oF", 12, "      ORTHORHOMBIC F"},
    {"oP", 13, "      ORTHORHOMBIC P"}, {"mP", 14, "      MONOCLINIC P"},
};

// The slack is 0.05% of the second argument plus 0.0002, so y is the reference value: 0.0052 for
// an edge of 10.
bool same_edge(float x, float y) { return std::fabs(x - y) <= 0.0005f * y + 0.0002f; }
bool same_angle(float x, float y) { return std::fabs(x - y) <= 0.01f; }

// The metric symmetry the conventional cell of a Bravais type must show.
std::string symmetry_fault(const std::string& bravais, const float (&c)[6]) {
  // The first letter alone decides, so hP and hR are both held to hexagonal axes; the centring
  // shows only in the volume check of the test.
  const char family = bravais[0];
  const bool right[3] = {same_angle(c[3], 90.0f), same_angle(c[4], 90.0f), same_angle(c[5], 90.0f)};
  const bool all_right = right[0] && right[1] && right[2];
  // Three equal pairs mean a = b = c; for a tetragonal cell one pair is enough, whichever two
  // edges form it.
  int equal_pairs = 0;
  if (same_edge(c[0], c[1])) ++equal_pairs;
  if (same_edge(c[0], c[2])) ++equal_pairs;
  if (same_edge(c[1], c[2])) ++equal_pairs;
  switch (family) {
    case 'c':
      if (!all_right || equal_pairs != 3) return "not cubic";
      break;
    case 't':
      if (!all_right || equal_pairs == 0) return "not tetragonal";
      break;
    case 'o':
      if (!all_right) return "not orthorhombic";
      break;
    case 'h':
      if (!right[0] || !right[1] || !same_angle(c[5], 120.0f) || !same_edge(c[0], c[1])) {
        return "not hexagonal with gamma = 120";
      }
      break;
    case 'm':
      // Beta must be more than 0.01 degrees away from 90, so a cell that is orthorhombic within
      // the tolerance fails here.
      if (!right[0] || !right[2] || right[1]) return "not monoclinic with the unique angle beta";
      break;
    default:
      break;
  }
  return "";
}

TEST(CellReductionCharacters, EveryCharacterGivesItsFormLatticeAndCells) {
  const std::vector<CharacterCase> cases = read_cases();
  ASSERT_EQ(cases.size(), 132u);
  for (const CharacterCase& k : cases) {
    // A new capture for each case, so that the heading searched for below cannot come from an
    // earlier cell's listing.
    test_support::CapturedState cap;
    float c[6];
    std::copy(std::begin(k.input), std::end(k.input), c);
    ReductionOutcome out;
    reduce_cell(cap.s, cap.s.IOUT, cap.s.LIN(12), c[0], c[1], c[2], c[3], c[4], c[5], out);
    std::ostringstream what;
    what << "character " << k.character << " (" << k.bravais << ") input";
    for (float x : k.input) what << ' ' << x;
    // Ends the whole test at the first cell without this result, before the checks below read the
    // cells in out.
    ASSERT_EQ(out.MC, 1) << what.str();
    EXPECT_EQ(out.NVTYP, k.character) << what.str();

    const BravaisType* type = nullptr;
    for (const BravaisType& t : kBravais) {
      if (k.bravais == t.name) type = &t;
    }
    ASSERT_NE(type, nullptr) << what.str();
    EXPECT_EQ(out.LATT, type->LATT) << what.str();
    EXPECT_NE(cap.full.str().find(std::string(type->line) + "\n"), std::string::npos) << what.str();

    // Reduced cell: the same edges; the same angles, or their supplements
    // where a product is zero (type I and type II then describe one cell).
    const bool has_right_angle = same_angle(k.niggli[3], 90.0f) || same_angle(k.niggli[4], 90.0f) ||
                                 same_angle(k.niggli[5], 90.0f);
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(same_edge(out.reduced[i], k.niggli[i])) << what.str() << " edge " << i;
    for (int i = 3; i < 6; ++i) {
      // A Niggli cell with angles 90, 80, 75 also matches 90, 100, 105; without the right angle,
      // 100 in place of 80 would fail.
      const bool ok = same_angle(out.reduced[i], k.niggli[i]) ||
                      (has_right_angle && same_angle(out.reduced[i], 180.0f - k.niggli[i]));
      EXPECT_TRUE(ok) << what.str() << " angle " << i << ": " << out.reduced[i] << " vs "
                      << k.niggli[i];
    }

    // Conventional cell: the metric symmetry of the type and its volume.
    EXPECT_EQ(symmetry_fault(k.bravais, out.conventional), "")
        << what.str() << " conventional " << out.conventional[0] << ' ' << out.conventional[1]
        << ' ' << out.conventional[2] << ' ' << out.conventional[3] << ' ' << out.conventional[4]
        << ' ' << out.conventional[5];
    // The volume tells cells of the same shape but different size apart: a face-centred cell holds
    // four primitive ones. The slack is 0.05%, or 0.5 for a volume of 1000.
    float V = 0.0f;
    VOL(out.SB, V);
    EXPECT_NEAR(V, k.conventional_volume, 0.0005f * k.conventional_volume) << what.str();
  }
}

}  // namespace
}  // namespace korva
