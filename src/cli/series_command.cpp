#include "cli/series_command.hpp"

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <ostream>
#include <sstream>
#include <stop_token>
#include <thread>

#include "cli/output_names.hpp"
#include "cli/series_file.hpp"
#include "cli/series_inputs.hpp"
#include "cli/series_progress.hpp"
#include "cli/summary_table.hpp"
#include "jobs/work_pool.hpp"

namespace korva {

namespace fs = std::filesystem;

namespace {

constexpr int kMostThreads = 64;

int usage(std::ostream& errors, const std::string& message) {
  errors << "korva90: index: " << message << '\n';
  return 1;
}

int series_threads(const IndexOptions& o) {
  int n = o.jobs.empty() ? 0 : std::stoi(o.jobs);
  if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(n, 1, kMostThreads);
}

// Emits the files' results in input order as they come in: the messages of
// its run and its answer lines, and its summary rows. A result waits only
// while an earlier file is still running; once emitted it is dropped.
class InOrder {
 public:
  InOrder(std::size_t files, std::ostream& screen, std::ostream& errors, SeriesProgress& progress,
          std::ostream* summary, SummaryFormat format)
      : waiting_(files),
        screen_(screen),
        errors_(errors),
        progress_(progress),
        summary_(summary),
        format_(format) {}

  void arrived(std::size_t i, std::unique_ptr<FileResult> r) {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_[i] = std::move(r);
    while (next_ < waiting_.size() && waiting_[next_]) {
      emit(*waiting_[next_]);
      waiting_[next_].reset();
      ++next_;
    }
  }

  int read_failures = 0, output_failures = 0, indexed = 0, doubtful = 0, no_cell = 0;
  bool summary_failed = false;

 private:
  void emit(const FileResult& r) {
    progress_.write(errors_, r.messages);
    std::string answers;
    for (const SummaryRow& row : r.rows) {
      answers += answer_line(row) + "\n";
      if (row.status == kIndexed) ++indexed;
      if (row.status == kNoCell) ++no_cell;
      if (row.doubtful.value_or(false)) ++doubtful;
      if (summary_ != nullptr) *summary_ << summary_line(row, format_) << '\n';
    }
    if (summary_ != nullptr) {
      summary_->flush();
      summary_failed = summary_failed || !*summary_;
    }
    progress_.write(screen_, answers);
    read_failures += r.read_failure ? 1 : 0;
    output_failures += r.output_failure ? 1 : 0;
  }

  std::mutex mutex_;
  std::vector<std::unique_ptr<FileResult>> waiting_;
  std::size_t next_ = 0;
  std::ostream& screen_;
  std::ostream& errors_;
  SeriesProgress& progress_;
  std::ostream* summary_;
  SummaryFormat format_;
};

// Creates the folder an option names; returns the problem, or empty.
std::string make_folder(const std::string& folder, const char* option) {
  if (folder.empty()) return {};
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) {
    return std::string("cannot make the folder \"") + folder + "\" of " + option;
  }
  return {};
}

// The files of the series with their output names, the folders made.
// Returns the problem that stops the series before it starts, or empty.
std::string plan_series(const IndexOptions& options, std::vector<SeriesFile>& files) {
  const std::vector<SeriesInput> inputs = expand_inputs(options.inputs);
  std::vector<std::string> names;
  for (const SeriesInput& in : inputs) names.push_back(in.path);
  const std::vector<std::string> stems = unique_stems(names);

  OutputOptions out;
  out.listings = options.stem;
  out.json = options.results.json;
  out.plot = options.results.plot;
  out.write_input = options.write_input;
  if (inputs.size() > 1) {
    const std::pair<const std::string*, const char*> single[] = {
        {&out.json, "--json"}, {&out.plot, "--plot"}, {&out.write_input, "--write-input"}};
    for (const auto& [name, option] : single) {
      if (!name->empty() && !names_folder(*name)) {
        return std::string(option) + " \"" + *name +
               "\" names one file; for several inputs name a folder with a trailing slash (" +
               option + " " + *name + "/)";
      }
    }
  }
  if (!out.listings.empty() && !names_folder(out.listings)) out.listings += "/";

  std::vector<OutputPaths> paths;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    files.push_back(
        {inputs[i].path, inputs[i].problem, output_paths(inputs[i].path, stems[i], out)});
    if (inputs[i].problem.empty()) paths.push_back(files.back().outputs);
  }
  if (std::string clash = output_clash(names, paths, options.summary); !clash.empty()) {
    return clash;
  }
  for (const auto& [folder, option] :
       {std::pair{out.listings, "-o"},
        {names_folder(out.json) ? out.json : "", "--json"},
        {names_folder(out.plot) ? out.plot : "", "--plot"},
        {names_folder(out.write_input) ? out.write_input : "", "--write-input"}}) {
    if (std::string p = make_folder(folder, option); !p.empty()) return p;
  }
  return {};
}

}  // namespace

bool is_series(const IndexOptions& o) {
  return o.inputs.size() > 1 || !o.summary.empty() ||
         (o.inputs.size() == 1 && names_several(o.inputs[0]));
}

int series_command(const IndexOptions& options, std::ostream& screen, std::ostream& errors) {
  const bool terminal = &errors == &std::cerr && isatty(STDERR_FILENO) == 1;
  return series_command(options, screen, errors, terminal);
}

int series_command(const IndexOptions& options, std::ostream& screen, std::ostream& errors,
                   bool terminal) {
  // The options every file runs with; a bad one stops the series here.
  IndexOptions base = options;
  const int threads = series_threads(options);
  // The threads are the series': a file's recheck runs on them too (a
  // JOBS of the card does not start threads of its own), and --jobs is not
  // written to each file's card.
  base.jobs.clear();
  try {
    index_card_items(base, nullptr);
  } catch (const UsageError& e) {
    return usage(errors, e.what());
  }

  std::vector<SeriesFile> files;
  if (const std::string problem = plan_series(options, files); !problem.empty()) {
    return usage(errors, problem);
  }

  std::ofstream summary;
  const SummaryFormat format = summary_format(options.summary);
  if (!options.summary.empty()) {
    summary.open(options.summary, std::ios::out | std::ios::trunc);
    if (!summary.is_open())
      return usage(errors, "cannot write the summary \"" + options.summary + "\"");
    if (format == SummaryFormat::Csv) summary << summary_header(format) << '\n';
  }

  SeriesProgress progress(errors, terminal, static_cast<int>(files.size()));
  InOrder in_order(files.size(), screen, errors, progress,
                   options.summary.empty() ? nullptr : &summary, format);
  {
    // On a terminal the bar's clock goes on while a long file runs.
    std::mutex tick_mutex;
    std::condition_variable_any tick_wait;
    std::jthread ticker;  // ends (and is joined) before the two above
    if (terminal) {
      ticker = std::jthread([&](std::stop_token stop) {
        std::unique_lock<std::mutex> lock(tick_mutex);
        while (!tick_wait.wait_for(lock, stop, std::chrono::seconds(1), [] { return false; })) {
          if (stop.stop_requested()) return;
          progress.tick();
        }
      });
    }
    WorkPool pool(threads);
    const bool alone = pool.threads() == 1 || files.size() <= 1;
    std::vector<std::function<void()>> jobs;
    for (std::size_t i = 0; i < files.size(); ++i) {
      jobs.emplace_back([&, i] {
        auto r = std::make_unique<FileResult>(run_series_file(files[i], base, alone, &pool));
        progress.file_done(files[i].input, r->rows.front().wall_s.value_or(0.0));
        in_order.arrived(i, std::move(r));
      });
    }
    pool.run(std::move(jobs));
  }
  progress.finish();

  screen << " " << files.size() << (files.size() == 1 ? " FILE: " : " FILES: ") << in_order.indexed
         << " INDEXED (" << in_order.doubtful << " DOUBTFUL), " << in_order.no_cell << " NO CELL, "
         << (in_order.read_failures + in_order.output_failures) << " FAILED\n";
  if (in_order.summary_failed) {
    errors << "korva90: writing the summary \"" << options.summary << "\" failed\n";
    return 1;
  }
  if (!options.summary.empty()) screen << " SUMMARY: " << options.summary << "\n";
  // Guard: a listing or result file that could not be written fails the
  // series as an unreadable file does; a result no one can read is no result.
  return in_order.read_failures > 0 || in_order.output_failures > 0 ? 1 : 0;
}

}  // namespace korva
