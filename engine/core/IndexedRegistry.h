#pragma once

#include <cstddef>
#include <limits>
#include <vector>

namespace engine {

// Where an item sits in its IndexedRegistry; the item holds it so that removal needs no
// search. Not copied with the item: a copy is not registered.
class RegistrySlot {
 public:
  RegistrySlot() noexcept = default;
  RegistrySlot(const RegistrySlot&) noexcept {}
  RegistrySlot& operator=(const RegistrySlot&) noexcept { return *this; }

  [[nodiscard]] bool registered() const noexcept { return index_ != kNone; }

 private:
  template <typename T, RegistrySlot T::*>
  friend class IndexedRegistry;
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::size_t index_ = kNone;
};

// A list of live items with constant-time add and remove: each item keeps its own index
// (the RegistrySlot member named by `Slot`), and removal moves the last item into the
// freed place. The order of Items() is therefore arbitrary; anything that needs an order
// sorts by a key of its own. Adding a registered item or removing an unregistered one
// does nothing. Not thread-safe.
template <typename T, RegistrySlot T::*Slot>
class IndexedRegistry {
 public:
  void Add(T& item) {
    RegistrySlot& slot = item.*Slot;
    if (slot.registered()) return;
    slot.index_ = items_.size();
    items_.push_back(&item);
  }

  void Remove(T& item) noexcept {
    RegistrySlot& slot = item.*Slot;
    if (!slot.registered()) return;
    T* last = items_.back();
    items_[slot.index_] = last;
    (last->*Slot).index_ = slot.index_;
    items_.pop_back();
    slot.index_ = RegistrySlot::kNone;
  }

  [[nodiscard]] const std::vector<T*>& Items() const noexcept { return items_; }

 private:
  std::vector<T*> items_;
};

}  // namespace engine
