/*
 * Runs the command line: one-word requests and subcommands are answered or handed on at once, and
 * what remains is the classic run on three files. There the names come in the order input, full
 * listing, condensed listing, and each file is opened before the next name is taken, so a bad name
 * ends the dialogue at that point. The run itself is left to run_session; result files are made
 * afterwards from its log.
 */
#include "cli/program.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "cli/index_command.hpp"
#include "cli/index_options.hpp"
#include "cli/man_page.hpp"
#include "cli/merge_summaries.hpp"
#include "cli/result_files.hpp"
#include "cli/run_session.hpp"
#include "cli/standalone_reduction.hpp"
#include "common/files.hpp"
#include "refine/refinement_log.hpp"
#include "report/line.hpp"
#include "results/program_version.hpp"

namespace korva {

namespace {

const char* const kHelp =
    "usage: korva90                       ask for the three file names\n"
    "       korva90 INPUT FULL CONDENSED  run on INPUT, writing the full listing to FULL\n"
    "                                     and the condensed listing to CONDENSED\n"
    "       korva90 --reduce a b c alpha beta gamma\n"
    "                                     reduce the cell a, b, c (A), alpha, beta, gamma\n"
    "                                     (degrees): reduced cell, reduced form and\n"
    "                                     conventional cell, printed to standard output\n"
    "       korva90 INPUT FULL CONDENSED [--json FILE] [--plot FILE.svg] [--html FILE.html]\n"
    "                                     [--cif FILE.cif]\n"
    "                                     the same, also writing the results as JSON, a\n"
    "                                     picture of the fit as SVG, a page to open in\n"
    "                                     a browser and the answer as CIF\n"
    "       korva90 index PEAKS [options]\n"
    "                                     index a peak list (korva90 index --help)\n"
    "       korva90 index FILE|DIR|@LIST... [options]\n"
    "                                     index a series of files, one answer line each\n"
    "       korva90 merge-summaries SUMMARY... -o MERGED\n"
    "                                     merge the summaries of several series\n"
    "       korva90 --help                show this text\n"
    "       korva90 --version             show the program's version\n"
    "\n"
    "Indexes X-ray powder diffraction patterns by trial and error. Without arguments the\n"
    "program prompts for the input data file, the full output listing and the condensed\n"
    "output listing, one name per line; the names may also be piped in, e.g.\n"
    "  printf '%s\\n' data.dat full.lis short.lis | korva90\n"
    "Existing listing files are written over; a listing may not be the input file, and the\n"
    "two listings must be different files. Exit status 0 for a run that ended normally\n"
    "(with or without an accepted cell), 1 after an error.\n";

// File names are used whole; only trailing blanks (and a carriage return)
// are dropped.
std::string trim_name(std::string name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r')) {
    name.pop_back();
  }
  return name;
}

struct Console {
  std::istream& keyboard;
  std::ostream& screen;
  std::ostream& errors;
};

// Gives the three names from one source or the other: with at least three arguments all come from
// argv and no prompt is shown, otherwise each is asked for. The two are never mixed.
class Dialogue {
 public:
  Dialogue(int argc, const char* const* argv, Console& con) : con_(con) {
    if (argc >= 4) {
      for (int i = 0; i < 3; ++i) given_[i] = argv[i + 1];
      from_arguments_ = true;
    }
  }

  // The next file name: from the command line, or prompted and read.
  std::string name(int which, const char* prompt) {
    if (from_arguments_) return trim_name(given_[which]);
    con_.screen << prompt << std::flush;
    std::string typed;
    // At the end of the keyboard stream typed stays empty; run_program opens nothing for an empty
    // name.
    std::getline(con_.keyboard, typed);
    return trim_name(typed);
  }

 private:
  Console& con_;
  bool from_arguments_ = false;
  std::string given_[3];
};

// Reports on both streams, the classic line on the screen and the reason on the error stream, and
// returns 1 so that a caller can pass its result on as the exit status.
int open_failure(Console& con, const char* message, const std::string& why) {
  con.screen << free_form(message).str() << '\n';
  con.errors << "korva90: " << why << '\n';
  return 1;
}

std::string open_reason(const std::string& what, const std::string& name,
                        const std::string& why = {}) {
  // errno is copied first because the string work below may change it. It is the last resort: an
  // empty name outranks the reason passed in, which outranks errno.
  const int err = errno;
  std::string reason = "cannot open " + what + " \"" + name + "\"";
  if (name.empty()) return reason + ": no file name given";
  if (!why.empty()) return reason + ": " + why;
  if (err != 0) reason += ": " + reason_of(err);
  return reason;
}

}  // namespace

int run_program(int argc, const char* const* argv, std::istream& keyboard, std::ostream& screen,
                std::ostream& errors) {
  Console con{keyboard, screen, errors};
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    screen << kHelp;
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    screen << program_version() << '\n';
    return 0;
  }
  // Not in the help: the build writes the manual page with it.
  if (argc == 2 && std::strcmp(argv[1], "--man-page") == 0) {
    screen << man_page(kHelp, index_help(), program_version());
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--reduce") == 0) {
    return reduce_command(argc - 2, argv + 2, screen, errors);
  }
  if (argc >= 2 && std::strcmp(argv[1], "index") == 0) {
    return index_command(argc - 2, argv + 2, screen, errors);
  }
  if (argc >= 2 && std::strcmp(argv[1], "merge-summaries") == 0) {
    return merge_summaries_command(argc - 2, argv + 2, screen, errors);
  }
  ResultFiles results;
  // Options begin after the three names, at argv[4]. They are parsed and checked before a listing
  // is opened, so a refused option leaves existing listings as they were.
  if (argc > 4) {
    const std::string problem = parse_result_files(argc - 4, argv + 4, results);
    if (!problem.empty()) {
      errors << "korva90: " << problem << " (see korva90 --help)\n";
      return 1;
    }
    const std::string clash = result_file_clash(results, {argv[1], argv[2], argv[3]});
    if (!clash.empty()) {
      errors << "korva90: " << clash << '\n';
      return 1;
    }
  }
  // One or two arguments that matched no command above are too few for the three names.
  if (argc != 1 && argc < 4) {
    errors << "korva90: expected no arguments or the three file names INPUT FULL CONDENSED"
              " (see korva90 --help)\n";
    return 1;
  }

  screen << " DAVRIN\"S KORVA90\n"
         << "          FOR VAX/VMS SYSTEMS\n"
         << "          ORIGINAL VERSION   JAN 31,1990\n"
         << "          NORDAL VERSION    MAR 9, 1990\n";

  Dialogue dialogue(argc, argv, con);
  const std::string NAME1 = dialogue.name(0, " INPUT FILE : ");
  // Cleared so that open_reason does not report an error left by an earlier call.
  errno = 0;
  std::ifstream input;
  // A directory is kept from open because on Linux an ifstream can open one and fail only at the
  // first read.
  if (!NAME1.empty() && !std::filesystem::is_directory(NAME1)) input.open(NAME1);
  if (!input.is_open()) {
    return open_failure(con, " OPEN ERROR ON KORVA INPUT DATA FILE ",
                        open_reason("input data file", NAME1));
  }

  const std::string NAME2 = dialogue.name(1, " OUTPUT FILE :");
  // Compared before the open, which would write over the very file that input is still to be read
  // from.
  if (same_file(NAME2, NAME1)) {
    return open_failure(con, " OPEN ERROR ON PRINTER OUTPUT FILE ",
                        "refusing to write the full listing over the input file \"" + NAME1 + "\"");
  }
  OutputFile full;
  // An empty name leaves full closed, so the test below catches it and open_reason gives the
  // missing name as the cause.
  const std::string full_why = NAME2.empty() ? "" : full.open(NAME2);
  if (!full.is_open()) {
    return open_failure(con, " OPEN ERROR ON PRINTER OUTPUT FILE ",
                        open_reason("full listing", NAME2, full_why));
  }

  const std::string NAME3 = dialogue.name(2, " CONDENSED OUTPUT FILE :");
  // Checked against both earlier files, since the full listing is already open for writing. The
  // message tests the input first and names the file that matched; the closing quote is shared by
  // both texts.
  if (same_file(NAME3, NAME1) || same_file(NAME3, NAME2)) {
    return open_failure(con, " OPEN ERROR ON CONDENSED OUTPUT FILE ",
                        "refusing to write the condensed listing over " +
                            std::string(same_file(NAME3, NAME1) ? "the input file \"" + NAME1
                                                                : "the full listing \"" + NAME2) +
                            "\"");
  }
  OutputFile condensed;
  const std::string condensed_why = NAME3.empty() ? "" : condensed.open(NAME3);
  if (!condensed.is_open()) {
    return open_failure(con, " OPEN ERROR ON CONDENSED OUTPUT FILE ",
                        open_reason("condensed listing", NAME3, condensed_why));
  }

  RefinementLog log;
  // The log is attached only when a result file was asked for; otherwise run_session gets null and
  // keeps one of its own.
  Session session{input, NAME1, full, condensed, screen, errors, results.wanted() ? &log : nullptr};
  // The function returned holds references to both files and both names, which are locals here and
  // stay alive through the session.
  session.listing_failure = listing_failure(full, NAME2, condensed, NAME3);
  std::string stop_message;
  const int status = run_session(session, &stop_message);
  // Result files are written even after a run that stopped, with stop_message passed along. The
  // run's own status goes first: a failed write decides the exit status only when the run
  // succeeded, and the closing line is printed only when nothing failed.
  if (results.wanted()) {
    ResultSource source;
    source.interface = "classic";
    source.input_file = NAME1;
    const int written = write_result_files(results, log, source, stop_message, errors);
    if (status != 0) return status;
    if (written != 0) return written;
  } else if (status != 0) {
    return status;
  }
  screen << "SUCCESSFUL END OF KORVA90\n";
  return 0;
}

int program_main(int argc, char** argv) {
  return run_program(argc, argv, std::cin, std::cout, std::cerr);
}

}  // namespace korva
