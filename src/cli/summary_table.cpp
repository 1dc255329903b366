/*
 * Turns summary rows into CSV or JSON lines and reads such text back into rows. Both directions
 * lean on the order of kColumns: fields_of lists a row's texts in it for CSV, and
 * SummaryReader::next sorts a CSV line or a JSON object into it before row_of_fields converts the
 * texts to typed values. The JSON writer sets its members straight from the row but goes through
 * the same number texts, so both formats carry the same digits. The CSV header must come first in
 * a table: the first next() turns it into the column map that later lines are read by.
 */
#include "cli/summary_table.hpp"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "common/card_numbers.hpp"
#include "common/numbers.hpp"
#include "common/text.hpp"

namespace korva {

using nlohmann::json;
using nlohmann::ordered_json;  // members in column order

namespace {

// The position of a name here is its index elsewhere: fields_of lists its values in this order,
// and row_of_fields reads them by literal index (f[11] is M20). A new column needs its place in
// both, plus a member of the same name in summary_line, or the reader refuses the program's own
// output.
constexpr const char* kColumns[] = {
    "file",     "problem",      "status", "system", "a",      "b",   "c",
    "alpha",    "beta",         "gamma",  "volume", "M20",    "F_N", "unindexed",
    "doubtful", "recheck_runs", "wall_s", "cpu_s",  "message", "wavelength", "wavelength_source",
    "M_lines", "bravais_lattice", "lattice_M", "lattice_M_lines", "lattice_F", "a_esd", "b_esd",
    "c_esd", "alpha_esd", "beta_esd", "gamma_esd", "volume_esd", "zero_deg", "zero_esd"};
constexpr std::size_t kColumnCount = std::size(kColumns);

std::string real_text(float v) { return shortest_number(v); }

// The column's index in this version's columns, or -1.
int column_index(const std::string& name) {
  for (std::size_t k = 0; k < kColumnCount; ++k) {
    if (name == kColumns[k]) return static_cast<int>(k);
  }
  return -1;
}

// The first columns every version's summary starts with.
constexpr std::size_t kLeadingColumns = 3;

// Three decimals, so 1.23456 gives "1.235".
std::string time_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

// A text field on one line: line ends become blanks.
std::string one_line(std::string s) {
  // CR and LF are replaced one by one, so "a\r\nb" gets two blanks. The reader takes a row with
  // one getline, so a line end left inside even a quoted field would split the row in two.
  for (char& c : s) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return s;
}

// The fields of a row as text, in column order; empty for a value not given.
std::vector<std::string> fields_of(const SummaryRow& r) {
  const auto real = [](const std::optional<float>& v) { return v ? real_text(*v) : std::string(); };
  const auto whole = [](const std::optional<int>& v) {
    return v ? std::to_string(*v) : std::string();
  };
  const auto secs = [](const std::optional<double>& v) {
    return v ? time_text(*v) : std::string();
  };
  // A problem number of 0 or less is written as an empty field, which row_of_fields reads back as
  // 0. The doubtful flag has three states: yes, no, and empty for not given.
  return {one_line(r.file),
          r.problem > 0 ? std::to_string(r.problem) : std::string(),
          r.status,
          r.system,
          real(r.a),
          real(r.b),
          real(r.c),
          real(r.alpha),
          real(r.beta),
          real(r.gamma),
          real(r.volume),
          whole(r.M20),
          real(r.F_N),
          whole(r.unindexed),
          r.doubtful ? (*r.doubtful ? "yes" : "no") : "",
          std::to_string(r.recheck_runs),
          secs(r.wall_s),
          secs(r.cpu_s),
          one_line(r.message),
          real(r.wavelength),
          r.wavelength_source,
          whole(r.M_lines),
          r.bravais_lattice,
          whole(r.lattice_M),
          whole(r.lattice_M_lines),
          real(r.lattice_F),
          real(r.a_esd),
          real(r.b_esd),
          real(r.c_esd),
          real(r.alpha_esd),
          real(r.beta_esd),
          real(r.gamma_esd),
          real(r.volume_esd),
          real(r.zero_deg),
          real(r.zero_esd)};
}

// Quotes only a field holding a comma, a quote or a line end, and doubles the quotes inside: a,"b"
// becomes "a,""b""", which csv_split undoes.
std::string csv_field(const std::string& f) {
  if (f.find_first_of(",\"\r\n") == std::string::npos) return f;
  std::string q = "\"";
  for (char c : f) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

// Splits a CSV line; false for a quote left open.
bool csv_split(const std::string& line, std::vector<std::string>& out) {
  out.clear();
  std::string f;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one literal quote. This test must come before the
      // closing one, or the first of the pair would end the quoted part; the extra ++i steps over
      // the second.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        f += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        f += c;
      }
    } else if (c == '"') {
      // An opening quote is accepted in the middle of a field too: ab"c,d" reads as the single
      // field abc,d.
      quoted = true;
    } else if (c == ',') {
      out.push_back(f);
      f.clear();
    } else {
      f += c;
    }
  }
  // The last field has no comma after it, so it is added here. "a," therefore gives two fields,
  // the second empty, and an empty line gives one empty field.
  out.push_back(f);
  return !quoted;
}

// Being noreturn, it lets callers go on after the check as if the input were good, with no return
// value of their own to invent.
[[noreturn]] void bad(const std::string& name, int line, const std::string& problem) {
  throw std::runtime_error(name + ":" + std::to_string(line) + ": " + problem);
}

// Empty text means not given and yields nullopt. Otherwise from_chars must use up the whole text,
// so for an int both "12 " and "1.5" are refused, as is a value out of the type's range. It
// ignores the locale, so the decimal mark is the point everywhere.
template <class T>
std::optional<T> number(const std::string& text, const std::string& name, int line,
                        const char* column) {
  if (text.empty()) return std::nullopt;
  T v{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) {
    bad(name, line, std::string("column ") + column + " is not a number: \"" + text + "\"");
  }
  return v;
}

// Needs f to hold kColumnCount texts in kColumns order, since the indices are not checked here;
// next() sizes it so. Columns the table lacked are empty texts and become nullopt, or 0 for
// problem and recheck_runs.
SummaryRow row_of_fields(const std::vector<std::string>& f, const std::string& name, int line) {
  SummaryRow r;
  r.file = f[0];
  r.problem = number<int>(f[1], name, line, "problem").value_or(0);
  r.status = f[2];
  r.system = f[3];
  // Seven consecutive columns from index 4 (a) to 10 (volume); the order of the pointers must
  // match kColumns.
  std::optional<float>* reals[] = {&r.a, &r.b, &r.c, &r.alpha, &r.beta, &r.gamma, &r.volume};
  for (std::size_t k = 0; k < std::size(reals); ++k) {
    *reals[k] = number<float>(f[4 + k], name, line, kColumns[4 + k]);
  }
  r.M20 = number<int>(f[11], name, line, "M20");
  r.F_N = number<float>(f[12], name, line, "F_N");
  r.unindexed = number<int>(f[13], name, line, "unindexed");
  // Anything but yes, no or empty is an error, so a damaged flag is not taken for one not given.
  if (f[14] == "yes" || f[14] == "no") {
    r.doubtful = f[14] == "yes";
  } else if (!f[14].empty()) {
    bad(name, line, "column doubtful is not yes or no: \"" + f[14] + "\"");
  }
  r.recheck_runs = number<int>(f[15], name, line, "recheck_runs").value_or(0);
  r.wall_s = number<double>(f[16], name, line, "wall_s");
  r.cpu_s = number<double>(f[17], name, line, "cpu_s");
  r.message = f[18];
  r.wavelength = number<float>(f[19], name, line, "wavelength");
  r.wavelength_source = f[20];
  r.M_lines = number<int>(f[21], name, line, "M_lines");
  r.bravais_lattice = f[22];
  r.lattice_M = number<int>(f[23], name, line, "lattice_M");
  r.lattice_M_lines = number<int>(f[24], name, line, "lattice_M_lines");
  // The ten columns from index 25 (lattice_F) to 34 (zero_esd), the last one.
  std::optional<float>* more[] = {&r.lattice_F, &r.a_esd,     &r.b_esd,      &r.c_esd,
                                  &r.alpha_esd, &r.beta_esd,  &r.gamma_esd,  &r.volume_esd,
                                  &r.zero_deg,  &r.zero_esd};
  for (std::size_t k = 0; k < std::size(more); ++k) {
    *more[k] = number<float>(f[25 + k], name, line, kColumns[25 + k]);
  }
  return r;
}

// A JSON member as the text the CSV would hold.
std::string text_of(const json& j) {
  // Null becomes the empty text, which row_of_fields takes as not given, just like an empty CSV
  // field.
  if (j.is_null()) return {};
  if (j.is_string()) return j.get<std::string>();
  if (j.is_boolean()) return j.get<bool>() ? "yes" : "no";
  if (j.is_number_integer()) return std::to_string(j.get<long long>());
  if (j.is_number()) {
    char buf[40];
    // The shortest text of the double: a member written as 90.0 comes back as "90", and 0.1 as
    // "0.1", which number<float> reads as the float it was written from.
    const auto r = std::to_chars(buf, buf + sizeof buf, j.get<double>());
    return std::string(buf, r.ptr);
  }
  // An array or object has no CSV form. The "?" makes a number column fail in number() with its
  // line and column named; a text column keeps it.
  return "?";
}

}  // namespace

SummaryFormat summary_format(const std::string& given) {
  // A summary cut short (NAME.part) has the format of NAME.
  std::string name = given;
  // Only one ".part" is taken off, and a name that is nothing but ".part" stays as it is.
  // "s.jsonl.part" becomes "s.jsonl" and so is JSON lines.
  if (name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0) name.resize(name.size() - 5);
  const auto ends = [&](const std::string& e) {
    return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
  };
  // The comparison is case-sensitive: "S.JSONL" counts as CSV.
  return ends(".jsonl") || ends(".ndjson") ? SummaryFormat::JsonLines : SummaryFormat::Csv;
}

std::string summary_header(SummaryFormat format) {
  if (format == SummaryFormat::JsonLines) return {};
  std::string h;
  for (const char* c : kColumns) h.append(h.empty() ? "" : ",").append(c);
  return h;
}

std::string summary_line(const SummaryRow& row, SummaryFormat format) {
  const std::vector<std::string> f = fields_of(row);
  if (format == SummaryFormat::Csv) {
    std::string line;
    for (std::size_t k = 0; k < f.size(); ++k) line.append(k ? "," : "").append(csv_field(f[k]));
    return line;
  }
  const auto real = [](const std::optional<float>& v) {
    // The shortest decimal form of the float, read back as a double, prints
    // as that form.
    return v ? ordered_json(double_in(real_text(*v)).value_or(0.0)) : ordered_json(nullptr);
  };
  const auto whole = [](const std::optional<int>& v) {
    return v ? ordered_json(*v) : ordered_json(nullptr);
  };
  // Going through time_text rounds to the millisecond as in the CSV: 1.23456 is written as 1.235.
  const auto secs = [](const std::optional<double>& v) {
    return v ? ordered_json(double_in(time_text(*v)).value_or(0.0)) : ordered_json(nullptr);
  };
  // An ordered object keeps its members in the order they are set, so the assignments below follow
  // kColumns. Values not given are set to null rather than left out, so the objects have the same
  // members from row to row.
  ordered_json j = ordered_json::object();
  // The dump would escape a line end anyway; one_line keeps the text the same as in the CSV.
  j["file"] = one_line(row.file);
  j["problem"] = row.problem > 0 ? ordered_json(row.problem) : ordered_json(nullptr);
  j["status"] = row.status;
  j["system"] = row.system.empty() ? ordered_json(nullptr) : ordered_json(row.system);
  j["a"] = real(row.a);
  j["b"] = real(row.b);
  j["c"] = real(row.c);
  j["alpha"] = real(row.alpha);
  j["beta"] = real(row.beta);
  j["gamma"] = real(row.gamma);
  j["volume"] = real(row.volume);
  j["M20"] = whole(row.M20);
  j["F_N"] = real(row.F_N);
  j["unindexed"] = whole(row.unindexed);
  // Written as a JSON boolean; text_of turns it back into the yes or no that row_of_fields
  // expects.
  j["doubtful"] = row.doubtful ? ordered_json(*row.doubtful) : ordered_json(nullptr);
  j["recheck_runs"] = row.recheck_runs;
  j["wall_s"] = secs(row.wall_s);
  j["cpu_s"] = secs(row.cpu_s);
  j["message"] = one_line(row.message);
  j["wavelength"] = real(row.wavelength);
  j["wavelength_source"] = row.wavelength_source.empty() ? ordered_json(nullptr) : ordered_json(row.wavelength_source);
  j["M_lines"] = whole(row.M_lines);
  j["bravais_lattice"] =
      row.bravais_lattice.empty() ? ordered_json(nullptr) : ordered_json(row.bravais_lattice);
  j["lattice_M"] = whole(row.lattice_M);
  j["lattice_M_lines"] = whole(row.lattice_M_lines);
  j["lattice_F"] = real(row.lattice_F);
  j["a_esd"] = real(row.a_esd);
  j["b_esd"] = real(row.b_esd);
  j["c_esd"] = real(row.c_esd);
  j["alpha_esd"] = real(row.alpha_esd);
  j["beta_esd"] = real(row.beta_esd);
  j["gamma_esd"] = real(row.gamma_esd);
  j["volume_esd"] = real(row.volume_esd);
  j["zero_deg"] = real(row.zero_deg);
  j["zero_esd"] = real(row.zero_esd);
  // Guard: file names and messages may hold bytes that are not UTF-8; they
  // are written as U+FFFD rather than ending the run.
  return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

// The stream is held by reference, so it must outlive the reader.
SummaryReader::SummaryReader(std::istream& in, std::string name, SummaryFormat format)
    : in_(in), name_(std::move(name)), format_(format) {}

bool is_summary_header(std::string line) {
  drop_byte_order_mark(line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::string leading;
  for (std::size_t k = 0; k < kLeadingColumns; ++k) leading.append(k ? "," : "").append(kColumns[k]);
  // After the leading names the line must end or go on with a comma, so "file,problem,status_x" is
  // no header.
  return line == leading || line.rfind(leading + ",", 0) == 0;
}

// Returns the next row, or nullopt at the end of the input. The loop runs past the CSV header and
// blank lines; the code after it handles exactly one data line.
std::optional<SummaryRow> SummaryReader::next() {
  std::string line;
  for (;;) {
    if (!std::getline(in_, line)) {
      // A CSV needs at least its header, so an input without a line is an error there; for JSON
      // lines it is simply a table with no rows.
      if (line_ == 0 && format_ == SummaryFormat::Csv)
        bad(name_, 1, "empty file, no summary header");
      return std::nullopt;
    }
    // Counted before anything is skipped, so the line numbers in messages match the file, blank
    // lines included.
    ++line_;
    if (line_ == 1) drop_byte_order_mark(line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (format_ == SummaryFormat::Csv && line_ == 1) {
      std::vector<std::string> names;
      if (!is_summary_header(line) || !csv_split(line, names)) {
        bad(name_, 1, "not a summary of korva90 index (the header differs)");
      }
      for (const std::string& n : names) {
        const int k = column_index(n);
        if (k < 0) {
          bad(name_, 1, "the column \"" + n + "\" is not one this version writes (a summary of a later version?)");
        }
        // A repeated column would let the later field silently overwrite the earlier one in f.
        for (int seen : columns_) {
          if (seen == k) bad(name_, 1, "the column \"" + n + "\" is given twice");
        }
        columns_.push_back(k);
      }
      continue;
    }
    if (line.empty()) continue;
    break;
  }
  // Starts with all columns empty, so those that an earlier version did not write stay empty.
  std::vector<std::string> f(kColumnCount);
  if (format_ == SummaryFormat::Csv) {
    std::vector<std::string> given;
    if (!csv_split(line, given)) bad(name_, line_, "a quoted field is not closed");
    // Must precede the loop below, which indexes columns_ by the position of the field.
    if (given.size() != columns_.size()) {
      bad(name_, line_,
          std::to_string(given.size()) + " fields, the header has " + std::to_string(columns_.size()));
    }
    // Moves a field from its place in the file to its place in kColumns: under the header
    // file,problem,status,a the map is 0, 1, 2, 4, so the fourth field lands in f[4].
    for (std::size_t k = 0; k < given.size(); ++k) f[static_cast<std::size_t>(columns_[k])] = given[k];
    return row_of_fields(f, name_, line_);
  }
  json j;
  try {
    j = json::parse(line);
  } catch (const json::exception&) {
    bad(name_, line_, "not a JSON object");
  }
  if (!j.is_object()) bad(name_, line_, "not a JSON object");
  // JSON lines have no header to check once, so the leading members are looked for in each object;
  // a null value is enough.
  for (std::size_t k = 0; k < kLeadingColumns; ++k) {
    if (!j.contains(kColumns[k]))
      bad(name_, line_, std::string("the member \"") + kColumns[k] + "\" is missing");
  }
  for (const auto& [key, value] : j.items()) {
    const int k = column_index(key);
    if (k < 0) {
      bad(name_, line_, "the member \"" + key + "\" is not one this version writes (a summary of a later version?)");
    }
    f[static_cast<std::size_t>(k)] = text_of(value);
  }
  return row_of_fields(f, name_, line_);
}

}  // namespace korva
