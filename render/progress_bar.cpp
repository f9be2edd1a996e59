/*
 * Draws a 40-column bar on stderr. Each redraw starts with a carriage return so it overwrites the
 * same line, and the bar is redrawn only when the whole percentage changes. The destructor erases
 * the line only if something was drawn.
 */
#include "render/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace render {
namespace {

constexpr int kBarWidth = 40;
constexpr double kShortestWithBar = 5.0;  // seconds of audio

}  // namespace

ProgressBar::ProgressBar(bool enabled, std::int64_t total, int sampleRate)
    : enabled_(enabled && total > 0 && sampleRate > 0), total_(total), sampleRate_(sampleRate) {}

ProgressBar::~ProgressBar() {
  if (enabled_ && shownPercent_ >= 0) std::fputs("\r\033[K", stderr);
}

bool ProgressBar::wanted(std::int64_t frames, int sampleRate) {
  return sampleRate > 0 && static_cast<double>(frames) / sampleRate > kShortestWithBar &&
         ::isatty(STDERR_FILENO);
}

void ProgressBar::update(std::int64_t done) {
  if (!enabled_) return;
  done = std::clamp<std::int64_t>(done, 0, total_);
  // total_ is positive here, because enabled_ requires it; 1,500 of 4,000 frames gives 37.
  const int percent = static_cast<int>(done * 100 / total_);
  if (percent == shownPercent_) return;
  shownPercent_ = percent;
  char bar[kBarWidth + 1];
  // At 37 percent, 37 * 40 / 100 = 14 of the 40 columns are filled.
  const int filled = percent * kBarWidth / 100;
  for (int i = 0; i < kBarWidth; ++i) bar[i] = i < filled ? '#' : '-';
  bar[kBarWidth] = '\0';
  std::fprintf(stderr, "\r[%s] %3d%%  %.1f / %.1f s", bar, percent,
               static_cast<double>(done) / sampleRate_, static_cast<double>(total_) / sampleRate_);
  std::fflush(stderr);
}

}  // namespace render
