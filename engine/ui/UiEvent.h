#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of callbacks fired together (a button's onClick, a slider's onValueChanged).
// Listeners run in the order they were added. Adding or removing listeners from
// inside a callback is safe: the change takes effect from the next Invoke. Main thread
// only.
template <typename... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = std::uint64_t;

  // The id removes this listener again.
  ListenerId AddListener(Listener listener) {
    const ListenerId id = ++lastId_;
    listeners_.push_back({id, std::move(listener)});
    return id;
  }
  bool RemoveListener(ListenerId id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if (it->id == id) {
        listeners_.erase(it);
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() { listeners_.clear(); }
  [[nodiscard]] std::size_t ListenerCount() const noexcept { return listeners_.size(); }

  void Invoke(Args... args) const {
    const std::vector<Entry> snapshot = listeners_;
    for (const Entry& entry : snapshot) {
      if (entry.listener) entry.listener(args...);
    }
  }

 private:
  struct Entry {
    ListenerId id;
    Listener listener;
  };
  std::vector<Entry> listeners_;
  ListenerId lastId_ = 0;
};

}  // namespace engine
