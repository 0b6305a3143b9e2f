/*
 * Marks its own object to survive scene loads when it awakes.
 */
#include "game/player/transitions/DontDestroy.h"

#include "engine/scene/GameObject.h"

namespace game {

void DontDestroy::Awake() { engine::DontDestroyOnLoad(gameObject()); }

}  // namespace game
