/*
 * Builds small scenes of game objects, steps the engine once or more and checks the pixels the
 * scene renderer produced. The fixture ties an engine, a headless device, a renderer and a main
 * camera together, and its helpers create coloured squares, run a frame and look up a pixel by
 * world position. The tests cover draw order, parent transforms, masks, overlays, sprites that
 * fail to load and several cameras. Expected values follow from the scale of 100 pixels per unit
 * set in the constructor.
 */
#include "engine/render/SceneRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace {

constexpr engine::Color kRed{1.0f, 0.0f, 0.0f};
constexpr engine::Color kGreen{0.0f, 1.0f, 0.0f};
constexpr engine::Color kBlue{0.0f, 0.0f, 1.0f};
constexpr engine::Color kBackground{0.1f, 0.1f, 0.1f};

std::string Describe(engine::Rgba8 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The float colour is converted to bytes before comparing, so the tolerance is in steps of 0 to
// 255. Alpha is not compared.
bool Near(engine::Rgba8 a, engine::Color b, int tolerance = 12) {
  const engine::Rgba8 expected = engine::ToRgba8(b);
  return std::abs(a.r - expected.r) <= tolerance && std::abs(a.g - expected.g) <= tolerance &&
         std::abs(a.b - expected.b) <= tolerance;
}

// A 720 x 1280 headless canvas and a camera at the origin showing 100 pixels per unit,
// so world (0, 0) is pixel (360, 640) and world (1, 1) is pixel (460, 540).
class SceneRendererTest : public ::testing::Test {
 protected:
  SceneRendererTest()
      : device_(engine::RenderDevice::CreateHeadless()),
        renderer_(*device_, std::string(VANTARO_TEST_FIXTURES) + "/render") {
    engine_.SetRenderer(&renderer_);
    auto* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0.0f, 0.0f, -10.0f});
    camera_ = cameraObject->AddComponent<engine::Camera>();
    // Half the visible height in world units: 1280 / (2 * 6.4) = 100 pixels per unit.
    camera_->orthographicSize = 6.4f;
    camera_->backgroundColor = kBackground;
  }
  // The renderer is declared after the engine and so is destroyed first; detaching it keeps the
  // engine from holding a pointer to a dead object.
  ~SceneRendererTest() override { engine_.SetRenderer(nullptr); }

  // The position is the centre of the square and the side is in world units. The default sprite is
  // white, so the tint alone decides the colour seen.
  engine::SpriteRenderer* Square(const char* name, engine::Vec3 position, engine::Color color, float side = 1.0f,
                                 const char* sprite = "sprites/white.svg") {
    auto* object = engine::GameObject::Create(name);
    object->transform()->SetPosition(position);
    auto* renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = sprite;
    renderer->size = {side, side};
    renderer->color = color;
    return renderer;
  }

  // Always maps through the main camera, even when another camera drew the pixel. The cast drops
  // the fraction, so a point at 309.7 reads pixel 309.
  engine::Rgba8 PixelAtWorld(const engine::PixelImage& image, float x, float y) const {
    const engine::Vec2 screen = camera_->WorldToScreenPoint({x, y, 0.0f});
    return image.At(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }

  engine::PixelImage Frame() {
    engine_.StepFrame();
    return device_->ReadPixels();
  }

  // The order of these members matters: the renderer is constructed from *device_, so the device
  // must be declared before it.
  engine::Engine engine_;
  std::unique_ptr<engine::RenderDevice> device_;
  engine::SceneRenderer renderer_;
  engine::Camera* camera_ = nullptr;
};

TEST_F(SceneRendererTest, DrawsInSortingLayerThenOrderThenDepthThenCreationOrder) {
  // Registered after the default layer exists, which makes it the later one that the first case
  // needs.
  engine::SortingLayers::Register("UI");
  struct Case {
    const char* what;
    const char* firstLayer;
    int firstOrder;
    float firstZ;
    const char* secondLayer;
    int secondOrder;
    float secondZ;
    bool firstOnTop;
  };
  const Case cases[] = {
      {"a later layer beats a higher order", "UI", 0, 0.0f, "Default", 9, 0.0f, true},
      {"a higher order beats a nearer z", "Default", 3, 5.0f, "Default", 2, -5.0f, true},
      {"a nearer (smaller) z is drawn later", "Default", 0, -1.0f, "Default", 0, 1.0f, true},
      {"otherwise the newer is drawn later", "Default", 0, 0.0f, "Default", 0, 0.0f, false},
  };
  for (const Case& c : cases) {
    auto* first = Square("first", {0.0f, 0.0f, c.firstZ}, kRed);
    first->sortingLayerName = c.firstLayer;
    first->sortingOrder = c.firstOrder;
    // Shifted by half a side: the first square covers x -0.5 to 0.5 and this one 0 to 1, so x =
    // 0.25 lies in the middle of the overlap.
    auto* second = Square("second", {0.5f, 0.0f, c.secondZ}, kGreen);
    second->sortingLayerName = c.secondLayer;
    second->sortingOrder = c.secondOrder;
    const engine::PixelImage image = Frame();
    const engine::Rgba8 overlap = PixelAtWorld(image, 0.25f, 0.0f);
    EXPECT_TRUE(Near(overlap, c.firstOnTop ? kRed : kGreen)) << c.what << ": " << Describe(overlap);
    // Asks the ordering function directly as well, with the arguments swapped: the second drawing
    // before the first means the first ends on top.
    EXPECT_EQ(engine::SpriteRenderer::DrawsBefore(*second, *first), c.firstOnTop) << c.what;
    // Squares left over from one case would cover the same spot in the next.
    engine::Destroy(first->gameObject());
    engine::Destroy(second->gameObject());
  }
}

TEST_F(SceneRendererTest, AppliesWorldPositionRotationAndScaleOfParents) {
  camera_->transform()->SetPosition({1.0f, 0.0f, -10.0f});  // the view moves right by 1
  auto* parent = engine::GameObject::Create("parent");
  parent->transform()->SetPosition({1.0f, 1.0f, 0.0f});
  parent->transform()->SetLocalScale({2.0f, 1.0f, 1.0f});
  auto* bar = Square("bar", {0.0f, 0.0f, 0.0f}, kBlue);
  // Passing false keeps the local position, so the bar sits at the parent's origin, world (1, 1),
  // instead of staying at world (0, 0).
  bar->transform()->SetParent(parent->transform(), false);
  // After scaling it covers x 0 to 2 and y 0.75 to 1.25, which puts 1.9 inside, 2.1 outside and y
  // = 1.35 above it.
  bar->size = {1.0f, 0.5f};  // 2 x 0.5 world units after the parent's scale

  auto* turned = Square("turned", {1.0f, -2.0f, 0.0f}, kGreen);
  turned->size = {2.0f, 0.5f};
  // Covers x 0.75 to 1.25 and y -3 to -1, so (1, -1.1) is green only if the turn was applied.
  turned->transform()->SetLocalRotation(90.0f);  // now 0.5 wide and 2 tall

  const engine::PixelImage image = Frame();
  struct Sample {
    const char* what;
    float x, y;
    engine::Color expected;
  };
  const Sample samples[] = {
      {"bar centre", 1.0f, 1.0f, kBlue},          {"bar scaled end", 1.9f, 1.0f, kBlue},
      {"past the bar end", 2.1f, 1.0f, kBackground}, {"above the bar", 1.0f, 1.35f, kBackground},
      {"turned top", 1.0f, -1.1f, kGreen},        {"turned side", 1.4f, -2.0f, kBackground},
  };
  for (const Sample& s : samples) {
    EXPECT_TRUE(Near(PixelAtWorld(image, s.x, s.y), s.expected)) << s.what << ": "
                                                                  << Describe(PixelAtWorld(image, s.x, s.y));
  }
  // The camera moved right: world x 1 is the canvas centre.
  EXPECT_TRUE(Near(image.At(360, 540), kBlue));
}

TEST_F(SceneRendererTest, MaskedSpritesShowOnlyInsideTheUnionOfMasks) {
  // Two touching cells, one unit each, side by side; the shared edge falls inside a pixel.
  for (float x : {-1.0f, -0.003f}) {
    auto* cell = engine::GameObject::Create("cell");
    cell->transform()->SetPosition({x, 0.0f, 0.0f});
    cell->AddComponent<engine::SpriteMask>()->size = {1.0f, 1.0f};
  }
  auto* lonely = engine::GameObject::Create("far cell");
  lonely->transform()->SetPosition({2.0f, 0.0f, 0.0f});
  lonely->transform()->SetLocalScale({0.5f, 0.5f, 1.0f});
  // Keeps the default mask size, so only the object's scale shrinks it; the samples at 2.2 and
  // 2.35 bracket its right edge.
  lonely->AddComponent<engine::SpriteMask>();

  // Covers -2.5 to 3.5 both ways, more than all masks together, so any gap in the red comes from
  // the masks. Being half transparent, it would show a piece drawn twice as a redder strip.
  auto* masked = Square("masked", {0.5f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.5f}, 6.0f);
  masked->maskInteraction = true;
  Square("plain", {0.0f, -2.5f, 0.0f}, kGreen);  // below every mask, unmasked

  const engine::PixelImage image = Frame();
  const engine::Rgba8 halfRed = PixelAtWorld(image, -1.0f, 0.0f);
  // One blend over the background gives about 0.5 * 255 + 0.5 * 26 = 140. A second blend would
  // give about 198, above the upper limit.
  EXPECT_GT(halfRed.r, 100);
  EXPECT_LT(halfRed.r, 180) << "half transparent: " << Describe(halfRed);
  struct Sample {
    const char* what;
    float x, y;
    bool red;
  };
  const Sample samples[] = {
      {"left cell", -1.0f, 0.0f, true},     {"right cell", 0.0f, 0.0f, true},
      {"the shared edge", -0.5f, 0.0f, true}, {"just left of the shared edge", -0.51f, 0.2f, true},
      {"above the cells", 0.0f, 0.8f, false}, {"between the cells and the far one", 1.0f, 0.0f, false},
      {"far cell at half scale", 2.2f, 0.0f, true}, {"outside the scaled far cell", 2.35f, 0.0f, false},
  };
  for (const Sample& s : samples) {
    const engine::Rgba8 pixel = PixelAtWorld(image, s.x, s.y);
    // Each mask piece is drawn once: the seam blends no darker or lighter than the rest.
    if (s.red) {
      EXPECT_NEAR(pixel.r, halfRed.r, 3) << s.what << ": " << Describe(pixel);
    } else {
      EXPECT_TRUE(Near(pixel, kBackground)) << s.what << ": " << Describe(pixel);
    }
  }
  EXPECT_TRUE(Near(PixelAtWorld(image, 0.0f, -2.5f), kGreen)) << "unmasked sprites ignore masks";
}

class FilledOverlay : public engine::ScreenOverlay {
 public:
  FilledOverlay(int order, engine::PixelRect rect, engine::Rgba8 color) : order_(order), rect_(rect), color_(color) {
    // Registers once the members above are set, so the overlay can be sorted and drawn from then
    // on.
    Register(this);
  }
  [[nodiscard]] int sortingOrder() const override { return order_; }
  void DrawOverlay(engine::RenderDevice& device) override { device.FillRect(rect_, color_); }

 private:
  int order_;
  engine::PixelRect rect_;
  engine::Rgba8 color_;
};

TEST_F(SceneRendererTest, OverlaysDrawAboveTheWorldInSortingOrder) {
  Square("world", {0.0f, 0.0f, 0.0f}, kBlue, 3.0f);
  // A high sprite order must not lift a sprite over the overlays, not even over the one with order
  // -3.
  Square("world on top", {0.0f, 0.0f, -5.0f}, kBlue, 3.0f)->sortingOrder = 100;
  // Created before the lower one, so creation order alone would put the wrong overlay on top. It
  // covers x 300 to 400 and the other 340 to 440, which leaves 320 to this one, 360 to both and
  // 420 to the lower.
  FilledOverlay high(5, {300, 600, 100, 100}, {255, 0, 0, 255});
  FilledOverlay low(-3, {340, 600, 100, 100}, {0, 255, 0, 255});
  const engine::PixelImage image = Frame();
  EXPECT_TRUE(Near(image.At(320, 650), kRed)) << "only the higher overlay";
  EXPECT_TRUE(Near(image.At(360, 650), kRed)) << "both overlays: the higher order on top";
  EXPECT_TRUE(Near(image.At(420, 650), kGreen)) << "the lower overlay still covers the world";
  EXPECT_TRUE(Near(image.At(360, 560), kBlue)) << "the world outside the overlays";
  // The object itself lives on; only its registration ends, and the next frame uncovers the lower
  // overlay.
  high.Unregister(&high);
  const engine::PixelImage after = Frame();
  EXPECT_TRUE(Near(after.At(360, 650), kGreen));
}

TEST_F(SceneRendererTest, MissingAndBrokenSpritesLogOnceAndTheFrameStillRenders) {
  // Must exist before the first frame, since each load failure is reported only once.
  engine::log::Capture log;
  Square("missing", {-1.5f, 0.0f, 0.0f}, engine::Color::White(), 1.0f, "sprites/missing.svg");
  Square("broken", {0.0f, 0.0f, 0.0f}, engine::Color::White(), 1.0f, "sprites/broken.svg");
  Square("fine", {1.5f, 0.0f, 0.0f}, kGreen);
  engine::PixelImage image;
  // Several frames are needed: a message repeated on every frame would be counted three times.
  for (int frame = 0; frame < 3; ++frame) image = Frame();
  EXPECT_EQ(log.Count("sprites/missing.svg"), 1);
  EXPECT_EQ(log.Count("sprites/broken.svg"), 1);
  EXPECT_TRUE(Near(PixelAtWorld(image, 1.5f, 0.0f), kGreen));
  // The placeholder is a magenta and black checker, visibly not the background.
  int magenta = 0;
  // The square spans -2 to -1, and steps of 0.05 give about 16 samples across it. Only some can be
  // magenta because the checker alternates with black, so more than 4 is enough.
  for (float x = -1.9f; x < -1.1f; x += 0.05f) {
    const engine::Rgba8 pixel = PixelAtWorld(image, x, 0.1f);
    magenta += (pixel.r > 200 && pixel.g < 60 && pixel.b > 200) ? 1 : 0;
  }
  EXPECT_GT(magenta, 4);
}

TEST_F(SceneRendererTest, CamerasDrawInDepthOrderAndOnlyClearingOnesClear) {
  Square("back", {0.0f, 0.0f, 0.0f}, kBlue);
  auto* secondObject = engine::GameObject::Create("overlay camera");
  secondObject->transform()->SetPosition({3.0f, 0.0f, -10.0f});
  auto* second = secondObject->AddComponent<engine::Camera>();
  second->orthographicSize = 6.4f;
  second->depth = 1;
  // At the canvas centre this camera looks at world x = 3, where there is nothing; clearing would
  // wipe the blue drawn there by the main camera.
  second->clearBackground = false;
  const engine::PixelImage image = Frame();
  EXPECT_TRUE(Near(image.At(360, 640), kBlue)) << "main camera's view kept";
  // Seen from x = 3 the square is 300 pixels left of the centre: 360 - 300 = 60.
  EXPECT_TRUE(Near(image.At(60, 640), kBlue)) << "the second camera draws the square 3 units to the left";
  // The scene has one square, but each camera draws it, and the count adds up both.
  EXPECT_EQ(renderer_.lastDrawCount(), 2);
}

}  // namespace
