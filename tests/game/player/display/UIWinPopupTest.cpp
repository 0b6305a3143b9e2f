/*
 * Opens the win popup over a level whose stars and score are set by hand, then checks its texts,
 * the timed reveal of stars and button, the life it gives back and the dimming layer behind it.
 * The popup takes its values from the board and the config, so these must be set before Open, and
 * a frame must pass before the texts are read. The reveal and the fade run on game time, which the
 * tests advance by stepping frames.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/player/display/Popup.h"
#include "game/player/display/UIWinPopup.h"
#include "game/common/LifeState.h"
#include "tests/game/player/display/DisplayTestSupport.h"

namespace game {
namespace {

class UIWinPopupTest : public testing::DisplayTest {
 protected:
  // Steps until `seconds` after `from` (game time).
  void StepTo(double from, double seconds) {
    while (engine::Time::time() < from + seconds) engine->StepFrame();
  }
  // Reads the widget's own active flag, so a hidden parent would not make this false.
  static bool Shown(const engine::Component *widget) { return widget->gameObject()->activeSelf(); }
  // The button is reached as the parent of its label, so this depends on the label staying a
  // direct child of the button.
  static bool ButtonShown(const UIWinPopup &win) {
    return win.buttonText->transform()->parent()->gameObject()->activeSelf();
  }
};

TEST_F(UIWinPopupTest, TwoStarsComeHalfASecondApartAndTheButtonTwoSecondsAfterTheLast) {
  OpenLevel("easy_9x9");
  board()->star = 2;
  board()->score = 2345;
  Config().bonus2Star = 7;
  // Two of five leaves room for the returned life, which shows as 3 below; at the maximum the cap
  // would hide it.
  Config().life = 2;
  Config().maxLife = 5;
  engine::GameObject *popup = Open(kWinPopup);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->name(), "WinPopup(Clone)");
  engine->StepFrame();
  auto *win = popup->GetComponent<UIWinPopup>();
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->levelText->text, "Level 1");
  EXPECT_EQ(win->scoreText->text, "Score: 2345");
  EXPECT_EQ(win->bonusText->text, "7");
  EXPECT_EQ(win->buttonText->text, "Continue");
  EXPECT_EQ(Config().life, 3);
  EXPECT_EQ(GoogleSdkRuntime::SuppressionDepth(), 0);

  // Drops sounds played while opening, so the counts below cover the reveal alone.
  SFXManager::instance().ClearPlayed();
  const double opened = engine::Time::time();
  // The checks sit 0.05 s either side of each event: star one at 1.0 s, star two at 1.5 s, and the
  // button at 1.5 + 2 = 3.5 s.
  StepTo(opened, 0.95);
  EXPECT_FALSE(Shown(win->star1));
  StepTo(opened, 1.05);
  EXPECT_TRUE(Shown(win->star1));
  EXPECT_FALSE(Shown(win->star2));
  EXPECT_EQ(SFXManager::instance().CountPlayed("Star1Audio"), 1);
  StepTo(opened, 1.55);
  EXPECT_TRUE(Shown(win->star2));
  EXPECT_EQ(SFXManager::instance().CountPlayed("Star2Audio"), 1);
  EXPECT_FALSE(Shown(win->star3));
  EXPECT_FALSE(ButtonShown(*win));
  StepTo(opened, 3.45);
  EXPECT_FALSE(ButtonShown(*win));
  StepTo(opened, 3.55);
  EXPECT_TRUE(ButtonShown(*win));
  EXPECT_FALSE(Shown(win->star3));
  EXPECT_EQ(SFXManager::instance().CountPlayed("Star3Audio"), 0);
}

TEST_F(UIWinPopupTest, NoStarsShowNothingAndTheLastLevelSaysClose) {
  OpenLevel("easy_9x9");
  board()->star = 0;
  // Level 1 is now also the last one, which turns the button's Continue into Close.
  Config().maxLevel = 1;
  // Starts from a full bar to show that the returned life does not push it past the maximum.
  Config().life = Config().maxLife;
  engine::GameObject *popup = Open(kWinPopup);
  engine->StepFrame();
  auto *win = popup->GetComponent<UIWinPopup>();
  EXPECT_EQ(win->bonusText->text, "0");
  EXPECT_EQ(win->buttonText->text, "Close");
  EXPECT_EQ(Config().life, Config().maxLife);
  // Without stars the button need not wait for them: it is up by 3.1 s, before the 3.5 s that two
  // stars take.
  StepSeconds(3.1);
  EXPECT_FALSE(Shown(win->star1));
  EXPECT_TRUE(ButtonShown(*win));

  win->MapAutoPopup();
  EXPECT_EQ(Config().autoPopup, 2);
}

TEST_F(UIWinPopupTest, TheReturnedLifeIsNotWrittenToTheLocalLifeRecord) {
  OpenLevel("easy_9x9");
  ASSERT_FALSE(Config().LifeInitialized) << "a player who never spent a life has no life record";
  ASSERT_EQ(Config().life, Config().maxLife);
  // All the keys are checked, since even one stray write would leave a partial record for a player
  // who has none.
  const std::string_view keys[] = {LifeState::stringLife, LifeState::stringTimer, LifeState::exit_date_time,
                                   LifeState::lifeSavedAtKey};
  Open(kWinPopup);
  engine->StepFrame();
  EXPECT_EQ(Config().life, Config().maxLife);
  for (const std::string_view key : keys) EXPECT_FALSE(prefs->HasKey(key)) << key;
}

TEST_F(UIWinPopupTest, OpeningDimsTheScreenBehindThePopupAndClosingRemovesBoth) {
  OpenLevel("easy_9x9");
  engine::GameObject *popup = Open(kWinPopup);
  auto *dialog = popup->GetComponent<Popup>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->m_background);
  engine::GameObject *layer = dialog->m_background.get();
  // The Ref turns false once its object is destroyed, so it can be tested after closing, when the
  // raw layer pointer must no longer be used.
  engine::Ref<engine::GameObject> dimming = layer;
  EXPECT_EQ(layer->name(), "PopupBackground");
  // The layer sits directly before the popup among its siblings, so it covers what lies behind and
  // not the popup itself.
  EXPECT_EQ(layer->transform()->GetSiblingIndex() + 1, popup->transform()->GetSiblingIndex());
  StepSeconds(0.2);
  EXPECT_GT(dialog->BackgroundOpacity(), 0.2f);
  EXPECT_LT(dialog->BackgroundOpacity(), 0.8f);
  StepSeconds(0.3);
  EXPECT_FLOAT_EQ(dialog->BackgroundOpacity(), 1.0f);

  engine::Ref<engine::GameObject> watched = popup;
  dialog->Close();
  StepSeconds(0.3);
  // The fade-out is finished at 0.3 s, yet the popup still exists; popup and layer are gone by 0.6
  // s.
  EXPECT_TRUE(watched);
  EXPECT_FLOAT_EQ(dialog->BackgroundOpacity(), 0.0f);
  StepSeconds(0.3);
  EXPECT_FALSE(watched);
  EXPECT_FALSE(dimming);
}

}  // namespace
}  // namespace game
