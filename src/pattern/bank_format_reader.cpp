/*
 * Turns the first BANK block of a powder file into a profile with angles in degrees, counts and
 * sigmas. The BANK line fixes the point count, the start, the step and the record type, and the
 * type selects how each record line is cut into points. Reading stops at the announced count, and
 * a block that ends early is an error. The record count is checked but does not steer the reading.
 * The lines above the block may supply a wavelength, and those after the points are only counted.
 */
#include "pattern/bank_format_reader.hpp"

#include <cmath>
#include <cstdlib>

#include "pattern/profile_text.hpp"

namespace korva {

namespace {

constexpr std::size_t kHeaderLines = 200;

[[noreturn]] void fail(const std::string& name, std::size_t line, const std::string& problem) {
  throw ProfileError(name + ":" + std::to_string(line) + ": " + problem);
}

// A fixed-width Fortran field Fw.d: blanks are zero, and a number written
// without a point has d implied decimals.
std::optional<double> fortran_real(const std::string& line, std::size_t at, std::size_t width,
                                   int decimals) {
  // A record cut short of this column reads like a blank field.
  if (at >= line.size()) return 0.0;
  std::string f = line.substr(at, width);
  const auto a = f.find_first_not_of(' ');
  if (a == std::string::npos) return 0.0;
  f = f.substr(a, f.find_last_not_of(' ') - a + 1);
  const auto v = number_of(f);
  if (!v) return std::nullopt;
  // With four implied decimals, 12345 gives 1.2345, while 1.5 or 1E2 carries its own scale and is
  // kept.
  if (f.find_first_of(".eE") == std::string::npos && decimals > 0)
    return *v / std::pow(10.0, decimals);
  return *v;
}

}  // namespace

std::size_t bank_line_of(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size() && i < kHeaderLines; ++i) {
    // The name must end after four letters, so a title word such as BANKS does not match. The
    // result is 1-based, which leaves 0 free for no match.
    if (lines[i].rfind("BANK", 0) == 0 && (lines[i].size() == 4 || lines[i][4] == ' '))
      return i + 1;
  }
  return 0;
}

Profile read_bank_format(const std::vector<std::string>& lines, const std::string& name) {
  const std::size_t at = bank_line_of(lines);
  if (at == 0) fail(name, 1, "no BANK line");
  const std::string& bank = lines[at - 1];
  const auto fields = split_fields(bank);
  if (fields.size() < 7) fail(name, at, "the BANK line needs BANK, nbank, nchan, nrec, BINTYP and its coefficients");
  const auto nchan = number_of(fields[2]);
  const auto nrec = number_of(fields[3]);
  // The negated comparisons also refuse a NaN, and the upper limit is tested before the count is
  // converted to an integer.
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
  // A last field that is no known type, such as a plain coefficient, leaves the records to be read
  // as STD.
  std::string type = "STD";
  const std::string last(fields.back());
  if (last == "STD" || last == "ESD" || last == "ALT" || last == "FXYE") type = last;

  Profile p;
  p.format = "BANK powder data (" + type + ")";
  const std::size_t points = static_cast<std::size_t>(*nchan);
  std::size_t i = at;  // index of the first record line
  std::size_t line_no = at;
  // A second BANK line ends the block, so its points cannot fill up a short first one.
  const auto more = [&]() { return i < lines.size() && lines[i].rfind("BANK", 0) != 0; };
  while (p.y.size() < points && more()) {
    const std::string& r = lines[i];
    line_no = i + 1;
    ++i;
    if (type == "FXYE") {
      const std::vector<double> v = leading_numbers(r);
      if (v.empty()) continue;
      if (v.size() < 2) fail(name, line_no, "expected x, counts and sigma");
      // Angles are stored in hundredths of a degree: 1050 becomes 10.5.
      p.x.push_back(v[0] / 100.0);
      p.y.push_back(v[1]);
      // Without a sigma column, counting statistics stand in, with a floor of 1 so that an empty
      // channel does not get a zero sigma.
      p.sigma.push_back(v.size() >= 3 ? v[2] : std::sqrt(std::max(v[1], 1.0)));
      continue;
    }
    if (type == "ALT") {
      for (std::size_t g = 0; g < 4 && p.y.size() < points; ++g) {
        if (g * 20 >= r.size()) break;
        const auto x = fortran_real(r, g * 20, 8, 0);
        const auto y = fortran_real(r, g * 20 + 8, 7, 4);
        const auto s = fortran_real(r, g * 20 + 15, 5, 4);
        if (!x || !y || !s) fail(name, line_no, "a field of an ALT record is not a number");
        p.x.push_back(*x / 100.0);
        p.y.push_back(*y);
        p.sigma.push_back(*s);
      }
      continue;
    }
    // A record has ten fields of eight columns. ESD uses two of them for each point, so it yields
    // at most five points.
    for (std::size_t f = 0; f < 10 && p.y.size() < points; f += (type == "ESD" ? 2 : 1)) {
      if (type == "ESD") {
        const auto y = fortran_real(r, f * 8, 8, 0);
        const auto s = fortran_real(r, f * 8 + 8, 8, 0);
        if (!y || !s) fail(name, line_no, "a field of an ESD record is not a number");
        p.y.push_back(*y);
        p.sigma.push_back(*s);
      } else {
        const auto counters = fortran_real(r, f * 8, 2, 0);
        const auto y = fortran_real(r, f * 8 + 2, 6, 0);
        if (!counters || !y) fail(name, line_no, "a field of an STD record is not a number");
        // The counts are taken as a mean over n counters, which narrows the sigma: 400 counts from
        // 4 counters give 10. A blank counter field means one.
        const double n = *counters >= 1.0 ? *counters : 1.0;
        p.y.push_back(*y);
        p.sigma.push_back(std::sqrt(std::max(*y, 1.0) / n));
      }
      // The count was just appended, so size - 1 is this point's index: start 1000 and step 2 put
      // the third point at 10.04 degrees.
      p.x.push_back((*start + *step * static_cast<double>(p.y.size() - 1)) / 100.0);
    }
  }
  if (p.y.size() < points) {
    fail(name, line_no, "the bank ends after " + std::to_string(p.y.size()) + " of its " +
                            std::to_string(points) + " points");
  }
  // The wavelength, when the title or a comment names it.
  for (std::size_t k = 0; k + 1 < at; ++k) {
    if (const auto w = wavelength_on_line(lines[k])) {
      p.wavelengths = {*w};
      p.wave_source = "line " + std::to_string(k + 1);
      break;
    }
  }
  int aside = 0;
  for (; i < lines.size(); ++i) {
    if (!split_fields(lines[i]).empty()) ++aside;
  }
  p.lines_left_aside = aside;
  return p;
}

}  // namespace korva
