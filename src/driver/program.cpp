/*
 * Turns a command line into one program run and its exit status. Help and cell reduction are
 * answered at once; otherwise three file names are taken from the arguments or the prompts, and
 * the files are opened one after the other, each listing only after it has been compared with the
 * files already open. The streams are then attached to the unit numbers in RunState, and
 * run_problems does the work through those units. Errors found on the way are reported on the
 * error stream and give status 1.
 */
#include "driver/program.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "driver/problem_loop.hpp"
#include "input/input_error.hpp"
#include "reduce/standalone_reduction.hpp"
#include "report/line.hpp"
#include "state/run_state.hpp"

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
    "       korva90 --help                show this text\n"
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
  // Works from the end only, so blanks at the front or inside a name stay. "data.dat \r" becomes
  // "data.dat", and a name of blanks alone becomes empty, which the callers treat as no name
  // given.
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\r')) {
    name.pop_back();
  }
  return name;
}

// Compares the files themselves, not the spelling, so "a.lis" and "./a.lis" match, as do links to
// one file. A name that does not exist yet, or a failing lookup, counts as different.
bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (!std::filesystem::exists(a, ec) || !std::filesystem::exists(b, ec)) return false;
  return std::filesystem::equivalent(a, b, ec);
}

struct Console {
  std::istream& keyboard;
  std::ostream& screen;
  std::ostream& errors;
};

// Without arguments the names are read in sequence from the keyboard, so name() has to be called
// for 0, 1 and 2 in that order, once each. With argc == 4, given_[0] to given_[2] hold argv[1] to
// argv[3] and no prompt is shown. At the end of the keyboard input the name comes back empty.
class Dialogue {
 public:
  Dialogue(int argc, const char* const* argv, Console& con) : con_(con) {
    if (argc == 4) {
      for (int i = 0; i < 3; ++i) given_[i] = argv[i + 1];
      from_arguments_ = true;
    }
  }

  // The next file name: from the command line, or prompted and read.
  std::string name(int which, const char* prompt) {
    if (from_arguments_) return trim_name(given_[which]);
    con_.screen << prompt << std::flush;
    std::string typed;
    std::getline(con_.keyboard, typed);
    return trim_name(typed);
  }

 private:
  Console& con_;
  bool from_arguments_ = false;
  std::string given_[3];
};

// The screen gets the fixed message and the error stream the detailed reason; the returned 1 is
// passed on as the exit status.
int open_failure(Console& con, const char* message, const std::string& why) {
  con.screen << free_form(message).str() << '\n';
  con.errors << "korva90: " << why << '\n';
  return 1;
}

// errno is saved first, because building the strings below may change it. The caller has to clear
// it before its attempt to open the file; a value of 0 leaves the reason without a system message.
std::string open_reason(const std::string& what, const std::string& name) {
  const int err = errno;
  std::string reason = "cannot open " + what + " \"" + name + "\"";
  if (name.empty()) return reason + ": no file name given";
  if (err != 0) reason += std::string(": ") + std::strerror(err);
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
  // Tested before the argument count, since "--reduce" with six values gives argc 8, and with two
  // values argc 4, which would otherwise pass for three file names. The command receives only what
  // follows the option.
  if (argc >= 2 && std::strcmp(argv[1], "--reduce") == 0) {
    return reduce_command(argc - 2, argv + 2, screen, errors);
  }
  if (argc != 1 && argc != 4) {
    errors << "korva90: expected no arguments or the three file names INPUT FULL CONDENSED"
              " (see korva90 --help)\n";
    return 1;
  }

  auto state = std::make_unique<RunState>();
  RunState& s = *state;
  // The start reading has to be in REV(15) before run_problems, which subtracts it from the final
  // reading in REV(16).
  s.REV(15) = 0.0f;
  GET_USED_CPU_TIME(s.REV(15));
  s.REV(16) = 0.0f;
  s.IIN = UNIT_INPUT;
  s.IOUT = UNIT_FULL;
  const int NDISP = UNIT_SCREEN;
  const int NUIT = UNIT_CONDENSED;
  // LIN(11) and LIN(12) carry the unit numbers to the rest of the program; reference_state, for
  // one, silences the screen through LIN(11).
  s.LIN(12) = NUIT;
  s.LIN(11) = NDISP;

  screen << " DAVRIN\"S KORVA90\n"
         << "          FOR VAX/VMS SYSTEMS\n"
         << "          ORIGINAL VERSION   JAN 31,1990\n"
         << "          NORDAL VERSION    MAR 9, 1990\n";

  Dialogue dialogue(argc, argv, con);
  const std::string NAME1 = dialogue.name(0, " INPUT FILE : ");
  errno = 0;
  std::ifstream input;
  // The directory test is needed because some platforms let a directory be opened for reading, and
  // the failure would then show only at the first read.
  if (!NAME1.empty() && !std::filesystem::is_directory(NAME1)) input.open(NAME1);
  if (!input.is_open()) {
    return open_failure(con, " OPEN ERROR ON KORVA INPUT DATA FILE ",
                        open_reason("input data file", NAME1));
  }

  const std::string NAME2 = dialogue.name(1, " OUTPUT FILE :");
  // Has to come before the open below, which truncates: the input would be emptied before it was
  // read.
  if (same_file(NAME2, NAME1)) {
    return open_failure(con, " OPEN ERROR ON PRINTER OUTPUT FILE ",
                        "refusing to write the full listing over the input file \"" + NAME1 + "\"");
  }
  errno = 0;
  std::ofstream full;
  if (!NAME2.empty()) full.open(NAME2, std::ios::out | std::ios::trunc);
  if (!full.is_open()) {
    return open_failure(con, " OPEN ERROR ON PRINTER OUTPUT FILE ",
                        open_reason("full listing", NAME2));
  }

  const std::string NAME3 = dialogue.name(2, " CONDENSED OUTPUT FILE :");
  // The full listing is already open and so exists by now, which lets same_file recognise a
  // repeated name even if that listing was new a moment ago.
  if (same_file(NAME3, NAME1) || same_file(NAME3, NAME2)) {
    return open_failure(con, " OPEN ERROR ON CONDENSED OUTPUT FILE ",
                        "refusing to write the condensed listing over " +
                            std::string(same_file(NAME3, NAME1) ? "the input file \"" + NAME1
                                                                : "the full listing \"" + NAME2) +
                            "\"");
  }
  errno = 0;
  std::ofstream condensed;
  if (!NAME3.empty()) condensed.open(NAME3, std::ios::out | std::ios::trunc);
  if (!condensed.is_open()) {
    return open_failure(con, " OPEN ERROR ON CONDENSED OUTPUT FILE ",
                        open_reason("condensed listing", NAME3));
  }

  s.io.attach_input(s.IIN, &input, NAME1);
  s.io.attach_output(s.IOUT, &full);
  s.io.attach_output(NUIT, &condensed);
  s.io.attach_output(NDISP, &screen);
  s.io.attach_output(UNIT_ERRORS, &errors);

  try {
    run_problems(s);
  } catch (const FatalStop& stop) {
    // The message also goes into both listings, so that each shows why it breaks off. Other
    // exception types are not caught here.
    const std::string line = std::string(" **ERROR** ") + stop.what();
    full << line << '\n';
    condensed << line << '\n';
    errors << "korva90: " << stop.what() << '\n';
    return 1;
  }
  // Buffered text may fail only when it is written out, so the streams are flushed before their
  // state is tested.
  full.flush();
  condensed.flush();
  if (!full || !condensed) {
    errors << "korva90: writing a listing failed (disk full?)\n";
    return 1;
  }
  screen << "SUCCESSFUL END OF KORVA90\n";
  return 0;
}

int program_main(int argc, char** argv) {
  return run_program(argc, argv, std::cin, std::cout, std::cerr);
}

}  // namespace korva
