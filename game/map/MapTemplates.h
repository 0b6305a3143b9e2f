#pragma once

namespace game {

// Registers the templates of the map's dialogs with engine::Resources, skipping those
// already registered: the level dialog, the eight booster purchase dialogs (the level
// scene opens the in-level ones by path) and the two coin shops. Main thread only.
void RegisterMapTemplates();

// Builds the scene "Menu": the title over the map, the map with its top bar and level
// path, the entry buttons, the canvas the dialogs open on, and the map's "Help" object.
void BuildMapScene();

}  // namespace game
