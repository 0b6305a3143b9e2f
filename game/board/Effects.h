#pragma once

#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace game {

// Takes a ready effect of the template at `templatePath` from the effects pool and
// places it at a world position. Null when the template is missing.
engine::GameObject* PlaceEffect(std::string_view templatePath, engine::Vec3 worldPosition);

// Registers the effect templates ("Effects/..." and "Stripes/..." of the catalogue),
// once; later calls do nothing.
void RegisterEffectTemplates();

}  // namespace game
