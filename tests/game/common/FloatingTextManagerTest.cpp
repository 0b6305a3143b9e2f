/*
 * Drives toasts through real engine frames and checks their position, opacity, size and lifetime
 * as reported by ShownToasts(). A test shows a message, steps a frame so that the toast can be
 * read, then runs the engine for a number of seconds; a toast lasts 1.15 seconds and rises 72
 * canvas units in that time. The first fixture works without text measurement, while the second
 * adds a headless device and a text renderer so that boxes follow their text. Recent messages,
 * time scale and screen size are static state, so the fixture resets them around each test.
 */
#include "game/common/FloatingTextManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteCache.h"
#include "engine/scene/GameObject.h"
#include "engine/text/TextRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGraphics.h"

namespace game {
namespace {

class FloatingTextManagerTest : public ::testing::Test {
 protected:
  // Tests compare the whole list of recent messages, so entries left by an earlier test would make
  // them fail.
  void SetUp() override { FloatingTextManager::ClearRecent(); }
  void TearDown() override {
    engine::Time::SetTimeScale(1.0f);
    engine::Camera::SetScreenSize(720, 1280);
  }

  // Gives an empty list while no manager exists, so callers can ask at any moment without checking
  // the instance.
  [[nodiscard]] static std::vector<FloatingTextManager::ShownToast> Shown() {
    return FloatingTextManager::instance != nullptr ? FloatingTextManager::instance->ShownToasts()
                                                    : std::vector<FloatingTextManager::ShownToast>{};
  }

  engine::Engine engine_;
};

TEST_F(FloatingTextManagerTest, AToastRisesFadesInItsLastPartAndIsGoneAfterItsTime) {
  engine::Time::SetTimeScale(0.0f);  // real time drives it, not the game clock
  FloatingTextManager::Show("Not enough coins!");
  engine_.StepFrame();
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].message, "Not enough coins!");
  EXPECT_NE(engine::GameObject::Find("FloatingText"), nullptr);
  EXPECT_NE(engine::GameObject::Find("FloatingTextCanvas"), nullptr);
  const engine::Vec2 start = Shown()[0].position;
  // Without a given point a toast starts in the middle of the canvas: 720 / 2 = 360 across and
  // 1280 / 2 = 640 up.
  EXPECT_NEAR(start.x, 360.0f, 0.01f);

  engine_.RunFor(0.6);  // p ≈ 0.53: risen, still opaque
  // The rise is steady: 72 * 0.6 / 1.15 is about 37.6 units. The tolerance of 1.5 units is worth
  // roughly 0.02 seconds and absorbs the frame already stepped.
  EXPECT_NEAR(Shown()[0].position.y - 640.0f, 72.0f * 0.6f / 1.15f, 1.5f);
  EXPECT_EQ(Shown()[0].opacity, 1.0f);

  engine_.RunFor(0.3);  // p ≈ 0.79: fading
  EXPECT_GT(Shown()[0].opacity, 0.3f);
  EXPECT_LT(Shown()[0].opacity, 0.7f);

  // That makes 1.2 seconds in total, past the 1.15 a toast lasts. The object must be gone by then,
  // while the message stays in the recent list.
  engine_.RunFor(0.3);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(engine::GameObject::Find("FloatingText"), nullptr);
  EXPECT_EQ(FloatingTextManager::RecentMessages(), std::vector<std::string>({"Not enough coins!"}));
}

TEST_F(FloatingTextManagerTest, ToastsAnimateApartAndStayOnTheOverlay) {
  FloatingTextManager::Show("");  // shows nothing
  FloatingTextManager::Show("first");
  // After half a second the first toast is about 72 * 0.5 / 1.15 = 31 units up. Were its animation
  // restarted or shared by the second toast, the check for more than 25 would fail.
  engine_.RunFor(0.5);
  FloatingTextManager::Show("corner", {-40.0f, -5000.0f});  // past the top left of the screen
  engine_.StepFrame();
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_GT(shown[0].position.y - 640.0f, 25.0f);
  // Position is the centre of the box, so a box touching the left edge has its x at half its
  // width.
  EXPECT_FLOAT_EQ(shown[1].position.x, shown[1].size.x / 2) << "moved in to the left edge";
  EXPECT_LE(shown[1].position.y + shown[1].size.y / 2, 1280.0f + 72.0f * 0.1f) << "moved down below the top";
  // The first toast is now 1.2 seconds old and has expired, the second only about 0.7. The empty
  // message appears in neither list.
  engine_.RunFor(0.7);
  ASSERT_EQ(Shown().size(), 1u) << "the first is gone, the second still shows";
  EXPECT_EQ(Shown()[0].message, "corner");
  EXPECT_EQ(FloatingTextManager::RecentMessages(), std::vector<std::string>({"first", "corner"}));
}

// Screen points are pixels from the top left; the overlay counts canvas units from the
// bottom left, one unit per pixel on a 720-wide screen, two on a 1440-wide one.
TEST_F(FloatingTextManagerTest, AToastStartsAtItsScreenPointOrAtTheWorldPointTheMainCameraSees) {
  struct Case {
    const char* name;
    int screenWidth, screenHeight;
    bool withCamera;
    engine::Vec2 expected;  // canvas units
  };
  // The screen point (200, 600) becomes 1280 - 600 = 680 up on the small screen; on the large one
  // both axes are halved, to 100 and (2560 - 600) / 2 = 980. The world point (1, 2) lies 128 and
  // 256 pixels from the centre, so 360 + 128 = 488 and 640 + 256 = 896. With no camera the toast
  // falls back to the centre.
  const Case cases[] = {
      {"screen point, 720 wide", 720, 1280, false, {200.0f, 680.0f}},
      {"screen point, 1440 wide", 1440, 2560, false, {100.0f, 980.0f}},
      {"world point", 720, 1280, true, {488.0f, 896.0f}},
      {"world point without a camera", 720, 1280, false, {360.0f, 640.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Camera::SetScreenSize(c.screenWidth, c.screenHeight);
    engine::GameObject* cameraObject = nullptr;
    if (c.withCamera) cameraObject = engine::GameObject::Create("Main Camera");
    // orthographicSize is half the visible height, so 10 world units span 1280 pixels, or 128
    // pixels each.
    if (cameraObject != nullptr) cameraObject->AddComponent<engine::Camera>()->orthographicSize = 5.0f;
    const std::string_view kind(c.name);
    // The start of the case name picks the call under test, so renaming a case can change what it
    // checks.
    if (kind.starts_with("world")) {
      FloatingTextManager::ShowAtWorldPosition(c.name, {1.0f, 2.0f, 0.0f});  // 128 pixels a unit
    } else {
      FloatingTextManager::Show(c.name, {200.0f, 600.0f});
    }
    engine_.StepFrame();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NEAR(Shown()[0].position.x, c.expected.x, 0.01f);
    EXPECT_NEAR(Shown()[0].position.y, c.expected.y, 72.0f * 0.02f) << "at most a frame's rise above it";
    // Outlasts the toast, so the next case again finds exactly one. The camera is destroyed as
    // well, because the case after it expects none.
    engine_.RunFor(1.3);
    if (cameraObject != nullptr) engine::Destroy(cameraObject);
    engine_.StepFrame();
  }
}

// With real text measurement: the box fits the text, stays on screen and is drawn on the
// top canvas.
class FloatingTextLayoutTest : public FloatingTextManagerTest {
 protected:
  FloatingTextLayoutTest() { engine::Camera::SetScreenSize(720, 1280); }

  struct Drawn {
    engine::Vec2 size;
    int fontSize = 0;
    float textWidth = 0.0f;
  };
  // Shows one message, reads its box, font size and text width after a single frame, then waits
  // for it to vanish. The text object is looked up by the name Text, which is why two toasts must
  // not overlap here.
  Drawn ShowAndMeasure(const std::string& message) {
    FloatingTextManager::Show(message);
    engine_.StepFrame();
    const auto shown = Shown();
    EXPECT_FALSE(shown.empty());
    auto* text = engine::GameObject::Find("Text")->GetComponent<engine::Text>();
    const Drawn drawn{shown.back().size, shown.back().fontSize, text->rectTransform()->size().x};
    engine_.RunFor(1.3);  // gone, so the next toast's text is the only one
    return drawn;
  }

  // Declaration order matters: the sprite cache and text renderer are built on the device, and the
  // scope points to both. Destruction runs in reverse, so the scope ends first.
  std::unique_ptr<engine::RenderDevice> device_ = engine::RenderDevice::CreateHeadless();
  engine::SpriteCache sprites_{*device_};
  engine::TextRenderer text_{*device_};
  engine::UiGraphics::Scope graphics_{&sprites_, &text_};
};

TEST_F(FloatingTextLayoutTest, TheBoxFitsItsTextAndLongTextWrapsThenShrinksDownToTheMinimum) {
  const Drawn shortToast = ShowAndMeasure("Not enough coins!");
  EXPECT_EQ(shortToast.fontSize, 40);
  EXPECT_GT(shortToast.textWidth, 150.0f);
  EXPECT_LT(shortToast.textWidth, 520.0f);
  EXPECT_FLOAT_EQ(shortToast.size.x, shortToast.textWidth + 48.0f) << "24 units of padding each side";
  EXPECT_GE(shortToast.size.y, 44.0f + 28.0f);
  EXPECT_LT(shortToast.size.y, 120.0f) << "one line";

  const Drawn wrapped = ShowAndMeasure("Your lives are full again, go and beat the next level before the timer starts");
  // 0.8 * 720 = 576 for the box, less 2 * 24 of padding leaves 528 for the text.
  EXPECT_FLOAT_EQ(wrapped.size.x, 576.0f) << "80 % of the canvas width";
  EXPECT_FLOAT_EQ(wrapped.textWidth, 528.0f);
  EXPECT_EQ(wrapped.fontSize, 40);
  EXPECT_GT(wrapped.size.y, 2 * 40.0f + 28.0f) << "two lines or more";

  std::string huge;
  for (int i = 0; i < 400; ++i) huge += "many words ";
  const Drawn shrunk = ShowAndMeasure(huge);
  EXPECT_EQ(shrunk.fontSize, 20) << "shrinks in steps of 2 and stops at 20";
  EXPECT_FLOAT_EQ(shrunk.size.y, 0.8f * 1280.0f) << "clipped to 80 % of the canvas height";

  // 1300 characters are too tall at size 40 but fit before size 20, unlike the 4400 above, so this
  // case catches shrinking that goes straight to the minimum.
  std::string tall;
  for (int i = 0; i < 260; ++i) tall += "word ";
  const Drawn someShrink = ShowAndMeasure(tall);
  EXPECT_LT(someShrink.fontSize, 40);
  EXPECT_GT(someShrink.fontSize, 20) << "stops shrinking as soon as the text fits";
  EXPECT_LT(someShrink.size.y, 0.8f * 1280.0f);
}

TEST_F(FloatingTextLayoutTest, AToastAtACornerIsMovedFullyInsideAndDrawsAboveEveryCanvas) {
  // A competing canvas with a high order, which the toast canvas still has to beat.
  engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>()->SetSortingOrder(30000);
  FloatingTextManager::Show("coin +50", {720.0f, 1280.0f});  // the bottom right corner
  engine_.StepFrame();
  const auto toast = Shown().at(0);
  EXPECT_FLOAT_EQ(toast.position.x + toast.size.x / 2, 720.0f);
  EXPECT_GE(toast.position.y - toast.size.y / 2, 0.0f);
  EXPECT_LT(toast.position.y - toast.size.y / 2, 72.0f * 0.1f) << "only risen a frame's worth";

  // Drops the toast canvas below the other one at 30000, so it can only come last again if the
  // manager restores its order during the next frame.
  FloatingTextManager::instance->gameObject()->GetComponent<engine::Canvas>()->SetSortingOrder(5);
  engine_.StepFrame();
  const auto canvases = engine::Canvas::ActiveInDrawOrder();
  ASSERT_FALSE(canvases.empty());
  EXPECT_EQ(canvases.back()->gameObject()->name(), "FloatingTextCanvas");
  EXPECT_EQ(canvases.back()->sortingOrder(), 32767) << "put back on top every late frame";
}

}  // namespace
}  // namespace game
