/*
 * Checks the path from a screen position to the object under it: camera conversion between pixels
 * and world units, then the point query that picks one collider among those overlapping. The
 * fixture owns the engine the objects live in and resets the screen size around each test.
 * Together the tests pin down the ranking of hits: sorting order first, then depth, then which
 * collider was enabled last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

class HitTestTest : public ::testing::Test {
 protected:
  // The screen size is static and outlives a test. The conversion test leaves it at 1280 x 720, so
  // it is set both before and after.
  void SetUp() override { engine::Camera::SetScreenSize(720, 1280); }
  void TearDown() override { engine::Camera::SetScreenSize(720, 1280); }

  // The sprite renderer is there for its sorting order, which ranks the collider on the same
  // object.
  engine::GameObject* Piece(const char* name, engine::Vec3 position, int sortingOrder) {
    auto* object = engine::GameObject::Create(name);
    object->transform()->SetPosition(position);
    object->AddComponent<engine::SpriteRenderer>()->sortingOrder = sortingOrder;
    object->AddComponent<engine::BoxCollider2D>();
    return object;
  }

  engine::Engine engine_;
};

TEST_F(HitTestTest, ScreenAndWorldConvertBothWaysAtTwoAspects) {
  auto* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform()->SetPosition({1.0f, -2.0f, -10.0f});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographicSize = 6.4f;
  ASSERT_EQ(engine::Camera::main(), camera);

  struct Case {
    int width, height;
    engine::Vec2 screen;
    engine::Vec2 world;
  };
  // Screen y grows downwards and world y upwards. Portrait half width is 6.4 x 720 / 1280 = 3.6,
  // so the left edge is 1 - 3.6 = -2.6 and the top is -2 + 6.4 = 4.4. In landscape it is 6.4 x
  // 1280 / 720 = 11.378, which puts the left edge at -10.378.
  const Case cases[] = {
      {720, 1280, {360, 640}, {1.0f, -2.0f}},      // centre
      {720, 1280, {0, 0}, {-2.6f, 4.4f}},          // top-left: half height 6.4, half width 3.6
      {720, 1280, {720, 1280}, {4.6f, -8.4f}},     // bottom-right
      {1280, 720, {0, 360}, {-10.377778f, -2.0f}},  // landscape: the width grows, the height stays
  };
  for (const auto& c : cases) {
    engine::Camera::SetScreenSize(c.width, c.height);
    const engine::Vec3 world = camera->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(world.x, c.world.x, 1e-4) << c.width << "x" << c.height;
    EXPECT_NEAR(world.y, c.world.y, 1e-4) << c.width << "x" << c.height;
    // The way back starts from the computed world point, not the table's rounded one, so it tests
    // that the two conversions are inverses.
    const engine::Vec2 back = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, c.screen.x, 1e-3);
    EXPECT_NEAR(back.y, c.screen.y, 1e-3);
  }
}

TEST_F(HitTestTest, PicksTheTopmostColliderUnderThePoint) {
  auto* back = Piece("back", {0, 0, 0}, 0);
  auto* front = Piece("front", {0.3f, 0, 0}, 1);
  auto* nearer = Piece("nearer", {-0.3f, 0, -1.0f}, 0);
  engine_.StepFrame();

  struct Case {
    engine::Vec2 point;
    engine::GameObject* expected;
  };
  const Case cases[] = {
      {{0.0f, 0.0f}, front},     // all three overlap: the higher sorting order wins
      {{-0.6f, 0.0f}, nearer},   // back and nearer: same order, smaller z is nearer
      {{0.7f, 0.0f}, front},     // only front
      {{2.0f, 2.0f}, nullptr},   // nothing
  };
  for (const auto& c : cases) {
    auto* hit = engine::Physics2D::OverlapPoint(c.point);
    EXPECT_EQ(hit ? hit->gameObject() : nullptr, c.expected) << c.point.x << "," << c.point.y;
  }

  // Queried without stepping a frame: deactivating must take the collider out at once. The two
  // left tie at order 0, and z -1 beats z 0.
  front->SetActive(false);
  auto* hit = engine::Physics2D::OverlapPoint({0.0f, 0.0f});
  EXPECT_EQ(hit ? hit->gameObject() : nullptr, nearer);
  (void)back;
}

TEST_F(HitTestTest, AmongEqualHitsTheLastEnabledWinsWhateverWasRemoved) {
  // Undrawn colliders on one spot tie on everything but the order they were enabled in.
  std::vector<engine::GameObject*> stacked;
  for (int i = 0; i < 5; ++i) {
    stacked.push_back(engine::GameObject::Create("stacked " + std::to_string(i)));
    stacked.back()->AddComponent<engine::BoxCollider2D>();
  }
  engine_.StepFrame();
  auto hitObject = [] {
    auto* hit = engine::Physics2D::OverlapPoint({0.0f, 0.0f});
    return hit ? hit->gameObject() : nullptr;
  };
  EXPECT_EQ(hitObject(), stacked[4]);

  // With storage order 0 1 2 3 4, removing the first leaves 4 1 2 3. A query that took the last
  // stored collider would now answer 3, though 4 is still the last enabled.
  engine::Destroy(stacked[0]);  // the freed place takes the last collider
  engine_.StepFrame();
  EXPECT_EQ(hitObject(), stacked[4]);

  // Of 1, 2 and 3, the last enabled is 3, wherever each is stored.
  stacked[4]->SetActive(false);
  EXPECT_EQ(hitObject(), stacked[3]);
  stacked[1]->SetActive(false);
  stacked[1]->SetActive(true);  // enabled again: now the last enabled
  EXPECT_EQ(hitObject(), stacked[1]);
  // Enabling 4 again ranks it above 1, which had just become the latest.
  stacked[4]->SetActive(true);
  EXPECT_EQ(hitObject(), stacked[4]);
}

// Scale 2 makes the radius 0.5 x 2 = 1 world unit. The point at 0.9 would miss an unscaled circle;
// (0.8, 0.8) lies about 1.13 from the centre, outside the circle but inside its bounding square,
// so a box test would wrongly hit.
TEST_F(HitTestTest, CircleColliderFollowsScale) {
  auto* ball = engine::GameObject::Create("ball");
  ball->transform()->SetLocalScale({2.0f, 2.0f, 1.0f});
  ball->AddComponent<engine::CircleCollider2D>()->radius = 0.5f;
  engine_.StepFrame();
  EXPECT_NE(engine::Physics2D::OverlapPoint({0.9f, 0.0f}), nullptr);
  EXPECT_EQ(engine::Physics2D::OverlapPoint({0.8f, 0.8f}), nullptr);
}

}  // namespace
