/*
 * Checks that layout groups, size fitters and best-fit text arrive at the sizes and positions
 * worked out by hand. Tests build a group under one shared canvas, run the layout through
 * RebuildLayout or by stepping a frame, and then read rectangles or font sizes. Rectangles are
 * only meaningful after that pass, because children start with sizes that the group or fitter may
 * replace. The best-fit tests measure the chosen font size again with the fixture's own text
 * measurer instead of relying on fixed numbers.
 */
#include "engine/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using enginetest::UiFixture;

class LayoutGroupTest : public UiFixture {
 protected:
  engine::Canvas* canvas_ = MakeCanvas();
};

TEST_F(LayoutGroupTest, RowsAndColumnsPlaceChildrenByPaddingSpacingAlignmentAndControl) {
  struct Case {
    const char* what;
    bool vertical;
    engine::TextAnchor alignment;
    bool control;
    bool expand;
    // Expected left/top edges and sizes along the line, relative to the group.
    float starts[3];
    float sizes[3];
    float crossStart;
    float crossSize;
  };
  // A 400 × 300 group, padding 10 left / 20 right / 5 top / 15 bottom, spacing 6;
  // children 50, 60, 70 wide and 30, 40, 50 high (preferred sizes the same).
  const Case cases[] = {
      {"row, upper left", false, engine::TextAnchor::UpperLeft, false, false, {10, 66, 132}, {50, 60, 70}, 5, 30},
      {"row, centred", false, engine::TextAnchor::MiddleCenter, false, false, {99, 155, 221}, {50, 60, 70}, 130, 30},
      {"row, expanded slots", false, engine::TextAnchor::UpperLeft, false, true, {10, 125.333f, 250.667f}, {50, 60, 70}, 5,
       30},
      {"row, controlled and expanded", false, engine::TextAnchor::UpperLeft, true, true, {10, 125.333f, 250.667f},
       {109.333f, 119.333f, 129.333f}, 5, 280},
      {"column, lower right", true, engine::TextAnchor::LowerRight, false, false, {153, 189, 235}, {30, 40, 50}, 310,
       70},
      {"column, controlled", true, engine::TextAnchor::UpperLeft, true, false, {5, 41, 87}, {30, 40, 50}, 10, 70},
  };
  for (const auto& c : cases) {
    auto* groupRect = Element(c.what, canvas_->gameObject(), {400, 300});
    engine::LayoutGroup* group = nullptr;
    if (c.vertical) {
      group = groupRect->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    } else {
      group = groupRect->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
    }
    // The order is left, right, top, bottom. All four differ, so a swapped side shows up in the
    // expected numbers.
    group->padding = {10, 20, 5, 15};
    group->spacing = 6;
    group->childAlignment = c.alignment;
    group->childControlWidth = group->childControlHeight = c.control;
    group->childForceExpandWidth = group->childForceExpandHeight = c.expand;
    engine::RectTransform* children[3];
    for (int i = 0; i < 3; ++i) {
      // The rectangle and the preferred size below are equal, so the same expected sizes hold
      // whether or not the group controls its children.
      children[i] = Element("Child", groupRect->gameObject(), {50.0f + 10.0f * i, 30.0f + 10.0f * i});
      auto* element = children[i]->gameObject()->AddComponent<engine::LayoutElement>();
      element->preferredWidth = 50.0f + 10.0f * i;
      element->preferredHeight = 30.0f + 10.0f * i;
    }
    // Out of the line: ignored, and inactive.
    Element("Ignored", groupRect->gameObject(), {10, 10})->gameObject()->AddComponent<engine::LayoutElement>()->ignoreLayout =
        true;
    // Counting either of these two extra children would take up another 10 + 6 units. They come
    // last, so a row aligned to the upper left would not notice, but the centred one would start
    // at 91 instead of 99.
    Element("Hidden", groupRect->gameObject(), {10, 10})->gameObject()->SetActive(false);
    canvas_->RebuildLayout();

    // Positions are compared relative to the group, which itself sits in the middle of the canvas.
    const engine::PixelRect origin = groupRect->ScreenRect();
    for (int i = 0; i < 3; ++i) {
      const engine::PixelRect r = children[i]->ScreenRect();
      const float lineStart = c.vertical ? r.y - origin.y : r.x - origin.x;
      const float lineSize = c.vertical ? r.height : r.width;
      const float crossStart = c.vertical ? r.x - origin.x : r.y - origin.y;
      const float crossSize = c.vertical ? r.width : r.height;
      EXPECT_NEAR(lineStart, c.starts[i], 0.01f) << c.what << " child " << i;
      EXPECT_NEAR(lineSize, c.sizes[i], 0.01f) << c.what << " child " << i;
      // The children differ in size across the line while the case holds one cross value, so just
      // one child is checked: the last in a column, 70 wide, and the first in a row, 30 high. For
      // the lower right column that gives 400 - 20 - 70 = 310.
      if (i == (c.vertical ? 2 : 0)) {
        EXPECT_NEAR(crossStart, c.crossStart, 0.01f) << c.what << " child " << i;
        EXPECT_NEAR(crossSize, c.crossSize, 0.01f) << c.what << " child " << i;
      }
    }
    // Clears the group away so that the next case starts with an otherwise empty canvas.
    engine::Destroy(groupRect->gameObject());
    engine_.StepFrame();
  }
}

TEST_F(LayoutGroupTest, ContentSizeFitterWrapsAColumnOfTextsAndPanels) {
  auto* column = Element("Column", canvas_->gameObject(), {300, 10}, {}, {0.5f, 1.0f});
  // With the pivot on the top edge, as the anchor is, a change of height moves only the bottom
  // edge.
  column->pivot = {0.5f, 1.0f};
  auto* group = column->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  group->padding = {8, 8, 8, 8};
  group->spacing = 4;
  group->childControlWidth = true;
  group->childControlHeight = true;
  // Spare height is not shared out among the children, so each keeps its preferred height and the
  // sum checked below holds.
  group->childForceExpandHeight = false;
  auto* fitter = column->gameObject()->AddComponent<engine::ContentSizeFitter>();
  // Only the height is fitted. The width stays at 300, which leaves 300 - 8 - 8 = 284 for the
  // children.
  fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;

  auto* label = Element("Label", column->gameObject(), {10, 10})->gameObject()->AddComponent<engine::Text>();
  label->fontSize = 30;
  label->text = "A long line of text that must wrap inside the column";
  // This child has no graphic; its height in the column comes from the layout element alone.
  auto* spacer = Element("Spacer", column->gameObject(), {10, 10})->gameObject()->AddComponent<engine::LayoutElement>();
  spacer->preferredHeight = 50;
  canvas_->RebuildLayout();

  const float labelHeight = label->rectTransform()->ScreenRect().height;
  EXPECT_NEAR(label->rectTransform()->ScreenRect().width, 284.0f, 0.01f);
  EXPECT_GT(labelHeight, 2.0f * 30.0f);  // wrapped onto several lines at the column's width
  // The preferred height of wrapped text depends on its width, so this holds only if the label's
  // width was settled before its height.
  EXPECT_NEAR(labelHeight, label->preferredHeight(), 0.01f);
  EXPECT_NEAR(column->size().y, 8 + labelHeight + 4 + 50 + 8, 0.01f);
  EXPECT_NEAR(column->ScreenRect().y, 0.0f, 0.01f);  // grows down from its top anchor

  // A fitted text alone hugs its own preferred size.
  auto* badge = Element("Badge", canvas_->gameObject(), {10, 10})->gameObject()->AddComponent<engine::Text>();
  badge->text = "x3";
  badge->fontSize = 40;
  // There is no layout group here: the fitter takes both sizes from the text on its own object.
  auto* badgeFit = badge->gameObject()->AddComponent<engine::ContentSizeFitter>();
  badgeFit->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  badgeFit->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  engine_.StepFrame();  // layout runs every LateUpdate
  EXPECT_NEAR(badge->rectTransform()->size().x, badge->preferredWidth(), 0.01f);
  // Both bounds lie well above the starting size of 10, so the fitter must really have resized the
  // badge.
  EXPECT_GT(badge->rectTransform()->size().x, 20.0f);
  EXPECT_GT(badge->rectTransform()->size().y, 30.0f);
}

TEST_F(LayoutGroupTest, BestFitShrinksTextToItsBox) {
  auto* label = Element("Label", canvas_->gameObject(), {200, 60})->gameObject()->AddComponent<engine::Text>();
  label->text = "Not enough coins to continue";
  label->fontSize = 40;
  label->resizeTextForBestFit = true;
  label->resizeTextMinSize = 8;
  label->resizeTextMaxSize = 40;
  const int fitted = label->ResolvedFontSize();
  // Being below the maximum shows that shrinking was needed, and it keeps fitted + 1 inside the
  // allowed range for the check that follows.
  EXPECT_LT(fitted, 40);
  EXPECT_GE(fitted, 8);
  const engine::TextSize at = text_.Measure(label->text, label->StyleAt(fitted), 200);
  const engine::TextSize above = text_.Measure(label->text, label->StyleAt(fitted + 1), 200);
  EXPECT_LE(at.height, 60.5f);
  // One size larger must overflow the 200 x 60 box in height or width, so the fitted size is the
  // largest that fits and not merely one that does. The half unit is a tolerance for rounding.
  EXPECT_TRUE(above.height > 60.5f || above.width > 200.5f);
}

// The best fit holds for the text as drawn: glyph metrics do not scale in proportion, so
// a size that fits the box in canvas units can wrap onto a line too many at the pixel
// size of a scaled canvas.
TEST_F(LayoutGroupTest, BestFitHoldsAtThePixelSizeOfAScaledCanvas) {
  const struct {
    int width;
    int height;
  } screens[] = {{720, 1280}, {1080, 2340}, {1920, 1080}, {1440, 2560}};
  for (const auto& screen : screens) {
    for (const char* words : {"Sign out", "Gift", "Replay", "Skip level"}) {
      SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + " " + words);
      engine::Camera::SetScreenSize(screen.width, screen.height);
      auto* scaler = canvas_->gameObject()->GetComponent<engine::CanvasScaler>();
      scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
      scaler->referenceResolution = {720.0f, 1280.0f};
      // Picks the smaller of the two factors, so the reference area always fits on the screen. The
      // ratios are compared by cross-multiplying integers: 1920 x 1080 matches the height and
      // scales by 0.84375, while 1080 x 2340 matches the width and scales by 1.5.
      scaler->matchWidthOrHeight = screen.width * 1280 > screen.height * 720 ? 1.0f : 0.0f;
      auto* label = Element("Label", canvas_->gameObject(), {118, 56})->gameObject()->AddComponent<engine::Text>();
      label->text = words;
      label->font = "FredokaOneRegular";
      label->fontSize = 30;
      label->resizeTextForBestFit = true;
      label->resizeTextMinSize = 15;
      label->resizeTextMaxSize = 30;
      // The label must go through a frame at the new screen size before its rectangle and font
      // size are read.
      engine_.StepFrame();
      const engine::PixelRect box = label->rectTransform()->ScreenRect();
      // The label is 56 units high, so the height of its screen rectangle gives the canvas scale:
      // 84 pixels mean 1.5.
      const float pixelsPerUnit = box.height / 56.0f;
      // Font sizes are whole numbers, so the scaled size is rounded: 30 at 1.5 is 45, and 30 at
      // 0.84375 is 25.
      const int drawn = static_cast<int>(std::lround(static_cast<float>(label->ResolvedFontSize()) * pixelsPerUnit));
      // Measures in pixels throughout: at a scale of 1.5 the wrapping width is 118 * 1.5 = 177.
      // Rounding up the font size can push a word onto a second line, which the height check would
      // catch.
      const engine::TextSize wrapped = text_.Measure(words, label->StyleAt(drawn), box.width);
      EXPECT_LE(wrapped.height, box.height + 0.5f) << "the text wraps past its box on screen";
      engine::Destroy(label->gameObject());
      engine_.StepFrame();
    }
  }
}

}  // namespace
