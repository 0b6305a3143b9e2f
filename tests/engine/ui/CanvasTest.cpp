/*
 * Pins down how a canvas turns its settings into pixels and pointer hits. Each test builds a small
 * tree with the fixture's helpers, then reads the outcome from scaleFactor, ScreenRect, a rendered
 * frame or a raycast. The expected numbers are worked out for a 720 x 1280 screen at scale 1,
 * except in the scaler test, which sets its own screen sizes. Canvas offsets have y pointing up
 * while screen pixels count y down from the top, so a positive y offset gives a smaller pixel y.
 */
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using enginetest::UiFixture;

class CanvasTest : public UiFixture {};

TEST_F(CanvasTest, ScalerMatchesWidthHeightOrABlendAtTwoAspectRatios) {
  auto* canvas = MakeCanvas();
  auto* scaler = canvas->GetComponent<engine::CanvasScaler>();
  auto* full = Element("Full", canvas->gameObject(), {});
  full->StretchToParent();
  auto* centre = Element("Centre", canvas->gameObject(), {360, 640});

  struct Case {
    int width, height;
    float match;
    float factor;
  };
  // The width factor is width / 720 and the height factor height / 1280, so 1080 x 2340 gives 1.5
  // at match 0 and 1.828125 at match 1. The half-way blend is geometric: 1280 x 720 gives
  // sqrt(1.777778 * 0.5625) = 1, where a plain average would give about 1.17.
  const Case cases[] = {
      {720, 1280, 0.0f, 1.0f},      {1080, 1920, 0.0f, 1.5f},   {1080, 1920, 1.0f, 1.5f},
      {1080, 2340, 0.0f, 1.5f},     {1080, 2340, 1.0f, 1.828125f},
      {1280, 720, 0.0f, 1.777778f}, {1280, 720, 1.0f, 0.5625f}, {1280, 720, 0.5f, 1.0f},
  };
  for (const auto& c : cases) {
    // No frame is stepped between these changes and the checks, so the factor and the rectangles
    // must follow the new screen size and match at once.
    engine::Camera::SetScreenSize(c.width, c.height);
    scaler->matchWidthOrHeight = c.match;
    const auto where = ::testing::Message() << c.width << "x" << c.height << " match " << c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-4) << where;
    // The canvas always covers the screen, and canvas units scale about its centre.
    const engine::PixelRect screen = full->ScreenRect();
    EXPECT_NEAR(screen.width, static_cast<float>(c.width), 0.01f) << where;
    EXPECT_NEAR(screen.height, static_cast<float>(c.height), 0.01f) << where;
    const engine::PixelRect middle = centre->ScreenRect();
    EXPECT_NEAR(middle.width, 360.0f * c.factor, 0.01f) << where;
    EXPECT_NEAR(middle.x + middle.width / 2, static_cast<float>(c.width) / 2, 0.01f) << where;
  }
  // The screen is still 1280 x 720 with match 0.5 from the last case, which would give 1, so a
  // result of 2 shows that this mode ignores the screen.
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler->scaleFactor = 2.0f;
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
}

TEST_F(CanvasTest, AnchorsPivotsAndOffsetsGiveScreenRectangles) {
  auto* canvas = MakeCanvas();
  struct Case {
    const char* what;
    engine::Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    engine::PixelRect expected;
  };
  // Size is the anchor span plus sizeDelta, and the pivot is placed at the anchor point plus
  // position. In the last case the anchors span x 180..540, so the width is 360; pivot x 1 picks
  // the right end, 540, and the offset of 10 puts the right edge at 550 and the left at 190.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {260, 590, 200, 100}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {20, 30, 100, 50}},
      {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}, {610, 1220, 100, 50}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 680, 1240}},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, {0, 0, 720, 100}},
      {"pivot at its lower-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}, {360, 540, 100, 100}},
      {"stretched pivot moves the anchor point", {0.25f, 0.5f}, {0.75f, 0.5f}, {1, 0.5f}, {10, 0}, {0, 20},
       {190, 630, 360, 20}},
  };
  for (const auto& c : cases) {
    auto* rect = Element(c.what, canvas->gameObject(), c.sizeDelta, c.position);
    rect->anchorMin = c.anchorMin;
    rect->anchorMax = c.anchorMax;
    rect->pivot = c.pivot;
    const engine::PixelRect r = rect->ScreenRect();
    EXPECT_NEAR(r.x, c.expected.x, 0.01f) << c.what;
    EXPECT_NEAR(r.y, c.expected.y, 0.01f) << c.what;
    EXPECT_NEAR(r.width, c.expected.width, 0.01f) << c.what;
    EXPECT_NEAR(r.height, c.expected.height, 0.01f) << c.what;
  }

  // A parent's scale applies about its pivot and carries over to its children.
  auto* panel = Element("Panel", canvas->gameObject(), {400, 400});
  // The panel shrinks from 400 to 200 pixels around its centre at (360, 640), so its top-left
  // corner lands on (260, 540). The child pinned to that corner keeps its size of 100 in its own
  // units but covers 50 pixels.
  panel->transform()->SetLocalScale({0.5f, 0.5f, 1.0f});
  auto* corner = Element("Corner", panel->gameObject(), {100, 100}, {}, {0, 1});
  corner->pivot = {0, 1};
  EXPECT_EQ(panel->ScreenRect(), (engine::PixelRect{260, 540, 200, 200}));
  EXPECT_EQ(corner->ScreenRect(), (engine::PixelRect{260, 540, 50, 50}));
  engine::Vec2 local;
  // Local coordinates count from the child's pivot, here its top-left corner. The point lies 25
  // pixels right of it and 25 below, which the scale of 0.5 turns into 50 and -50 units.
  ASSERT_TRUE(corner->ScreenPointToLocal({285, 565}, local));
  EXPECT_NEAR(local.x, 50.0f, 1e-3);
  EXPECT_NEAR(local.y, -50.0f, 1e-3);
}

TEST_F(CanvasTest, FilledImageDrawsOnlyItsFillAmount) {
  auto* canvas = MakeCanvas();
  struct Case {
    const char* sprite;
    int origin;
    float amount;
  };
  // Origin 0 fills from the left and origin 1 from the right. Amount 0.3 from the right lights
  // tenths 7, 8 and 9, and amount 0 must draw nothing.
  const Case cases[] = {{"", 0, 0.25f}, {"", 1, 0.3f}, {"sprites/demo/square.svg", 0, 0.5f}, {"", 0, 0.0f}};
  for (const auto& c : cases) {
    auto* bar = Box("Bar", canvas->gameObject(), {400, 40}, {}, {0.2f, 0.8f, 0.2f, 1.0f});
    bar->sprite = c.sprite;
    bar->type = engine::Image::Type::Filled;
    bar->fillOrigin = c.origin;
    bar->fillAmount = c.amount;
    const engine::PixelImage frame = Render();
    // The bar spans x 160..560 at y 620..660; sample the middle of each tenth.
    for (int tenth = 0; tenth < 10; ++tenth) {
      const float centre = (static_cast<float>(tenth) + 0.5f) / 10.0f;
      // Strict comparisons settle the sample that falls on the edge: with amount 0.25 the third
      // centre is exactly 0.25, and its pixel, x 260, is the first one past a fill covering
      // 160..260.
      const bool inside = c.origin == 0 ? centre < c.amount : centre > 1.0f - c.amount;
      const engine::Rgba8 pixel = frame.At(160 + static_cast<int>(centre * 400.0f), 640);
      EXPECT_EQ(pixel.r + pixel.g + pixel.b > 60, inside)
          << "sprite '" << c.sprite << "' origin " << c.origin << " amount " << c.amount << " tenth " << tenth;
    }
    EXPECT_EQ(frame.At(640, 640), engine::colors::kBlack);
    // The next case puts its bar in the same rectangle, so this one has to be gone first or its
    // pixels would show through the unfilled part.
    engine::Destroy(bar->gameObject());
    engine_.StepFrame();
  }
}

TEST_F(CanvasTest, HigherSortingOrderDrawsAboveAndTakesThePointerAndAHiddenCanvasDoesNeither) {
  auto* low = MakeCanvas("Low", 1);
  auto* high = MakeCanvas("High", 5);
  auto* blue = Box("Blue", low->gameObject(), {300, 300}, {}, {0, 0, 1, 1});
  auto* red = Box("Red", high->gameObject(), {100, 100}, {}, {1, 0, 0, 1});
  // Children cover their parent; a later sibling covers an earlier one.
  auto* yellow = Box("Yellow", blue->gameObject(), {50, 50}, {100, 0}, {1, 1, 0, 1});

  // Blue covers x 210..510, red 310..410 and yellow 435..485. So x 360 tests red over blue, 460
  // yellow over its parent, and 260 blue alone.
  engine::PixelImage frame = Render();
  EXPECT_EQ(frame.At(360, 640), (engine::Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(frame.At(460, 640), (engine::Rgba8{255, 255, 0, 255}));
  EXPECT_EQ(frame.At(260, 640), (engine::Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(engine::EventSystem::RaycastTopmost({360, 640}), red);
  EXPECT_EQ(engine::EventSystem::RaycastTopmost({460, 640}), yellow);

  high->SetEnabled(false);
  frame = Render();
  EXPECT_EQ(frame.At(360, 640), (engine::Rgba8{0, 0, 255, 255}));
  EXPECT_EQ(engine::EventSystem::RaycastTopmost({360, 640}), blue);

  // A graphic that is not a raycast target lets the pointer through to what is behind.
  blue->raycastTarget = false;
  // Red's canvas is still disabled and blue no longer counts, so nothing is left to hit. Yellow is
  // still found below because the flag on a parent does not carry over to its children.
  EXPECT_EQ(engine::EventSystem::RaycastTopmost({360, 640}), nullptr);
  EXPECT_EQ(engine::EventSystem::RaycastTopmost({460, 640}), yellow);
}

TEST_F(CanvasTest, SampleCanvasRendersPanelTextAndBar) {
  auto* canvas = MakeCanvas();
  auto* panel = Box("Panel", canvas->gameObject(), {560, 420}, {0, 100}, {0.95f, 0.9f, 0.8f, 1.0f});
  auto* title = Element("Title", panel->gameObject(), {520, 80}, {0, 140});
  auto* label = title->gameObject()->AddComponent<engine::Text>();
  label->text = "Level <b>12</b> <color=#e03c3c>complete</color>";
  label->font = "FredokaOneRegular";
  label->fontSize = 44;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->color = {0.2f, 0.2f, 0.3f, 1.0f};
  auto* track = Box("Track", panel->gameObject(), {440, 36}, {0, 20}, {0.3f, 0.3f, 0.35f, 1.0f});
  auto* fill = Box("Fill", track->gameObject(), {}, {}, {0.3f, 0.8f, 0.3f, 1.0f});
  // Box got an empty size, so the stretch is what makes the fill as large as the track; fillAmount
  // then cuts down what is drawn, not the rectangle.
  fill->rectTransform()->StretchToParent();
  fill->type = engine::Image::Type::Filled;
  fill->fillAmount = 0.6f;
  auto* icon = Box("Icon", panel->gameObject(), {120, 120}, {0, -110});
  icon->sprite = "sprites/demo/ball.svg";
  icon->preserveAspect = true;

  const engine::PixelImage frame = Render();
  engine::WritePng(frame, std::string(VANTARO_BINARY_DIR) + "/ui_sample_canvas.png");
  // The title's text darkens some of the panel behind it.
  int dark = 0;
  // This row runs through the middle of the title, over its full width. Only the dark blue letters
  // pass the test below: the panel is too bright, and the word in e03c3c has a red of 224.
  for (int x = 100; x < 620; ++x) {
    const engine::Rgba8 p = frame.At(x, 400);
    if (p.r < 150 && p.g < 150) ++dark;
  }
  EXPECT_GT(dark, 20);
  // The track covers x 140..580 from y 502 down, and 60 % of its 440 pixels ends the fill at x
  // 404. Green is 0.8 * 255 = 204 in the fill and 0.3 * 255, rounded to 77, in the track.
  EXPECT_EQ(frame.At(160, 502).g, 204);  // fill at its start
  EXPECT_EQ(frame.At(540, 502).g, 77);   // track beyond 60 %
}

}  // namespace
