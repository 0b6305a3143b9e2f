#pragma once

namespace engine {
class GameObject;
}

namespace game {

class Life;

// Registers the templates of the player's screens with engine::Resources: the map's
// life bar (Life::TemplatePath) and the life refill dialog (LifePopup::TemplatePath).
// The app calls it once at start-up; a later call leaves what is registered alone.
// Both templates are UI elements meant to be placed under a canvas. Main thread only.
void RegisterPlayerTemplates();

// Places the map's life bar under `canvas` from its template, named "LifeBar" (as the
// map's object is found) rather than with the "(Clone)" suffix instances get. Null, with
// the error logged, when the template is not registered.
Life* CreateLifeBar(engine::GameObject* canvas);

}  // namespace game
