/*
 * Checks that text in unknown encodings ends up as valid UTF-8 in the results, from the converters
 * alone up to whole program runs. The first test feeds byte strings to the JSON and XML
 * converters. The second tries the XML reader on good and broken documents, because the last test
 * relies on its refusals to judge the SVG. That last test runs the program on Latin-1 input and
 * reads back its JSON, SVG and listing.
 */
#include "results/utf8_text.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "../cli/run_fixture.hpp"
#include "xml_reader.hpp"

namespace korva {
namespace {

// Bytes that do not form valid UTF-8 are read one at a time: 0xA0 and above as Latin-1 letters,
// 0x80 to 0x9F as U+FFFD. In the surrogate case ED A0 80, ED becomes C3 AD, A0 becomes C2 A0 and
// 80 becomes EF BF BD.
TEST(Utf8Text, BytesOfOtherEncodingsBecomeValidText) {
  const struct {
    const char* what;
    // The input, then what each converter must give; the two differ only where XML forbids a
    // character that JSON can carry.
    std::string in, utf8, xml;
  } cases[] = {
      {"ASCII stays", "Y2O3 <a&b>", "Y2O3 <a&b>", "Y2O3 <a&b>"},
      {"UTF-8 stays", "\xc3\x85ngstr\xc3\xb6m \xe2\x80\x94 \xf0\x9f\x98\x80",
       "\xc3\x85ngstr\xc3\xb6m \xe2\x80\x94 \xf0\x9f\x98\x80",
       "\xc3\x85ngstr\xc3\xb6m \xe2\x80\x94 \xf0\x9f\x98\x80"},
      {"Latin-1 letters read as Latin-1", "\xc5ngstr\xf6m", "\xc3\x85ngstr\xc3\xb6m",
       "\xc3\x85ngstr\xc3\xb6m"},
      {"Latin-1 at the end of the text", "na\xe9", "na\xc3\xa9", "na\xc3\xa9"},
      {"C1 control bytes are no text", "a\x85" "b\x9f", "a\xef\xbf\xbd" "b\xef\xbf\xbd",
       "a\xef\xbf\xbd" "b\xef\xbf\xbd"},
      {"lead byte without its continuation", "\xe2\x80 x", "\xc3\xa2\xef\xbf\xbd x",
       "\xc3\xa2\xef\xbf\xbd x"},
      {"overlong form: two Latin-1 letters", "\xc0\xaf", "\xc3\x80\xc2\xaf", "\xc3\x80\xc2\xaf"},
      {"surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xef\xbf\xbd", "\xc3\xad\xc2\xa0\xef\xbf\xbd"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\xc3\xb4\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd",
       "\xc3\xb4\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
      {"controls: JSON keeps them, XML drops all but tab and line ends",
       std::string("a\x01\tb\x1f\n", 6), std::string("a\x01\tb\x1f\n", 6), "a\tb\n"},
      {"U+FFFE is no XML character", "x\xef\xbf\xbey", "x\xef\xbf\xbey", "xy"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_text(c.in), c.utf8) << c.what;
    EXPECT_EQ(xml_text(c.in), c.xml) << c.what;
    // What comes out is valid: the JSON library takes it, and passing it
    // through again changes nothing.
    EXPECT_NO_THROW((void)nlohmann::json(utf8_text(c.in)).dump()) << c.what;
    EXPECT_EQ(utf8_text(utf8_text(c.in)), utf8_text(c.in)) << c.what;
  }
}

// The first case must pass, so a reader that refused everything would fail too.
TEST(XmlReader, RefusesWhatIsNotWellFormed) {
  const struct {
    const char* what;
    std::string doc;
    bool ok;
  } cases[] = {
      {"a small document", "<?xml version=\"1.0\"?>\n<a x='1'><b/>t &amp; &#233;<!-- c --></a>\n",
       true},
      {"Latin-1 byte", "<a>\xe9</a>", false},
      {"control character", "<a>\x01</a>", false},
      {"surrogate written in UTF-8", "<a>\xed\xa0\x80</a>", false},
      {"U+FFFE", "<a>x\xef\xbf\xbey</a>", false},
      {"bare ampersand", "<a>x & y</a>", false},
      {"unknown entity", "<a>&eacute;</a>", false},
      {"'<' in a value", "<a x=\"<\"/>", false},
      {"unquoted value", "<a x=1/>", false},
      {"attribute twice", "<a x=\"1\" x=\"2\"/>", false},
      {"crossed elements", "<a><b></a></b>", false},
      {"unclosed element", "<a><b></b>", false},
      {"two roots", "<a/><b/>", false},
      {"text outside the root", "<a/>x", false},
  };
  for (const auto& c : cases) {
    const xml::Document d = xml::parse(c.doc);
    EXPECT_EQ(d.error.empty(), c.ok) << c.what << ": " << d.error;
  }
  // Text on both sides of a child belongs to the parent and is joined without it. Decimal
  // reference 233 is U+00E9, the bytes C3 A9.
  const xml::Document d = xml::parse("<a x='1'><b/>t &amp; &#233;</a>");
  EXPECT_EQ(d.root.attribute("x"), "1");
  EXPECT_EQ(d.root.text, "t & \xc3\xa9");
  EXPECT_EQ(d.root.find("b").size(), 1u);
}

// Adds nothing to the fixture; it gives these runs a suite name of their own.
class NonUtf8Text : public ProgramRun {};

// Titles, tags and file names in Latin-1, as old input files have them: the
// run ends normally, the JSON parses with the text read as Latin-1, the SVG
// is well formed, and the listings keep the bytes as they are (a tag).
TEST_F(NonUtf8Text, ResultFilesOfLatin1TitlesTagsAndFileNames) {
  const std::string data = std::string(KORVA_TEST_DATA) + "/fuzz/index/";
  const struct {
    const char* what;
    std::string fixture;
    bool index;  // run through `index` under a Latin-1 file name
    // Expected in UTF-8 in both the JSON and the SVG; null skips the two checks.
    const char* title;
    // Raw bytes expected in the full listing, or null for no check. A lone E9 proves the text was
    // not converted, since UTF-8 writes that letter as C3 A9.
    const char* in_listing;
  } cases[] = {
      {"title", "abort_json_non_utf8_title.dat", false, "NaCl \xc3\xa9" "chantillon", nullptr},
      {"tag", "abort_json_non_utf8_tag.dat", false, nullptr, "\xe9"},
      {"title for the plot", "svg_ill_formed_non_utf8_title.dat", false,
       "NaCl \xc3\xa9" "chantillon", nullptr},
      {"file name", "abort_json_non_utf8_file_name.xy", true, "na\xc3\xa9" "cl.xy", nullptr},
  };
  for (const auto& c : cases) {
    // The literal is split because a hex escape takes in every hex digit after it, and the c of
    // "cl" is one.
    const std::string in = c.index ? file("na\xe9" "cl.xy") : file("in.dat");
    write(c.index ? "na\xe9" "cl.xy" : "in.dat", slurp(data + c.fixture));
    std::vector<std::string> args;
    if (c.index) {
      args = {"index", in, "-o", file("out")};
    } else {
      args = {in, file("out.lis"), file("out.short")};
    }
    // Options pass unchanged, while their values become paths in the run's own directory.
    for (const char* a : {"--json", "o.json", "--plot", "o.svg"}) {
      args.push_back(a[0] == '-' ? std::string(a) : file(a));
    }
    // Stops at a failed run, since the checks below read the files it writes.
    ASSERT_EQ(run(args), 0) << c.what << ": " << errors_.str();
    nlohmann::json j;
    ASSERT_NO_THROW(j = nlohmann::json::parse(slurp(file("o.json")))) << c.what;
    const xml::Document svg = xml::parse(slurp(file("o.svg")));
    EXPECT_EQ(svg.error, "") << c.what;
    EXPECT_EQ(svg.root.name, "svg") << c.what;
    if (c.title != nullptr) {
      EXPECT_EQ(j["problems"][0]["title"], c.title) << c.what;
      // Must hold before the first match is indexed in the next check.
      ASSERT_FALSE(svg.root.find("text", "title").empty()) << c.what;
      EXPECT_NE(svg.root.find("text", "title")[0]->text.find(c.title), std::string::npos)
          << c.what;
    }
    if (c.index) {
      // The expected value is converted from the whole path, because the JSON names the file with
      // its directory.
      EXPECT_EQ(j["input_file"], utf8_text(in)) << c.what;
      EXPECT_EQ(j["peak_list"]["file"], utf8_text(in)) << c.what;
    }
    if (c.in_listing != nullptr) {
      EXPECT_NE(slurp(file("out.lis")).find(c.in_listing), std::string::npos) << c.what;
    }
  }
}

}  // namespace
}  // namespace korva
