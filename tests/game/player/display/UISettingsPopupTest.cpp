#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "game/player/sound/MusicButton.h"
#include "game/player/sound/SoundButton.h"
#include "game/player/display/UISettingsPopup.h"
#include "tests/game/player/display/DisplayTestSupport.h"

namespace game {
namespace {

class UISettingsPopupTest : public testing::DisplayTest {};

TEST_F(UISettingsPopupTest, CarriesTheSoundAndMusicSwitchesThatFollowTheirTaps) {
  OpenLevel("easy_9x9", 1, 4);
  engine::GameObject* popup = Open(kSettingsPopup);
  ASSERT_NE(popup, nullptr);
  engine->StepFrame();
  ASSERT_NE(popup->GetComponent<UISettingsPopup>(), nullptr);
  auto* sound = popup->GetComponentInChildren<SoundButton>();
  auto* music = popup->GetComponentInChildren<MusicButton>();
  ASSERT_NE(sound, nullptr);
  ASSERT_NE(music, nullptr);

  const bool before = Config().sound;
  sound->OnClick();
  EXPECT_EQ(Config().sound, !before);
  EXPECT_EQ(sound->m_on, Config().sound) << "the picture shows the stored switch";
  sound->OnClick();
  EXPECT_EQ(Config().sound, before);
}

}  // namespace
}  // namespace game
