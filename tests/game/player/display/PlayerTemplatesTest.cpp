/*
 * Drives the life bar and the refill dialog as a player would: builds them from registered
 * templates on a canvas, taps buttons through the event system and reads labels, coins and lives.
 * Bar and dialog share the coins in Data() and the lives in Config(), so a refill bought in the
 * dialog has to show on the bar too. A test makes the bar first, sets lives and coins, opens the
 * dialog and then steps a frame before reading it. The last test draws the overlay on a headless
 * device and checks single pixels.
 */
#include "game/player/display/PlayerTemplates.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/render/SpriteCache.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/text/TextRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGraphics.h"
#include "game/common/FloatingTextManager.h"
#include "game/player/lives/Life.h"
#include "game/player/lives/LifePopup.h"
#include "tests/game/player/PlayerSceneTestSupport.h"

namespace game {
namespace {

// The map's canvas on a headless 720 × 1280 screen with real sprites and text, the
// persistent singletons and the player's templates registered.
class PlayerTemplatesTest : public testing_support::PlayerSceneTest {
 protected:
  void SetUp() override {
    PlayerSceneTest::SetUp();
    engine::Camera::SetScreenSize(720, 1280);
    // The template registry is static and outlives a test, so it is emptied both here and in
    // TearDown.
    engine::Resources::ClearTemplates();
    RegisterPlayerTemplates();
    RegisterPlayerTemplates();  // a second call at start-up is harmless
    (void)StartRuntime();
    // Two tests compare the whole list of recent messages, one of them with an empty list.
    FloatingTextManager::ClearRecent();
    eventSystem = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
  }
  void TearDown() override {
    engine::Resources::ClearTemplates();
    PlayerSceneTest::TearDown();
  }

  Life& MakeLifeBar() {
    Life* bar = game::CreateLifeBar(canvas);
    EXPECT_NE(bar, nullptr);
    engine->StepFrame();
    return *bar;
  }
  // Does not step the engine: callers run at least one frame before they read labels or tap.
  LifePopup& OpenPopup() {
    engine::GameObject* popup = engine::Resources::Instantiate(LifePopup::TemplatePath, canvas);
    EXPECT_NE(popup, nullptr);
    return *popup->GetComponent<LifePopup>();
  }
  // Where the centre of a named element of `root` is on screen.
  static engine::Vec2 ScreenCentreOf(engine::GameObject& root, const std::string& name) {
    // The true includes inactive objects, so a test can find the place of a hidden button and tap
    // there.
    for (engine::RectTransform* rect : root.GetComponentsInChildren<engine::RectTransform>(true)) {
      if (rect->gameObject()->name() != name) continue;
      const engine::PixelRect r = rect->ScreenRect();
      return {r.x + r.width / 2, r.y + r.height / 2};
    }
    ADD_FAILURE() << "no element " << name;
    return {};
  }
  // Press and release fall in different frames, as with a real finger. The click comes with a
  // delay after the press, so the wait at the end is part of the tap: checks made right after Tap
  // already see its result.
  void Tap(engine::Vec2 at) {
    eventSystem->HandlePointer({engine::PointerPhase::Press, at.x, at.y, 0});
    engine->StepFrame();
    eventSystem->HandlePointer({engine::PointerPhase::Release, at.x, at.y, 0});
    engine->RunFor(0.3);  // the press animation, then the click
  }
  // A missing label gives a text that no expectation matches, so the test fails with a readable
  // message instead of crashing on a null reference.
  static std::string TextOf(engine::Ref<engine::Text> label) { return label ? label->text : "<no label>"; }

  // The device comes first because the sprite cache and the text renderer are built on it, and the
  // graphics scope in turn points to both. Members are destroyed in reverse order, and TearDown
  // has already reset the engine before that begins.
  std::unique_ptr<engine::RenderDevice> device = engine::RenderDevice::CreateHeadless();
  engine::SpriteCache sprites{*device};
  engine::TextRenderer text{*device};
  engine::UiGraphics::Scope graphics{&sprites, &text};
  engine::EventSystem* eventSystem = nullptr;
  engine::GameObject* canvas = nullptr;
};

TEST_F(PlayerTemplatesTest, TheLifeBarLabelsFollowTheCountdown) {
  Life& bar = MakeLifeBar();
  EXPECT_EQ(Life::FindLifeBar(), &bar) << "the template's object is found as \"LifeBar\"";
  EXPECT_EQ(TextOf(bar.lifeText), "5");
  EXPECT_EQ(TextOf(bar.timerText), "5/5");

  bar.ReduceLife(1);
  EXPECT_EQ(TextOf(bar.lifeText), "4") << "shown at once, not only on the next frame";
  // One life takes 30 minutes, or 1800 s. After 1.5 s there are 1798.5 s left, and the part of a
  // second is dropped: 29:58.
  engine->RunFor(1.5);
  EXPECT_EQ(TextOf(bar.timerText), "29:58");
  engine->RunFor(28 * 60);
  // 1681.5 s of frames later: exactly on the clock, no drift from 100,000 small steps.
  EXPECT_EQ(TextOf(bar.timerText), "01:58");
  // The total is now 1801.5 s, just past the 1800 s of the missing life, so the bar is full and
  // shows the count again in place of a time.
  engine->RunFor(2 * 60);
  EXPECT_EQ(TextOf(bar.lifeText), "5");
  EXPECT_EQ(TextOf(bar.timerText), "5/5");
}

TEST_F(PlayerTemplatesTest, TheDialogShowsTheOfferAndRefillsFromItsButtonWithExactlyEnoughCoins) {
  Life& bar = MakeLifeBar();
  bar.ReduceLife(2);
  // Two missing lives at 20 coins each cost 40, so this purchase leaves exactly 0.
  Data().SavePlayerCoin(40);
  LifePopup& popup = OpenPopup();
  engine->StepFrame();
  engine::GameObject& dialog = *popup.gameObject();
  EXPECT_EQ(TextOf(popup.lifeRemain), "Life: 3/5");
  EXPECT_EQ(TextOf(popup.recoveryCost), "40");
  ASSERT_TRUE(popup.recoveryButton);
  EXPECT_TRUE(popup.recoveryButton->activeInHierarchy());
  EXPECT_TRUE(popup.recoveryCost->gameObject()->activeInHierarchy());

  Tap(ScreenCentreOf(dialog, "RecoveryButton"));
  EXPECT_EQ(Data().playerCoin, 0);
  EXPECT_EQ(Config().life, 5);
  EXPECT_EQ(TextOf(bar.lifeText), "5");
  EXPECT_EQ(TextOf(bar.timerText), "5/5");
  EXPECT_EQ(engine::GameObject::Find("LifePopup(Clone)"), nullptr) << "closed after the refill";
  EXPECT_TRUE(FloatingTextManager::RecentMessages().empty());
}

TEST_F(PlayerTemplatesTest, OneCoinShortTellsThePlayerAndChangesNothing) {
  Life& bar = MakeLifeBar();
  bar.ReduceLife(2);
  // One below the price of 40 for two lives, the closest amount that must still be refused.
  Data().SavePlayerCoin(39);
  LifePopup& popup = OpenPopup();
  engine->StepFrame();
  Tap(ScreenCentreOf(*popup.gameObject(), "RecoveryButton"));
  EXPECT_EQ(Data().playerCoin, 39);
  EXPECT_EQ(Config().life, 3);
  EXPECT_EQ(TextOf(bar.lifeText), "3");
  EXPECT_EQ(FloatingTextManager::RecentMessages(), std::vector<std::string>({"Not enough coins!"}));
  ASSERT_NE(engine::GameObject::Find("LifePopup(Clone)"), nullptr) << "the dialog stays open";

  // The refused purchase must leave the dialog usable, so the same popup is now closed with its
  // own button, which gives no life.
  Tap(ScreenCentreOf(*popup.gameObject(), "CloseButton"));
  EXPECT_EQ(engine::GameObject::Find("LifePopup(Clone)"), nullptr);
  EXPECT_EQ(Config().life, 3);
}

TEST_F(PlayerTemplatesTest, AFullBarHidesTheButtonAndThePrice) {
  (void)MakeLifeBar();
  Data().SavePlayerCoin(500);
  LifePopup& popup = OpenPopup();
  engine->StepFrame();
  EXPECT_EQ(TextOf(popup.lifeRemain), "Life: 5/5");
  EXPECT_FALSE(popup.recoveryButton->activeInHierarchy());
  EXPECT_FALSE(popup.recoveryCost->gameObject()->activeInHierarchy());
  // Asks the parent for its own active flag: the object that holds the price must itself be
  // switched off, not just hidden by something above it.
  EXPECT_EQ(popup.recoveryCost->gameObject()->transform()->parent()->gameObject()->activeSelf(), false)
      << "the coin icon goes with the price";
  Tap(ScreenCentreOf(*popup.gameObject(), "RecoveryButton"));  // hidden: the tap lands on the panel
  EXPECT_EQ(Data().playerCoin, 500);
}

TEST_F(PlayerTemplatesTest, TheDialogRendersOverTheMap) {
  // A plain map-coloured background below the dialog.
  engine::GameObject* map = engine::GameObject::Create("Map", canvas);
  engine::RectTransform::Of(map)->StretchToParent();
  map->AddComponent<engine::Image>()->color = {0.42f, 0.75f, 0.93f, 1.0f};
  Life& bar = MakeLifeBar();
  bar.ReduceLife(3);
  LifePopup& popup = OpenPopup();
  // Long enough for the dialog to finish opening, so the pixels below are not taken in the middle
  // of an animation.
  engine->RunFor(2.0);
  FloatingTextManager::Show("Not enough coins!", {360.0f, 980.0f});
  engine->StepFrame();

  // Black has no blue at all, so if the map were not drawn, the lower limit of 40 on the corner's
  // blue would catch it.
  device->Clear({0, 0, 0, 255});
  engine::ScreenOverlay::DrawAll(*device);
  const engine::PixelImage frame = device->ReadPixels();
  // Written before the pixel checks, so the picture is there to look at when one of them fails.
  engine::WritePng(frame, std::string(VANTARO_BINARY_DIR) + "/life_popup.png");

  // The dim layer darkens the map; the panel's cream face and the green button show.
  const auto at = [&](int x, int y) { return frame.At(x, y); };
  const auto mapCorner = at(20, 1260);
  // The map's blue is 0.93 * 255, about 237. A value between 40 and 150 therefore shows both that
  // something dark lies over the map and that the map still comes through.
  EXPECT_LT(mapCorner.b, 150) << "dimmed";
  EXPECT_GT(mapCorner.b, 40) << "still seen through the dim layer";
  const engine::Vec2 panel = ScreenCentreOf(*popup.gameObject(), "Panel");
  const auto face = at(static_cast<int>(panel.x) - 250, static_cast<int>(panel.y) + 150);
  EXPECT_GT(face.r, 230);
  EXPECT_GT(face.g, 220);
  const engine::Vec2 button = ScreenCentreOf(*popup.gameObject(), "RecoveryButton");
  const auto green = at(static_cast<int>(button.x) - 120, static_cast<int>(button.y));
  // The cream of the panel cannot pass here: with a red above 230, green would have to be more
  // than 290, beyond the 255 a channel can hold.
  EXPECT_GT(green.g, green.r + 60);
}

}  // namespace
}  // namespace game
