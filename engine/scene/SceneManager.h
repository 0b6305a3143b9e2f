#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

class World;
class Engine;

struct SceneLoaded {
  std::string name;
};

// Scenes are code: a builder registered under a name creates the scene's objects.
// Main thread only.
class SceneManager {
 public:
  using Builder = std::function<void()>;

  // Throws std::invalid_argument for an empty name or builder and std::logic_error
  // when the name is already registered.
  static void Register(std::string name, Builder builder);
  [[nodiscard]] static bool IsRegistered(std::string_view name);
  // Forgets every registration. For tests.
  static void ClearRegistrations();

  // Asks for a scene load at the end of the current frame (or of the next frame, when
  // called between frames): every object not kept with DontDestroyOnLoad is destroyed
  // (OnDisable/OnDestroy), then the builder runs inside an AwakeBatch, then sceneLoaded
  // is raised; the new objects Start in the next frame. A later request in the same
  // frame replaces an earlier one. Returns false (and logs) for an unknown name.
  static bool LoadScene(std::string_view name);
  [[nodiscard]] static const std::string& ActiveSceneName();
  [[nodiscard]] static bool IsLoadPending();

  // Raised after each scene load, once the new scene's objects are awake.
  [[nodiscard]] static Event<SceneLoaded>& sceneLoaded();

 private:
  friend class Engine;
  static void ApplyPendingLoad(World& world);
  static void ResetRuntimeState();
};

}  // namespace engine
