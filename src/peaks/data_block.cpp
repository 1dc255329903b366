#include "peaks/data_block.hpp"

#include <algorithm>

#include "input/input_error.hpp"

namespace korva {

namespace {

enum class Kind { Number, Word, Empty };

struct Shape {
  bool numeric = false;  // at least one field is a number
  std::vector<Kind> kinds;
};

Shape shape_of(const std::vector<std::string>& fields, const NumberFormat& f) {
  Shape s;
  for (const std::string& field : fields) {
    const Kind k = field.empty()                           ? Kind::Empty
                   : number_in(field, f.decimal_comma) ? Kind::Number
                                                           : Kind::Word;
    s.numeric = s.numeric || k == Kind::Number;
    s.kinds.push_back(k);
  }
  return s;
}

// The kinds agree on the first `n` fields (an empty field agrees with any).
bool agree(const std::vector<Kind>& a, const std::vector<Kind>& b, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    if (a[k] != b[k] && a[k] != Kind::Empty && b[k] != Kind::Empty) return false;
  }
  return true;
}

struct Run {
  std::vector<std::size_t> members;  // line indices
  std::string tag;
  std::vector<Kind> kinds;  // of a whole row, empties filled in by later rows
};

void absorb(std::vector<Kind>& into, const std::vector<Kind>& from) {
  for (std::size_t k = 0; k < from.size() && k < into.size(); ++k) {
    if (into[k] == Kind::Empty) into[k] = from[k];
  }
}

std::string span(const std::vector<TextLine>& lines, const Run& r) {
  return std::to_string(lines[r.members.front()].number) + "-" +
         std::to_string(lines[r.members.back()].number);
}

// A field that is a number gone wrong ("2O.5", "16.7x"), not a name:
// it starts like a number and half of it or more are digits.
bool broken_number(const std::string& field) {
  if (field.empty()) return false;
  const char c = field[0];
  if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')) return false;
  std::size_t digits = 0;
  for (char d : field) digits += (d >= '0' && d <= '9') ? 1 : 0;
  return 2 * digits >= field.size();
}

}  // namespace

DataBlock find_data_block(const std::vector<TextLine>& lines, const std::vector<LineParts>& parts,
                          const NumberFormat& format, const std::string& name) {
  const std::size_t n = lines.size();
  std::vector<std::vector<std::string>> fields(n);
  std::vector<Shape> shapes(n);
  std::vector<bool> words(n, false);  // a line that is neither blank, comment nor numbers
  for (std::size_t i = 0; i < n; ++i) {
    if (parts[i].blank || parts[i].comment) continue;
    fields[i] = split_fields(parts[i].body, format.separator);
    shapes[i] = shape_of(fields[i], format);
    words[i] = !shapes[i].numeric;
  }

  // Runs of whole rows of one layout; blank and comment lines do not break
  // a run, a line of words or of another layout does.
  std::vector<Run> runs;
  bool open = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (parts[i].blank || parts[i].comment) continue;
    if (words[i]) {
      open = false;
      continue;
    }
    const Shape& s = shapes[i];
    if (open) {
      Run& r = runs.back();
      if (r.tag == parts[i].tag && r.kinds.size() == s.kinds.size() &&
          agree(r.kinds, s.kinds, s.kinds.size())) {
        r.members.push_back(i);
        absorb(r.kinds, s.kinds);
        continue;
      }
    }
    runs.push_back(Run{{i}, parts[i].tag, s.kinds});
    open = true;
  }
  if (n == 0) throw FatalStop(name + ": the file is empty");
  if (runs.empty()) {
    throw FatalStop(name + ":" + std::to_string(lines.back().number) + ": no peak positions found");
  }

  // A run of shorter rows between two runs of one layout, with no line of
  // words between them, belongs to them.
  const auto short_of = [&](const Run& whole, const Run& part) {
    return part.tag == whole.tag && part.kinds.size() < whole.kinds.size() &&
           agree(whole.kinds, part.kinds, part.kinds.size());
  };
  const auto words_between = [&](std::size_t a, std::size_t b) {
    for (std::size_t i = a + 1; i < b; ++i) {
      if (words[i]) return true;
    }
    return false;
  };
  std::vector<Run> merged;
  for (std::size_t k = 0; k < runs.size();) {
    Run r = runs[k];
    std::size_t next = k + 1;
    for (;;) {
      std::size_t j = next;
      while (j < runs.size() && short_of(r, runs[j]) &&
             !words_between(r.members.back(), runs[j].members.front())) {
        ++j;
      }
      if (j == next || j >= runs.size()) break;
      const Run& whole = runs[j];
      if (whole.tag != r.tag || whole.kinds.size() != r.kinds.size() ||
          !agree(r.kinds, whole.kinds, r.kinds.size()) ||
          words_between(runs[j - 1].members.back(), whole.members.front())) {
        break;
      }
      for (std::size_t m = next; m <= j; ++m) {
        r.members.insert(r.members.end(), runs[m].members.begin(), runs[m].members.end());
      }
      absorb(r.kinds, whole.kinds);
      next = j + 1;
    }
    merged.push_back(std::move(r));
    k = next;
  }

  std::size_t best = 0;
  for (std::size_t k = 1; k < merged.size(); ++k) {
    if (merged[k].members.size() > merged[best].members.size()) best = k;
  }
  const Run& block = merged[best];
  // Guard: a second run of comparable length could be the peaks as well;
  // the reader does not guess between them.
  for (std::size_t k = 0; k < merged.size(); ++k) {
    if (k == best) continue;
    const std::size_t other = merged[k].members.size();
    if (other >= 3 && 2 * other > block.members.size()) {
      const Run& first = k < best ? merged[k] : block;
      const Run& second = k < best ? block : merged[k];
      throw FatalStop(name + ": lines " + span(lines, first) + " and " + span(lines, second) +
                      " compete as the peak list (" + std::to_string(first.members.size()) +
                      " and " + std::to_string(second.members.size()) +
                      " lines of other layouts); remove the lines that are not peaks");
    }
  }

  // Guard: a line of words next to the peaks, with their columns and a
  // broken number where they have numbers, is a peak line mistyped, never
  // a header or a footer.
  const auto check_neighbour = [&](std::size_t i) {
    if (!words[i] || parts[i].tag != block.tag || fields[i].size() != block.kinds.size()) return;
    for (std::size_t k = 0; k < fields[i].size(); ++k) {
      if (block.kinds[k] == Kind::Number && broken_number(fields[i][k])) {
        throw FatalStop(name + ":" + std::to_string(lines[i].number) + ": column " +
                        std::to_string(k + 1) + " is not a number: \"" + fields[i][k] + "\"");
      }
    }
  };
  for (std::size_t i = block.members.front(); i-- > 0;) {
    if (parts[i].blank || parts[i].comment) continue;
    check_neighbour(i);
    break;
  }
  for (std::size_t i = block.members.back() + 1; i < n; ++i) {
    if (parts[i].blank || parts[i].comment) continue;
    check_neighbour(i);
    break;
  }

  DataBlock out;
  out.tag = block.tag;
  out.width = static_cast<int>(block.kinds.size());
  for (std::size_t i : block.members) out.rows.push_back(DataRow{fields[i], lines[i].number});
  const std::size_t first = block.members.front();
  const std::size_t last = block.members.back();
  for (std::size_t i = first; i-- > 0;) {
    if (parts[i].blank) continue;
    if (words[i] || parts[i].comment) out.header = static_cast<int>(i);
    break;
  }
  for (std::size_t i = last + 1; i < n; ++i) {
    if (parts[i].blank || parts[i].comment) continue;
    if (out.left_after == 0) out.first_after = lines[i].number;
    ++out.left_after;
  }
  for (std::size_t i = first; i-- > 0;) {
    if (parts[i].blank || parts[i].comment) continue;
    if (words[i] || !parts[i].tag.empty()) break;
    ++out.metadata_numbers;
    out.first_metadata = lines[i].number;
  }
  return out;
}

}  // namespace korva
