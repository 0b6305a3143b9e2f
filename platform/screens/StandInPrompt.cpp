/*
 * Passes one question at a time from an asking thread to the thread that draws it, and the chosen
 * option back. Ask waits for current_ to be free, fills it and sleeps until Answer sets answer_;
 * the screen side only polls. All state sits under mutex_, and one condition variable serves both
 * askers queueing for the slot and the asker awaiting its answer.
 */
#include "platform/screens/StandInPrompt.h"

#include <utility>

namespace platform::screens {

void StandInPrompt::AttachScreen() {
  std::lock_guard lock(mutex_);
  hasScreen_ = true;
}

bool StandInPrompt::HasScreen() const {
  std::lock_guard lock(mutex_);
  return hasScreen_;
}

std::optional<std::size_t> StandInPrompt::Ask(std::string title, std::string message,
                                              std::vector<std::string> options, std::stop_token stop) {
  std::unique_lock lock(mutex_);
  // The wait also ends when the prompt closes, so closed_ is checked again before the slot is
  // taken.
  if (!changed_.wait(lock, stop, [this] { return closed_ || !current_; }) || closed_) return std::nullopt;
  const std::uint64_t id = nextId_++;
  current_ = PromptQuestion{id, std::move(title), std::move(message), std::move(options)};
  answer_.reset();
  // Returns the condition's own value, so an answer given just before `stop` still counts, while
  // closing discards it.
  const bool answered = changed_.wait(lock, stop, [this] { return closed_ || answer_.has_value(); });
  std::optional<std::size_t> answer = answered && !closed_ ? answer_ : std::nullopt;
  current_.reset();
  answer_.reset();
  // Wakes the next asker, which may have been waiting for the slot.
  changed_.notify_all();
  return answer;
}

std::optional<PromptQuestion> StandInPrompt::Current() const {
  std::lock_guard lock(mutex_);
  if (answer_) return std::nullopt;  // answered, its asker not yet woken
  return current_;
}

std::uint64_t StandInPrompt::CurrentId() const {
  std::lock_guard lock(mutex_);
  // 0 can stand for no question because ids start at 1.
  return current_ && !answer_ ? current_->id : 0;
}

bool StandInPrompt::Answer(std::uint64_t id, std::size_t option) {
  {
    std::lock_guard lock(mutex_);
    // The first answer wins, and a late press on an earlier question fails the id check.
    if (closed_ || !current_ || current_->id != id || answer_ || option >= current_->options.size()) return false;
    answer_ = option;
  }
  changed_.notify_all();
  return true;
}

void StandInPrompt::Close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

}  // namespace platform::screens
