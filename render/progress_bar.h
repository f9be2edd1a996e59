// A one-line progress bar on stderr, redrawn in place.
#pragma once

#include <cstdint>

namespace render {

class ProgressBar {
 public:
  // Shown only when enabled; total is in frames, sampleRate converts to seconds.
  ProgressBar(bool enabled, std::int64_t total, int sampleRate);
  ~ProgressBar();  // clears the line
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void update(std::int64_t done);

  // Long renders on a terminal get a bar; short ones and redirected stderr do not.
  static bool wanted(std::int64_t frames, int sampleRate);

 private:
  bool enabled_;
  std::int64_t total_;
  int sampleRate_;
  int shownPercent_ = -1;
};

}  // namespace render
