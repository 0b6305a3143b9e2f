/*
 * Checks how ProjectUiManager opens dialogs from templates under the scene's root canvas and
 * assigns their sorting layers, and how ProjectUiRefresh writes the saved coin count into open
 * popups. LoadViewObj needs both a root canvas and a registered template; with NextLayer it moves
 * a static counter on by ten, and CloseView moves it back. Counter, list of opened canvases and
 * templates are all shared static state, so the fixture clears them on both sides of a test. The
 * refresh test works without the fixture and builds its own engine, save data and popups.
 */
#include "game/direct/ProjectUiManager.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Text.h"
#include "game/common/Configuration.h"
#include "game/direct/ProjectUiRefresh.h"
#include "game/map/MapScene.h"

namespace game {
namespace {

constexpr std::string_view kDialog = "UI/Test/LayeredDialog";

class ProjectUiManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProjectUiManager::ClearInfo();
    engine::Resources::ClearTemplates();
    // The template is built in code with nothing but a Canvas, so anything else found on a loaded
    // view was put there by the manager.
    engine::Resources::RegisterTemplate(std::string(kDialog),
                                        [](engine::GameObject& root) { root.AddComponent<engine::Canvas>(); });
  }
  void TearDown() override {
    ProjectUiManager::ClearInfo();
    engine::Resources::ClearTemplates();
  }

  // The scaler values differ from a bare template's, which has no scaler at all, so the test can
  // tell that they were copied from here.
  static engine::GameObject* MakeRootCanvas() {
    engine::GameObject* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::Canvas>();
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {1080.0f, 1920.0f};
    scaler->matchWidthOrHeight = 0.5f;
    return root;
  }

  engine::Engine engine_;
};

TEST_F(ProjectUiManagerTest, DialogLayersStepByTenAndAreHandedBack) {
  engine::GameObject* root = MakeRootCanvas();
  // The counter starts at 0 after ClearInfo, so the first view gets 10 and the second 20.
  engine::GameObject* first = ProjectUiManager::LoadViewObj(kDialog, ProjectUiManager::NextLayer);
  engine::GameObject* second = ProjectUiManager::LoadViewObj(kDialog, ProjectUiManager::NextLayer);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetComponent<engine::Canvas>()->sortingOrder(), 10);
  EXPECT_EQ(second->GetComponent<engine::Canvas>()->sortingOrder(), 20);
  EXPECT_EQ(second->transform()->parent(), root->transform());
  EXPECT_EQ(ProjectUiManager::openedViewCanvas.size(), 2u);

  auto* scaler = second->GetComponent<engine::CanvasScaler>();
  ASSERT_NE(scaler, nullptr) << "the view gets the root's scaling";
  EXPECT_EQ(scaler->referenceResolution.x, 1080.0f);
  EXPECT_EQ(scaler->matchWidthOrHeight, 0.5f);

  // Closing one view takes its canvas off the list and one step of ten off the counter, from 20 to
  // 10.
  ProjectUiManager::CloseView(first);
  EXPECT_EQ(ProjectUiManager::GetCurCanvasLayer(), 10);
  EXPECT_EQ(ProjectUiManager::openedViewCanvas.size(), 1u);
  // Sets the counter to 0 and empties the list in one go, even though the second view was not
  // closed.
  ProjectUiManager::ClearInfo();
  EXPECT_EQ(ProjectUiManager::GetCurCanvasLayer(), 0);
  EXPECT_TRUE(ProjectUiManager::openedViewCanvas.empty());

  // An explicit layer is used as given; 1500 is neither rounded to a step nor added to the
  // counter.
  engine::GameObject* fixed = ProjectUiManager::LoadViewObj(kDialog, 1500);
  EXPECT_EQ(fixed->GetComponent<engine::Canvas>()->sortingOrder(), 1500);
  EXPECT_EQ(ProjectUiManager::GetCurCanvasLayer(), 0) << "a fixed layer takes nothing from the counter";
}

TEST_F(ProjectUiManagerTest, MissingRootOrTemplateLogsAndGivesNothing) {
  engine::log::Capture capture;
  // The template is registered at this point, so the missing root canvas alone makes the load
  // fail.
  EXPECT_EQ(ProjectUiManager::LoadViewObj(kDialog, ProjectUiManager::NextLayer), nullptr);
  MakeRootCanvas();
  EXPECT_EQ(ProjectUiManager::LoadViewObj("UI/Common/Missing", ProjectUiManager::NextLayer), nullptr);
  EXPECT_TRUE(capture.Contains("ProjectUiManager: no root Canvas found. path=UI/Test/LayeredDialog"));
  EXPECT_TRUE(capture.Contains("ProjectUiManager: template not found in Resources. path=UI/Common/Missing"));
  // A failed load must not use up a layer, or the next dialog would start at 20 instead of 10.
  EXPECT_EQ(ProjectUiManager::GetCurCanvasLayer(), 0);
}

}  // namespace
}  // namespace game

#include "game/map/CoinShops.h"
#include "game/player/display/UILosePopup.h"
#include "game/player/save/CoreData.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace game {
namespace {

TEST(ProjectUiRefreshTest, OpenCoinCountersShowTheSavedCoinsAndClosedOnesAreSkipped) {
  engine::Engine engine;
  testing_support::TemporaryFolder folder;
  auto* data = engine::GameObject::Create("CoreData")->AddComponent<CoreData>(folder.Path());
  // The refresh is handed no save data, so the object made here has to be the one the static
  // instance points to.
  ASSERT_EQ(CoreData::instance, data);
  data->playerCoin = 4321;

  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* shopObject = engine::GameObject::Create("ShopPopupPlay", canvas);
  auto* shop = shopObject->AddComponent<UIShopPopupPlay>();
  shop->coinAmount = engine::GameObject::Create("Coins", shopObject)->AddComponent<engine::Text>();
  engine::GameObject* loseObject = engine::GameObject::Create("LosePopup", canvas);
  auto* lose = loseObject->AddComponent<UILosePopup>();
  lose->coinText = engine::GameObject::Create("Coins", loseObject)->AddComponent<engine::Text>();
  // Closed only after its label is wired up, so an empty label later means that the popup was
  // skipped, not that it had no label.
  loseObject->SetActive(false);

  ProjectUiRefresh::RefreshCoinAndPlayerInfo();
  EXPECT_EQ(shop->coinAmount->text, "4321");
  EXPECT_EQ(lose->coinText->text, "") << "a closed popup is left alone";

  // Opening the popup does not fill the label by itself in this test; the notification below
  // brings both labels to the new value of 5.
  loseObject->SetActive(true);
  data->playerCoin = 5;
  ProjectUiRefresh::NotifyPurchaseSuccess(0);
  EXPECT_EQ(shop->coinAmount->text, "5");
  EXPECT_EQ(lose->coinText->text, "5");
}

}  // namespace
}  // namespace game
