#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {

// A game-wide manager reached through T::instance:
//   class CoreData : public engine::Singleton<CoreData> { ... };
// The first T to wake claims `instance` before its Awake runs; a later T destroys its
// own game object instead of waking (its Awake never runs). `instance` reads null from
// the moment the holder is destroyed.
template <typename T>
class Singleton : public Component {
 public:
  static inline T* instance = nullptr;

 protected:
  Singleton() = default;

 private:
  bool ClaimUniqueInstance() final {
    if (instance != nullptr && instance != static_cast<T*>(this)) {
      Destroy(gameObject());
      return false;
    }
    instance = static_cast<T*>(this);
    return true;
  }

  void ReleaseUniqueInstance() final {
    if (instance == static_cast<T*>(this)) instance = nullptr;
  }
};

}  // namespace engine
