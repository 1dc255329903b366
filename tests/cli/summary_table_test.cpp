/*
 * Checks the summary table by writing rows to text in memory and reading them back, as CSV and as
 * JSON lines. The round trip starts from one solved row and one failed row, joins the lines into a
 * table, and compares the text written again from the rows read. The other tests start from
 * handwritten text: tables with fewer or reordered columns must give the same row, and malformed
 * ones must throw with the place of the error. The reader hands out one row per call until it
 * returns no value, so a test must keep calling it to reach the end or a late error.
 */
#include "cli/summary_table.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace korva {
namespace {

SummaryRow solved() {
  SummaryRow r;
  // The comma and the quotes force CSV quoting: the field is enclosed in quotes and each inner
  // quote is doubled.
  r.file = "data/run 1, \"hot\".csv";
  r.problem = 1;
  r.status = kIndexed;
  r.system = "monoclinic";
  r.a = 8.660184f;
  r.b = 10.204194f;
  r.c = 5.5078597f;
  r.alpha = 90.0f;
  r.beta = 113.60999f;
  r.gamma = 90.0f;
  r.volume = 445.98764f;
  r.M20 = 69;
  r.F_N = 120.38772f;
  // Zero is a value here and is written as 0; an empty field means that nothing was set.
  r.unindexed = 0;
  r.doubtful = false;
  r.recheck_runs = 2;
  // Times are written rounded, 0.0174 as 0.017, so this row does not come back exactly equal.
  r.wall_s = 0.0174;
  r.cpu_s = 0.0171;
  // The line break is written as a space, which keeps the row on one line.
  r.message = "3 duplicate lines merged;\nsecond line";
  r.wavelength = 1.5405981f;  // written as its shortest form, 1.5405982
  r.wavelength_source = "assumed";
  r.M_lines = 20;
  r.bravais_lattice = "mP";
  r.lattice_M = 70;
  r.lattice_M_lines = 20;
  r.lattice_F = 121.5f;
  // The two angles of exactly 90 get no esd, which leaves empty fields on both sides of the 0.002
  // for beta.
  r.a_esd = 0.0002f;
  r.b_esd = 0.0003f;
  r.c_esd = 0.0001f;
  r.beta_esd = 0.002f;
  r.volume_esd = 0.01f;
  r.zero_deg = 0.0123f;
  r.zero_esd = 0.0021f;
  return r;
}

std::string table(const std::vector<SummaryRow>& rows, SummaryFormat f) {
  // Only CSV starts with a header line; in JSON lines each row carries its own member names.
  std::string t = f == SummaryFormat::Csv ? summary_header(f) + "\n" : "";
  for (const SummaryRow& r : rows) t += summary_line(r, f) + "\n";
  return t;
}

// A table reads back to the rows it was written from, in either format,
// quotes, commas and line ends in the text fields included.
TEST(SummaryTable, RowsReadBackAsWritten) {
  SummaryRow failed = failed_row("gone.csv", kUnreadable, "cannot open the peak list");
  for (SummaryFormat f : {SummaryFormat::Csv, SummaryFormat::JsonLines}) {
    const std::string written = table({solved(), failed}, f);
    std::istringstream in(written);
    SummaryReader reader(in, "t", f);
    std::vector<SummaryRow> back;
    while (auto r = reader.next()) back.push_back(*r);
    ASSERT_EQ(back.size(), 2u);
    // The texts are compared, not the rows, because rounding the times and joining the message
    // lines lose detail on the first writing; a second writing must change nothing more.
    EXPECT_EQ(table(back, f), written);
    EXPECT_EQ(back[0].message, "3 duplicate lines merged; second line");
    // Exact equality holds for a float because its written form, 10.204194, reads back to the same
    // value.
    EXPECT_EQ(back[0].b, 10.204194f);
    EXPECT_FALSE(back[1].a.has_value());
  }
  EXPECT_EQ(summary_line(solved(), SummaryFormat::Csv),
            "\"data/run 1, \"\"hot\"\".csv\",1,indexed,monoclinic,8.660184,10.204194,5.5078597,"
            "90,113.60999,90,445.98764,69,120.38772,0,no,2,0.017,0.017,"
            "3 duplicate lines merged; second line,1.5405982,assumed,20,"
            "mP,70,20,121.5,2e-04,3e-04,1e-04,,0.002,,0.01,0.0123,0.0021");
  EXPECT_EQ(summary_format("all.jsonl"), SummaryFormat::JsonLines);
  EXPECT_EQ(summary_format("all.csv"), SummaryFormat::Csv);
}

// A summary of an earlier version (fewer columns, in its own order) reads
// by its column names, the columns it lacks empty; so does one an editor
// saved with a byte-order mark and CR line ends.
TEST(SummaryTable, EarlierHeadersRead) {
  // Every case holds the same row, so one expected line serves them all. The byte-order mark is a
  // literal of its own because the f of "file" would otherwise be taken as a further digit of the
  // hex escape.
  const struct {
    const char* what;
    SummaryFormat format;
    std::string text;
  } cases[] = {
      {"fewer columns", SummaryFormat::Csv,
       "file,problem,status,system,a,M20,message\nx.csv,1,indexed,cubic,5.431,90,fine\n"},
      {"another order", SummaryFormat::Csv,
       "file,problem,status,message,M20,a,system\nx.csv,1,indexed,fine,90,5.431,cubic\n"},
      {"byte-order mark and CR", SummaryFormat::Csv,
       "\xEF\xBB\xBF" "file,problem,status,system,a,M20,message\r\nx.csv,1,indexed,cubic,5.431,90,fine\r\n"},
      {"JSON members missing", SummaryFormat::JsonLines,
       "{\"file\":\"x.csv\",\"problem\":1,\"status\":\"indexed\",\"system\":\"cubic\","
       "\"a\":5.431,\"M20\":90,\"message\":\"fine\"}\n"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    SummaryReader reader(in, "t", c.format);
    const auto r = reader.next();
    ASSERT_TRUE(r.has_value()) << c.what;
    // The recheck count is the exception among the lacking columns: it comes out as 0, not empty.
    EXPECT_EQ(summary_line(*r, SummaryFormat::Csv), "x.csv,1,indexed,cubic,5.431,,,,,,,90,,,,0,,,fine,,,,,,,,,,,,,,,,")
        << c.what;
    EXPECT_FALSE(reader.next().has_value()) << c.what;
  }
  EXPECT_TRUE(is_summary_header("file,problem,status"));
  EXPECT_TRUE(is_summary_header(summary_header(SummaryFormat::Csv) + "\r"));
  // The third name must match whole; a longer name that begins with it does not count.
  EXPECT_FALSE(is_summary_header("file,problem,statuses"));
  EXPECT_FALSE(is_summary_header("file,status,problem"));
  // A trailing .part is looked past, and the extension before it decides the format.
  EXPECT_EQ(summary_format("run.jsonl.part"), SummaryFormat::JsonLines);
  EXPECT_EQ(summary_format("run.csv.part"), SummaryFormat::Csv);
}

TEST(SummaryTable, TablesThisProgramDidNotWriteAreRefused) {
  const std::string header = summary_header(SummaryFormat::Csv) + "\n";
  const struct {
    const char* what;
    SummaryFormat format;
    std::string text;
    const char* message;
  } cases[] = {
      {"empty", SummaryFormat::Csv, "", "t:1: empty file"},
      {"other header", SummaryFormat::Csv, "file,status\n", "t:1: not a summary"},
      {"too few fields", SummaryFormat::Csv, header + "x.csv,1,indexed\n", "t:2: 3 fields"},
      {"a column of a later version", SummaryFormat::Csv, "file,problem,status,colour\n",
       "t:1: the column \"colour\" is not one this version writes"},
      {"a column twice", SummaryFormat::Csv, "file,problem,status,a,a\n",
       "t:1: the column \"a\" is given twice"},
      {"a member of a later version", SummaryFormat::JsonLines,
       "{\"file\":\"x\",\"problem\":1,\"status\":\"indexed\",\"colour\":1}\n",
       "t:1: the member \"colour\" is not one this version writes"},
      {"open quote", SummaryFormat::Csv, header + "\"x.csv,1\n", "t:2: a quoted field"},
      {"bad number", SummaryFormat::Csv, header + "x,1,indexed,cubic,ten,,,,,,,,,,,0,,,,,,,,,,,,,,,,,,,\n",
       "t:2: column a is not a number"},
      {"not JSON", SummaryFormat::JsonLines, "{\"file\":\n", "t:1: not a JSON object"},
      {"member missing", SummaryFormat::JsonLines, "{\"file\":\"x\"}\n",
       "t:1: the member \"problem\" is missing"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    // Built outside the try block, so even a bad header has to be reported by next(); a throw from
    // the constructor would escape the check below.
    SummaryReader reader(in, "t", c.format);
    try {
      while (reader.next()) {
      }
      // Reached only if the whole table was read; the failure is recorded and the remaining cases
      // still run.
      ADD_FAILURE() << c.what << ": read without an error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.what << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace korva
