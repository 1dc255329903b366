/*
 * Shows how far a series has come, as a bar redrawn in place on a terminal or as one line per
 * finished file elsewhere. The public calls that print take the mutex, which guards the counter,
 * the drawn flag and the output; draw and clear run under that lock and must not take it again.
 * The drawn flag tells whether a bar stands on the current line.
 */
#include "cli/series_progress.hpp"

#include <cstdio>

namespace korva {

namespace {
constexpr int kBarWidth = 30;
}  // namespace

SeriesProgress::SeriesProgress(std::ostream& errors, bool terminal, int total)
    : errors_(errors), terminal_(terminal), total_(total), start_(Clock::now()) {}

std::string SeriesProgress::clock_text(double seconds) {
  // Rounds to the nearest second before splitting, so 59.6 becomes 60 and prints as "1:00", never
  // "0:60".
  const long s = seconds < 0.0 ? 0L : static_cast<long>(seconds + 0.5);
  char buf[32];
  if (s >= 3600) {
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  }
  return buf;
}

std::string SeriesProgress::bar_text(double elapsed) const {
  // Integer division rounds down: 7 of 20 files fill 7 * 30 / 20 = 10 places. A total of 0 counts
  // as a full bar and avoids dividing by zero.
  const int filled = total_ > 0 ? done_ * kBarWidth / total_ : kBarWidth;
  std::string t = "[";
  t.append(static_cast<std::size_t>(filled), '#')
      .append(static_cast<std::size_t>(kBarWidth - filled), '.')
      .append("] ")
      .append(std::to_string(done_) + "/" + std::to_string(total_))
      .append(" files, ")
      .append(clock_text(elapsed))
      .append(" elapsed");
  if (done_ > 0 && done_ < total_) {
    // Assumes the mean time per file so far: 4 of 10 files in 20 s leave 20 / 4 * 6 = 30 s.
    t += ", about " + clock_text(elapsed / done_ * (total_ - done_)) + " left";
  }
  return t;
}

void SeriesProgress::draw() {
  const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
  errors_ << "\r\033[K" << bar_text(elapsed) << std::flush;
  drawn_ = true;
}

void SeriesProgress::clear() {
  if (!drawn_) return;
  errors_ << "\r\033[K" << std::flush;
  drawn_ = false;
}

void SeriesProgress::file_done(const std::string& name, double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++done_;
  if (terminal_) {
    draw();
    return;
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
  char took[32];
  std::snprintf(took, sizeof took, "%.2f s", seconds);
  errors_ << "korva90: " << done_ << "/" << total_ << " done: " << name << " (" << took << "), "
          << clock_text(elapsed) << " elapsed";
  if (done_ < total_)
    errors_ << ", about " << clock_text(elapsed / done_ * (total_ - done_)) << " left";
  errors_ << '\n' << std::flush;
}

void SeriesProgress::write(std::ostream& os, const std::string& text) {
  if (text.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // Must be read before clear(), which resets the flag.
  const bool redraw = drawn_;
  clear();
  os << text << std::flush;
  if (redraw) draw();
}

void SeriesProgress::tick() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (terminal_) draw();
}

void SeriesProgress::finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (terminal_ && drawn_) {
    draw();
    errors_ << '\n' << std::flush;
    // With the flag reset, a second finish() prints nothing and a later write() does not bring the
    // bar back.
    drawn_ = false;
  }
}

}  // namespace korva
