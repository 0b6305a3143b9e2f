#pragma once

#include <string>

#include "engine/scene/GameObject.h"
#include "game/player/display/PopupOpener.h"
#include "game/player/display/PopupTemplates.h"
#include "tests/game/board/TargetsTestSupport.h"

namespace game::testing {

// The Play scene over a fixture level with its top bar and target panel, and a
// way to open any of the popup templates on its canvas.
class DisplayTest : public TargetsTest {
 protected:
  engine::GameObject *Open(std::string_view templatePath) {
    auto *opener = engine::GameObject::Create("Test Opener")->AddComponent<PopupOpener>();
    opener->popupTemplate = std::string(templatePath);
    return opener->OpenPopup();
  }
};

}  // namespace game::testing
