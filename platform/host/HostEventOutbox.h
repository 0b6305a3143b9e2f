#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace platform::host {

// The host's callback thread: events posted by the stand-in's worker are handed to the
// listener from here, one at a time, in the order posted unless a scripted rule says
// otherwise. Delivery never runs on the poster's stack, as a real host calls its listener
// from its own thread.
//
// Rules apply to the next posted event of a name, once each (so "delay the next
// BootstrapReady by 50 ms" does not delay every later one):
//   delay      the event waits the given real time; later events overtake it
//   duplicate  the event is delivered twice in a row
//   hold       the event waits until ReleaseHeld; later events overtake it
//   swap       the event is delivered right after the event posted next (it waits for
//              that one; ReleaseHeld lets it go alone)
class HostEventOutbox {
 public:
  using Deliver = std::function<void(const std::string& event, const std::string& payloadJson)>;

  // `deliver` runs on the outbox's thread; what it throws is logged and dropped.
  explicit HostEventOutbox(Deliver deliver);
  ~HostEventOutbox();
  HostEventOutbox(const HostEventOutbox&) = delete;
  HostEventOutbox& operator=(const HostEventOutbox&) = delete;

  void Post(std::string event, std::string payloadJson);

  void DelayNext(std::string event, std::chrono::milliseconds delay);
  void DuplicateNext(std::string event);
  void HoldNext(std::string event);
  void SwapNextWithFollowing(std::string event);
  // Every held or swapped event becomes deliverable, in the order they were posted.
  void ReleaseHeld();

  // Events waiting (held ones included) and the one being delivered.
  [[nodiscard]] std::size_t Undelivered() const;
  // Events waiting for ReleaseHeld (held ones, and swapped ones still waiting for a follower).
  [[nodiscard]] std::size_t Held() const;

 private:
  enum class Wait { None, Until, Held, AfterNext };
  struct Entry {
    std::uint64_t sequence = 0;
    std::string event;
    std::string payload;
    Wait wait = Wait::None;
    std::chrono::steady_clock::time_point due{};
  };
  enum class Rule { Delay, Duplicate, Hold, Swap };
  struct PendingRule {
    Rule rule;
    std::chrono::milliseconds delay{0};
  };

  void Run();
  // Index of the first entry that may go now, or npos; `wake` gets the earliest due time.
  std::size_t NextDeliverable(std::chrono::steady_clock::time_point now,
                              std::chrono::steady_clock::time_point& wake) const;
  void AddRule(std::string event, PendingRule rule);

  Deliver deliver_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Entry> queue_;
  std::multimap<std::string, PendingRule, std::less<>> rules_;
  std::uint64_t nextSequence_ = 1;
  bool delivering_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform::host
