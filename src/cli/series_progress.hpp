#pragma once
// The progress of a series on the error stream: on a terminal one line that
// is redrawn (a bar, files done / total, time elapsed and an estimate of the
// time left); otherwise one plain line per finished file. Other text for
// the terminal goes through it, so that it never lands inside the bar.

#include <chrono>
#include <mutex>
#include <ostream>
#include <string>

namespace korva {

class SeriesProgress {
 public:
  using Clock = std::chrono::steady_clock;
  SeriesProgress(std::ostream& errors, bool terminal, int total);

  // A file has finished (in whatever order files finish).
  void file_done(const std::string& name, double seconds);
  // Writes text (whole lines) to `os` clear of the bar.
  void write(std::ostream& os, const std::string& text);
  // Redraws the bar with the time now (a terminal only).
  void tick();
  // Ends the bar's line.
  void finish();

  // "0:07", "12:05", "1:02:03".
  static std::string clock_text(double seconds);

 private:
  std::string bar_text(double elapsed) const;
  void draw();   // with the lock held
  void clear();  // with the lock held

  std::mutex mutex_;
  std::ostream& errors_;
  const bool terminal_;
  const int total_;
  int done_ = 0;
  bool drawn_ = false;
  Clock::time_point start_;
};

}  // namespace korva
