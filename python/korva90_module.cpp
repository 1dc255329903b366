// The Python module korva90: the index command, the profile readers, the
// peak search and the cell reduction for scripts. Each function turns its
// arguments into what the command line would give and calls the same
// stages; the results are the JSON objects the command writes, as dicts.
// The GIL is released while the stages run, so a caller's threads compute
// at once (reading through xylib is serialised by its own lock).

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/index_command.hpp"
#include "cli/index_input.hpp"
#include "cli/index_options.hpp"
#include "cli/index_report.hpp"
#include "cli/output_plan.hpp"
#include "cli/profile_peaks.hpp"
#include "cli/result_files.hpp"
#include "cli/standalone_reduction.hpp"
#include "pattern/profile_detection.hpp"
#include "results/json_report.hpp"
#include "results/peak_search_json.hpp"
#include "results/profile_json.hpp"

namespace py = pybind11;

namespace korva {
namespace {

using Values = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Sets the Python error and throws what pybind11 hands back to the interpreter. It touches the
// interpreter, so the GIL must be held: code that runs with the GIL released keeps its message in
// a string and calls this after the scope has ended.
[[noreturn]] void raise(PyObject* kind, const std::string& message) {
  PyErr_SetString(kind, message.c_str());
  throw py::error_already_set();
}

// A JSON document as Python's json module reads it from the file.
py::object as_python(const nlohmann::json& document) {
  // The document goes through its text and json.loads, so a script gets plain dicts, lists and
  // numbers with the values the text holds. This creates Python objects and needs the GIL.
  return py::module_::import("json").attr("loads")(result_json_text(document));
}

// What a run wrote on its errors stream: the warnings and notes go to
// Python's warnings, the rest is the failure's message.
std::string pass_warnings(const std::string& errors) {
  std::istringstream in(errors);
  std::string line, failure;
  while (std::getline(in, line)) {
    // rfind with position 0 tests the start of the line only. The nine characters of the prefix go
    // first, so that "korva90: warning: x" is seen as a warning in the next test.
    if (line.rfind("korva90: ", 0) == 0) line.erase(0, 9);
    if (line.rfind("warning: ", 0) == 0 || line.rfind("note: ", 0) == 0) {
      const std::string text = line.substr(line.find(' ') + 1);
      // A result other than 0 means that the caller's warning filter turns warnings into errors.
      // The Python error is then already set and is passed on as it is; the remaining lines are
      // not looked at.
      if (PyErr_WarnEx(PyExc_UserWarning, text.c_str(), 2) != 0) throw py::error_already_set();
    } else if (!line.empty()) {
      // Several lines of a failure become one message, joined by single spaces.
      failure += (failure.empty() ? "" : " ") + line;
    }
  }
  return failure;
}

// The values of a one-dimensional sequence of numbers.
std::vector<double> values_of(py::handle given, const std::string& what) {
  // The c_style and forcecast flags make this a contiguous array of doubles, converted from lists,
  // tuples or other number types where needed. The plain pointer range at the end of the function
  // relies on that.
  Values a = Values::ensure(given);
  if (!a) {
    PyErr_Clear();
    raise(PyExc_ValueError, what + ": expected a sequence of numbers");
  }
  // A single number converts to an array of no dimensions and is refused here, as a table is. An
  // empty sequence passes and gives an empty vector.
  if (a.ndim() != 1) raise(PyExc_ValueError, what + ": expected a one-dimensional sequence");
  return std::vector<double>(a.data(), a.data() + a.size());
}

// No base object is given, so NumPy copies the values and the array may outlive the vector.
py::array_t<double> as_array(const std::vector<double>& v) {
  return py::array_t<double>(static_cast<py::ssize_t>(v.size()), v.data());
}

// An option's value as the command line writes it: a text as it is, a
// whole number in digits, any other number in positional notation (the
// options read no exponent).
std::string value_text(py::handle v, const std::string& option) {
  if (py::isinstance<py::str>(v)) return v.cast<std::string>();
  // Python's and NumPy's integers both come this way, so 3 becomes "3" without a detour through
  // double. PyNumber_Index returns a new reference, which reinterpret_steal takes over.
  if (PyIndex_Check(v.ptr())) return py::str(py::reinterpret_steal<py::object>(PyNumber_Index(v.ptr())));
  PyObject* number = PyNumber_Float(v.ptr());
  if (number == nullptr) {
    PyErr_Clear();
    raise(PyExc_ValueError, option + ": expected a number or a text, got " +
                                py::repr(v).cast<std::string>());
  }
  const py::object real = py::reinterpret_steal<py::object>(number);
  // With trim "-" the trailing zeros and a bare point go: 2.0 becomes "2", and 1e-05 becomes
  // "0.00001".
  return py::module_::import("numpy")
      .attr("format_float_positional")(real, py::arg("trim") = "-")
      .cast<std::string>();
}

// The command line of keyword arguments: name_x=V is --name-x=V, o=STEM is
// -o STEM, True a flag given, False or None one left out; a list gives the
// option once for each item (card=[...]), and range=(MIN, MAX) is MIN:MAX
// with None for an open end.
std::vector<std::string> option_args(const py::kwargs& options) {
  std::vector<std::string> args;
  for (const auto& [key, value] : options) {
    const std::string name = py::str(key);
    if (value.is_none()) continue;
    std::string option = name;
    std::replace(option.begin(), option.end(), '_', '-');
    option = name == "o" ? "-o" : "--" + option;
    // This test must come before value_text: a Python bool is also an integer and would be written
    // as a value instead of switching a flag.
    if (py::isinstance<py::bool_>(value)) {
      if (value.cast<bool>()) args.push_back(option);
      continue;
    }
    std::vector<std::string> texts;
    // A range of two ends is one value, not an option given twice, so it is caught before the
    // general list case. (10, 60) gives "10:60", (10, None) gives "10:" and (None, 60) gives
    // ":60". A text such as "10:60" takes the last branch unchanged.
    if (name == "range" && (py::isinstance<py::tuple>(value) || py::isinstance<py::list>(value))) {
      const py::sequence ends = value.cast<py::sequence>();
      if (ends.size() != 2) raise(PyExc_ValueError, "range: expected (MIN, MAX)");
      texts.push_back((ends[0].is_none() ? "" : value_text(ends[0], name)) + ":" +
                      (ends[1].is_none() ? "" : value_text(ends[1], name)));
    } else if (py::isinstance<py::tuple>(value) || py::isinstance<py::list>(value)) {
      // card=["A", "B"] gives --card=A --card=B in that order; an empty list gives no option at
      // all.
      for (const py::handle item : value) texts.push_back(value_text(item, name));
    } else {
      texts.push_back(value_text(value, name));
    }
    for (const std::string& t : texts) {
      if (option == "-o") {
        // The short option takes its value as an argument of its own. The long ones are joined to
        // theirs by "=", so a value that begins with a minus stays with its option.
        args.insert(args.end(), {option, t});
      } else {
        args.push_back(option + "=" + t);
      }
    }
  }
  return args;
}

// The options of `index` for the input named `peaks`.
IndexOptions parse_options(std::vector<std::string> args, const std::string& peaks,
                           const char* function) {
  // The input's name comes last, behind the customary end-of-options mark, so that a name
  // beginning with "-" is not read as an option.
  args.insert(args.end(), {"--", peaks});
  std::vector<const char*> argv;
  // The pointers refer to the strings in args, which must not change from here until the parser
  // returns. There is no program name in front: the first entry is already an argument.
  for (const std::string& a : args) argv.push_back(a.c_str());
  try {
    return parse_index_options(static_cast<int>(argv.size()), argv.data());
  } catch (const UsageError& e) {
    raise(PyExc_ValueError, std::string(function) + ": " + e.what());
  }
}

// Takes a str or any os.PathLike. For other objects os.fspath raises TypeError, which reaches the
// caller unchanged.
std::string path_of(py::handle file) {
  return py::module_::import("os").attr("fspath")(file).cast<std::string>();
}

// The arguments are checked and turned into C++ values first, then the run goes on without the
// GIL, and last its streams and report are turned back into Python objects.
py::object index_lines(py::object two_theta, py::object d, py::object intensity, py::object file,
                 py::object wavelength, const py::kwargs& options) {
  const int given = !two_theta.is_none() + !d.is_none() + !file.is_none();
  if (given != 1) raise(PyExc_ValueError, "index: give the lines as one of two_theta, d or file");
  if (!intensity.is_none() && !file.is_none())
    raise(PyExc_ValueError, "index: intensity goes with two_theta or d, not with a file");
  for (const char* refused : {"peaks_only", "summary", "help", "version"}) {
    // Only the presence of the name counts, so summary=False is refused as well as summary=True.
    if (options.contains(refused)) {
      raise(PyExc_ValueError, std::string("index: ") + refused +
                                  " is not an option of korva90.index (for the peaks alone, use "
                                  "korva90.search_peaks)");
    }
  }
  PeakArrays arrays;
  std::string peaks;
  if (file.is_none()) {
    // Arrays have no file name, so the argument's own name serves as the input's name in the
    // options and in the messages of values_of.
    peaks = two_theta.is_none() ? "d" : "two_theta";
    arrays.unit = two_theta.is_none() ? PeakUnit::D : PeakUnit::TwoTheta;
    arrays.positions = values_of(two_theta.is_none() ? d : two_theta, peaks);
    if (!intensity.is_none()) arrays.intensity = values_of(intensity, "intensity");
  } else {
    peaks = path_of(file);
  }
  std::vector<std::string> args = option_args(options);
  if (!wavelength.is_none()) args.push_back("--wave=" + value_text(wavelength, "wavelength"));
  const IndexOptions o = parse_options(args, peaks, "index");
  const FileOutputs outputs = call_outputs(o.peaks, output_options(o));

  IndexReport report;
  report.want_json = true;
  std::ostringstream screen, errors;
  int status = 0;
  {
    // Nothing in this scope may create, copy or release a Python object. The options, arrays and
    // streams are plain C++ data, and file.is_none() only compares a pointer.
    py::gil_scoped_release computing;
    status = run_index(o, outputs, screen, errors, &report, file.is_none() ? &arrays : nullptr);
  }
  // The warnings are passed on before the status is looked at, so a script gets them for a failed
  // run too. The returned text is used only when the status is not 0.
  const std::string failure = pass_warnings(errors.str());
  if (status != 0) {
    raise(report.failure == FileFailure::Refused ? PyExc_ValueError : PyExc_OSError, failure);
  }
  py::dict result = as_python(report.json);
  result["screen"] = screen.str();
  return result;
}

py::tuple read_profile_file(py::object path) {
  const std::string name = path_of(path);
  std::string unreadable, refused;
  Profile p;
  {
    py::gil_scoped_release computing;
    // Tested before the reader runs, so that a file that cannot be read ends as OSError and one
    // whose content is refused as ValueError.
    unreadable = input_file_problem(name, "profile");
    if (unreadable.empty()) {
      try {
        p = read_profile(name, name);
      } catch (const ProfileError& e) {
        refused = e.what();
      }
    }
  }
  if (!unreadable.empty()) raise(PyExc_OSError, unreadable);
  if (!refused.empty()) raise(PyExc_ValueError, refused);
  // Both arms are wrapped as py::object because the conditional needs one common type; an empty
  // sigma becomes None rather than an empty array.
  const py::object sigma = p.sigma.empty() ? py::object(py::none()) : py::object(as_array(p.sigma));
  return py::make_tuple(as_array(p.x), as_array(p.y), sigma, as_python(profile_json(p)));
}

py::object search_points(py::object x, py::object y, py::object sigma, py::object wavelength,
                        const py::kwargs& options) {
  // The parser behind parse_options knows all options of the index command. This list holds back
  // those that are not for a peak search, with a message naming the ones that are.
  const char* const known[] = {"range", "min_significance", "max_peaks", "kalpha2", "anode"};
  for (const auto& item : options) {
    const std::string name = py::str(item.first);
    if (std::find(std::begin(known), std::end(known), name) == std::end(known)) {
      raise(PyExc_ValueError, "search_peaks: unknown option \"" + name +
                                  "\" (range, min_significance, max_peaks, kalpha2, anode)");
    }
  }
  Profile points;
  points.x = values_of(x, "x");
  points.y = values_of(y, "y");
  if (!sigma.is_none()) points.sigma = values_of(sigma, "sigma");
  if (points.y.size() != points.x.size() ||
      (!points.sigma.empty() && points.sigma.size() != points.x.size())) {
    raise(PyExc_ValueError, "search_peaks: x, y and sigma must have one value for each point");
  }
  std::vector<std::string> args = option_args(options);
  if (!wavelength.is_none()) args.push_back("--wave=" + value_text(wavelength, "wavelength"));
  // The parser wants an input name and "x" fills that place; the points themselves go straight to
  // search_given_points.
  const IndexOptions o = parse_options(args, "x", "search_peaks");
  nlohmann::json found;
  std::string refused;
  {
    py::gil_scoped_release computing;
    try {
      // The points are moved into the search and must not be used afterwards. The error is caught
      // inside the scope because raising it in Python needs the GIL again.
      found = peak_search_json(search_given_points(std::move(points), o));
    } catch (const ProfileError& e) {
      refused = e.what();
    }
  }
  if (!refused.empty()) raise(PyExc_ValueError, refused);
  return as_python(found);
}

py::object reduce_cell_given(py::object cell) {
  const std::vector<double> v = values_of(cell, "reduce: the cell");
  if (v.size() != 6) {
    raise(PyExc_ValueError,
          "reduce: expected six numbers a, b, c, alpha, beta, gamma (edges in A, angles in degrees)");
  }
  std::string texts[6];
  // repr gives the shortest text that reads back as the same double, so 5.43 is handed on as
  // "5.43" and not with a tail of digits.
  for (int i = 0; i < 6; ++i) texts[i] = py::repr(py::float_(v[static_cast<std::size_t>(i)]));
  float single[6];
  // This call comes before the reduction because single has no values until then, and
  // reduced_cell_record works on single, not on the doubles.
  if (const std::string problem = reduction_cell_problem(v.data(), texts, single); !problem.empty())
    raise(PyExc_ValueError, "reduce: " + problem);
  ReductionRecord record;
  {
    py::gil_scoped_release computing;
    record = reduced_cell_record(single);
  }
  return as_python(reduction_json(record));
}

}  // namespace
}  // namespace korva

// The name here must be the one the extension is imported by, or Python does not find its init
// function.
PYBIND11_MODULE(korva90, m) {
  using namespace pybind11::literals;
  m.doc() =
      "Indexing of X-ray powder patterns by trial and error, as the korva90 command runs it.";
  // All five inputs default to None so that index_lines can count which were given. Keywords not
  // named here are collected in its py::kwargs and become command-line options.
  m.def("index", &korva::index_lines, "two_theta"_a = py::none(), "d"_a = py::none(),
        "intensity"_a = py::none(), "file"_a = py::none(), "wavelength"_a = py::none(),
        "Indexes the lines given as two_theta= or d= (with intensity=), or a peak list or a\n"
        "measured profile file=. The options are those of `korva90 index` with - written _\n"
        "(card=\"MONO=130\", no_recheck=True, jobs=4, anode=\"Cu\"). Returns the JSON document\n"
        "of `--json` as a dict, with the screen's text under \"screen\". Writes no file unless\n"
        "an output option (o, json, plot, write_input) names one. Bad input raises ValueError,\n"
        "a file that cannot be read or written OSError.");
  m.def("read_profile", &korva::read_profile_file, "path"_a,
        "Reads a measured profile: (x, y, sigma, metadata), sigma None when the file gives\n"
        "none; metadata names the format, the wavelengths and the columns used.");
  m.def("search_peaks", &korva::search_points, "x"_a, "y"_a, "sigma"_a = py::none(),
        "wavelength"_a = py::none(),
        "Searches the profile x (2-theta), y for its peaks. Options: range=(MIN, MAX),\n"
        "min_significance, max_peaks, kalpha2 (fit or none), anode. Returns the\n"
        "peak_search object of the JSON document.");
  m.def("reduce", &korva::reduce_cell_given, "cell"_a,
        "Reduces the cell [a, b, c, alpha, beta, gamma]: the reduction object of the JSON\n"
        "document (reduced form, reduced and conventional cell).");
}
