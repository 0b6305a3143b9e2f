#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/common/FloatingTextManager.h"
#include "game/player/transitions/Transition.h"
#include "game/player/display/UILosePopup.h"
#include "game/player/display/UITop.h"
#include "tests/game/player/display/DisplayTestSupport.h"

namespace game {
namespace {

class UILosePopupTest : public testing::DisplayTest {
 protected:
  UILosePopup *OpenLose(int coins) {
    OpenLevel("easy_9x9", 1, 4);
    Config().keepPlayingCost = 90;
    Config().skipLevelCost = 150;
    Data().SavePlayerCoin(coins);
    Data().SaveOpendedLevel(4);
    board()->moveLeft = 0;
    board()->state = GAME_STATE::OPENING_POPUP;
    board()->lockSwap = true;
    engine::GameObject *popup = Open(kLosePopup);
    engine->StepFrame();
    FloatingTextManager::ClearRecent();
    SFXManager::instance().ClearPlayed();
    return popup->GetComponent<UILosePopup>();
  }
};

TEST_F(UILosePopupTest, ShowsTheCoinsAndBothPrices) {
  UILosePopup *lose = OpenLose(500);
  ASSERT_NE(lose, nullptr);
  EXPECT_EQ(lose->coinText->text, "500");
  EXPECT_EQ(lose->keepCost->text, "90");
  EXPECT_EQ(lose->skipCost->text, "150");
}

TEST_F(UILosePopupTest, KeepPlayingBuysTenMovesWhateverTheLevelHadAndClosesThePopup) {
  UILosePopup *lose = OpenLose(500);
  engine::Ref<engine::GameObject> popup = lose->gameObject();
  Config().touchIsSwallowed = true;
  lose->KeepButtonClick();
  EXPECT_EQ(Data().GetPlayerCoin(), 410);
  EXPECT_EQ(board()->moveLeft, 10);
  EXPECT_EQ(board()->state, GAME_STATE::WAITING_USER_SWAP);
  EXPECT_FALSE(board()->lockSwap);
  EXPECT_EQ(engine::GameObject::Find("TopBar")->GetComponent<UITop>()->movesText->text, "10");
  EXPECT_FALSE(Config().touchIsSwallowed);
  EXPECT_EQ(SFXManager::instance().CountPlayed("CoinPayAudio"), 1);
  StepSeconds(0.6);
  EXPECT_FALSE(popup);
}

TEST_F(UILosePopupTest, SkipSavesTheLevelAndOpensTheNextOnTheMap) {
  UILosePopup *lose = OpenLose(500);
  lose->SkipButtonClick();
  EXPECT_EQ(Data().GetPlayerCoin(), 350);
  EXPECT_EQ(Data().GetOpendedLevel(), 5);
  EXPECT_EQ(Config().autoPopup, 5);
  ASSERT_NE(Transition::Current(), nullptr);
  EXPECT_EQ(Transition::Current()->sceneName(), kMapSceneName);
}

TEST_F(UILosePopupTest, WithoutTheCoinsNothingChanges) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "keep playing" : "skip");
    UILosePopup *lose = OpenLose(keep ? 89 : 149);
    if (keep) {
      lose->KeepButtonClick();
    } else {
      lose->SkipButtonClick();
    }
    EXPECT_EQ(FloatingTextManager::RecentMessages(), std::vector<std::string>{"Not enough coins!"});
    EXPECT_EQ(Data().GetPlayerCoin(), keep ? 89 : 149);
    EXPECT_EQ(board()->moveLeft, 0);
    EXPECT_EQ(board()->state, GAME_STATE::OPENING_POPUP);
    EXPECT_EQ(Data().GetOpendedLevel(), 4);
    EXPECT_EQ(Config().autoPopup, 0);
    EXPECT_EQ(Transition::Current(), nullptr);
    EXPECT_EQ(SFXManager::instance().CountPlayed("CoinPayAudio"), 0);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace game
