/*
 * Loads a list of picture texts in a routine, one entry a frame, so that a long list does not hold
 * up a single frame.
 */
#include "game/player/display/ResourceManager.h"

#include "engine/routine/Wait.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"

namespace game {

void ResourceManager::Start() { StartRoutine(LoadTextures(), "LoadTextures"); }

engine::Routine ResourceManager::LoadTextures() {
  // Chosen once before the walk, so a change of screen size midway does not mix the two sets.
  const std::string prefix = engine::Camera::screenHeight() < 700 ? "360p/" : "";
  for (MyTexture& texture : ReplacementTextures) {
    engine::TextResource resource = engine::Resources::LoadText(prefix + texture.TextAssetPath);
    if (!resource) {
      engine::log::Warning("ResourceManager: \"" + prefix + texture.TextAssetPath + "\" not loaded: " + resource.error);
      co_return;
    }
    texture.TextureRef = std::move(*resource.text);
    ++loaded_;
    co_await engine::NextFrame();
  }
}

}  // namespace game
