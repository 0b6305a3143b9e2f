#pragma once

namespace game {

// Registers the templates of the player's screens with engine::Resources: the map's
// life bar (Life::TemplatePath) and the life refill dialog (LifePopup::TemplatePath).
// The app calls it once at start-up; a later call leaves what is registered alone.
// Both templates are UI elements meant to be placed under a canvas. Main thread only.
void RegisterPlayerTemplates();

}  // namespace game
