/*
 * Feeds taps, moves and back presses into the engine and checks what game code sees in each frame
 * and which object lies under the pointer. Input is queued first, frames are stepped next, and a
 * component notes the state in each Update for the case to compare by frame index. The fixture's
 * camera ties screen points to world points. A registered interceptor can claim a press before the
 * world receives it.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/InputFeed.h"
#include "engine/input/PointerInterceptor.h"
#include "engine/input/WorldPointer.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace {

// The input state as seen in one Update; pressed is borrowed, and null when no world object was
// pressed.
struct FrameRecord {
  bool down, held, up, overUi;
  engine::GameObject* pressed;
};

// Reads the input as game code would, in Update.
class Reader : public engine::Component {
 public:
  std::vector<FrameRecord> frames;

 protected:
  // Adds one entry per frame. Cases step an empty frame first, so index 1 is the first frame with
  // input.
  void Update() override {
    frames.push_back({engine::Input::GetMouseButtonDown(0), engine::Input::GetMouseButton(0),
                      engine::Input::GetMouseButtonUp(0), engine::Input::IsPointerOverUI(),
                      engine::WorldPointer::PressedObject()});
  }
};

// Claims presses inside a fixed screen rectangle and counts how often it is asked.
class ButtonArea : public engine::PointerInterceptor {
 public:
  // Registers its own address, so the object must stay where it is while registered.
  explicit ButtonArea(engine::PixelRect area) : area_(area) { Register(this); }
  bool WantsPointer(engine::Vec2 screen) override {
    ++asked;
    return area_.Contains(screen.x, screen.y);
  }
  int asked = 0;

 private:
  engine::PixelRect area_;
};

// 720 x 1280 screen, 100 pixels per unit, world (0, 0) at pixel (360, 640).
class InputTest : public ::testing::Test {
 protected:
  InputTest() {
    engine::Camera::SetScreenSize(720, 1280);
    engine_.SetInput(&feed_);
    auto* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    // This is half the view height in world units: 1280 / (2 x 6.4) = 100 pixels per unit.
    cameraObject->AddComponent<engine::Camera>()->orthographicSize = 6.4f;
    reader_ = engine::GameObject::Create("reader")->AddComponent<Reader>();
  }
  // Detaches the feed first; after this body engine_ is destroyed before feed_, which was declared
  // earlier.
  ~InputTest() override { engine_.SetInput(nullptr); }

  // A positive radius gives a circle collider, and anything else a box of default size.
  engine::GameObject* Piece(const char* name, engine::Vec3 position, int sortingOrder, float radius = 0.0f) {
    auto* object = engine::GameObject::Create(name);
    object->transform()->SetPosition(position);
    object->AddComponent<engine::SpriteRenderer>()->sortingOrder = sortingOrder;
    if (radius > 0.0f) {
      object->AddComponent<engine::CircleCollider2D>()->radius = radius;
    } else {
      object->AddComponent<engine::BoxCollider2D>();
    }
    return object;
  }

  engine::InputFeed feed_;
  engine::Engine engine_;
  Reader* reader_ = nullptr;
};

TEST_F(InputTest, ATapIsADownFrameThenAnUpFrame) {
  engine_.StepFrame();
  engine::Input::InjectTap({100.0f, 200.0f});
  feed_.queue().Push({engine::PointerPhase::Move, 110.0f, 210.0f, 0});  // the platform's, queued after the tap
  engine_.StepFrames(3);
  ASSERT_EQ(reader_->frames.size(), 4u);
  const auto& f = reader_->frames;
  // Held is true in the down frame and already false in the release frame, so a tap gives exactly
  // one held frame.
  EXPECT_TRUE(f[1].down && f[1].held && !f[1].up);
  EXPECT_TRUE(!f[2].down && !f[2].held && f[2].up);
  EXPECT_TRUE(!f[3].down && !f[3].held && !f[3].up);
  EXPECT_EQ(engine::Input::mousePosition(), engine::Vec2(110.0f, 210.0f)) << "the move follows the release";
  EXPECT_FALSE(engine::Input::GetMouseButtonDown(1));

  // Two presses queued together must not merge into one.
  engine::Input::InjectBack();
  engine::Input::InjectBack();
  engine_.StepFrame();
  EXPECT_TRUE(engine::Input::GetBackKeyDown());
  engine_.StepFrame();
  EXPECT_TRUE(engine::Input::GetBackKeyDown()) << "each press gives its own frame";
  engine_.StepFrame();
  EXPECT_FALSE(engine::Input::GetBackKeyDown());
}

TEST_F(InputTest, HitTestPicksTheTopmostColliderUnderTheScreenPoint) {
  auto* board = Piece("board", {0.0f, 0.0f, 0.0f}, 0);
  board->transform()->SetLocalScale({4.0f, 4.0f, 1.0f});
  auto* piece = Piece("piece", {0.0f, 0.0f, 0.0f}, 1);
  auto* ball = Piece("ball", {1.0f, 1.0f, -1.0f}, 1, 0.4f);
  struct Case {
    engine::Vec2 screen;
    engine::GameObject* expected;
  };
  // Screen y grows downward, so {460, 540} is world (1, 1), the ball's centre. {490, 510} is (1.3,
  // 1.3), about 0.42 from that centre and just outside the radius of 0.4.
  const Case cases[] = {
      {{360, 640}, piece},   // piece above the board by sorting order
      {{460, 540}, ball},    // ball: same order as the piece's neighbour, nearer z
      {{420, 640}, board},   // only the board
      {{490, 510}, board},   // a box corner the circle does not cover
      {{700, 100}, nullptr}, // nothing
  };
  engine_.StepFrame();
  for (const Case& c : cases) {
    EXPECT_EQ(engine::WorldPointer::HitTest(c.screen), c.expected) << c.screen.x << "," << c.screen.y;
  }
}

TEST_F(InputTest, APressOverTheUiIsSwallowedForTheWorld) {
  auto* piece = Piece("piece", {0.0f, 0.0f, 0.0f}, 0);
  // Covers x 300 to 420 and y 600 to 680, so the tap at (360, 640) falls inside.
  ButtonArea button({300, 600, 120, 80});
  engine_.StepFrame();

  engine::Input::InjectTap({360.0f, 640.0f});  // on the button, above the piece
  engine_.StepFrames(3);
  // The answer given at the press holds until the release, so the second frame does not ask again.
  EXPECT_EQ(button.asked, 1) << "asked once per press";
  EXPECT_TRUE(reader_->frames[1].overUi);
  EXPECT_TRUE(reader_->frames[2].overUi) << "still the UI's in the release frame";
  EXPECT_FALSE(reader_->frames[3].overUi);
  EXPECT_EQ(reader_->frames[1].pressed, nullptr);
  EXPECT_EQ(engine::WorldPointer::HitTest({360.0f, 640.0f}), piece) << "the hit test itself is unchanged";

  button.Unregister(&button);
  engine::Input::InjectTap({360.0f, 640.0f});
  engine_.StepFrames(2);
  // Four frames are recorded by now, so the second tap's press is at index 4.
  EXPECT_FALSE(reader_->frames[4].overUi);
  EXPECT_EQ(reader_->frames[4].pressed, piece);
}

}  // namespace
