/*
 * Checks the buttons of the win, lose and settings popups: which button class they use, and when a
 * press turns into a click. The first test looks through the popups' children, the second sends a
 * pointer press through the engine's input and watches Config().autoPopup and the current
 * Transition frame by frame. Both need a level opened first, since the popups are placed on its
 * scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/player/display/AnimatedButton.h"
#include "game/player/display/PopupTemplates.h"
#include "game/player/transitions/Transition.h"
#include "tests/game/player/display/DisplayTestSupport.h"

namespace game {
namespace {

class PopupButtonsTest : public testing::DisplayTest {};

TEST_F(PopupButtonsTest, EveryButtonOfTheLevelPopupsIsAnAnimatedButton) {
  OpenLevel("easy_9x9", 1, 4);
  for (const std::string_view path : {kWinPopup, kLosePopup, kSettingsPopup}) {
    SCOPED_TRACE(path);
    engine::GameObject* popup = Open(path);
    ASSERT_NE(popup, nullptr);
    // Inactive children are searched too, so a button that is hidden at first cannot slip through
    // as a plain Button.
    EXPECT_TRUE(popup->GetComponentsInChildren<engine::Button>(true).empty());
    EXPECT_FALSE(popup->GetComponentsInChildren<AnimatedButton>(true).empty());
    // The popup is destroyed and a frame stepped before the next one opens, so the three do not
    // pile up on the canvas.
    engine::Destroy(popup);
    engine->StepFrame();
  }
}

// A real press on the lose popup's Replay button: the map's level dialog is asked for
// only once the press animation has had its 0.1 s.
TEST_F(PopupButtonsTest, APopupButtonActsATenthOfASecondAfterThePressAndNotBefore) {
  OpenLevel("easy_9x9", 1, 4);
  ASSERT_TRUE(Settle()) << "the level start's popup has gone";
  engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  engine::GameObject* popup = Open(kLosePopup);
  engine->RunFor(0.5);  // the dimming has faded in
  engine::RectTransform* replay = nullptr;
  for (engine::RectTransform* rect : popup->GetComponentsInChildren<engine::RectTransform>()) {
    if (rect->gameObject()->name() == "Replay") replay = rect;
  }
  ASSERT_NE(replay, nullptr);
  const engine::PixelRect area = replay->ScreenRect();
  const engine::Vec2 at{area.x + area.width / 2, area.y + area.height / 2};

  engine::Input::InjectPointer({engine::PointerPhase::Press, at.x, at.y, 0});
  engine->StepFrame();
  const double pressed = engine::Time::realtimeSinceStartup();
  engine::Input::InjectPointer({engine::PointerPhase::Release, at.x, at.y, 0});
  // Stops at 0.08 s to stay clear of the 0.1 s limit: at 60 frames a second the loop ends after
  // about 0.083 s. The 0.05 s that follow bring it to about 0.133 s, past the limit.
  while (engine::Time::realtimeSinceStartup() < pressed + 0.08) {
    engine->StepFrame();
    ASSERT_EQ(Config().autoPopup, 0) << "clicked " << engine::Time::realtimeSinceStartup() - pressed << " s after";
  }
  EXPECT_EQ(Transition::Current(), nullptr);
  engine->RunFor(0.05);
  // 4 is the level number given to OpenLevel above, so the map is asked to open the dialog of the
  // level just lost.
  EXPECT_EQ(Config().autoPopup, 4);
  ASSERT_NE(Transition::Current(), nullptr);
}

}  // namespace
}  // namespace game
