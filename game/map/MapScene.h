#pragma once

namespace game {

// Registers the map scene ("Menu": the title and the map) and its dialogs' templates.
// Registering twice is harmless.
void RegisterMapScene();

}  // namespace game
