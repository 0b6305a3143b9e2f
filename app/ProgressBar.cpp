/*
 * Draws the progress line over itself with a carriage return, and erases it at the end.
 */
#include "app/ProgressBar.h"

#include <algorithm>

namespace app {
namespace {

constexpr int kBarWidth = 30;

}  // namespace

void ProgressBar::Advance(const std::string& label) {
  done_ = std::min(done_ + 1, total_);
  if (!shown_) return;
  // 10 of 40 done gives 10 * 30 / 40 = 7 filled cells. The total is above 0 whenever the bar is
  // shown.
  const int filled = done_ * kBarWidth / total_;
  out_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
       << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] " << done_ << "/" << total_ << " "
       << label << "\x1b[K" << std::flush;
}

void ProgressBar::Finish() {
  if (!shown_) return;
  out_ << "\r\x1b[K" << std::flush;
  shown_ = false;
}

}  // namespace app
