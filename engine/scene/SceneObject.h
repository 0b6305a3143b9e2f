#pragma once

#include <cstdint>

namespace engine {

template <typename T>
class Ref;

// The identity shared by game objects and components: a slot in a table of live
// objects that weak references (Ref) test in constant time. The slot is released the
// moment the object is destroyed (not when its memory is freed at the end of the
// frame), so every Ref reads null from the Destroy call on. Main thread only.
class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  // True from the Destroy call on; the memory stays valid until the end of the frame.
  [[nodiscard]] bool IsDestroyed() const noexcept { return slot_ == 0; }

 protected:
  SceneObject();
  virtual ~SceneObject();

  // Releases the identity; every Ref to this object reads null afterwards.
  void ReleaseIdentity() noexcept;

 private:
  template <typename T>
  friend class Ref;

  [[nodiscard]] static SceneObject* Resolve(std::uint32_t slot, std::uint32_t generation) noexcept;

  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
