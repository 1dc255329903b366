#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../cli/run_fixture.hpp"
#include "cli/series_progress.hpp"
#include "cli/summary_table.hpp"

namespace korva {
namespace {

namespace fs = std::filesystem;

class Series : public ProgramRun {
 protected:
  // The bundled examples, copied into the scratch folder `name`.
  std::string examples(const std::string& name) {
    const fs::path to = dir_ / name;
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(KORVA_EXAMPLES)) {
      fs::copy_file(e.path(), to / e.path().filename());
    }
    return to.string();
  }

  // A summary with the times left out, for comparing runs.
  std::string without_times(const std::string& name) {
    std::ifstream in(name);
    SummaryReader reader(in, name, summary_format(name));
    std::string out;
    while (auto row = reader.next()) {
      row->wall_s.reset();
      row->cpu_s.reset();
      out += summary_line(*row, SummaryFormat::Csv) + "\n";
    }
    return out;
  }

  std::vector<SummaryRow> rows(const std::string& name) {
    std::ifstream in(name);
    SummaryReader reader(in, name, summary_format(name));
    std::vector<SummaryRow> out;
    while (auto row = reader.next()) out.push_back(*row);
    return out;
  }

  // Every file of a folder by name, with its text.
  std::map<std::string, std::string> folder(const std::string& name) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(file(name))) {
      out[e.path().filename().string()] = slurp(e.path().string());
    }
    return out;
  }
};

// The examples folder in one command: every example indexed, one answer
// line per file in input order, the listings beside the inputs.
TEST_F(Series, ExamplesFolderIndexesEveryExample) {
  const std::string ex = examples("examples");
  ASSERT_EQ(run({"index", ex, "--summary", file("s.csv"), "--jobs", "4"}), 0) << errors_.str();
  const std::vector<SummaryRow> r = rows(file("s.csv"));
  ASSERT_EQ(r.size(), 5u);  // two_problems.dat holds two problems
  const char* files[] = {"monoclinic_peaks.xy", "two_problems.dat", "two_problems.dat",
                         "y2o3_cubic.dat", "y2o3_peaks.csv"};
  const char* systems[] = {"monoclinic", "tetragonal", "orthorhombic", "cubic", "cubic"};
  for (std::size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(r[i].file, ex + "/" + files[i]);
    EXPECT_EQ(r[i].status, kIndexed) << files[i];
    EXPECT_EQ(r[i].system, systems[i]) << files[i];
    EXPECT_TRUE(fs::exists(ex + "/" + fs::path(files[i]).stem().string() + ".lis"));
  }
  EXPECT_EQ(r[1].problem, 1);
  EXPECT_EQ(r[2].problem, 2);
  EXPECT_FALSE(r[2].wall_s.has_value());  // the file's time is on its first row
  // The peak list's doubtful result was rechecked: six trial zeros of the
  // grid, stages 1 and 2, and stage 5's first run with its stages 1 and 2.
  EXPECT_EQ(r[4].recheck_runs, 27);
  EXPECT_EQ(r[4].doubtful, true);
  std::istringstream screen(screen_.str());
  std::string line;
  for (std::size_t i = 0; i < r.size(); ++i) {
    ASSERT_TRUE(std::getline(screen, line));
    EXPECT_EQ(line, answer_line(r[i]));
  }
  EXPECT_EQ(answer_line(r[0]),
            ex + "/monoclinic_peaks.xy: MONOCLINIC C (mC) A=5.5077(3) B=10.2038(7) C=8.1958(7) "
                 "ALPHA=90 BETA=104.417(7) GAMMA=90 VOL=446.10(4) M(20)=165 F(N)=263.9 "
                 "(WAVELENGTH 1.540598 A ASSUMED)");
  EXPECT_EQ(r[0].bravais_lattice, "mC");  // the synthetic pattern's lattice
  EXPECT_EQ(answer_line(r[4]).substr(answer_line(r[4]).size() - 41),
            " DOUBTFUL (WAVELENGTH 1.540598 A ASSUMED)");
  // The wavelength and where it came from: the examples name none but
  // y2o3_cubic.dat, whose card gives WAVE.
  const char* sources[] = {"assumed", "assumed", "assumed", "file", "assumed"};
  for (std::size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(r[i].wavelength_source, sources[i]) << files[i];
    ASSERT_TRUE(r[i].wavelength.has_value()) << files[i];
  }
  EXPECT_EQ(answer_line(r[3]).find(" ASSUMED)"), std::string::npos);
  EXPECT_EQ(screen_.str().find("KORVA90"), std::string::npos);  // no classic screen lines
  EXPECT_NE(errors_.str().find("korva90: 4/4 done: "), std::string::npos);
}

// The same series on 1 and on 8 threads writes the same listings, JSON,
// plots, summary and screen; the unreadable and the refused file are one
// row each with their message, the others run, and the exit status is 1.
TEST_F(Series, ResultsDoNotDependOnThreads) {
  const std::string ex = examples("in");
  write("in/refused.csv", "2theta\n12.5\nxyz\n");
  fs::copy_file(fs::path(KORVA_TEST_DATA) / "mcm_cdwo4.dat", file("in/mcm_cdwo4.dat"));
  write("list.txt", ex + "\n" + file("gone.csv") + "\n");
  std::map<std::string, std::string> seen[3];
  std::string summary[2], screen[2];
  for (int k = 0; k < 2; ++k) {
    const std::string t = k == 0 ? "1" : "8";
    EXPECT_EQ(run({"index", "@" + file("list.txt"), "-o", file("lis" + t), "--json",
                   file("json" + t) + "/", "--plot", file("svg" + t) + "/", "--summary",
                   file("s" + t + ".csv"), "--jobs", t}),
              1);
    const std::map<std::string, std::string> lis = folder("lis" + t), js = folder("json" + t),
                                             svg = folder("svg" + t);
    if (k == 0) {
      seen[0] = lis, seen[1] = js, seen[2] = svg;
    } else {
      EXPECT_EQ(lis, seen[0]);
      EXPECT_EQ(js, seen[1]);
      EXPECT_EQ(svg, seen[2]);
    }
    summary[k] = without_times(file("s" + t + ".csv"));
    screen[k] = screen_.str().substr(0, screen_.str().find(" SUMMARY: "));
  }
  EXPECT_EQ(summary[0], summary[1]);
  EXPECT_EQ(screen[0], screen[1]);
  EXPECT_EQ(seen[0].size(), 10u);  // five files ran, two listings each
  EXPECT_EQ(seen[1].size(), 5u);

  const std::vector<SummaryRow> r = rows(file("s1.csv"));
  ASSERT_EQ(r.size(), 8u);
  EXPECT_EQ(r[0].file, ex + "/mcm_cdwo4.dat");
  EXPECT_EQ(r[0].status, kNoCell);  // a classic input runs with its own card: no MONO
  EXPECT_EQ(r[2].file, ex + "/refused.csv");
  EXPECT_EQ(r[2].status, kRefused);
  EXPECT_EQ(r[2].message, ex + "/refused.csv: 1 distinct line; at least 4 are needed");
  EXPECT_EQ(r[7].file, file("gone.csv"));
  EXPECT_EQ(r[7].status, kUnreadable);
  EXPECT_EQ(r[7].message.rfind("cannot open the peak list \"" + file("gone.csv") + "\"", 0), 0u);
  EXPECT_NE(screen[0].find("gone.csv: UNREADABLE: cannot open"), std::string::npos);
  EXPECT_NE(errors_.str().find("korva90: cannot open the peak list"), std::string::npos);
}

// "No cell" is a result: the series ends with status 0.
TEST_F(Series, NoCellIsAResult) {
  write("a.csv", "2theta\n10.123\n13.977\n17.31\n19.555\n23.871\n26.02\n28.913\n31.4\n");
  write("b.csv", "2theta\n11.5\n14.2\n19.9\n21.3\n27.7\n29.1\n33.3\n35.05\n");
  ASSERT_EQ(run({"index", file("a.csv"), file("b.csv"), "--no-recheck", "--merit", "900",
                 "--summary", file("s.jsonl")}),
            0)
      << errors_.str();
  const std::vector<SummaryRow> r = rows(file("s.jsonl"));
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].status, kNoCell);
  EXPECT_EQ(r[1].status, kNoCell);
  EXPECT_NE(screen_.str().find("a.csv: NO CELL ACCEPTED"), std::string::npos);
}

// A classic input whose second problem is refused: the first problem's
// answer stands, the second is the refused row.
TEST_F(Series, AStopInALaterProblemKeepsTheEarlierOnes) {
  std::string text = slurp(std::string(KORVA_EXAMPLES) + "/two_problems.dat");
  text.replace(text.find("       19.025000      2"), 23, "       19.0x5000      2");
  write("two.dat", text);
  write("ok.csv", "2theta\n16.7043\n20.5342\n29.1750\n31.5608\n33.8068\n35.9229\n");
  EXPECT_EQ(run({"index", file("two.dat"), file("ok.csv"), "--summary", file("s.csv")}), 1);
  const std::vector<SummaryRow> r = rows(file("s.csv"));
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].status, kIndexed);
  EXPECT_EQ(r[0].system, "tetragonal");
  EXPECT_EQ(r[1].problem, 2);
  EXPECT_EQ(r[1].status, kRefused);
  EXPECT_EQ(r[1].message.rfind(file("two.dat") + ":36: ", 0), 0u) << r[1].message;
  EXPECT_EQ(r[2].status, kIndexed);
}

// Outputs of files with the same stem get names of their own; a result file
// named for several inputs, or an output over an input, stops the series
// before anything runs.
TEST_F(Series, OutputNamesAndTheirErrors) {
  fs::create_directories(file("p"));
  write("p/x.csv", "2theta\n16.7043\n20.5342\n29.1750\n31.5608\n33.8068\n35.9229\n");
  write("p/x.xy", "16.7043\n20.5342\n29.1750\n31.5608\n33.8068\n35.9229\n");
  EXPECT_EQ(run({"index", file("p"), "-o", file("out"), "--no-recheck"}), 0) << errors_.str();
  // One file, run as before, takes a result folder too.
  fs::create_directories(file("res"));
  EXPECT_EQ(run({"index", file("p/x.csv"), "--no-recheck", "--json", file("res") + "/"}), 0);
  EXPECT_TRUE(fs::exists(file("res/x.json")));
  EXPECT_NE(screen_.str().find("SUCCESSFUL END OF KORVA90"), std::string::npos);

  write("p/y.dat", "16.7043\n20.5342\n29.1750\n31.5608\n33.8068\n35.9229\n");
  for (const char* name : {"x_csv.lis", "x_csv.short", "x_xy.lis", "x_xy.short"}) {
    EXPECT_TRUE(fs::exists(file("out/") + name)) << name;
  }
  const struct {
    std::vector<std::string> args;
    const char* message;
  } refused[] = {
      {{"--json", file("r.json")}, "--json \""},
      {{"--write-input", file("p") + "/"}, "over the input"},
      {{"--summary", file("p/x.csv")}, "over the input"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> args = {"index", file("p/x.csv"), file("p/x.xy"), file("p/y.dat"),
                                     "-o",    file("o2")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(run(args), 1);
    EXPECT_NE(errors_.str().find(c.message), std::string::npos) << errors_.str();
    EXPECT_FALSE(fs::exists(file("o2/x_csv.lis")));
  }
}

// Chunks run apart and merged give the summary of the whole series; a chunk
// that does not read leaves no merged file.
TEST_F(Series, MergeSummariesOfChunks) {
  const std::string ex = examples("in");
  ASSERT_EQ(run({"index", ex, "--summary", file("whole.csv")}), 0);
  ASSERT_EQ(run({"index", ex + "/monoclinic_peaks.xy", ex + "/two_problems.dat", "--summary",
                 file("part1.csv")}),
            0);
  ASSERT_EQ(run({"index", ex + "/y2o3_cubic.dat", ex + "/y2o3_peaks.csv", "--summary",
                 file("part2.jsonl")}),
            0);
  ASSERT_EQ(run({"merge-summaries", file("part1.csv"), file("part2.jsonl"), "-o", file("all.csv")}),
            0)
      << errors_.str();
  EXPECT_EQ(screen_.str(), " MERGED 5 ROWS OF 2 SUMMARIES INTO " + file("all.csv") + "\n");
  EXPECT_EQ(without_times(file("all.csv")), without_times(file("whole.csv")));

  write("bad.csv", "file,status\n");
  EXPECT_EQ(run({"merge-summaries", file("part1.csv"), file("bad.csv"), "-o", file("m.csv")}), 1);
  EXPECT_EQ(errors_.str(), "korva90: merge-summaries: " + file("bad.csv") +
                               ":1: not a summary of korva90 index (the header differs)\n");
  EXPECT_FALSE(fs::exists(file("m.csv")));
  EXPECT_FALSE(fs::exists(file("m.csv.tmp")));
  EXPECT_EQ(run({"merge-summaries", file("part1.csv"), "-o", file("part1.csv")}), 1);
  EXPECT_EQ(run({"merge-summaries", file("part1.csv")}), 1);
}

// On a terminal the progress is one line drawn again; the text that goes
// between never lands inside it.
TEST(SeriesProgressBar, RedrawsOneLine) {
  std::ostringstream err, out;
  SeriesProgress p(err, true, 4);
  p.file_done("a.csv", 0.1);
  EXPECT_EQ(err.str().rfind("\r\033[K[#######.......................] 1/4 files, 0:00 elapsed", 0),
            0u);
  p.write(out, "a.csv: CUBIC\n");
  EXPECT_EQ(out.str(), "a.csv: CUBIC\n");
  EXPECT_NE(err.str().find("\r\033[K\r\033[K[#######"), std::string::npos);  // cleared, drawn again
  p.finish();
  EXPECT_EQ(err.str().back(), '\n');
  EXPECT_EQ(SeriesProgress::clock_text(3723.4), "1:02:03");
  EXPECT_EQ(SeriesProgress::clock_text(65), "1:05");
}

}  // namespace
}  // namespace korva
