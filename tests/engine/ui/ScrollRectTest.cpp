/*
 * Builds a scroll view on a canvas and drives it with simulated pointer events and frames, then
 * checks where the content ends up. Drags go through the fixture's event system, so raycasting,
 * drag handling and button clicks are exercised together with the scrolling itself. The content is
 * 1200 high in a 400 high viewport, so its anchored y runs from 0 at the top to 800 at the end,
 * and the normalized position runs from 1 down to 0 over the same range.
 */
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::PointerPhase;
using enginetest::UiFixture;

// A 400 × 400 viewport at the screen centre (x 160..560, y 440..840) over a column
// 400 wide and 1200 high, anchored at the viewport's top.
class ScrollRectTest : public UiFixture {
 protected:
  // The base SetUp has to come first, since it creates the event system that Pointer() sends to.
  // The closing frame lets layout run, so that tests start from placed rectangles.
  void SetUp() override {
    UiFixture::SetUp();
    auto* canvas = MakeCanvas();
    auto* view = Box("Scroll View", canvas->gameObject(), {400, 400}, {}, {0.2f, 0.2f, 0.2f, 1});
    scroll_ = view->gameObject()->AddComponent<engine::ScrollRect>();
    scroll_->horizontal = false;
    viewport_ = view->rectTransform();
    content_ = Element("Content", view->gameObject(), {400, 1200}, {}, {0.5f, 1.0f});
    content_->pivot = {0.5f, 1.0f};
    scroll_->content = content_;
    scroll_->viewport = viewport_;
    item_ = Box("Item", content_->gameObject(), {400, 100}, {0, 0}, {0.9f, 0.3f, 0.3f, 1});
    engine_.StepFrame();
  }

  // Steps one frame after each move, so the scroll view sees the motion spread over time and can
  // derive a velocity. No frame follows the release: the caller reads the state exactly as the
  // finger left it.
  void Drag(float fromY, float toY, int steps) {
    Pointer(PointerPhase::Press, 360, fromY);
    for (int i = 1; i <= steps; ++i) {
      Pointer(PointerPhase::Move, 360, fromY + (toY - fromY) * static_cast<float>(i) / static_cast<float>(steps));
      engine_.StepFrame();
    }
    Pointer(PointerPhase::Release, 360, toY);
  }

  engine::ScrollRect* scroll_ = nullptr;
  engine::RectTransform* viewport_ = nullptr;
  engine::RectTransform* content_ = nullptr;
  engine::Image* item_ = nullptr;
};

TEST_F(ScrollRectTest, DragMovesContentAndInertiaCarriesItOnThenDecelerates) {
  // SetUp adds no mask itself, so this one has to come with the scroll rect.
  EXPECT_NE(viewport_->GetComponent<engine::RectMask2D>(), nullptr);
  EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 1.0f);
  // Finger up by 200 over 10 frames: the content follows from where the drag began,
  // one 20-pixel step after the press.
  Drag(800, 600, 10);
  const float released = content_->anchoredPosition.y;
  // The moves go 780, 760 and so on to 600. The drag starts at the first of them, so the content
  // travels 780 - 600 = 180, not 200.
  EXPECT_NEAR(released, 180.0f, 1e-3);
  EXPECT_GT(scroll_->velocity.y, 500.0f);

  engine_.StepFrames(10);
  const float coasted = content_->anchoredPosition.y;
  EXPECT_GT(coasted, released + 50.0f);
  const float speedAfter10 = scroll_->velocity.y;
  engine_.StepFrames(10);
  EXPECT_LT(scroll_->velocity.y, speedAfter10);
  engine_.StepFrames(600);
  // Slowing down is not enough: the content must come to a full stop, and within the 800 of scroll
  // range.
  EXPECT_FLOAT_EQ(scroll_->velocity.y, 0.0f);
  const float rest = content_->anchoredPosition.y;
  EXPECT_GT(rest, coasted);
  EXPECT_LE(rest, 800.0f + 1e-3f);
  EXPECT_NEAR(scroll_->verticalNormalizedPosition(), 1.0f - rest / 800.0f, 1e-4);
}

TEST_F(ScrollRectTest, ElasticSpringsBackPastTheEndAndClampedStopsAtIt) {
  // Without inertia the release adds no coasting, so any movement after it is the spring alone.
  scroll_->inertia = false;
  Drag(600, 800, 10);  // pulling the top down: resisted
  const float pulled = content_->anchoredPosition.y;
  EXPECT_LT(pulled, -20.0f);
  EXPECT_GT(pulled, -200.0f);
  engine_.StepFrames(120);
  EXPECT_NEAR(content_->anchoredPosition.y, 0.0f, 0.5f);

  scroll_->movementType = engine::ScrollRect::MovementType::Clamped;
  Drag(600, 800, 5);
  EXPECT_FLOAT_EQ(content_->anchoredPosition.y, 0.0f);
  // Counted from the first move at 727, the finger travels 927, more than the 800 available, so
  // the clamp decides the result.
  Drag(830, -200, 10);
  engine_.StepFrame();
  EXPECT_FLOAT_EQ(content_->anchoredPosition.y, 800.0f);
  EXPECT_FLOAT_EQ(scroll_->verticalNormalizedPosition(), 0.0f);
  scroll_->SetVerticalNormalizedPosition(0.5f);
  EXPECT_FLOAT_EQ(content_->anchoredPosition.y, 400.0f);
}

TEST_F(ScrollRectTest, ContentOutsideTheViewportIsClippedAndADragCancelsAButtonClick) {
  // The item sits 550 to 650 below the content's top: out of view until scrolled.
  EXPECT_EQ(engine::EventSystem::RaycastTopmost({360, 800}), viewport_->GetComponent<engine::Image>());
  engine::PixelImage frame = Render();
  EXPECT_EQ(frame.At(360, 860), engine::colors::kBlack);  // below the viewport: clipped
  scroll_->SetVerticalNormalizedPosition(0.5f);
  // Half of the range moves the content up by 400. The item, 550 to 650 below the content's top,
  // then spans y 590 to 690 on screen, with its middle at 640.
  EXPECT_EQ(engine::EventSystem::RaycastTopmost({360, 640}), item_);
  frame = Render();
  // The item's red of 0.9 gives about 229, the viewport's grey of 0.2 only 51, so 200 tells them
  // apart.
  EXPECT_GT(frame.At(360, 640).r, 200);

  auto* button = item_->gameObject()->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Tap(360, 640);
  EXPECT_EQ(clicks, 1);
  // The release at 600 still lies over the item, so it is the drag that withholds the click, not a
  // pointer that left the button.
  Drag(640, 600, 4);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->isPressed());
}

}  // namespace
