/*
 * Drives the life dialog in a running scene: a purchase must take the coins, fill the bar, save
 * both and close the dialog, while a refused or failed one must leave coins and lives as they
 * were. The dialog shares the config and the player data with the life bar, which must exist first
 * so that a refill can update its labels. Refusals are reported as floating text, which the tests
 * read back.
 */
#include "game/player/lives/LifePopup.h"

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "game/common/FloatingTextManager.h"
#include "game/player/lives/Life.h"
#include "tests/game/player/PlayerSceneTestSupport.h"

namespace game {
namespace {

class LifePopupTest : public testing_support::PlayerSceneTest {
 protected:
  void SetUp() override {
    PlayerSceneTest::SetUp();
    (void)StartRuntime();
    // The bar is created under Life::ObjectName and stepped one frame, so it has started before a
    // dialog opens.
    bar = engine::GameObject::Create(std::string(Life::ObjectName))->AddComponent<Life>();
    engine->StepFrame();
  }

  LifePopup* Open() {
    engine::GameObject* object = engine::GameObject::Create("LifePopup");
    return object->AddComponent<LifePopup>();
  }

  engine::Ref<Life> bar;
};

TEST_F(LifePopupTest, RefillNeedsTheFullPriceAndOneCoinShortChangesNothing) {
  struct Case {
    int coins;
    bool refilled;
  };
  for (const Case c : {Case{40, true}, Case{39, false}}) {
    SCOPED_TRACE(c.coins);
    // Spends down to exactly 3 from whatever the previous case left, so both cases begin alike
    // although the first ends with a full bar.
    bar->ReduceLife(Config().life - 3);  // 3 of 5 lives: 2 × 20 coins
    ASSERT_EQ(Config().life, 3);
    Data().SavePlayerCoin(c.coins);
    FloatingTextManager::ClearRecent();
    const float timerBefore = Config().timer;

    LifePopup* popup = Open();
    EXPECT_EQ(popup->Offer()->lifeRemain, "Life: 3/5");
    EXPECT_EQ(popup->Offer()->cost, 40);
    EXPECT_TRUE(popup->Offer()->showRefillButton);
    popup->RecoveryButtonClick();

    if (c.refilled) {
      EXPECT_EQ(Data().playerCoin, 0);
      // The saved text is checked as well as the value in memory, to prove that the payment
      // reached storage.
      EXPECT_NE(SavedText().find("\"player_coin\":0,"), std::string::npos);
      EXPECT_EQ(Config().life, 5);
      EXPECT_EQ(Config().timer, 0.0f);
      EXPECT_EQ(prefs->GetInt("string_life", -1), 5);
      EXPECT_EQ(bar->Countdown()->lifeText, "5");
      EXPECT_FALSE(bar->Countdown()->runTimer);
      EXPECT_TRUE(popup->gameObject()->IsDestroyed()) << "the dialog closes after a refill";
      EXPECT_TRUE(FloatingTextManager::RecentMessages().empty());
    } else {
      EXPECT_EQ(Data().playerCoin, 39);
      EXPECT_EQ(Config().life, 3);
      EXPECT_EQ(Config().timer, timerBefore);
      EXPECT_EQ(prefs->GetInt("string_life", -1), 3);
      EXPECT_FALSE(popup->gameObject()->IsDestroyed());
      EXPECT_EQ(FloatingTextManager::RecentMessages(), std::vector<std::string>({"Not enough coins!"}));
      // The refused dialog stays open, so it is closed by hand before the next case.
      popup->Close();
    }
    engine->StepFrame();
  }
}

TEST_F(LifePopupTest, AFullBarOffersNothingToBuy) {
  Data().SavePlayerCoin(500);
  LifePopup* popup = Open();
  EXPECT_EQ(popup->Offer()->lifeRemain, "Life: 5/5");
  EXPECT_FALSE(popup->Offer()->showRefillButton);
  // Clicks although the button is hidden: the handler itself must refuse, not just the display.
  popup->RecoveryButtonClick();
  EXPECT_EQ(Data().playerCoin, 500);
  EXPECT_FALSE(popup->gameObject()->IsDestroyed());
}

TEST_F(LifePopupTest, CoinsThatCannotBeSavedAreHandedBackAndNoLifeIsGiven) {
  bar->ReduceLife(2);
  Data().SavePlayerCoin(100);
  LifePopup* popup = Open();
  // The coins were saved just above, so items.dat is a regular file and no folder can exist
  // beneath it; the save during the refill therefore fails. Moving the directory any earlier would
  // break the setup's own save.
  Data().SetStorageDirectory(folder / "items.dat" / "not-a-folder");
  popup->RecoveryButtonClick();
  EXPECT_EQ(Data().playerCoin, 100);
  EXPECT_EQ(Config().life, 3);
  EXPECT_FALSE(popup->gameObject()->IsDestroyed());
  EXPECT_EQ(FloatingTextManager::RecentMessages().back(), LifePopup::kSaveFailed);
}

}  // namespace
}  // namespace game
