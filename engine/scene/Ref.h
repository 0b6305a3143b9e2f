#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/scene/SceneObject.h"

namespace engine {

// A weak reference to a game object or component. It never owns anything and reads as
// null from the moment its object is destroyed, so code that keeps an object across
// frames tests it with `if (ref)` before use. Copying and testing are a few loads.
template <typename T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor)

  Ref(T* object) noexcept {  // NOLINT(google-explicit-constructor)
    if (object != nullptr && !object->IsDestroyed()) {
      const SceneObject* base = object;
      slot_ = base->slot_;
      generation_ = base->generation_;
    }
  }

  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) noexcept : Ref(static_cast<T*>(other.get())) {}  // NOLINT(google-explicit-constructor)

  [[nodiscard]] T* get() const noexcept {
    return static_cast<T*>(SceneObject::Resolve(slot_, generation_));
  }
  T* operator->() const noexcept { return get(); }
  T& operator*() const noexcept { return *get(); }
  explicit operator bool() const noexcept { return get() != nullptr; }

  // Two refs are equal when they name the same live object, or are both null.
  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) noexcept { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.get() == nullptr; }

  void reset() noexcept { slot_ = 0; generation_ = 0; }

 private:
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
