/*
 * Runs the map scene with real player data and settings and checks what the player sees and what
 * is spent. A test usually sets Data() and Config() first, since the map is built from them, then
 * calls OpenMap, and goes through OpenDialog to a level's dialog and from there to boosters, lives
 * or play. Popups are looked up by their object names, which carry the suffix "(Clone)". Results
 * are read back from the widgets, the player data, the settings and the list of recent floating
 * messages. Frames must be stepped after an action whose effect appears later.
 */
#include "game/map/MapScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/StageLoader.h"
#include "game/common/DialogTemplates.h"
#include "game/common/FloatingTextManager.h"
#include "game/level/LevelScene.h"
#include "game/map/CoinShops.h"
#include "game/map/UILevel.h"
#include "game/map/UI_Booster.h"
#include "game/map/UI_Level.h"
#include "game/player/display/AnimatedButton.h"
#include "game/player/display/PopupTemplates.h"
#include "game/player/display/UISettingsPopup.h"
#include "game/player/lives/LifePopup.h"
#include "tests/engine/storage/TemporaryFolder.h"
#include "tests/game/player/PlayerSceneTestSupport.h"

namespace {

using game::CoreData;
using game::UI_Level;

// The scene "Menu" over this test's player data, showing the map (the title skipped).
class MapSceneTest : public testing_support::PlayerSceneTest {
 protected:
  // The base class goes first because engine, prefs and folder are used right after it.
  void SetUp() override {
    PlayerSceneTest::SetUp();
    engine::Camera::SetScreenSize(720, 1280);
    engine->SetInput(&input);
    prefs->SetInt(game::UISettingsPopup::kCanvasPreference, 1);
    (void)game::EnsureLevelRuntime(prefs.get(), folder.Path());
    // The loader's instance is used here, so EnsureLevelRuntime has to run before this line. Stage
    // 0 keeps a level chosen by an earlier test from carrying over.
    game::StageLoader::instance->Stage = 0;
    game::RegisterMapScene();
    // The online entries and the shop handler are process-wide, so they are put back before each
    // test.
    game::MapOnlineEntries::Reset();
    game::ShopPurchaseHandler::ResetPurchase();
    // The purchase tests count from these 1000 coins.
    Data().playerCoin = 1000;
  }

  // An ASSERT in here leaves this helper and marks the test as failed, but the calling test goes
  // on with its next line.
  void OpenMap() {
    ASSERT_TRUE(engine::SceneManager::LoadScene(game::kMapSceneName));
    engine->StepFrames(3);
    ASSERT_NE(game::MapScene::Find(), nullptr);
  }

  // The map must be open and must have the level: the object found is used without a null check.
  static game::UILevel* Button(int level) {
    return engine::GameObject::Find("Level " + std::to_string(level))->GetComponent<game::UILevel>();
  }

  // Opens the dialog of `level` as its button does and lets it start.
  UI_Level* OpenDialog(int level) {
    // Goes through the button's own click, so a locked, absent or damaged level is refused as it
    // would be for a player, and the result is then null.
    Button(level)->LevelClick();
    engine->StepFrames(2);
    return UI_Level::Find();
  }

  static void Press(engine::Component* widget) {
    widget->gameObject()->GetComponent<game::AnimatedButton>()->Press();
  }

  // Handed to the engine by address in SetUp.
  engine::InputFeed input;
};

// Each panel of the top bar carries its icon on its left end: the icon's centre over
// the panel and no more than a quarter of the icon past the panel's edge.
TEST_F(MapSceneTest, TheTopBarsIconsStandOnTheirPanels) {
  OpenMap();
  const struct {
    const char* panel;
    const char* icon;
  } cases[] = {{"LifeBar", "Heart"}, {"Stars", "StarIcon"}, {"CoinBar", "CoinIcon"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.icon);
    engine::GameObject* panel = engine::GameObject::Find(c.panel);
    ASSERT_NE(panel, nullptr);
    engine::Transform* icon = panel->transform()->Find(c.icon);
    ASSERT_NE(icon, nullptr);
    const engine::PixelRect back = engine::RectTransform::Of(panel)->ScreenRect();
    const engine::PixelRect face = engine::RectTransform::Of(icon->gameObject())->ScreenRect();
    EXPECT_GE(face.x + face.width * 0.5f, back.x) << "the icon's centre is off its panel";
    // With an icon 60 wide and a panel starting at x = 100, the icon may start at 85 or later: 90
    // passes, 80 fails although its centre at 110 is still over the panel.
    EXPECT_GE(face.x, back.x - face.width * 0.25f) << "the icon overhangs its panel";
  }
}

// Levels 1 to 6 earn 3 + 2 + 0 + 1 + 3 + 3 = 12 stars. The seventh is open too, with nothing
// saved, and counts towards the possible total of 7 x 3 = 21.
TEST_F(MapSceneTest, TheStarLabelSumsTheStarsOfTheOpenedLevels) {
  Data().openedLevel = 7;
  const int stars[6] = {3, 2, 0, 1, 3, 3};
  for (int level = 1; level <= 6; ++level) Data().SaveLevelStatistics(level, 100, stars[level - 1]);
  OpenMap();
  EXPECT_EQ(game::MapScene::Find()->starText->text, "12/21");
  EXPECT_EQ(Button(7)->status, game::MAP_LEVEL_STATUS::CURRENT);
  EXPECT_EQ(Button(3)->status, game::MAP_LEVEL_STATUS::OPENED);
  EXPECT_FALSE(Button(3)->star1->gameObject()->activeSelf()) << "no stars earned: the designed look stays";
  EXPECT_EQ(Button(4)->star1->sprite, Button(4)->starGoldSprite);
  // Level 4 has one star, so its first is gold and its second grey.
  EXPECT_EQ(Button(4)->star2->sprite, Button(4)->starGreySprite);
  EXPECT_EQ(Button(8)->status, game::MAP_LEVEL_STATUS::LOCKED);
}

// With openedLevel at the maximum there is no later level to be current, so the last one is both
// current and already played. Its two saved stars must show as gold up to the second and grey at
// the third.
TEST_F(MapSceneTest, TheLastLevelWhileCurrentShowsItsStarsAndCarriesThePointer) {
  Data().openedLevel = Config().maxLevel;
  Data().SaveLevelStatistics(Config().maxLevel, 500, 2);
  OpenMap();
  game::UILevel* last = Button(Config().maxLevel);
  EXPECT_EQ(last->status, game::MAP_LEVEL_STATUS::CURRENT);
  EXPECT_EQ(last->star2->sprite, last->starGoldSprite);
  EXPECT_EQ(last->star3->sprite, last->starGreySprite);
  engine::GameObject* pointer = engine::GameObject::Find(game::UILevel::kTargetPointerName);
  ASSERT_NE(pointer, nullptr);
  // The pointer is a sibling of the level's button, not its child.
  EXPECT_EQ(pointer->transform()->parent(), last->transform()->parent());
}

// Only the current level glows, and its glow pulses; the levels before and after do not.
TEST_F(MapSceneTest, OnlyTheCurrentLevelGlowsAndItsGlowPulses) {
  Data().openedLevel = 3;
  OpenMap();
  for (int level : {2, 3, 4}) {
    SCOPED_TRACE(level);
    ASSERT_NE(Button(level)->glow, nullptr);
    // All three levels have a glow object; what differs is whether it is active.
    EXPECT_EQ(Button(level)->glow->activeSelf(), level == 3);
  }
  engine::GameObject* glow = Button(3)->glow;
  const float before = glow->transform()->localScale().x;
  // Half a pulse after the first reading the glow must have grown by more than 0.02, which a glow
  // that merely stands there would not do.
  engine->RunFor(game::UILevel::kGlowPulseSeconds * 0.5);
  EXPECT_GT(glow->transform()->localScale().x, before + 0.02f);
}

TEST_F(MapSceneTest, AutoPopupOpensItsLevelOnlyWithinTheLevels) {
  // One past the last level: nothing opens, and the value is left as it was.
  Config().autoPopup = Config().maxLevel + 1;
  OpenMap();
  engine->RunFor(1.5);
  EXPECT_EQ(UI_Level::Find(), nullptr);
  EXPECT_EQ(Config().autoPopup, Config().maxLevel + 1) << "not reset";

  // Loading the scene again starts the popup afresh; this time the level exists, and opening it
  // sets the value back to 0 so that it opens once.
  Config().autoPopup = 2;
  OpenMap();
  engine->RunFor(1.5);
  ASSERT_NE(UI_Level::Find(), nullptr);
  EXPECT_EQ(UI_Level::Find()->levelText->text, "Level 2");
  EXPECT_EQ(Config().autoPopup, 0);
}

TEST_F(MapSceneTest, ALevelWithoutItsFileIsRefusedClearly) {
  // Every level up to the shipped maximum has its file; the map is made longer than that.
  Config().maxLevel = 102;
  // Level 101 is open but has no file, while 102 is still locked. Both calls give null, for
  // different reasons, and the message is checked for 101.
  Data().openedLevel = 101;
  OpenMap();
  EXPECT_EQ(OpenDialog(101), nullptr);
  EXPECT_EQ(game::FloatingTextManager::RecentMessages().back(), game::UILevel::LevelUnavailableText(101));
  EXPECT_EQ(OpenDialog(102), nullptr) << "locked";
}

// A faulty level file is that level's fault alone: the map says so, the log names the
// file and the fault, and the other levels open as before.
TEST_F(MapSceneTest, AFaultyLevelFileIsRefusedAndTheOtherLevelsStillOpen) {
  const std::string shipped = engine::Resources::Root();
  testing_support::TemporaryFolder resources;
  std::filesystem::create_directories(resources.Path() / "Levels");
  // Levels 1 and 3 are copied whole. The file written for level 2 breaks off after "height", so it
  // exists but can't be parsed, which is a different case from a missing file.
  for (const char* good : {"1.json", "3.json"}) {
    std::filesystem::copy_file(std::filesystem::path(shipped) / "Levels" / good, resources.Path() / "Levels" / good);
  }
  { std::ofstream(resources.Path() / "Levels" / "2.json") << "{\"width\": 7, \"height\": "; }
  Data().openedLevel = 3;
  OpenMap();
  // The root changes after the map has opened, so the scene itself comes from the shipped
  // resources and the level files from the temporary folder.
  engine::Resources::SetRoot(resources.Path().string());
  EXPECT_EQ(OpenDialog(2), nullptr);
  EXPECT_EQ(game::FloatingTextManager::RecentMessages().back(), game::UILevel::LevelDamagedText(2));
  ASSERT_TRUE(game::StageLoader::instance->LastLoadError().has_value());
  EXPECT_NE(game::StageLoader::instance->LastLoadError()->Message().find("Levels/2"), std::string::npos);
  UI_Level* third = OpenDialog(3);
  // The shipped root is put back before the next assertion, which would leave the test on failure.
  engine::Resources::SetRoot(shipped);
  ASSERT_NE(third, nullptr) << "the other levels still open";
  EXPECT_EQ(third->levelText->text, "Level 3");
}

TEST_F(MapSceneTest, ALockedSlotShowsItsLevelAndDoesNothing) {
  OpenMap();
  UI_Level* dialog = OpenDialog(1);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->avaialbe1);
  EXPECT_TRUE(dialog->locked1->activeSelf());
  EXPECT_EQ(dialog->lockedText1->text, "Require\nLevel " + std::to_string(Config().beginFiveMovesLevel));
  // The click on the locked slot must neither select the booster nor open its purchase dialog, and
  // both are checked below.
  dialog->BeginBoosterClick(1);
  engine->StepFrames(2);
  EXPECT_FALSE(Config().beginFiveMoves);
  EXPECT_EQ(engine::GameObject::Find("BeginBooster1Popup(Clone)"), nullptr);
}

TEST_F(MapSceneTest, AnOwnedStartBoosterClickedTwiceIsUnselectedWithItsCountKept) {
  Data().openedLevel = 5;
  // Unlocks the second slot from level 1 on, so the click isn't stopped by the lock.
  Config().beginRainbowLevel = 1;
  Data().beginRainbow = 2;
  OpenMap();
  UI_Level* dialog = OpenDialog(3);
  ASSERT_NE(dialog, nullptr);
  dialog->BeginBoosterClick(2);
  EXPECT_TRUE(Config().beginRainbow);
  EXPECT_TRUE(dialog->tick2->gameObject()->activeSelf());
  dialog->BeginBoosterClick(2);
  EXPECT_FALSE(Config().beginRainbow);
  EXPECT_FALSE(dialog->tick2->gameObject()->activeSelf());
  // Selecting only marks the booster for the coming game; the two owned are still two after
  // selecting and unselecting.
  EXPECT_EQ(Data().beginRainbow, 2);
}

class BoosterPurchaseTest : public MapSceneTest {
 protected:
  // The purchase dialog of the rainbow start booster, opened from slot 2 with none owned.
  game::UI_Booster* OpenRainbowPurchase() {
    // Unlocked but with none owned: this pair of values makes the click on slot 2 open the
    // purchase dialog where an owned booster would be selected.
    Config().beginRainbowLevel = 1;
    Data().beginRainbow = 0;
    OpenMap();
    UI_Level* dialog = OpenDialog(1);
    dialog->BeginBoosterClick(2);
    engine->StepFrames(2);
    engine::GameObject* popup = engine::GameObject::Find("BeginBooster2Popup(Clone)");
    // Null when the popup did not open, so each test asserts the result before using it.
    return popup != nullptr ? popup->GetComponent<game::UI_Booster>() : nullptr;
  }
};

TEST_F(BoosterPurchaseTest, BuyingTheLargePackSelectsTheBoosterAtOnce) {
  game::UI_Booster* purchase = OpenRainbowPurchase();
  ASSERT_NE(purchase, nullptr);
  EXPECT_EQ(purchase->cost2->text, std::to_string(Config().beginRainbowCost2));
  purchase->BuyButtonClick(2);
  // The coins go down and the count goes up within the click itself; no frame is stepped before
  // these checks.
  EXPECT_EQ(Data().playerCoin, 1000 - Config().beginRainbowCost2);
  EXPECT_EQ(Data().beginRainbow, Config().package2Amount);
  EXPECT_TRUE(Config().beginRainbow);
  UI_Level* dialog = UI_Level::Find();
  // The tick takes the place of the add sign, and the count shows the whole pack, since none was
  // owned before.
  EXPECT_TRUE(dialog->tick2->gameObject()->activeSelf());
  EXPECT_FALSE(dialog->add2->gameObject()->activeSelf());
  EXPECT_EQ(dialog->number2->text, std::to_string(Config().package2Amount));
  EXPECT_EQ(game::MapScene::Find()->coinText->text, std::to_string(Data().playerCoin));
  // The dialog closes by itself after the purchase and must be gone within a second.
  engine->RunFor(1.0);
  EXPECT_EQ(engine::GameObject::Find("BeginBooster2Popup(Clone)"), nullptr);
}

TEST_F(BoosterPurchaseTest, NotEnoughCoinsOpensTheMapShopAndSpendsNothing) {
  game::UI_Booster* purchase = OpenRainbowPurchase();
  ASSERT_NE(purchase, nullptr);
  // One coin short is the closest price that must still be refused.
  Data().playerCoin = Config().beginRainbowCost1 - 1;
  purchase->BuyButtonClick(1);
  engine->StepFrames(2);
  EXPECT_EQ(Data().playerCoin, Config().beginRainbowCost1 - 1);
  EXPECT_EQ(Data().beginRainbow, 0);
  EXPECT_NE(engine::GameObject::Find("ShopPopupMap(Clone)"), nullptr);
}

// The clicks fall at 0, 0.5 and 1.1 seconds. The second is ignored although the coins would now
// suffice; the third is accepted only 0.6 seconds after it, so an ignored click doesn't start the
// wait again.
TEST_F(BoosterPurchaseTest, ASecondBuyWithinASecondIsIgnored) {
  game::UI_Booster* purchase = OpenRainbowPurchase();
  ASSERT_NE(purchase, nullptr);
  Data().playerCoin = Config().beginRainbowCost1 - 1;  // the first try only opens the shop
  purchase->BuyButtonClick(1);
  engine->RunFor(0.5);
  Data().playerCoin = 1000;
  purchase->BuyButtonClick(1);
  EXPECT_EQ(Data().playerCoin, 1000) << "ignored within the second";
  engine->RunFor(0.6);
  purchase->BuyButtonClick(1);
  EXPECT_EQ(Data().playerCoin, 1000 - Config().beginRainbowCost1);
}

TEST_F(MapSceneTest, BackClosesTheOpenDialogAndQuitsOnlyWithoutOne) {
  OpenMap();
  ASSERT_NE(OpenDialog(1), nullptr);
  engine::Input::InjectBack();
  // The dialog gets a second to close. The next back press must find none open, or it would close
  // a dialog again and not quit.
  engine->RunFor(1.0);
  EXPECT_EQ(UI_Level::Find(), nullptr);
  EXPECT_FALSE(engine->quitRequested());
  engine::Input::InjectBack();
  engine->StepFrames(2);
  EXPECT_TRUE(engine->quitRequested());
}

TEST_F(MapSceneTest, PlayWithoutLivesOpensTheLifeDialogAndWithOneSpendsIt) {
  OpenMap();
  UI_Level* dialog = OpenDialog(1);
  ASSERT_NE(dialog, nullptr);
  // Lives are changed with the dialog already open, so the click must read the current value.
  Config().life = 0;
  dialog->PlayButtonClick();
  engine->StepFrames(2);
  EXPECT_NE(engine::GameObject::Find("LifePopup(Clone)"), nullptr);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), game::kMapSceneName);

  Config().life = 3;
  dialog->PlayButtonClick();
  // The life is taken at once, 3 to 2, while the change to the scene "Play" is checked after a
  // second and a half.
  EXPECT_EQ(Config().life, 2);
  engine->RunFor(1.5);
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Play");
}

TEST_F(MapSceneTest, TheStandInsOfTheOnlineFeaturesTellThePlayer) {
  OpenMap();
  game::AnimatedButton* logout = game::MapScene::FindButton(game::MapScene::kLogoutButtonPath);
  ASSERT_NE(logout, nullptr);
  logout->Press();
  engine->RunFor(0.2);
  EXPECT_EQ(game::FloatingTextManager::RecentMessages().back(), game::MapScene::kSignOutFailed);
  // A button left disabled by the failed sign-out would keep the player from trying again.
  EXPECT_TRUE(logout->interactable) << "usable again after the failure";
  game::MapScene::FindButton(game::MapScene::kGiftButtonPath)->Press();
  engine->RunFor(0.2);
  EXPECT_EQ(game::FloatingTextManager::RecentMessages().back(), game::MapScene::kGiftNeedsOnline);

  game::MapScene::Find()->CoinButtonClick();
  engine->StepFrames(2);
  engine::GameObject* shop = engine::GameObject::Find("ShopPopupMap(Clone)");
  ASSERT_NE(shop, nullptr);
  // The path is looked up below the shop's own transform, so it reaches the button inside this
  // popup.
  shop->transform()->Find("Package 8/Button 8")->gameObject()->GetComponent<game::AnimatedButton>()->Press();
  engine->RunFor(0.2);
  EXPECT_EQ(game::FloatingTextManager::RecentMessages().back(), game::ShopPurchaseHandler::kPurchaseFailed);
}

// The price isn't written into the test: it checks that lives are full, that some coins were
// spent, and that the label shows what is left, without the map being opened again.
TEST_F(MapSceneTest, RefillingLivesFromTheLifeBarShowsTheCoinsLeftOnTheMap) {
  Config().life = 2;
  OpenMap();
  game::MapScene* map = game::MapScene::Find();
  ASSERT_EQ(map->coinText->text, "1000");
  map->LifeButtonClick();
  engine->StepFrames(2);
  engine::GameObject* dialog = engine::GameObject::Find("LifePopup(Clone)");
  ASSERT_NE(dialog, nullptr);
  dialog->GetComponent<game::LifePopup>()->RecoveryButtonClick();
  engine->StepFrames(2);
  EXPECT_EQ(Config().life, Config().maxLife);
  EXPECT_LT(Data().GetPlayerCoin(), 1000);
  EXPECT_EQ(map->coinText->text, std::to_string(Data().GetPlayerCoin()));
}

}  // namespace
