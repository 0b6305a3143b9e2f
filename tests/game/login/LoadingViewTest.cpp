/*
 * Checks the loading screen from its arithmetic up to its error panel. The percent text and the
 * easing step are tested as plain functions; the view is then opened in an engine, which is
 * stepped so that the bar, the dots and the tips advance with time. Progress given to the view
 * sets a target, and the shown value follows it frame by frame until an error panel halts
 * everything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/login/LoadingProgress.h"
#include "tests/game/login/LoginScreenFixture.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// 0.125 and 0.375 are exact in binary, so they are true halves: 12.5 goes down to 12 and 37.5 up
// to 38, the even neighbour each time.
TEST(LoadingProgressTest, ThePercentRoundsHalvesToEven) {
  const struct {
    float progress;
    const char* text;
  } cases[] = {{0.0f, "0%"},  {0.125f, "12%"}, {0.375f, "38%"}, {0.005f, "0%"},
               {0.5f, "50%"}, {0.994f, "99%"}, {1.0f, "100%"}};
  for (const auto& c : cases) EXPECT_EQ(LoadingPercentText(c.progress), c.text) << c.progress;
}

// The speed is 1.8 times the remaining distance but at least 0.18 per second. Without that floor
// the steps would shrink with the distance and the bar would creep towards its target without
// landing on it.
TEST(LoadingProgressTest, TheBarEasesFasterWhenFarAndLandsExactlyOnTheTarget) {
  EXPECT_FLOAT_EQ(EaseLoadingProgress(0.0f, 1.0f, 0.1f), 0.18f);         // 1.8 x 1.0 per second
  EXPECT_FLOAT_EQ(EaseLoadingProgress(0.9f, 1.0f, 0.1f), 0.918f);        // the 0.18 floor
  EXPECT_FLOAT_EQ(EaseLoadingProgress(0.99f, 1.0f, 0.1f), 1.0f);         // closer than one step
  EXPECT_FLOAT_EQ(EaseLoadingProgress(0.5f, 0.5f, 0.1f), 0.5f);
  EXPECT_FLOAT_EQ(EaseLoadingProgress(0.2f, 0.5f, 0.0f), 0.2f);
}

class LoadingViewTest : public testing_support::LoginScreenTest {
 protected:
  LoadingView& Open() {
    LoadingView* view = LoadingView::OpenView();
    EXPECT_NE(view, nullptr);
    return *view;
  }
  // Relies on the caption being the button's first child.
  static std::string Caption(const engine::Ref<engine::Button>& button) {
    return button->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text;
  }
};

TEST_F(LoadingViewTest, TheViewOpensOnceOnTheNextLayerWithItsTexts) {
  LoadingView& view = Open();
  EXPECT_EQ(LoadingView::OpenView(), &view);
  EXPECT_EQ(LoadingView::Instance(), &view);
  EXPECT_EQ(view.GetComponent<engine::Canvas>()->sortingOrder(), 10);
  EXPECT_EQ(view.loadingText->text, "Loading");
  EXPECT_EQ(view.statusText->text, "Loading");
  EXPECT_EQ(view.percentText->text, "0%");
  EXPECT_EQ(view.tipText->text, "Tip: Match three or more toys to clear the board.");
  EXPECT_FALSE(view.IsErrorShowing());
  EXPECT_EQ(Caption(view.retryButton), "Retry");
  EXPECT_EQ(Caption(view.quitButton), "Quit");

  // Closing clears the instance and gives the layer back at once, while the object itself is
  // looked for only after the next frame.
  LoadingView::CloseView();
  EXPECT_EQ(LoadingView::Instance(), nullptr);
  EXPECT_EQ(ProjectUiManager::GetCurCanvasLayer(), 0);
  engine_.StepFrame();
  EXPECT_EQ(engine::GameObject::Find("LoadingView(Clone)"), nullptr);
}

TEST_F(LoadingViewTest, AMissingTemplateIsLoggedAndGivesNoView) {
  engine::Resources::ClearTemplates();
  engine::log::Capture log;
  EXPECT_EQ(LoadingView::OpenView(), nullptr);
  EXPECT_TRUE(log.Contains("UI/LoadingView"));
}

// The lower value of 0.3 is ignored, so late or out-of-order reports can't pull the bar back.
TEST_F(LoadingViewTest, TheTargetOnlyRisesAndTheBarEasesTowardsIt) {
  LoadingView& view = Open();
  view.SetProgress(0.5f);
  view.SetProgress(0.3f);
  EXPECT_EQ(view.targetProgress(), 0.5f);
  engine_.StepFrame();
  EXPECT_NEAR(view.displayedProgress(), 1.8f * 0.5f * kFrame, 1e-5f);
  float previous = view.displayedProgress();
  // Two seconds are enough: from 0.5 away the bar needs about 0.9 seconds to come within 0.1, then
  // about 0.56 at the floor speed. The equality afterwards is exact because the last step lands on
  // the target.
  for (int frame = 0; frame < 120; ++frame) {
    engine_.StepFrame();
    EXPECT_GE(view.displayedProgress(), previous);
    previous = view.displayedProgress();
  }
  EXPECT_EQ(view.displayedProgress(), 0.5f);
  EXPECT_EQ(view.percentText->text, "50%");
  EXPECT_FLOAT_EQ(view.progressBar->value(), 0.5f);

  view.SetProgress(7.0f);
  EXPECT_EQ(view.targetProgress(), 1.0f);
  // Values above 1 are clamped, but zero, a negative number and NaN all mean a restart. This is
  // the one way down, and it moves the shown value at once instead of easing it.
  for (float reset : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    view.SetProgress(0.8f);
    engine_.RunFor(0.2);
    view.SetProgress(reset);
    EXPECT_EQ(view.targetProgress(), 0.0f) << reset;
    EXPECT_EQ(view.displayedProgress(), 0.0f) << reset;
    EXPECT_EQ(view.percentText->text, "0%") << reset;
    EXPECT_EQ(view.dotCount(), 0) << reset;
  }
}

TEST_F(LoadingViewTest, DotsStepAndTipsRotateOnTheirClocks) {
  LoadingView& view = Open();
  view.SetStatusText("  Syncing account ");
  EXPECT_EQ(view.statusText->text, "Syncing account");
  std::vector<std::string> statuses;
  for (int step = 0; step < 4; ++step) {
    engine_.RunFor(LoadingView::kDotInterval);
    statuses.push_back(view.statusText->text);
  }
  EXPECT_EQ(statuses, (std::vector<std::string>{"Syncing account.", "Syncing account..", "Syncing account...",
                                                "Syncing account"}));
  // An empty status falls back to the default word. Only the beginning is compared, as dots may
  // follow it.
  view.SetStatusText("");
  EXPECT_EQ(view.statusText->text.rfind("Loading", 0), 0u);

  EXPECT_EQ(view.tipIndex(), 0);
  // Four dot intervals have already passed on the tip clock, which the status changes don't
  // restart, so only the rest is run here. The extra 0.02 covers whole-frame stepping. Two more
  // intervals bring the three tips back to the first.
  engine_.RunFor(LoadingView::kTipInterval - 4 * LoadingView::kDotInterval + 0.02);
  EXPECT_EQ(view.tipText->text, "Tip: Combine special toys to unlock powerful effects.");
  engine_.RunFor(LoadingView::kTipInterval);
  EXPECT_EQ(view.tipText->text, "Tip: Plan ahead to earn more stars.");
  engine_.RunFor(LoadingView::kTipInterval);
  EXPECT_EQ(view.tipIndex(), 0);
}

// Empty texts are replaced by default ones. The three seconds that follow would normally move the
// bar and the dots, so unchanged values show that the clocks stand still.
TEST_F(LoadingViewTest, TheErrorPanelFreezesTheViewUntilRetryOrQuit) {
  LoadingView& view = Open();
  view.SetProgress(0.6f);
  engine_.RunFor(0.1);
  int retries = 0;
  int quits = 0;
  view.ShowError("", "", [&] { ++retries; }, [&] { ++quits; });
  ASSERT_TRUE(view.IsErrorShowing());
  EXPECT_EQ(view.errorText->text, "Something went wrong.");
  EXPECT_EQ(view.errorTipText->text, "Please try again. If it keeps happening, contact support.");
  const float frozen = view.displayedProgress();
  const std::string status = view.statusText->text;
  const std::string tip = view.tipText->text;
  engine_.RunFor(3.0);
  EXPECT_EQ(view.displayedProgress(), frozen);
  EXPECT_EQ(view.statusText->text, status);
  EXPECT_EQ(view.tipText->text, tip);

  // Retry hides the panel and lets the view run on from where it stopped: the bar was still short
  // of 0.6, so one frame is enough to move it.
  view.retryButton->Press();
  EXPECT_FALSE(view.IsErrorShowing());
  EXPECT_EQ(retries, 1);
  engine_.StepFrame();
  EXPECT_GT(view.displayedProgress(), frozen);

  view.ShowError("Connection problem.", [&] { ++retries; }, [&] { ++quits; });
  EXPECT_EQ(view.errorText->text, "Connection problem.");
  EXPECT_EQ(view.errorTipText->text, "Please try again. If it keeps happening, contact support.");
  // Shown over the panel that is still open, this replaces its texts and both callbacks. Pressing
  // quit therefore counts once, from the newest callback, and also asks the engine to quit, while
  // the retry count stays at 1.
  view.ShowError("Startup timed out.", "The game is taking longer than usual. Please try again.", nullptr,
                 [&] { ++quits; });
  EXPECT_EQ(view.errorTipText->text, "The game is taking longer than usual. Please try again.");
  EXPECT_FALSE(engine_.quitRequested());
  view.quitButton->Press();
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(engine_.quitRequested());
  EXPECT_EQ(retries, 1);
}

}  // namespace
}  // namespace game
