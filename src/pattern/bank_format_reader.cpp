/*
 * Parses the first bank of a powder data file into a Profile. The fields of the BANK line give the
 * number of points, the scan's start and step and the record type; records are then decoded by
 * type until that many points are stored. Positions are divided by 100 to give degrees. What
 * surrounds the bank is used last: the header for a wavelength, the lines after it for a count of
 * those left aside. Bad input ends in fail, which throws with the file name and line.
 */
#include "pattern/bank_format_reader.hpp"

#include <cmath>
#include <vector>

#include "pattern/profile_text.hpp"

namespace korva {

namespace {

constexpr int kHeaderLines = 200;

// Does not return, so code after a failed check may rely on the condition, for example when it
// dereferences an optional.
[[noreturn]] void fail(const std::string& name, int line, const std::string& problem) {
  throw ProfileError(name + ":" + std::to_string(line) + ": " + problem);
}

// The word must start the line and be followed by a blank or the line's end, so "BANKS" or an
// indented "BANK" does not match.
bool bank_line(std::string_view line) {
  return line.substr(0, 4) == "BANK" && (line.size() == 4 || line[4] == ' ');
}

// A fixed-width Fortran field Fw.d: blanks are zero, and a number written
// without a point has d implied decimals.
std::optional<double> fortran_real(std::string_view line, std::size_t at, std::size_t width,
                                   int decimals) {
  // A field beyond the end of a short record reads as 0, like a blank one.
  if (at >= line.size()) return 0.0;
  std::string_view f = line.substr(at, width);
  const auto a = f.find_first_not_of(' ');
  if (a == std::string_view::npos) return 0.0;
  f = f.substr(a, f.find_last_not_of(' ') - a + 1);
  const auto v = number_of(f);
  if (!v) return std::nullopt;
  // With 4 decimals "1234" reads as 0.1234, while "12.5" stays 12.5 because its point is written.
  if (f.find_first_of(".eE") == std::string_view::npos && decimals > 0)
    return *v / std::pow(10.0, decimals);
  return *v;
}

}  // namespace

std::size_t bank_line_of(std::string_view text) {
  TextLines reader(text);
  std::string_view line;
  while (reader.number() < kHeaderLines && reader.next(line)) {
    if (bank_line(line)) return static_cast<std::size_t>(reader.number());
  }
  return 0;
}

Profile read_bank_format(std::string_view text, const std::string& name) {
  TextLines reader(text);
  std::string_view bank;
  std::vector<std::string_view> header;  // the lines before the BANK line
  // The line number is tested before the read, so the search covers the same 200 lines as
  // bank_line_of.
  while (reader.number() < kHeaderLines && reader.next(bank) && !bank_line(bank)) {
    header.push_back(bank);
  }
  // The loop also ends at the line limit or the end of the text, so the line in hand is tested
  // again.
  if (!bank_line(bank)) fail(name, 1, "no BANK line");
  const int at = reader.number();
  std::vector<std::string_view> fields;
  {
    Fields split(bank);
    std::string_view f;
    while (split.next(f)) fields.push_back(f);
  }
  if (fields.size() < 7) fail(name, at, "the BANK line needs BANK, nbank, nchan, nrec, BINTYP and its coefficients");
  const auto nchan = number_of(fields[2]);
  const auto nrec = number_of(fields[3]);
  // Written as negated ranges so that a NaN would be refused too. The upper limit bounds the
  // storage reserved below.
  if (!nchan || !nrec || !(*nchan >= 1.0 && *nchan < 5e7) || !(*nrec >= 1.0 && *nrec < 5e7))
    fail(name, at, "the BANK line's point and record counts are not positive numbers");
  const std::string bintyp(fields[4]);
  if (bintyp != "CONST" && bintyp != "CONS") {
    fail(name, at, "BINTYP " + bintyp +
                       " is not a constant-step 2-theta scan (time-of-flight banks are not read)");
  }
  const auto start = number_of(fields[5]);
  const auto step = number_of(fields[6]);
  if (!start || !step || !(*step > 0.0)) fail(name, at, "the BANK line's start and step are not numbers");
  // The type is optional: when the last field is none of the four names, such as a coefficient,
  // the records are read as STD.
  std::string type = "STD";
  const std::string last(fields.back());
  if (last == "STD" || last == "ESD" || last == "ALT" || last == "FXYE") type = last;

  Profile p;
  p.format = "BANK powder data (" + type + ")";
  const std::size_t points = static_cast<std::size_t>(*nchan);
  p.x.reserve(points);
  p.y.reserve(points);
  p.sigma.reserve(points);
  int line_no = at;
  std::string_view r;
  bool have = reader.next(r);  // r is the next line, not yet read as a record
  // Stores a point's counts and so advances p.y.size(), which the loops below use as the number of
  // points read.
  const auto counts = [&](double y) {
    if (y < 0.0) fail(name, line_no, "negative counts (" + value_text(y) + ")");
    p.y.push_back(y);
  };
  // A further BANK line ends the data even when points are missing; the check after the loop then
  // reports the shortage.
  while (p.y.size() < points && have && !bank_line(r)) {
    line_no = reader.number();
    if (type == "FXYE") {
      const LineNumbers v = line_numbers(r);
      // A line without numbers is passed over, while a single number is an error.
      if (v.numbers >= 2) {
        p.x.push_back(v.value[0] / 100.0);
        counts(v.value[1]);
        // Without a third number the deviation is the square root of the counts, with counts below
        // 1 taken as 1.
        p.sigma.push_back(v.numbers >= 3 ? v.value[2] : std::sqrt(std::max(v.value[1], 1.0)));
      } else if (v.numbers == 1) {
        fail(name, line_no, "expected x, counts and sigma");
      }
    } else if (type == "ALT") {
      for (std::size_t g = 0; g < 4 && p.y.size() < points; ++g) {
        // A group is 8 + 7 + 5 = 20 columns wide, so a record of 40 columns ends after two groups.
        if (g * 20 >= r.size()) break;
        const auto x = fortran_real(r, g * 20, 8, 0);
        const auto y = fortran_real(r, g * 20 + 8, 7, 4);
        const auto s = fortran_real(r, g * 20 + 15, 5, 4);
        if (!x || !y || !s) fail(name, line_no, "a field of an ALT record is not a number");
        p.x.push_back(*x / 100.0);
        counts(*y);
        p.sigma.push_back(*s);
      }
    } else {
      // ESD advances by two fields, as counts and deviation fill 16 columns: five points per
      // record against ten for STD.
      for (std::size_t f = 0; f < 10 && p.y.size() < points; f += (type == "ESD" ? 2 : 1)) {
        if (type == "ESD") {
          const auto y = fortran_real(r, f * 8, 8, 0);
          const auto s = fortran_real(r, f * 8 + 8, 8, 0);
          if (!y || !s) fail(name, line_no, "a field of an ESD record is not a number");
          counts(*y);
          p.sigma.push_back(*s);
        } else {
          const auto counters = fortran_real(r, f * 8, 2, 0);
          const auto y = fortran_real(r, f * 8 + 2, 6, 0);
          if (!counters || !y) fail(name, line_no, "a field of an STD record is not a number");
          // A blank or zero counter field means one counter. Counts of 400 from 4 counters get the
          // deviation sqrt(400 / 4) = 10.
          const double n = *counters >= 1.0 ? *counters : 1.0;
          counts(*y);
          p.sigma.push_back(std::sqrt(std::max(*y, 1.0) / n));
        }
        // The point is already stored, so its index is the size less 1: with start 500 and step 2
        // the first point lies at 5.00 degrees and the third at 5.04.
        p.x.push_back((*start + *step * static_cast<double>(p.y.size() - 1)) / 100.0);
      }
    }
    have = reader.next(r);
  }
  if (p.y.size() < points) {
    fail(name, line_no, "the bank ends after " + std::to_string(p.y.size()) + " of its " +
                            std::to_string(points) + " points");
  }
  // The wavelength, when the title or a comment names it.
  for (std::size_t k = 0; k < header.size(); ++k) {
    // The first header line that names a wavelength wins. The header starts at the top of the
    // text, so k + 1 is the file line.
    if (const auto w = wavelength_on_line(header[k])) {
      p.wavelengths = {*w};
      p.wave_source = "line " + std::to_string(k + 1);
      break;
    }
  }
  // The lines after the bank's points (a second bank among them).
  int aside = 0;
  // r already holds the first line after the last record used, so it is counted before the next
  // one is read.
  for (; have; have = reader.next(r)) {
    if (!blank_line(r)) ++aside;
  }
  p.lines_left_aside = aside;
  return p;
}

}  // namespace korva
