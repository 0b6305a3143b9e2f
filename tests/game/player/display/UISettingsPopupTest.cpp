/*
 * Opens the settings popup over a loaded level and checks two things: that its switches write the
 * shared config, and that closing it hands the board back in the right state. The popup records
 * the board state it found, and the close button is the path that resumes play. The board can move
 * on to its pre-win autoplay while the popup is up, so the state found may be out of date by then.
 * The tests drive the engine frame by frame and read the board, the config and the preferences
 * afterwards.
 */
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

  // Compared with its starting value rather than with true or false, so the test holds whichever
  // way the switch is stored; the second tap also puts it back.
  const bool before = Config().sound;
  sound->OnClick();
  EXPECT_EQ(Config().sound, !before);
  EXPECT_EQ(sound->m_on, Config().sound) << "the picture shows the stored switch";
  sound->OnClick();
  EXPECT_EQ(Config().sound, before);
}

// The popup does not pause the board; resuming must not reopen input that the board's
// pre-win autoplay closed, whether the popup came before or during the autoplay.
TEST_F(UISettingsPopupTest, ResumeLeavesThePreWinAutoplayInChargeOfTheBoard) {
  for (const bool openedDuringAutoplay : {false, true}) {
    SCOPED_TRACE(openedDuringAutoplay ? "opened during the autoplay" : "opened during the winning move");
    OpenLevel("easy_9x9", 1, 4);
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(board()->GetHintByColor());
    const Node* cell = board()->hintItems.at(0)->node.get();
    // With nothing left to collect, the next accepted touch wins the level and leads into the
    // autoplay.
    board()->target1Left = board()->target2Left = board()->target3Left = board()->target4Left = 0;
    ASSERT_TRUE(Touch(cell->i, cell->j));
    const auto autoplaying = [] { return board()->state == GAME_STATE::PRE_WIN_AUTO_PLAYING; };
    engine::GameObject* popup = nullptr;
    if (!openedDuringAutoplay) popup = Open(kSettingsPopup);
    ASSERT_TRUE(StepUntil(autoplaying, 10.0));
    if (openedDuringAutoplay) popup = Open(kSettingsPopup);
    engine->StepFrame();
    // The expected value is the state at opening, not the current one: in the first round the
    // popup still remembers WAITING_USER_SWAP although the autoplay is already running.
    EXPECT_EQ(popup->GetComponent<UISettingsPopup>()->FoundState(),
              openedDuringAutoplay ? GAME_STATE::PRE_WIN_AUTO_PLAYING : GAME_STATE::WAITING_USER_SWAP);
    popup->GetComponent<UISettingsPopup>()->CloseButtonClick();
    EXPECT_EQ(board()->state, GAME_STATE::PRE_WIN_AUTO_PLAYING);
    EXPECT_FALSE(AcceptsTouch());
    EXPECT_TRUE(StepUntil([] { return Opened(LevelPopup::Win) == 1; }, 30.0)) << "the autoplay ends in the win";
    // A hand-made restart gives the second round a fresh engine and board; ending on SetUp keeps
    // the framework's own final TearDown paired.
    TearDown();
    SetUp();
  }
}

TEST_F(UISettingsPopupTest, ResumeKeepsTheBoardWaitingForATouchWhenItFoundItSo) {
  OpenLevel("easy_9x9", 1, 4);
  ASSERT_TRUE(Settle());
  engine::GameObject* popup = Open(kSettingsPopup);
  engine->StepFrame();
  popup->GetComponent<UISettingsPopup>()->CloseButtonClick();
  EXPECT_TRUE(AcceptsTouch());
  EXPECT_EQ(prefs->GetInt(UISettingsPopup::kCanvasPreference, 0), 1) << "later starts skip the title menu";
}

}  // namespace
}  // namespace game
