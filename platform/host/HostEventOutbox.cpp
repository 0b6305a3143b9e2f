/*
 * Runs a delivery thread that hands queued events to one callback, and lets scripted rules
 * reorder, delay or repeat them on the way. Post stamps each event with a rising sequence number,
 * applies at most one matching rule and queues it. Run then picks the first entry that is free to
 * go and calls the callback with the lock released. One mutex guards the queue, the rules and the
 * flags, and one condition variable wakes the thread when they change. Rules have to be added
 * before the event they are meant for is posted.
 */
#include "platform/host/HostEventOutbox.h"

#include <exception>
#include <limits>

#include "engine/core/Log.h"
#include "engine/crypto/SecureRandom.h"

namespace platform::host {
namespace {
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
}

// The thread starts inside the initialiser list and Run uses the mutex, queue and flags at once,
// so thread_ has to stay the last member declared.
HostEventOutbox::HostEventOutbox(Deliver deliver) : deliver_(std::move(deliver)), thread_([this] {
  Run();
  engine::ReleaseThreadCryptoState();
}) {}

// Run checks stopping_ before it picks an entry, so a delivery already under way finishes and
// whatever is still queued is dropped. The callback must not destroy the outbox, because the
// thread would then join itself.
HostEventOutbox::~HostEventOutbox() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void HostEventOutbox::Post(std::string event, std::string payloadJson) {
  {
    std::lock_guard lock(mutex_);
    Entry entry;
    entry.sequence = nextSequence_++;
    entry.event = std::move(event);
    entry.payload = std::move(payloadJson);
    auto rule = rules_.find(entry.event);
    if (rule == rules_.end()) {
      queue_.push_back(std::move(entry));
    } else {
      // Copied before the erase, which invalidates the iterator. Erasing is what makes a rule good
      // for one event only.
      const PendingRule applied = rule->second;
      rules_.erase(rule);
      switch (applied.rule) {
        case Rule::Delay:
          entry.wait = Wait::Until;
          entry.due = std::chrono::steady_clock::now() + applied.delay;
          queue_.push_back(std::move(entry));
          break;
        case Rule::Duplicate: {
          Entry copy = entry;
          // The copy takes its own number and sits right behind the original, for example 5 and 6.
          copy.sequence = nextSequence_++;
          queue_.push_back(std::move(entry));
          queue_.push_back(std::move(copy));
          break;
        }
        case Rule::Hold:
          entry.wait = Wait::Held;
          queue_.push_back(std::move(entry));
          break;
        case Rule::Swap:
          entry.wait = Wait::AfterNext;
          queue_.push_back(std::move(entry));
          break;
      }
    }
  }
  changed_.notify_all();
}

void HostEventOutbox::AddRule(std::string event, PendingRule rule) {
  std::lock_guard lock(mutex_);
  rules_.emplace(std::move(event), rule);
}

void HostEventOutbox::DelayNext(std::string event, std::chrono::milliseconds delay) {
  AddRule(std::move(event), {Rule::Delay, delay});
}
void HostEventOutbox::DuplicateNext(std::string event) { AddRule(std::move(event), {Rule::Duplicate}); }
void HostEventOutbox::HoldNext(std::string event) { AddRule(std::move(event), {Rule::Hold}); }
void HostEventOutbox::SwapNextWithFollowing(std::string event) { AddRule(std::move(event), {Rule::Swap}); }

void HostEventOutbox::ReleaseHeld() {
  {
    std::lock_guard lock(mutex_);
    for (Entry& entry : queue_) {
      if (entry.wait == Wait::Held || entry.wait == Wait::AfterNext) entry.wait = Wait::None;
    }
  }
  changed_.notify_all();
}

std::size_t HostEventOutbox::Undelivered() const {
  std::lock_guard lock(mutex_);
  return queue_.size() + (delivering_ ? 1 : 0);
}

std::size_t HostEventOutbox::Held() const {
  std::lock_guard lock(mutex_);
  std::size_t held = 0;
  for (const Entry& entry : queue_) held += entry.wait == Wait::Held || entry.wait == Wait::AfterNext ? 1 : 0;
  return held;
}

// Takes the first free entry in queue order, not the one due earliest. With nothing free and
// delays ending in 50 ms and 20 ms, it returns kNone and sets wake to the 20 ms one.
std::size_t HostEventOutbox::NextDeliverable(std::chrono::steady_clock::time_point now,
                                             std::chrono::steady_clock::time_point& wake) const {
  wake = std::chrono::steady_clock::time_point::max();
  for (std::size_t index = 0; index < queue_.size(); ++index) {
    const Entry& entry = queue_[index];
    switch (entry.wait) {
      case Wait::None:
        return index;
      case Wait::Until:
        if (entry.due <= now) return index;
        if (entry.due < wake) wake = entry.due;
        break;
      case Wait::AfterNext:
      case Wait::Held:
        break;
    }
  }
  return kNone;
}

void HostEventOutbox::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    if (stopping_) return;
    std::chrono::steady_clock::time_point wake;
    const std::size_t index = NextDeliverable(std::chrono::steady_clock::now(), wake);
    if (index == kNone) {
      // No due time is pending, so only a Post, a ReleaseHeld or the destructor can change the
      // outcome.
      if (wake == std::chrono::steady_clock::time_point::max()) {
        changed_.wait(lock);
      } else {
        changed_.wait_until(lock, wake);
      }
      continue;
    }
    Entry entry = std::move(queue_[index]);
    queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(index));
    // An event that was waiting for the next one goes right after it.
    if (entry.wait != Wait::AfterNext) {
      for (Entry& waiting : queue_) {
        // With swapped A as 3 and B as 4, B goes first and frees A, which then goes before
        // anything posted after it.
        if (waiting.wait == Wait::AfterNext && waiting.sequence < entry.sequence) waiting.wait = Wait::None;
      }
    }
    delivering_ = true;
    // The callback may post further events or ask for the counts, both of which take this mutex.
    // Meanwhile delivering_ keeps the removed entry counted in Undelivered.
    lock.unlock();
    try {
      deliver_(entry.event, entry.payload);
    } catch (const std::exception& error) {
      engine::log::Error("[OrvaneSdkHost stand-in] listener failed on " + entry.event + ": " + error.what());
    }
    lock.lock();
    delivering_ = false;
    changed_.notify_all();
  }
}

}  // namespace platform::host
