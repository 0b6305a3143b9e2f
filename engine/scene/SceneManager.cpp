/*
 * Keeps a registry of scene builders and swaps scenes in two steps. LoadScene checks the name and
 * records the request; ApplyPendingLoad later destroys the old scene's objects, runs the builder,
 * raises the event and processes destruction. The calls share one static state, which holds at
 * most one pending request.
 */
#include "engine/scene/SceneManager.h"

#include <exception>
#include <map>
#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

struct SceneState {
  // std::less<> lets a string_view be looked up without building a std::string.
  std::map<std::string, SceneManager::Builder, std::less<>> builders;
  std::string activeName;
  std::optional<std::string> pending;
  Event<SceneLoaded> loaded;
};

SceneState& State() {
  static SceneState state;
  return state;
}

}  // namespace

void SceneManager::Register(std::string name, Builder builder) {
  if (name.empty()) throw std::invalid_argument("SceneManager::Register: empty scene name");
  if (!builder) throw std::invalid_argument("SceneManager::Register: scene '" + name + "' has no builder");
  auto& builders = State().builders;
  if (builders.contains(name)) {
    throw std::logic_error("SceneManager::Register: scene '" + name + "' is already registered");
  }
  builders.emplace(std::move(name), std::move(builder));
}

bool SceneManager::IsRegistered(std::string_view name) { return State().builders.contains(name); }

void SceneManager::ClearRegistrations() { State().builders.clear(); }

bool SceneManager::LoadScene(std::string_view name) {
  if (!IsRegistered(name)) {
    log::Error("LoadScene: scene '" + std::string(name) + "' is not registered");
    return false;
  }
  State().pending = std::string(name);
  return true;
}

const std::string& SceneManager::ActiveSceneName() { return State().activeName; }

bool SceneManager::IsLoadPending() { return State().pending.has_value(); }

Event<SceneLoaded>& SceneManager::sceneLoaded() { return State().loaded; }

void SceneManager::ApplyPendingLoad(World& world) {
  SceneState& state = State();
  if (!state.pending) return;
  // The request is taken out before the builder runs, so a LoadScene call from the builder or a
  // subscriber stays pending for a later pass.
  const std::string name = std::move(*state.pending);
  state.pending.reset();
  const auto found = state.builders.find(name);
  if (found == state.builders.end()) {
    log::Error("LoadScene: scene '" + name + "' was unregistered before it could load");
    return;
  }
  // Copy: the builder may register or clear scenes.
  const Builder builder = found->second;
  world.DestroySceneObjects();
  // Set ahead of the builder, so code it runs reads the new name.
  state.activeName = name;
  {
    // The catch sits inside the batch's scope: after a std::exception, objects already built stay
    // and can still wake before the event is raised.
    AwakeBatch batch;
    try {
      builder();
    } catch (const std::exception& e) {
      log::Error("LoadScene: the builder of scene '" + name + "' threw: " + e.what());
    }
  }
  try {
    state.loaded.Raise(SceneLoaded{name});
  } catch (const std::exception& e) {
    log::Error("LoadScene: a sceneLoaded subscriber for '" + name + "' threw: " + e.what());
  }
  world.ProcessDestruction();
}

// Registered builders and event subscribers are kept.
void SceneManager::ResetRuntimeState() {
  SceneState& state = State();
  state.activeName.clear();
  state.pending.reset();
}

}  // namespace engine
