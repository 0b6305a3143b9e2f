#pragma once

#include "app/SceneServices.h"

namespace app {

// The demo scene: a small masked board of tinted pieces, decorations, and a ball that
// reacts to touch with a punch and a sound. Names of note: "Main Camera", "Board",
// "Ball", "Demo".
void BuildDemoScene(const SceneServices& services);

}  // namespace app
