#include "game/map/MapScene.h"

namespace game {

// The map is being written; the app's stand-in scene holds its place until then.
void RegisterMapScene() {}

}  // namespace game
