/*
 * Checks the writer against the reader's rules: value fields must survive a round trip through
 * read_line_value, and a whole problem must have the expected lines and card widths.
 */
#include "input/input_file_writer.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "input/line_value.hpp"

namespace korva {
namespace {

// The line reader reads every written field back to the same float.
TEST(InputFileWriter, ValueFieldsReadBackExactly) {
  const float values[] = {16.7043f,  30.0f,     0.0123456789f, 2.5f,  179.999f,
                          0.000011f, 123456.7f, 1.0e-9f,       3.0e7f};
  for (float v : values) {
    const std::string field = input_value_field(v);
    SCOPED_TRACE(field);
    ASSERT_EQ(field.size(), 16u);
    // A field without a point is read with its last six digits as decimals, so a bare "30" would
    // come back as 0.00003.
    EXPECT_NE(field.find('.'), std::string::npos);
    const auto back = read_line_value(field);
    ASSERT_TRUE(back.has_value());
    // Exact equality is meant: the field must carry enough digits to restore the same float.
    EXPECT_EQ(*back, v);
  }
  EXPECT_EQ(input_value_field(30.0f), "             30.");
}

TEST(InputFileWriter, ProblemLayout) {
  std::vector<std::string> items;
  // Twelve items with their commas come to 122 characters, more than one card of 72 columns holds,
  // so the writer has to wrap them.
  for (int k = 0; k < 12; ++k) items.push_back("OH1=" + std::to_string(k) + "0000");
  const std::string text =
      input_file_text("title\nwith a break", {{16.7043f, "   3"}, {20.5f, "12"}}, items);
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "title with a break");
  std::getline(in, line);
  EXPECT_EQ(line, "         16.7043      3");
  std::getline(in, line);
  EXPECT_EQ(line, "            20.5   12");
  std::getline(in, line);
  EXPECT_EQ(line, "        0.000000");
  std::string cards;
  while (std::getline(in, line)) {
    EXPECT_LE(line.size(), 72u) << line;
    // The cards are joined without line ends, so the search below does not depend on where they
    // were broken.
    cards += line;
  }
  EXPECT_EQ(cards.substr(cards.size() - 4), "END*");
  EXPECT_NE(cards.find("OH1=110000,"), std::string::npos);
  // With no lines and no items, the zero line and the terminator are still written.
  EXPECT_EQ(input_file_text("t", {}, {}), "t\n        0.000000\nEND*\n");
}

}  // namespace
}  // namespace korva
