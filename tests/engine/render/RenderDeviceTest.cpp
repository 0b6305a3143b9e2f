/*
 * Draws small known scenes through a render device and checks the pixels read back, both headless
 * and, where a display exists, in a window. The larger scene goes through a sprite cache and a
 * text renderer bound to the same device, and is judged by a table of points in canvas units that
 * the device maps to output pixels. Other tests cover letterboxing, a refused size, and Present
 * skipping a frame whose draw calls match the previous one. Frames there follow the order Clear,
 * draw, Present, since skipping is decided by comparing whole frames.
 */
#include "engine/render/RenderDevice.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/SpriteCache.h"
#include "engine/text/TextRenderer.h"
#include "tests/support/PixelCompare.h"

// The system D-Bus library keeps a buffer for the life of the process once SDL's video
// layer has talked to the session bus; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

constexpr engine::Rgba8 kBackground{30, 30, 40, 255};
constexpr engine::Rgba8 kBlue{30, 100, 220, 255};
constexpr engine::Rgba8 kGreen{40, 200, 80, 255};
constexpr engine::Rgba8 kYellow{240, 200, 20, 255};
constexpr engine::Rgba8 kRed{220, 20, 20, 255};

// Compares the colour channels only; alpha is ignored, so a pixel with the right colour but
// another alpha still passes. The tolerance applies to each channel by itself, not to their sum.
bool Near(engine::Rgba8 a, engine::Rgba8 b, int tolerance = 24) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Describe(engine::Rgba8 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}

// Leaves the pivot at its default, which the samples in these tests rely on being the middle: x
// and y are the centre of the quad, not its corner.
engine::TexturedQuad Quad(float x, float y, float width, float height) {
  engine::TexturedQuad quad;
  quad.x = x;
  quad.y = y;
  quad.width = width;
  quad.height = height;
  return quad;
}

// One frame that uses every drawing feature the scene layer relies on, on the
// 720 × 1280 canvas.
void DrawTestScene(engine::RenderDevice& device, engine::SpriteCache& sprites, engine::TextRenderer& text) {
  device.Clear(kBackground);
  sprites.Draw("sprites/demo/square.svg", Quad(180, 300, 200, 200));

  engine::TexturedQuad filled = Quad(425, 300, 150, 150);  // left half only: a bar filled to 50 %
  // With the pivot at the left edge the quad starts at x = 425 instead of being centred there.
  filled.pivotX = 0.0f;
  filled.source = engine::UvRect{0.0f, 0.0f, 0.5f, 1.0f};
  sprites.Draw("sprites/demo/half.svg", filled);

  // Turned by 45 degrees, a side of 141 gives a half diagonal of about 100, so the tips reach x =
  // 260 and 460. The sample at (450, 700) is therefore inside. The one at (425, 765) lies 65 + 65
  // = 130 from the centre along the axes, outside the diamond, though the unrotated square would
  // cover it.
  engine::TexturedQuad diamond = Quad(360, 700, 141, 141);
  diamond.rotationDegrees = 45.0f;
  sprites.Draw("sprites/demo/square.svg", diamond);

  // Spans x 210 to 510. The sprite is green on the left and yellow on the right, so the flip must
  // show yellow at 260 and green at 460.
  engine::TexturedQuad mirrored = Quad(360, 1000, 300, 150);
  mirrored.flipX = true;
  sprites.Draw("sprites/demo/half.svg", mirrored);

  // The fill spans the full 720 units but the clip ends at 360, so the same call has to leave red
  // at x = 100 and the background at x = 600.
  device.FillRect({0, 1150, 720, 130}, kRed, engine::PixelRect{0, 1150, 360, 130});

  engine::TextStyle style;
  style.size = 96;
  style.bold = true;
  style.horizontal = engine::HorizontalAlign::Center;
  // The markup colour F0C814 is 240, 200, 20, the same as kYellow, which lets the title be found
  // by counting yellow pixels.
  text.DrawText("<color=#F0C814>Vantaro</color>", style, {0, 40, 720, 140});
}

struct Sample {
  const char* what;
  float x;
  float y;
  engine::Rgba8 expected;
};

// Positions are canvas units, tied to the coordinates in DrawTestScene; moving a shape there means
// moving its samples here.
const Sample kSamples[] = {
    {"square centre", 180, 300, kBlue},
    {"outside the square", 180, 420, kBackground},
    {"filled half of the bar", 460, 300, kGreen},
    {"unfilled half of the bar", 600, 300, kBackground},
    {"diamond centre", 360, 700, kBlue},
    {"diamond tip", 450, 700, kBlue},
    {"beside a diamond edge", 425, 765, kBackground},
    {"mirrored left half", 260, 1000, kYellow},
    {"mirrored right half", 460, 1000, kGreen},
    {"inside the clip", 100, 1200, kRed},
    {"clipped away", 600, 1200, kBackground},
    {"left of the title", 20, 110, kBackground},
};

void ExpectSamples(engine::RenderDevice& device, const engine::PixelImage& image) {
  for (const Sample& sample : kSamples) {
    // Mapping through the device keeps the table valid when the output is larger or smaller than
    // the canvas.
    const auto at = device.LogicalToOutput(sample.x, sample.y);
    const engine::Rgba8 actual = image.At(at.x, at.y);
    EXPECT_TRUE(Near(actual, sample.expected)) << sample.what << ": got " << Describe(actual) << ", expected "
                                               << Describe(sample.expected);
  }
}

// Right and bottom are exclusive. The tolerance of 40 is wider than the default so that softened
// glyph edges also count.
int CountNear(const engine::PixelImage& image, engine::Rgba8 color, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) count += Near(image.At(x, y), color, 40) ? 1 : 0;
  }
  return count;
}

TEST(RenderDeviceTest, HeadlessDrawsSpritesTransformsClipsAndTextIntoPng) {
  auto device = engine::RenderDevice::CreateHeadless();
  // Both helpers are declared after the device, so they are destroyed before it.
  engine::SpriteCache sprites(*device);
  engine::TextRenderer text(*device);
  DrawTestScene(*device, sprites, text);

  const std::filesystem::path png = std::filesystem::path(VANTARO_BINARY_DIR) / "render_device_test.png";
  device->SavePng(png);
  device->Present();
  ASSERT_TRUE(std::filesystem::exists(png));

  {
    // Reading after Present must still give the frame just drawn.
    engine::PixelImage image = device->ReadPixels();
    ASSERT_EQ(image.width, 720);
    ASSERT_EQ(image.height, 1280);
    ExpectSamples(*device, image);
    // The title is drawn in yellow, centred: plenty of yellow in its middle, none at the edges.
    EXPECT_GT(CountNear(image, kYellow, 160, 40, 560, 180), 2000);
    EXPECT_EQ(CountNear(image, kYellow, 0, 40, 60, 180), 0);
  }
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
}

TEST(RenderDeviceTest, HeadlessCanvasIsLetterboxedIntoAnOtherShapedPicture) {
  engine::HeadlessOptions options;
  // The height limits the scale: 1000 / 1280 = 0.78125, while the width alone would allow 1. The
  // canvas becomes about 562 pixels wide and leaves a bar of about 79 on each side.
  options.width = 720;
  options.height = 1000;
  options.logicalWidth = 720;
  options.logicalHeight = 1280;
  auto device = engine::RenderDevice::CreateHeadless(options);
  device->Clear(kGreen);
  const engine::PixelImage image = device->ReadPixels();
  EXPECT_NEAR(device->OutputScale(), 1000.0f / 1280.0f, 0.001f);
  // Clear fills the canvas, not the bars, so these points stay black although the clear colour is
  // green.
  EXPECT_TRUE(Near(image.At(5, 500), engine::colors::kBlack)) << "left bar";
  EXPECT_TRUE(Near(image.At(714, 500), engine::colors::kBlack)) << "right bar";
  EXPECT_TRUE(Near(image.At(360, 500), kGreen)) << "canvas";
  const auto corner = device->LogicalToOutput(0, 0);
  // Integer arithmetic gives 720 - 562 = 158, halved to 79; the tolerance of 1 allows for the half
  // pixel dropped from 562.5.
  EXPECT_NEAR(corner.x, (720 - 720 * 1000 / 1280) / 2, 1);
  EXPECT_EQ(corner.y, 0);
}

TEST(RenderDeviceTest, BadHeadlessSizeIsRefused) {
  engine::HeadlessOptions options;
  options.width = 0;
  EXPECT_THROW((void)engine::RenderDevice::CreateHeadless(options), engine::RenderDeviceError);
}

TEST(RenderDeviceTest, WindowShowsTheSamePictureAsHeadless) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    GTEST_SKIP() << "no display (run under xvfb-run)";
  }
  // Keeps SDL's video layer up for the rest of the test process: shutting it down
  // unloads the system GL driver and D-Bus state, whose own allocations LeakSanitizer
  // would then report as leaks of unknown modules.
  static const bool videoKeptUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!videoKeptUp) GTEST_SKIP() << "no video display: " << SDL_GetError();
  std::unique_ptr<engine::RenderDevice> window;
  // A display variable can be set while no usable window can be made, so this failure skips the
  // test instead of failing it.
  try {
    window = engine::RenderDevice::CreateWindowed({"Vantaro render test", 720, 1280, false, false});
  } catch (const engine::RenderDeviceError& error) {
    GTEST_SKIP() << error.what();
  }
  auto headless = engine::RenderDevice::CreateHeadless();
  // Each device gets its own cache and text renderer, because SDL textures belong to the renderer
  // that made them.
  engine::SpriteCache windowSprites(*window);
  engine::TextRenderer windowText(*window);
  engine::SpriteCache headlessSprites(*headless);
  engine::TextRenderer headlessText(*headless);
  DrawTestScene(*window, windowSprites, windowText);
  DrawTestScene(*headless, headlessSprites, headlessText);
  const engine::PixelImage shown = window->ReadPixels();
  const engine::PixelImage reference = headless->ReadPixels();
  window->Present();

  ExpectSamples(*window, shown);
  // Loosely the same everywhere: a coarse grid, edges and glyph outlines may differ.
  const auto [compared, different] = testsupport::CompareOnGrid(*window, shown, reference);
  // Guards the next check: with hardly any points compared, a small number of differences would
  // prove nothing. The limit below is 5 %, so 2000 compared points allow fewer than 100 to differ.
  ASSERT_GT(compared, 1500);
  EXPECT_LT(different, compared / 20) << different << " of " << compared << " grid points differ";
}

}  // namespace

namespace {

// A small solid texture of the device.
engine::Texture SolidTexture(engine::RenderDevice& device, engine::Rgba8 color) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
  engine::Texture texture = device.CreateTexture(surface);
  // The surface is released here, before the texture is used, so the texture must not depend on it
  // afterwards.
  SDL_FreeSurface(surface);
  return texture;
}

TEST(RenderDeviceTest, AnUnchangedFrameIsNotDrawnAgainAndAnyChangeIsDrawn) {
  auto device = engine::RenderDevice::CreateHeadless({64, 64});
  engine::Texture blue = SolidTexture(*device, kBlue);
  // Issues the same calls in the same order each time, so two frames differ only by the arguments
  // passed in.
  auto frame = [&](float x, engine::Rgba8 fill, const engine::Texture& texture) {
    device->Clear(kBackground);
    device->FillRect({0, 0, 16, 16}, fill);
    device->DrawTexture(texture, Quad(x, 40, 16, 16));
    device->Present();
  };
  // Sets the picture that the first step is compared with; nothing came before it, so it cannot be
  // skipped.
  frame(40, kRed, blue);
  ASSERT_EQ(device->SkippedFrames(), 0u);

  struct Step {
    const char* what;
    float x;
    engine::Rgba8 fill;
    bool skipped;
  };
  const Step steps[] = {
      {"the same frame", 40, kRed, true},
      {"the same again", 40, kRed, true},
      {"a quad moved", 41, kRed, false},
      {"a fill changed colour", 41, kGreen, false},
      {"unchanged after changes", 41, kGreen, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The counter runs on across frames, so each step looks at its growth.
    const std::uint64_t before = device->SkippedFrames();
    frame(step.x, step.fill, blue);
    EXPECT_EQ(device->SkippedFrames() - before, step.skipped ? 1u : 0u);
    // Skipped or not, the picture is the last frame drawn.
    const engine::PixelImage image = device->ReadPixels();
    EXPECT_TRUE(Near(image.At(4, 4), step.fill)) << Describe(image.At(4, 4));
    // The quad is centred on (x, 40) and 16 wide, so at x = 41 it spans 33 to 49 and the point
    // (37, 36) is inside.
    EXPECT_TRUE(Near(image.At(static_cast<int>(step.x) - 4, 36), kBlue)) << Describe(image.At(static_cast<int>(step.x) - 4, 36));
  }

  // Same place, another texture: a different picture even where the draw calls match.
  engine::Texture yellow = SolidTexture(*device, kYellow);
  const std::uint64_t before = device->SkippedFrames();
  frame(41, kGreen, yellow);
  EXPECT_EQ(device->SkippedFrames(), before);
  EXPECT_TRUE(Near(device->ReadPixels().At(37, 36), kYellow));

  device->Invalidate();
  // Repeats the previous frame exactly; without the Invalidate call it would be skipped and raise
  // the counter.
  frame(41, kGreen, yellow);
  EXPECT_EQ(device->SkippedFrames(), before) << "an invalidated picture is drawn again";
}

TEST(RenderDeviceTest, ATextureFreedBeforeThePresentIsDrawnFirst) {
  auto device = engine::RenderDevice::CreateHeadless({64, 64});
  device->Clear(kBackground);
  {
    // The texture dies at the end of this block, with its draw call issued but not yet presented.
    // The quad covers 24 to 40 both ways, so the green at (28, 28) shows that the draw was carried
    // out while the texture still existed.
    engine::Texture shortLived = SolidTexture(*device, kGreen);
    device->DrawTexture(shortLived, Quad(32, 32, 16, 16));
  }
  device->Present();
  EXPECT_TRUE(Near(device->ReadPixels().At(28, 28), kGreen));
}

}  // namespace
