/*
 * Measures and draws text on headless devices and judges the result by relations and by pixels
 * read back, not by stored pictures. The fixture's tests share a 400 by 300 device, while the
 * density test builds a device for each picture, since there the ratio of screen to canvas is what
 * varies. Thresholds are loose where they depend on the font's own metrics.
 */
#include "engine/text/TextRenderer.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

namespace {

class TextRendererTest : public ::testing::Test {
 protected:
  std::unique_ptr<engine::RenderDevice> device_ = engine::RenderDevice::CreateHeadless({400, 300});
};

TEST_F(TextRendererTest, MeasurementGrowsWithTextSizeAndWrapping) {
  engine::TextRenderer text(*device_);
  engine::TextStyle style;
  style.size = 24;
  const std::string sentence = "Level complete with three stars";
  const float shortWidth = text.PreferredWidth("Level", style);
  const float longWidth = text.PreferredWidth(sentence, style);
  EXPECT_GT(shortWidth, 20.0f);
  EXPECT_GT(longWidth, 3.0f * shortWidth);

  const float oneLine = text.PreferredHeight(sentence, style, 10000.0f);
  // Half the unwrapped width cannot hold the sentence on one line, so at least two are needed. The
  // factor 1.8 instead of 2 leaves room for line metrics that do not add up exactly.
  const float wrapped = text.PreferredHeight(sentence, style, longWidth / 2.0f);
  EXPECT_GT(oneLine, 20.0f);
  EXPECT_GT(wrapped, 1.8f * oneLine);
  EXPECT_LE(text.Measure(sentence, style, longWidth / 2.0f).width, longWidth / 2.0f);

  // Tags are not measured as text; bold and bigger sizes are wider.
  EXPECT_FLOAT_EQ(text.PreferredWidth("<color=red>Level</color>", style), shortWidth);
  EXPECT_GT(text.PreferredWidth("<b>Level</b>", style), shortWidth);
  // Twice the style's size of 24 should be about twice as wide; 1.8 allows for rounding of glyph
  // widths.
  EXPECT_GT(text.PreferredWidth("<size=48>Level</size>", style), 1.8f * shortWidth);

  // Explicit line breaks, line spacing, and a word longer than the width.
  EXPECT_NEAR(text.PreferredHeight("a\nb", style, 0.0f), 2.0f * oneLine, 3.0f);
  style.lineSpacing = 2.0f;
  // The same two lines took about 2 line heights at spacing 1; at spacing 2 they must exceed 3.
  // The spacing is put back afterwards because the next measurement uses the same style.
  EXPECT_GT(text.PreferredHeight("a\nb", style, 0.0f), 3.0f * oneLine);
  style.lineSpacing = 1.0f;
  // With no space to wrap at, the word has to be split inside to stay within 60, and it needs more
  // than two lines.
  const engine::TextSize broken = text.Measure("Supercalifragilistic", style, 60.0f);
  EXPECT_LE(broken.width, 60.0f);
  EXPECT_GT(broken.height, 2.0f * oneLine);
}

TEST_F(TextRendererTest, DisplayAndUiFacesDifferAndFontNamesMapToThem) {
  engine::TextRenderer text(*device_);
  engine::TextStyle ui;
  engine::TextStyle display;
  display.face = engine::FontFace::Display;
  // Both styles differ in the face alone, so unequal widths show that the face really selects
  // another font.
  EXPECT_NE(text.PreferredWidth("Moves 25", ui), text.PreferredWidth("Moves 25", display));
  EXPECT_EQ(engine::TextRenderer::FaceForFontName("FredokaOneRegular"), engine::FontFace::Display);
  EXPECT_EQ(engine::TextRenderer::FaceForFontName("Arial.ttf"), engine::FontFace::Ui);
}

TEST_F(TextRendererTest, AlignmentPlacesTextInsideTheBox) {
  engine::TextRenderer text(*device_);
  engine::TextStyle style;
  style.size = 40;
  style.color = {255, 255, 255, 255};
  // Draws "Hi" in the whole canvas with the given alignment and returns the bounds of its ink as
  // left, right, top, bottom. It changes the shared style and clears the device first, so no ink
  // from the previous call is counted.
  const auto inkColumns = [&](engine::HorizontalAlign align, engine::VerticalAlign vertical) {
    style.horizontal = align;
    style.vertical = vertical;
    device_->Clear(engine::colors::kBlack);
    text.DrawText("Hi", style, {0, 0, 400, 300});
    const engine::PixelImage image = device_->ReadPixels();
    // The bounds start inside out: the first lit pixel sets all four, and a blank picture leaves
    // right at -1, which the assertion below catches.
    int left = 400, right = -1, top = 300, bottom = -1;
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 400; ++x) {
        // White on black, so a red value above 128 skips the faint edge pixels of smoothed glyphs.
        if (image.At(x, y).r > 128) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    return std::array<int, 4>{left, right, top, bottom};
  };
  const auto topLeft = inkColumns(engine::HorizontalAlign::Left, engine::VerticalAlign::Top);
  const auto centre = inkColumns(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
  const auto bottomRight = inkColumns(engine::HorizontalAlign::Right, engine::VerticalAlign::Bottom);
  ASSERT_GE(topLeft[1], 0) << "nothing drawn";
  EXPECT_LT(topLeft[0], 10);
  EXPECT_LT(topLeft[2], 20);
  // The middle of the 400 by 300 box is (200, 150). The vertical tolerance is wider because "Hi"
  // has no descender, so its ink need not sit at the middle of its line.
  EXPECT_NEAR((centre[0] + centre[1]) / 2.0, 200.0, 6.0);
  EXPECT_NEAR((centre[2] + centre[3]) / 2.0, 150.0, 12.0);
  EXPECT_GT(bottomRight[1], 390);
  EXPECT_GT(bottomRight[3], 270);
  // The three draws differ only in alignment, yet each leaves its own cached entry.
  EXPECT_EQ(text.CachedTextCount(), 3u);
}

TEST_F(TextRendererTest, MissingFontLogsOnceAndSkipsTheText) {
  // Capturing starts before the renderer is built, so a message logged during construction would
  // be counted too.
  engine::log::Capture capture;
  engine::FontFamily missing{"/nonexistent/NoSuchFont.ttf", "", "", ""};
  engine::TextRenderer text(*device_, missing, missing);
  engine::TextStyle style;
  device_->Clear(engine::colors::kBlack);
  // Three frames of drawing and measuring, with a regular and a bold run, must still leave a
  // single message about the missing font.
  for (int frame = 0; frame < 3; ++frame) {
    text.DrawText("Hello <b>there</b>", style, {0, 0, 400, 300});
    EXPECT_EQ(text.Measure("Hello", style).width, 0.0f);
  }
  EXPECT_EQ(capture.Count("/nonexistent/NoSuchFont.ttf"), 1);
  EXPECT_EQ(device_->ReadPixels().At(10, 10), engine::colors::kBlack);
}

}  // namespace

namespace {

// On a screen of twice the canvas's pixel density, text is rasterised at the screen's
// pixel size: the picture is the one the same text at twice the size draws on a canvas
// as large as the screen, not that text's canvas-sized raster stretched.
TEST(TextRendererDensityTest, TextOnADenseScreenIsRasterisedAtItsPixelSize) {
  // Draws on a screen of 400 by 200 pixels whose canvas is pictureScale times smaller, and returns
  // the screen's pixels.
  const auto draw = [](int pictureScale, int size) {
    auto device = engine::RenderDevice::CreateHeadless({400, 200, 400 / pictureScale, 200 / pictureScale});
    engine::TextRenderer text(*device);
    engine::TextStyle style;
    style.size = size;
    style.color = {255, 255, 255, 255};
    device->Clear(engine::colors::kBlack);
    const float side = 1.0f / static_cast<float>(pictureScale);
    // The box covers the same pixels in both pictures. At scale 2, side is 0.5 and the box {10,
    // 10, 190, 90} doubles to {20, 20, 380, 180}; at scale 1 it is already {20, 20, 380, 180}.
    text.DrawText("Moves 20", style, {10.0f * side * 2.0f, 10.0f * side * 2.0f, 380.0f * side, 180.0f * side}, false);
    return device->ReadPixels();
  };
  // Size 20 at density 2 and size 40 at density 1 both come to 40 pixels.
  const engine::PixelImage dense = draw(2, 20);
  const engine::PixelImage sharp = draw(1, 40);
  ASSERT_EQ(dense.width, sharp.width);
  int differing = 0;
  int ink = 0;
  for (int y = 0; y < sharp.height; ++y) {
    for (int x = 0; x < sharp.width; ++x) {
      if (sharp.At(x, y).r > 0) ++ink;
      // A difference of up to 8 levels is let through as rounding; a stretched raster would differ
      // far more along the glyph edges.
      if (std::abs(dense.At(x, y).r - sharp.At(x, y).r) > 8) ++differing;
    }
  }
  // Two blank pictures would also match, so enough ink is required before the comparison means
  // anything.
  ASSERT_GT(ink, 200) << "nothing drawn";
  EXPECT_EQ(differing, 0) << "of " << ink << " inked pixels";
}

}  // namespace
