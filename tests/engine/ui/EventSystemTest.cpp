/*
 * Drives buttons, a toggle and a slider through the pointer events that a player's touch would
 * produce. Pointer sends one phase at a screen position and returns whether the UI took it, and
 * Tap stands for a complete click. The tests then compare listener calls with the visible state:
 * tint, scale, check mark or fill. Controls sit at the centre of the canvas, so (360, 640) hits
 * them.
 */
#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/PointerInterceptor.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/time/Time.h"
#include "engine/ui/AnimatedPressButton.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::PointerPhase;
using enginetest::UiFixture;

class EventSystemTest : public UiFixture {
 protected:
  // Puts the control on the same object as the image that Box creates. The image gives the pointer
  // something to hit, and tests can reach it with GetComponent on the control.
  template <typename T>
  T* Pressable(const std::string& name, engine::Vec2 size, engine::Vec2 position = {}) {
    auto* image = Box(name, canvas_->gameObject(), size, position);
    return image->gameObject()->AddComponent<T>();
  }

  // This initializer runs while the fixture is being constructed, before SetUp, so each test body
  // starts with a canvas in place.
  engine::Canvas* canvas_ = MakeCanvas();
};

TEST_F(EventSystemTest, ButtonClicksOnReleaseOverItAndTintsWhilePressed) {
  auto* button = Pressable<engine::Button>("Play", {200, 100});
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  auto* image = button->GetComponent<engine::Image>();

  EXPECT_TRUE(Pointer(PointerPhase::Press, 360, 640));
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(image->tint, button->colors.pressedColor);
  // The release is at another point than the press but still inside the button, which covers x
  // 260..460 and y 590..690, so it counts as a click.
  EXPECT_TRUE(Pointer(PointerPhase::Release, 380, 650));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image->tint, button->colors.normalColor);

  // Released elsewhere: no click. Pressed elsewhere: the UI does not take it.
  Pointer(PointerPhase::Press, 360, 640);
  Pointer(PointerPhase::Release, 100, 100);
  EXPECT_FALSE(Pointer(PointerPhase::Press, 100, 100));
  EXPECT_FALSE(Pointer(PointerPhase::Release, 100, 100));
  EXPECT_EQ(clicks, 1);

  // Not interactable (itself, or through a canvas group): covers but never clicks.
  button->SetInteractable(false);
  EXPECT_EQ(image->tint, button->colors.disabledColor);
  Tap(360, 640);
  button->SetInteractable(true);
  auto* group = canvas_->gameObject()->AddComponent<engine::CanvasGroup>();
  group->interactable = false;
  // The press is still reported as taken, so a blocked button does not let it fall through to
  // whatever lies behind.
  EXPECT_TRUE(Pointer(PointerPhase::Press, 360, 640));
  Pointer(PointerPhase::Release, 360, 640);
  EXPECT_EQ(clicks, 1);
  group->interactable = true;
  Tap(360, 640);
  EXPECT_EQ(clicks, 2);

  // A click on a child graphic reaches the button above it.
  auto* label = Box("Label", button->gameObject(), {50, 50});
  label->raycastTarget = true;
  Tap(360, 640);
  EXPECT_EQ(clicks, 3);
}

TEST_F(EventSystemTest, AnimatedPressButtonShrinksFiresAfterSpringBackAndSwallowsThePressForTheWorld) {
  // A world collider right behind the button on screen.
  auto* piece = engine::GameObject::Create("Piece");
  // The collider stays at the world origin, which the camera sees at the centre of the screen,
  // exactly where the button is.
  piece->AddComponent<engine::BoxCollider2D>();
  auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
  camera->transform()->SetPosition({0, 0, -10});

  auto* button = Pressable<engine::AnimatedPressButton>("Retry", {200, 100});
  // A starting scale other than 1 shows that the press multiplies the button's own scale: 2.0 *
  // 0.9 = 1.8, and the spring back must return to 2.0.
  button->transform()->SetLocalScale({2.0f, 2.0f, 1.0f});
  std::vector<std::int64_t> firedAt;
  button->onClick.AddListener([&] { firedAt.push_back(engine::Time::frameCount()); });
  engine_.StepFrame();

  // The world routing: a press the UI wants never reaches the colliders.
  auto worldHit = [&](engine::Vec2 screen) -> engine::GameObject* {
    // The UI is asked before physics; without this check the piece would be hit straight through
    // the button.
    if (engine::PointerInterceptor::AnyWants(screen)) return nullptr;
    auto* hit = engine::Physics2D::OverlapPoint(camera->ScreenToWorldPoint(screen).xy());
    return hit != nullptr ? hit->gameObject() : nullptr;
  };
  EXPECT_EQ(worldHit({360, 640}), nullptr);
  button->gameObject()->SetActive(false);
  EXPECT_EQ(worldHit({360, 640}), piece);
  button->gameObject()->SetActive(true);

  Pointer(PointerPhase::Press, 360, 640);
  engine_.StepFrames(10);
  EXPECT_NEAR(button->transform()->localScale().x, 1.8f, 1e-3);
  engine::Time::SetTimeScale(0.0f);  // a paused game still animates its buttons
  Pointer(PointerPhase::Release, 360, 640);
  const std::int64_t releasedAt = engine::Time::frameCount();
  // The release alone does not fire the click; it comes only once the spring back has had its
  // time, so frames must be stepped first.
  EXPECT_TRUE(firedAt.empty());
  engine_.StepFrames(12);
  ASSERT_EQ(firedAt.size(), 1u);
  EXPECT_GE(firedAt[0] - releasedAt, 6);  // 0.1 s at 60 frames per second
  EXPECT_NEAR(button->transform()->localScale().x, 2.0f, 1e-3);

  // Released away from it: springs back, never fires.
  Pointer(PointerPhase::Press, 360, 640);
  // Only 3 frames pass before this release, against 10 in the first press.
  engine_.StepFrames(3);
  Pointer(PointerPhase::Release, 10, 10);
  engine_.StepFrames(20);
  EXPECT_EQ(firedAt.size(), 1u);
  EXPECT_NEAR(button->transform()->localScale().x, 2.0f, 1e-3);
  // The time scale is global, so it is put back for whatever runs next.
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(EventSystemTest, ToggleFlipsAndShowsItsCheckMark) {
  auto* toggle = Pressable<engine::Toggle>("Sound", {80, 80});
  auto* check = Box("Check", toggle->gameObject(), {60, 60});
  // The check mark covers the point being tapped; with this off, the toggle's own image is what
  // the pointer hits.
  check->raycastTarget = false;
  toggle->graphic = check;
  std::vector<bool> changes;
  toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  Tap(360, 640);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(check->enabled());
  Tap(360, 640);
  EXPECT_TRUE(check->enabled());
  // The toggle was on, so this does change its state, yet the list below still holds just the two
  // taps.
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(EventSystemTest, SliderFollowsPressAndDragWithinItsRange) {
  auto* slider = Pressable<engine::Slider>("Volume", {400, 40});
  auto* fill = Element("Fill", slider->gameObject(), {});
  fill->gameObject()->AddComponent<engine::Image>()->raycastTarget = false;
  slider->fillRect = fill;
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  // The slider spans x 160..560.

  struct Step {
    PointerPhase phase;
    float x;
    float value;
  };
  // The value is (x - 160) / 400, so 262 gives 0.255. Once pressed, the slider keeps following
  // outside its own area and clamps to 0..1. The release at 360 would mean 0.5 but leaves the
  // value alone, hence 5 notifications for 6 steps.
  const Step steps[] = {
      {PointerPhase::Press, 260, 0.25f},  {PointerPhase::Move, 262, 0.255f}, {PointerPhase::Move, 460, 0.75f},
      {PointerPhase::Move, 900, 1.0f},    {PointerPhase::Move, -50, 0.0f},   {PointerPhase::Release, 360, 0.0f},
  };
  for (const auto& step : steps) {
    Pointer(step.phase, step.x, 650);
    EXPECT_NEAR(slider->value(), step.value, 1e-4) << "at x " << step.x;
  }
  EXPECT_EQ(values.size(), 5u);
  EXPECT_NEAR(fill->anchorMax.x, 0.0f, 1e-4);

  slider->SetRange(0, 10);
  slider->wholeNumbers = true;
  // A third of the way along gives 3.3, which rounds to 3. The fill follows the rounded value, so
  // its width is 0.3 * 400 = 120 and not 132.
  Pointer(PointerPhase::Press, 160 + 400 * 0.33f, 650);
  EXPECT_FLOAT_EQ(slider->value(), 3.0f);
  EXPECT_NEAR(slider->normalizedValue(), 0.3f, 1e-5);
  EXPECT_NEAR(fill->ScreenRect().width, 120.0f, 1e-3);
  // Ends the drag, so the slider is not left pressed when the test finishes.
  Pointer(PointerPhase::Release, 0, 0);
}

}  // namespace
