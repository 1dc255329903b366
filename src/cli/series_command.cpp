#include "cli/series_command.hpp"

#include <unistd.h>

#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <mutex>
#include <ostream>
#include <sstream>
#include <stop_token>
#include <thread>

#include "cli/output_plan.hpp"
#include "cli/series_file.hpp"
#include "cli/series_inputs.hpp"
#include "cli/series_index.hpp"
#include "cli/series_progress.hpp"
#include "cli/summary_file.hpp"
#include "jobs/work_pool.hpp"

namespace korva {

namespace {

constexpr int kMostThreads = 64;

int usage(std::ostream& errors, const std::string& message) {
  errors << "korva90: index: " << message << '\n';
  return 1;
}

int series_threads(const IndexOptions& o) {
  // The option's text was checked when the options were read.
  int n = 0;
  if (!o.jobs.empty()) std::from_chars(o.jobs.data(), o.jobs.data() + o.jobs.size(), n);
  if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(n, 1, kMostThreads);
}

// Emits the files' results in input order as they come in: the messages of
// its run and its answer lines, and its summary rows. A result waits only
// while an earlier file is still running; once emitted it is dropped.
class InOrder {
 public:
  InOrder(std::size_t files, std::ostream& screen, std::ostream& errors, SeriesProgress& progress,
          SummaryFile* summary, bool keep_rows)
      : waiting_(files), screen_(screen), errors_(errors), progress_(progress), summary_(summary),
        keep_rows_(keep_rows) {}

  void arrived(std::size_t i, std::unique_ptr<FileResult> r) {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_[i] = std::move(r);
    while (next_ < waiting_.size() && waiting_[next_]) {
      emit(*waiting_[next_]);
      if (keep_rows_) rows.push_back(waiting_[next_]->rows);
      waiting_[next_].reset();
      ++next_;
    }
  }

  int read_failures = 0, output_failures = 0, indexed = 0, doubtful = 0, no_cell = 0;
  std::vector<std::vector<SummaryRow>> rows;  // of each file in input order, when kept

 private:
  void emit(const FileResult& r) {
    progress_.write(errors_, r.messages);
    std::string answers;
    for (const SummaryRow& row : r.rows) {
      answers += answer_line(row) + "\n";
      if (row.status == kIndexed) ++indexed;
      if (row.status == kNoCell) ++no_cell;
      if (row.doubtful.value_or(false)) ++doubtful;
    }
    if (summary_ != nullptr) summary_->in_order(r.rows);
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
  SummaryFile* summary_;
  bool keep_rows_;
};

// The files of the series with their output names, the folders made.
// Returns the problem that stops the series before it starts, or empty.
std::string plan_series(const IndexOptions& options, std::vector<SeriesFile>& files) {
  const std::vector<SeriesInput> inputs = expand_inputs(options.inputs);
  std::vector<std::string> names, folders;
  for (const SeriesInput& in : inputs) {
    names.push_back(in.path);
    if (!in.folder.empty()) folders.push_back(in.folder);
  }
  const std::vector<std::string> stems = unique_stems(names);

  OutputOptions out = output_options(options);
  if (!out.listings.empty() && !names_folder(out.listings)) out.listings += "/";
  std::vector<FileOutputs> planned;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    files.push_back({inputs[i].path, inputs[i].problem, series_file_outputs(inputs[i].path, stems[i], out)});
    if (inputs[i].problem.empty()) planned.push_back(files.back().outputs);
  }
  if (std::string problem = series_problem(names, folders, planned, out); !problem.empty())
    return problem;
  return make_output_folders(out);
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

  std::optional<SummaryFile> summary;
  if (!options.summary.empty()) {
    summary.emplace(options.summary);
    if (const std::string problem = summary->open(); !problem.empty()) return usage(errors, problem);
  }

  SeriesProgress progress(errors, terminal, static_cast<int>(files.size()));
  const std::string index_page = series_index_name(output_options(options));
  InOrder in_order(files.size(), screen, errors, progress, summary ? &*summary : nullptr,
                   !index_page.empty());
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
        // The rows are on disk before the progress says the file is done.
        if (summary) summary->finished(r->rows);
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
  if (summary) {
    if (const std::string problem = summary->close(); !problem.empty()) {
      errors << "korva90: " << problem << '\n';
      return 1;
    }
  }
  if (!options.summary.empty()) screen << " SUMMARY: " << options.summary << "\n";
  if (!index_page.empty()) {
    if (const std::string problem = write_series_index(index_page, files, in_order.rows);
        !problem.empty()) {
      errors << "korva90: " << problem << '\n';
      return 1;
    }
    screen << " PAGES: " << index_page << "\n";
  }
  // Guard: a listing or result file that could not be written fails the
  // series as an unreadable file does; a result no one can read is no result.
  return in_order.read_failures > 0 || in_order.output_failures > 0 ? 1 : 0;
}

}  // namespace korva
