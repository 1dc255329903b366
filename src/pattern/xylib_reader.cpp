#include "pattern/xylib_reader.hpp"

#include <xylib/xylib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/text.hpp"
#include "pattern/xylib_columns.hpp"
#include "pattern/xylib_lock.hpp"

namespace korva {

namespace {

// The extensions that name one xylib format: such a file is read in that
// format and, when it cannot be, the message says so.
struct ClaimedExtension {
  const char* extension;
  const char* format;
};
constexpr ClaimedExtension kClaimedExtensions[] = {
    {".xrdml", "xrdml"},      {".uxd", "uxd"},          {".cif", "pdcif"},  {".udf", "philips_udf"},
    {".rd", "philips_rd"},    {".sd", "philips_rd"},    {".vms", "vamas"},  {".cpi", "cpi"},
    {".mca", "canberra_mca"}, {".cnf", "canberra_cnf"}, {".xsyg", "xsyg"},  {".spe", "spe"},
    {".xdd", "xfit_xdd"},     {".rit", "dbws"},         {".dbw", "dbws"},   {".neu", "dbws"},
    {".dbws", "dbws"}};

// Short names of the formats for messages; others go by xylib's description.
struct FormatLabel {
  const char* format;
  const char* label;
};
constexpr FormatLabel kLabels[] = {{"xrdml", "XRDML"},        {"uxd", "UXD"},
                                   {"pdcif", "pdCIF"},        {"bruker_raw", "Bruker RAW"},
                                   {"philips_rd", "Philips RD"}, {"philips_udf", "Philips UDF"},
                                   {"vamas", "VAMAS"},        {"dbws", "DBWS"}};

const char* claimed_format(const std::string& path) {
  const std::string e = lower_case(std::filesystem::path(path).extension().string());
  for (const ClaimedExtension& c : kClaimedExtensions) {
    if (e == c.extension) return c.format;
  }
  return nullptr;
}

std::string label_of(const xylibFormat* f) {
  for (const FormatLabel& l : kLabels) {
    if (std::string(f->name) == l.format) return l.label;
  }
  return f->desc;
}

// A metadata value as a number (a trailing "(su)" or unit is dropped).
std::optional<double> meta_number(const std::string& text) {
  const char* s = text.data();
  const char* end = s + text.size();
  while (s < end && (*s == ' ' || *s == '\t' || *s == '+')) ++s;
  double v = 0.0;
  const auto r = std::from_chars(s, end, v);
  if (r.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
  return v;
}

using Meta = std::vector<std::pair<std::string, std::string>>;

struct MetaWaves {
  std::optional<double> alpha1, alpha2, single, ratio, beta;
  std::string key;
};

void scan_meta(const Meta& meta, MetaWaves& w) {
  for (const auto& [key, value] : meta) {
    const std::string low = lower_case(key);
    const auto v = meta_number(value);
    if (!v) continue;
    const bool wave = *v > 0.1 && *v < 5.0;
    // UXD: _WL1, _WL2 and _WL3 are K-alpha-1, K-alpha-2 and K-beta.
    if (low == "wl1") {
      if (wave) w.alpha1 = *v;
    } else if (low == "wl2") {
      if (wave) w.alpha2 = *v;
    } else if (low == "wl3" || low == "beta" || low == "kbeta") {
      if (wave) w.beta = *v;
    } else if (low == "wlratio" ||
               (low.find("ratio") != std::string::npos &&
                (low.find("alpha") != std::string::npos || low.find("ka") != std::string::npos))) {
      if (*v > 0.0 && *v < 1.0) w.ratio = *v;
    } else if (low.find("alpha1") != std::string::npos) {
      if (wave) w.alpha1 = *v;
    } else if (low.find("alpha2") != std::string::npos) {
      if (wave) w.alpha2 = *v;
    } else if (low.find("wavelength") != std::string::npos || low.find("lambda") != std::string::npos) {
      if (*v > 0.01 && *v < 20.0 && !w.single) {
        w.single = *v;
        w.key = key;
      }
    }
  }
}

// xylib's messages may quote a line of the file after a line break: the
// error stays one line, each run of control characters one blank.
std::string one_line(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    const bool control = static_cast<unsigned char>(ch) < 0x20 || ch == '\x7f';
    if (!control) {
      out += ch;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Guard: xylib's text reader never returns from a file with a line that
// begins "LAMMPS (" before its data (it takes it for a LAMMPS log). Such a
// file is no powder profile; it is kept from xylib. The line number, else 0.
int lammps_line(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.rfind("LAMMPS (", 0) == 0) return number;
  }
  return 0;
}

// The format a file is read in: the one its extension names, else the one
// its binary signature names (claimed), else none (xylib guesses). Called
// under the xylib lock: the format checks read with xylib's own buffers.
const xylibFormat* format_for(const std::string& path, bool& claimed) {
  claimed = false;
  if (const char* name = claimed_format(path)) {
    if (const xylibFormat* f = xylib_get_format_by_name(name)) {
      claimed = true;
      return f;
    }
  }
  std::ifstream in(path, std::ios::binary);
  const xylibFormat* f = in ? xylib::guess_filetype(path, in, nullptr) : nullptr;
  if (f != nullptr && f->binary) {
    claimed = true;
    return f;
  }
  return nullptr;
}

// What a profile needs from the file xylib read, copied out of its data
// set so that the data set is freed under the lock.
struct XylibCopy {
  std::string format;  // xylib's short name of the format
  std::string label;   // the claimed format's name in messages
  bool claimed = false;
  std::string error;   // xylib's message when it could not read the file
  int blocks = 0;
  Meta meta;  // the file's, then the first block's
  std::vector<std::string> names;
  XylibColumns columns;
  std::vector<double> x, y, sigma;
};

XylibCopy copy_first_block(const std::string& path, const std::string& name) {
  XylibCopy c;
  with_xylib([&] {
    std::unique_ptr<xylib::DataSet> d;
    try {
      const xylibFormat* f = format_for(path, c.claimed);
      if (f != nullptr) c.label = label_of(f);
      d.reset(xylib::load_file(path, f != nullptr ? f->name : ""));
    } catch (const std::exception& e) {
      c.error = e.what();
    } catch (...) {
      c.error = "an unknown error";
    }
    if (d == nullptr) {
      if (c.error.empty()) c.error = "no data set";
      return;
    }
    c.format = d->fi->name;
    c.blocks = d->get_block_count();
    if (c.blocks < 1) return;
    const xylib::Block* b = d->get_block(0);
    for (std::size_t k = 0; k < d->meta.size(); ++k) {
      const std::string& key = d->meta.get_key(k);
      c.meta.emplace_back(key, d->meta.get(key));
    }
    for (std::size_t k = 0; k < b->meta.size(); ++k) {
      const std::string& key = b->meta.get_key(k);
      c.meta.emplace_back(key, b->meta.get(key));
    }
    for (int k = 0; k <= b->get_column_count(); ++k) c.names.push_back(b->get_column(k).get_name());
    c.columns = choose_xylib_columns(c.format, c.names, name);
    const xylib::Column& X = b->get_column(static_cast<int>(c.columns.x));
    const xylib::Column& Y = b->get_column(static_cast<int>(c.columns.y));
    const xylib::Column* S = c.columns.sigma >= 0 ? &b->get_column(c.columns.sigma) : nullptr;
    // A column of steps has no count of its own (-1): the block's holds.
    int n = b->get_point_count();
    for (const xylib::Column* col : {&X, &Y, S}) {
      if (col != nullptr && col->get_point_count() >= 0) n = std::min(n, col->get_point_count());
    }
    for (int i = 0; i < n; ++i) {
      c.x.push_back(X.get_value(i));
      c.y.push_back(Y.get_value(i));
      if (S != nullptr) c.sigma.push_back(S->get_value(i));
    }
  });
  return c;
}

// xylib's message for a format it was asked to read, in this program's
// words: the XML parser's "<unspecified file>(8)" is line 8, and the
// "Unexpected format for filetype: uxd; " before the message and the
// "[filetype: ...]" after it repeat the format the message names.
std::string format_message(std::string m) {
  m = one_line(m);
  if (const auto tail = m.rfind(" [filetype: "); tail != std::string::npos && m.back() == ']') {
    m.erase(tail);
  }
  const std::string unexpected = "Unexpected format for filetype: ";
  if (m.rfind(unexpected, 0) == 0) {
    if (const auto semicolon = m.find("; "); semicolon != std::string::npos) m.erase(0, semicolon + 2);
  }
  const std::string unnamed = "<unspecified file>(";
  if (m.rfind(unnamed, 0) == 0) {
    const auto close = m.find("): ", unnamed.size());
    if (close != std::string::npos) {
      m = "line " + m.substr(unnamed.size(), close - unnamed.size()) + ": " + m.substr(close + 3);
    }
  }
  return m;
}

void set_wavelengths(const Meta& meta, Profile& p) {
  MetaWaves w;
  scan_meta(meta, w);
  if (w.alpha1 && w.alpha2 && *w.alpha2 > *w.alpha1) {
    p.wavelengths = {*w.alpha1, *w.alpha2};
    if (w.ratio) p.alpha_ratio = *w.ratio;
    if (w.beta && *w.beta < *w.alpha1) p.beta_wavelength = *w.beta;
    p.wave_source = "the file's K-alpha-1 and K-alpha-2";
  } else if (w.single) {
    p.wavelengths = {*w.single};
    p.wave_source = "metadata " + one_line(w.key);
  } else if (w.alpha1) {
    p.wavelengths = {*w.alpha1};
    p.wave_source = "the file's K-alpha-1";
  }
}

}  // namespace

bool xylib_recognises(const std::string& path) {
  if (lammps_line(path) != 0) return false;
  if (claimed_format(path) != nullptr) return true;
  bool recognised = false;
  with_xylib([&] {
    try {
      bool claimed = false;
      if (format_for(path, claimed) != nullptr && claimed) {
        recognised = true;
        return;
      }
      const std::unique_ptr<xylib::DataSet> d(xylib::load_file(path, ""));
      recognised = d != nullptr && d->get_block_count() > 0;
    } catch (...) {
      recognised = false;
    }
  });
  return recognised;
}

Profile read_with_xylib(const std::string& path, const std::string& name) {
  if (const int line = lammps_line(path); line != 0) {
    throw ProfileError(name + ":" + std::to_string(line) +
                       ": the line begins \"LAMMPS (\", as a LAMMPS log does; this is no powder "
                       "profile");
  }
  XylibCopy c = copy_first_block(path, name);
  if (!c.error.empty()) {
    if (c.claimed) {
      throw XylibFormatError(name + ": not a readable " + c.label + " file (xylib: " +
                             format_message(c.error) + ")");
    }
    throw ProfileError(name + ": " + one_line(c.error));
  }
  if (c.blocks < 1) throw ProfileError(name + ": no data block");
  Profile p;
  p.format = "xylib " + c.format;
  p.x_column = column_tag(c.format, c.names[c.columns.x]);
  p.y_column = column_tag(c.format, c.names[c.columns.y]);
  p.x = std::move(c.x);
  p.y = std::move(c.y);
  p.sigma = std::move(c.sigma);
  if (c.columns.axis == ScanAxis::DSpacing) {
    // d-spacings listed in the order of a 2-theta scan fall: they are
    // kept ascending in d until the run converts them.
    p.x_unit = "d-spacing";
    if (p.x.size() > 1 && p.x.front() > p.x.back()) {
      std::reverse(p.x.begin(), p.x.end());
      std::reverse(p.y.begin(), p.y.end());
      std::reverse(p.sigma.begin(), p.sigma.end());
    }
  }
  set_wavelengths(c.meta, p);
  if (c.blocks > 1) p.lines_left_aside = c.blocks - 1;
  return p;
}

}  // namespace korva
