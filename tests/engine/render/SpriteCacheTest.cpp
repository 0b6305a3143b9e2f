#include "engine/render/SpriteCache.h"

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
}

}  // namespace
