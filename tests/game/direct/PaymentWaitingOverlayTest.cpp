/*
 * Checks the overlay that covers the screen while a payment or a redemption runs: its object tree,
 * layout and colours, its single instance and its removal. Show needs a Canvas in the scene and
 * publishes the overlay through a static instance pointer. Hide clears that pointer at once, while
 * the object itself is gone from the scene after the next frame. Each test has its own engine, so
 * TearDown hides the overlay to keep the pointer from reaching the next test.
 */
#include "game/direct/PaymentWaitingOverlay.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/direct/UIBlock.h"

namespace game {
namespace {

class PaymentWaitingOverlayTest : public ::testing::Test {
 protected:
  // Runs while engine_ is still alive, because the fixture's members are destroyed only after
  // TearDown.
  void TearDown() override { PaymentWaitingOverlay::Hide(); }

  // The path starts below the overlay's root and uses slashes for deeper children, as in
  // "Panel/Message". A missing root and a missing child both give null.
  static engine::GameObject* Child(std::string_view path) {
    engine::GameObject* root = engine::GameObject::Find(PaymentWaitingOverlay::ObjectName);
    engine::Transform* found = root != nullptr ? root->transform()->Find(path) : nullptr;
    return found != nullptr ? found->gameObject() : nullptr;
  }

  engine::Engine engine_;
};

TEST_F(PaymentWaitingOverlayTest, WithoutACanvasNothingIsShown) {
  PaymentWaitingOverlay::Show("Processing payment...");
  EXPECT_EQ(PaymentWaitingOverlay::instance, nullptr);
  // Hiding when nothing was shown has to be harmless, since a caller need not know whether Show
  // found a canvas.
  PaymentWaitingOverlay::Hide();
  EXPECT_EQ(engine::GameObject::Find(PaymentWaitingOverlay::ObjectName), nullptr);
}

TEST_F(PaymentWaitingOverlayTest, BuildsTheBlockingPanelAboveEveryDialog) {
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  PaymentWaitingOverlay::Show("");
  ASSERT_NE(PaymentWaitingOverlay::instance, nullptr);
  engine::GameObject* root = PaymentWaitingOverlay::instance->gameObject();
  EXPECT_EQ(root->transform()->parent(), canvas->transform());
  // The overlay has a sorting order of its own instead of a dialog layer, so it does not depend on
  // how many dialogs are open.
  EXPECT_EQ(root->GetComponent<engine::Canvas>()->sortingOrder(), 3000);
  const auto* rootRect = engine::RectTransform::Of(root);
  EXPECT_EQ(rootRect->anchorMin, engine::Vec2(0.0f, 0.0f));
  EXPECT_EQ(rootRect->anchorMax, engine::Vec2(1.0f, 1.0f));

  ASSERT_NE(Child("Blocker"), nullptr);
  EXPECT_NE(Child("Blocker")->GetComponent<UIBlock>(), nullptr);
  auto* dimmer = Child("Dimmer")->GetComponent<engine::Image>();
  EXPECT_EQ(dimmer->color, engine::Color(0.0f, 0.0f, 0.0f, 0.35f));
  auto* panel = Child("Panel")->GetComponent<engine::Image>();
  // The panel and its text take no raycasts; input is stopped by the separate Blocker child, which
  // carries UIBlock.
  EXPECT_FALSE(panel->raycastTarget);
  EXPECT_EQ(panel->color, engine::Color(20.0f / 255.0f, 30.0f / 255.0f, 45.0f / 255.0f, 235.0f / 255.0f));
  // Both anchors lie at the centre, so sizeDelta is the panel's full size and does not grow with
  // the screen.
  const auto* panelRect = engine::RectTransform::Of(Child("Panel"));
  EXPECT_EQ(panelRect->sizeDelta, engine::Vec2(440.0f, 140.0f));
  EXPECT_EQ(panelRect->anchorMin, engine::Vec2(0.5f, 0.5f));

  auto* message = Child("Panel/Message")->GetComponent<engine::Text>();
  ASSERT_EQ(message, PaymentWaitingOverlay::instance->messageText);
  EXPECT_EQ(message->text, "Processing payment...") << "an empty message shows the default text";
  EXPECT_EQ(message->fontSize, 28);
  EXPECT_EQ(message->alignment, engine::TextAnchor::MiddleCenter);
  EXPECT_FALSE(message->raycastTarget);
  const auto* messageRect = engine::RectTransform::Of(Child("Panel/Message"));
  // The anchors span 0.8 of the panel's width and 0.6 of its height, which is 352 x 84 before any
  // offsets.
  EXPECT_EQ(messageRect->anchorMin, engine::Vec2(0.1f, 0.2f));
  EXPECT_EQ(messageRect->anchorMax, engine::Vec2(0.9f, 0.8f));

  // On a 720 x 1280 screen the panel sits in the middle at its own size.
  engine::Camera::SetScreenSize(720, 1280);
  // The canvas has no scaler, so one unit is one pixel: x is (720 - 440) / 2 = 140 and y is (1280
  // - 140) / 2 = 570.
  const engine::PixelRect onScreen = panelRect->ScreenRect();
  EXPECT_NEAR(onScreen.width, 440.0f, 0.5f);
  EXPECT_NEAR(onScreen.x, 140.0f, 0.5f);
  EXPECT_NEAR(onScreen.y, 570.0f, 0.5f);
}

TEST_F(PaymentWaitingOverlayTest, ASecondShowKeepsOneOverlayAndReplacesTheMessage) {
  engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
  PaymentWaitingOverlay::Show("Processing payment...");
  PaymentWaitingOverlay* first = PaymentWaitingOverlay::instance;
  PaymentWaitingOverlay::Show("Redeeming...");
  EXPECT_EQ(PaymentWaitingOverlay::instance, first);
  EXPECT_EQ(first->messageText->text, "Redeeming...");
  PaymentWaitingOverlay::Hide();
  EXPECT_EQ(PaymentWaitingOverlay::instance, nullptr);
  // Hide has already cleared the pointer, but the object can still be found until a frame has run.
  engine_.StepFrame();
  EXPECT_EQ(engine::GameObject::Find(PaymentWaitingOverlay::ObjectName), nullptr);
}

}  // namespace
}  // namespace game
