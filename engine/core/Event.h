#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using SubscriptionId = std::uint64_t;

// A typed notification delivered immediately to every subscriber, in subscription
// order. Subscribing or unsubscribing from inside a delivery is safe: a subscriber
// added during a delivery first hears the next one; one removed during a delivery is
// not called again, even later in the same delivery. Main thread only.
template <typename Payload>
class Event {
 public:
  using Handler = std::function<void(const Payload&)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  [[nodiscard]] SubscriptionId Subscribe(Handler handler) {
    const SubscriptionId id = nextId_++;
    entries_.push_back(Entry{id, std::move(handler), false});
    return id;
  }

  // Returns false when the id is unknown or already removed.
  bool Unsubscribe(SubscriptionId id) {
    for (auto& entry : entries_) {
      if (entry.id == id && !entry.removed) {
        entry.removed = true;
        ++removedCount_;
        if (deliveryDepth_ == 0) Compact();
        return true;
      }
    }
    return false;
  }

  void Raise(const Payload& payload) {
    // A handler that throws ends this delivery; the exception reaches the raiser.
    struct DeliveryScope {
      Event& event;
      explicit DeliveryScope(Event& e) : event(e) { ++event.deliveryDepth_; }
      ~DeliveryScope() {
        if (--event.deliveryDepth_ == 0 && event.removedCount_ > 0) event.Compact();
      }
    } scope(*this);
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (entries_[i].removed) continue;
      // Copy: the handler may unsubscribe itself, and entries_ may grow meanwhile.
      Handler handler = entries_[i].handler;
      handler(payload);
    }
  }

  [[nodiscard]] std::size_t SubscriberCount() const { return entries_.size() - removedCount_; }

  void Clear() {
    for (auto& entry : entries_) entry.removed = true;
    removedCount_ = entries_.size();
    if (deliveryDepth_ == 0) Compact();
  }

 private:
  struct Entry {
    SubscriptionId id;
    Handler handler;
    bool removed;
  };

  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    removedCount_ = 0;
  }

  std::vector<Entry> entries_;
  SubscriptionId nextId_ = 1;
  std::size_t removedCount_ = 0;
  int deliveryDepth_ = 0;
};

}  // namespace engine
