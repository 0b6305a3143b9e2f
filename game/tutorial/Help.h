#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/board/BoardTutorial.h"

namespace engine {
class GameObject;
}

namespace game {

// The tutorial controller on the object named "Help", in the level scene and in the
// map scene: which level teaches itself, which step shows which overlay, and how the
// tutorial ends. One instance: the first wins, a later one removes its own object.
class Help : public engine::Component, public BoardTutorial {
 public:
  static constexpr const char* kObjectName = "Help";
  static Help* instance;

  int step = 0;                            // step reached on this level; 0 = none shown yet
  engine::Ref<engine::GameObject> current;  // the overlay shown last
  bool help = false;                       // a tutorial runs for this level
  bool onMap = false;                      // this instance belongs to the map scene

  [[nodiscard]] bool Running() const override { return help; }
  // The next overlay of the board's trigger (level start, end of a resolution pass).
  void Show() override;
  // The level dialog's overlay on the map.
  void ShowOnMap();
  // Hides the current overlay; on some levels ends the tutorial.
  void Hide();
  // Ends the tutorial: the board's hint routine starts, every overlay goes.
  void SelfDisactive();
  // Shows the overlay of `templatePath` under `parent` (the Help object when null) and
  // sets `step` to `newStep`; returns the instance, null when the template is missing.
  engine::GameObject* ShowOverlay(std::string_view templatePath, int newStep, engine::GameObject* parent = nullptr);
  // Names of the overlay instances active now, oldest first ("Level 7 Step 2").
  [[nodiscard]] std::vector<std::string> ShownOverlayNames() const;

 protected:
  void Awake() override;
  void Start() override;
  // The overlays step back while a dialog is open over the board or the map, and come
  // back when it closes.
  void LateUpdate() override;
  void OnDestroy() override;
};

// Creates the "Help" object of a scene (its overlays open on it).
engine::GameObject* BuildHelp(bool onMap);

}  // namespace game
