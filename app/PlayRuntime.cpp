#include "app/PlayRuntime.h"

#include <stdexcept>

#include "engine/scene/GameObject.h"
#include "game/board/StageLoader.h"
#include "game/common/Configuration.h"

namespace app {

PlayRuntime CreatePlayRuntime() {
  PlayRuntime runtime;
  runtime.configuration = std::make_unique<game::Configuration>();
  if (const auto error = runtime.configuration->LoadTunablesResource()) throw std::runtime_error(*error);
  runtime.stageLoader = engine::GameObject::Create("StageLoader")->AddComponent<game::StageLoader>();
  return runtime;
}

}  // namespace app
