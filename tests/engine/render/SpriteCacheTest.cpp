#include "engine/render/SpriteCache.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"

namespace {

const std::string kFixtureRoot = std::string(VANTARO_TEST_FIXTURES) + "/render";

TEST(SpriteCacheTest, SvgSizeGivesWorldSizeAtOneHundredPixelsPerUnit) {
  auto device = engine::RenderDevice::CreateHeadless({64, 64});
  engine::SpriteCache cache(*device);
  const engine::Sprite& ball = cache.GetSprite("sprites/demo/ball.svg");
  EXPECT_TRUE(ball.loaded);
  EXPECT_FLOAT_EQ(ball.WorldWidth(), 0.96f);
  EXPECT_FLOAT_EQ(ball.WorldHeight(), 0.96f);
  cache.SetMetadata("sprites/demo/ball.svg", 0.5f, 1.0f, 48.0f);
  EXPECT_FLOAT_EQ(cache.GetSprite("sprites/demo/ball.svg").WorldWidth(), 2.0f);
  EXPECT_FLOAT_EQ(cache.GetSprite("sprites/demo/ball.svg").pivotY, 1.0f);
}

TEST(SpriteCacheTest, RasterisesOncePerSizeBucket) {
  auto device = engine::RenderDevice::CreateHeadless({64, 64});
  engine::SpriteCache cache(*device);
  const engine::Texture& first = cache.TextureFor("sprites/demo/half.svg", 90, 45);
  EXPECT_EQ(first.Width(), 96);
  EXPECT_EQ(first.Height(), 48);
  // A tween scaling the sprite a little reuses the raster.
  (void)cache.TextureFor("sprites/demo/half.svg", 93, 46);
  (void)cache.TextureFor("sprites/demo/half.svg", 96, 48);
  EXPECT_EQ(cache.RasterCount(), 1);
  EXPECT_EQ(cache.TextureFor("sprites/demo/half.svg", 400, 200).Width(), 448);
  EXPECT_EQ(cache.RasterCount(), 2);

  struct Case {
    float pixels;
    int bucket;
  };
  for (const Case c : {Case{0.0f, 8}, Case{8.0f, 8}, Case{9.0f, 10}, Case{64.0f, 64}, Case{65.0f, 80},
                       Case{96.0f, 96}, Case{97.0f, 112}, Case{1000.0f, 1024}, Case{100000.0f, 4096}}) {
    EXPECT_EQ(engine::SpriteCache::SizeBucket(c.pixels), c.bucket) << c.pixels;
  }
}

TEST(SpriteCacheTest, BrokenMissingOrEscapingSpriteDrawsPlaceholderAndLogsOncePerPath) {
  auto device = engine::RenderDevice::CreateHeadless({64, 64});
  engine::SpriteCache cache(*device, kFixtureRoot);
  engine::log::Capture capture;
  for (const std::string path : {"sprites/broken.svg", "sprites/missing.svg", "../render/sprites/broken.svg"}) {
    device->Clear(engine::colors::kWhite);
    for (int frame = 0; frame < 3; ++frame) {
      engine::TexturedQuad quad;
      quad.x = 32;
      quad.y = 32;
      quad.width = 64;
      quad.height = 64;
      cache.Draw(path, quad);
    }
    EXPECT_FALSE(cache.GetSprite(path).loaded) << path;
    EXPECT_EQ(capture.Count("'" + path + "'"), 1) << path;
    // A magenta and black checker, plainly not art.
    const engine::PixelImage image = device->ReadPixels();
    const engine::Rgba8 a = image.At(8, 8);
    const engine::Rgba8 b = image.At(24, 8);
    EXPECT_EQ(a, (engine::Rgba8{255, 0, 255, 255})) << path;
    EXPECT_EQ(b, (engine::Rgba8{0, 0, 0, 255})) << path;
  }
  EXPECT_EQ(capture.Lines().size(), 3u);
  // Every draw of the checker is counted, and a sprite that renders adds none.
  EXPECT_EQ(cache.PlaceholderDrawCount(), 9);
  (void)cache.TextureFor("sprites/white.svg", 64, 64);
  EXPECT_TRUE(cache.GetSprite("sprites/white.svg").loaded);
  EXPECT_EQ(cache.PlaceholderDrawCount(), 9);
}

}  // namespace

namespace {

// Resting sprites get rasters of their own: at their exact size, and turned or mirrored
// as drawn. Those must look like what the general drawing path shows for the same quads.
TEST(SpriteCacheTest, RestingTurnedAndMirroredSpritesLookAsWhenDrawnDirectly) {
  auto device = engine::RenderDevice::CreateHeadless({400, 400});
  engine::SpriteCache cache(*device, kFixtureRoot);
  auto drawScene = [&] {
    device->Clear({0, 0, 0, 255});
    engine::TexturedQuad diamond;
    diamond.x = 100;
    diamond.y = 100;
    diamond.width = 100;
    diamond.height = 100;
    diamond.rotationDegrees = 45.0f;
    cache.Draw("sprites/half.svg", diamond);
    engine::TexturedQuad mirrored = diamond;  // left half green, right half yellow unmirrored
    mirrored.x = 300;
    mirrored.y = 300;
    mirrored.width = 160;
    mirrored.height = 80;
    mirrored.rotationDegrees = 0.0f;
    mirrored.pivotX = 0.25f;
    mirrored.scaleX = -1.0f;
    mirrored.tint = {255, 255, 255, 200};
    cache.Draw("sprites/half.svg", mirrored);
    engine::TexturedQuad resting = mirrored;
    resting.x = 100;
    resting.y = 320;
    resting.width = 70;
    resting.height = 35;
    resting.pivotX = 0.5f;
    resting.scaleX = 1.0f;
    cache.Draw("sprites/half.svg", resting);
    return device->ReadPixels();
  };
  const engine::PixelImage direct = drawScene();
  const int rastersBefore = cache.RasterCount();
  engine::PixelImage baked;
  for (int frame = 0; frame < 3; ++frame) baked = drawScene();
  EXPECT_EQ(cache.RasterCount(), rastersBefore + 3) << "one turned, one mirrored, one exact-size raster";
  for (int frame = 0; frame < 3; ++frame) (void)drawScene();
  EXPECT_EQ(cache.RasterCount(), rastersBefore + 3) << "and no more once made";

  int differing = 0;
  int compared = 0;
  for (int y = 2; y < 400; y += 4) {
    for (int x = 2; x < 400; x += 4) {
      const engine::Rgba8 a = direct.At(x, y);
      const engine::Rgba8 b = baked.At(x, y);
      ++compared;
      if (std::abs(a.r - b.r) > 40 || std::abs(a.g - b.g) > 40 || std::abs(a.b - b.b) > 40) ++differing;
    }
  }
  EXPECT_LT(differing, compared / 100) << differing << " of " << compared << " samples differ";
  // The mirrored quad's pivot stays at (300, 300) with 3/4 of its width left of it, and
  // its green half moves to the right: yellow from 180 to 260, green from 260 to 340.
  EXPECT_GT(baked.At(190, 300).r, 120);
  EXPECT_LT(baked.At(330, 300).r, 60);
  EXPECT_GT(baked.At(330, 300).g, 100);
  EXPECT_LT(baked.At(350, 300).g, 20);
}

// Particles spin through every angle and shrink through every size; their rasters are
// made on first use but bounded by the whole-pixel sizes times the snapped turns.
TEST(SpriteCacheTest, SnappedDrawsHoldOneRasterPerPixelSizeAndTurn) {
  auto device = engine::RenderDevice::CreateHeadless({200, 200});
  engine::SpriteCache cache(*device, kFixtureRoot);
  engine::TexturedQuad quad;
  quad.x = 100;
  quad.y = 100;
  quad.width = 40.2f;
  quad.height = 40.2f;
  quad.tint = {200, 120, 255, 180};
  quad.rotationDegrees = 30.0f;
  const int before = cache.RasterCount();
  cache.DrawSnapped("sprites/half.svg", quad);
  EXPECT_EQ(cache.RasterCount(), before + 1) << "a turned particle does not wait to rest";
  for (float degrees = -720.0f; degrees <= 720.0f; degrees += 0.7f) {
    quad.rotationDegrees = degrees;
    quad.width = quad.height = 39.6f + 0.01f * std::fmod(degrees + 720.0f, 80.0f);  // rounds to 40 px
    cache.DrawSnapped("sprites/half.svg", quad);
  }
  EXPECT_EQ(cache.RasterCount(), before + engine::SpriteCache::kSnappedTurns) << "31 turned and one upright raster";
}

TEST(SpriteCacheTest, ASnappedTurnedDrawLooksAsTheTurnedQuadDrawnDirectly) {
  auto device = engine::RenderDevice::CreateHeadless({200, 200});
  engine::SpriteCache cache(*device, kFixtureRoot);
  engine::TexturedQuad quad;
  quad.x = 100;
  quad.y = 100;
  quad.width = 100;
  quad.height = 50;
  quad.rotationDegrees = 22.5f;  // one of the snapped turns
  quad.tint = {255, 255, 255, 220};
  const auto draw = [&](bool snapped) {
    device->Clear({0, 0, 0, 255});
    snapped ? cache.DrawSnapped("sprites/half.svg", quad) : cache.Draw("sprites/half.svg", quad);
    return device->ReadPixels();
  };
  const engine::PixelImage direct = draw(false);
  const engine::PixelImage snapped = draw(true);
  int differing = 0;
  for (int y = 0; y < 200; y += 2) {
    for (int x = 0; x < 200; x += 2) {
      const engine::Rgba8 a = direct.At(x, y);
      const engine::Rgba8 b = snapped.At(x, y);
      if (std::abs(a.r - b.r) > 40 || std::abs(a.g - b.g) > 40 || std::abs(a.b - b.b) > 40) ++differing;
    }
  }
  EXPECT_LT(differing, 100) << differing << " of 10000 samples differ";
  EXPECT_GT(snapped.At(100, 100).r + snapped.At(100, 100).g, 100) << "the quad is drawn about its pivot";
}

}  // namespace

namespace {

// A sprite at rest on a screen of twice the canvas's pixel density is rasterised at the
// screen's pixel size: the picture equals the sprite drawn at twice the size on a canvas
// as large as the screen.
TEST(SpriteCacheDensityTest, ARestingSpriteOnADenseScreenIsRasterisedAtItsPixelSize) {
  const auto draw = [](int density) {
    auto device = engine::RenderDevice::CreateHeadless({240, 240, 240 / density, 240 / density});
    engine::SpriteCache cache(*device);
    engine::TexturedQuad quad;
    quad.x = 20.0f / static_cast<float>(density);
    quad.y = 20.0f / static_cast<float>(density);
    quad.width = 180.0f / static_cast<float>(density);
    quad.height = 180.0f / static_cast<float>(density);
    quad.pivotX = 0.0f;
    quad.pivotY = 0.0f;
    for (int frame = 0; frame < 3; ++frame) {  // the third ask of a size makes its own raster
      device->Clear(engine::colors::kBlack);
      cache.Draw("sprites/demo/ball.svg", quad);
    }
    return device->ReadPixels();
  };
  const engine::PixelImage dense = draw(2);
  const engine::PixelImage sharp = draw(1);
  int differing = 0;
  for (int y = 0; y < sharp.height; ++y) {
    for (int x = 0; x < sharp.width; ++x) {
      const engine::Rgba8 a = dense.At(x, y);
      const engine::Rgba8 b = sharp.At(x, y);
      if (std::abs(a.r - b.r) > 8 || std::abs(a.g - b.g) > 8 || std::abs(a.b - b.b) > 8) ++differing;
    }
  }
  EXPECT_NE(sharp.At(120, 120), engine::colors::kBlack) << "nothing drawn";
  EXPECT_EQ(differing, 0);
}

}  // namespace
