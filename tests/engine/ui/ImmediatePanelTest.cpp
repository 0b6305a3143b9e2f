#include "engine/ui/ImmediatePanel.h"

#include <gtest/gtest.h>

#include "engine/input/PointerInterceptor.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::PointerPhase;
using enginetest::UiFixture;

// The retry screen's use: draws while `show` is set and counts clicks of its buttons.
class RetryScreen : public engine::Component {
 public:
  bool show = true;
  int retries = 0;
  int quits = 0;

 protected:
  void Update() override {
    if (!show) return;
    auto* panel = GetComponent<engine::ImmediatePanel>();
    panel->Box({160, 440, 400, 400}, "Connection lost");
    panel->Label({180, 500, 360, 100}, "Try again?");
    if (panel->Button({200, 640, 150, 80}, "Retry")) ++retries;
    if (panel->Button({370, 640, 150, 80}, "Quit")) ++quits;
  }
};

class ImmediatePanelTest : public UiFixture {};

TEST_F(ImmediatePanelTest, ButtonsReportClicksAndThePanelTakesThePointerOnlyWhileShown) {
  // A canvas button under the panel must not see presses the panel takes.
  auto* canvas = MakeCanvas();
  auto* under = Box("Under", canvas->gameObject(), {720, 1280})->gameObject()->AddComponent<engine::Button>();
  int underClicks = 0;
  under->onClick.AddListener([&] { ++underClicks; });

  auto* object = engine::GameObject::Create("Retry");
  object->AddComponent<engine::ImmediatePanel>();
  auto* screen = object->AddComponent<RetryScreen>();
  engine_.StepFrame();

  const engine::PixelImage frame = Render();
  // The box, 85 % opaque dark blue, drawn above the white canvas button.
  EXPECT_EQ(frame.At(170, 450), (engine::Rgba8{60, 60, 70, 255}));

  Tap(270, 680);
  engine_.StepFrame();
  EXPECT_EQ(screen->retries, 1);
  EXPECT_EQ(screen->quits, 0);
  engine_.StepFrame();
  EXPECT_EQ(screen->retries, 1);  // reported once

  Pointer(PointerPhase::Press, 270, 680);  // pressed on Retry, released on Quit
  Pointer(PointerPhase::Release, 440, 680);
  Tap(440, 680);
  Tap(180, 460);  // the box: taken, nothing clicked
  engine_.StepFrame();
  EXPECT_EQ(screen->retries, 1);
  EXPECT_EQ(screen->quits, 1);
  EXPECT_EQ(underClicks, 0);
  EXPECT_TRUE(engine::PointerInterceptor::AnyWants({180, 460}));

  screen->show = false;
  engine_.StepFrames(2);
  Tap(270, 680);
  EXPECT_EQ(underClicks, 1);
  EXPECT_EQ(Render().At(170, 450), engine::colors::kWhite);
}

}  // namespace
