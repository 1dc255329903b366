#include "pattern/xylib_reader.hpp"

#include <xylib/xylib.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "pattern/profile_text.hpp"

namespace korva {

namespace {

std::string lower(std::string t) {
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

// A metadata value as a number (a trailing "(su)" or unit is dropped).
std::optional<double> meta_number(const std::string& text) {
  const char* s = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  if (end == s || !std::isfinite(v)) return std::nullopt;
  return v;
}

struct MetaWaves {
  std::optional<double> alpha1, alpha2, single, ratio, beta;
  std::string key;
};

void scan_meta(const xylib::MetaData& meta, MetaWaves& w) {
  for (std::size_t k = 0; k < meta.size(); ++k) {
    const std::string& key = meta.get_key(k);
    const std::string low = lower(key);
    const auto v = meta_number(meta.get(key));
    if (!v) continue;
    if (low == "beta" || low == "kbeta") {
      if (*v > 0.1 && *v < 5.0) w.beta = *v;
    } else if (low == "wlratio" || (low.find("ratio") != std::string::npos &&
        (low.find("alpha") != std::string::npos || low.find("ka") != std::string::npos))) {
      if (*v > 0.0 && *v < 1.0) w.ratio = *v;
    } else if (low == "alpha1" || low == "wl1" || low.find("kalpha1") != std::string::npos ||
               low.find("alpha1") != std::string::npos) {
      if (*v > 0.1 && *v < 5.0) w.alpha1 = *v;
    } else if (low == "alpha2" || low == "wl2" || low.find("kalpha2") != std::string::npos ||
               low.find("alpha2") != std::string::npos) {
      if (*v > 0.1 && *v < 5.0) w.alpha2 = *v;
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

}  // namespace

bool xylib_recognises(const std::string& path) {
  if (lammps_line(path) != 0) return false;
  try {
    std::unique_ptr<xylib::DataSet> d(xylib::load_file(path, "", ""));
    return d != nullptr && d->get_block_count() > 0;
  } catch (const std::exception&) {
    return false;
  }
}

Profile read_with_xylib(const std::string& path, const std::string& name) {
  std::unique_ptr<xylib::DataSet> d;
  if (const int line = lammps_line(path); line != 0) {
    throw ProfileError(name + ":" + std::to_string(line) +
                       ": the line begins \"LAMMPS (\", as a LAMMPS log does; this is no powder "
                       "profile");
  }
  try {
    d.reset(xylib::load_file(path, "", ""));
  } catch (const std::exception& e) {
    throw ProfileError(name + ": " + one_line(e.what()));
  }
  if (d == nullptr || d->get_block_count() < 1) throw ProfileError(name + ": no data block");
  const xylib::Block* b = d->get_block(0);
  const int columns = b->get_column_count();
  if (columns < 1) throw ProfileError(name + ": the data block has no columns");
  // x: a column named for 2-theta, else column 1 (xylib's column 0 is the
  // point number); y: a column named for intensity, else the last one.
  int xc = columns >= 2 ? 1 : 0, yc = columns;
  for (int c = 1; c <= columns; ++c) {
    const std::string n = lower(b->get_column(c).get_name());
    if (n.find("intensity") != std::string::npos && yc == columns) yc = c;
  }
  for (int c = 1; c <= columns; ++c) {
    if (lower(b->get_column(c).get_name()).find("2theta") != std::string::npos) {
      xc = c;
      break;
    }
  }
  if (yc == xc) throw ProfileError(name + ": the data block has no counts column");
  const xylib::Column& X = b->get_column(xc);
  const xylib::Column& Y = b->get_column(yc);
  const int n = b->get_point_count();
  Profile p;
  p.format = std::string("xylib ") + d->fi->name;
  for (int i = 0; i < n; ++i) {
    p.x.push_back(X.get_value(i));
    p.y.push_back(Y.get_value(i));
  }
  MetaWaves w;
  scan_meta(d->meta, w);
  scan_meta(b->meta, w);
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
  if (d->get_block_count() > 1) p.lines_left_aside = d->get_block_count() - 1;
  return p;
}

}  // namespace korva
