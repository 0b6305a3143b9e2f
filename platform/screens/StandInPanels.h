#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {
class EventSystem;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

// The pieces the stand-ins' own screens are drawn with: they stand for the phone's system
// dialogs (an account chooser, a store sheet), so they look plain on purpose, apart from
// the game's art.
namespace platform::screens {

// Above every canvas the game builds.
inline constexpr int kScreensSortingOrder = 30000;
inline constexpr float kPanelWidth = 600.0f;
inline constexpr float kPanelHeight = 640.0f;

// A root object `name` with its own canvas at kScreensSortingOrder, kept across scenes.
engine::GameObject* CreateScreensRoot(const char* name);

// Centres `object` at `at` (from its parent's centre) with `size`.
engine::RectTransform* Place(engine::GameObject* object, engine::Vec2 size, engine::Vec2 at);

engine::Text* Caption(engine::GameObject* parent, const std::string& name, const std::string& text, engine::Vec2 size,
                      engine::Vec2 at, int fontSize);

// A dimming layer over the whole of `parent` that takes every touch meant for the game,
// holding a panel of kPanelWidth × kPanelHeight at its centre; destroying the layer
// removes both.
struct DimmedPanel {
  engine::GameObject* layer = nullptr;
  engine::GameObject* panel = nullptr;
};
DimmedPanel OpenDimmedPanel(engine::GameObject* parent);

// A button row across the panel at height `y`; `onPress` runs on the main thread.
void PanelButton(engine::GameObject* panel, const std::string& name, const std::string& caption, float y,
                 std::function<void()> onPress);

// A stand-in's screens can come before any scene of the game has set up its input (the
// start scene may have none): then they bring an event system of their own, under `owner`,
// and give it up as soon as the game has one, so that a press is never handled twice.
// Call once a frame; `own` keeps the event system brought.
void KeepPointerInput(engine::GameObject* owner, engine::Ref<engine::EventSystem>& own);

}  // namespace platform::screens
