#pragma once

#include <ostream>
#include <string>

namespace app {

// A one-line bar redrawn in place ("\r") for long commands; silent when not shown, so
// callers advance it either way.
class ProgressBar {
 public:
  ProgressBar(std::ostream& out, int total, bool shown) : out_(out), total_(total), shown_(shown && total > 0) {}
  ~ProgressBar() { Finish(); }
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // One more of the total done; `label` says what.
  void Advance(const std::string& label);
  // Clears the line, once.
  void Finish();

 private:
  std::ostream& out_;
  int total_;
  int done_ = 0;
  bool shown_;
};

}  // namespace app
