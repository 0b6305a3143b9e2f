/*
 * Checks how short on-screen messages rise, fade and disappear, and which of them are remembered
 * afterwards. A test shows a toast, steps the engine by frames or seconds and reads position and
 * opacity back through Shown. The list of recent messages and the time scale are static state, so
 * the fixture resets them around a test.
 */
#include "game/player/FloatingTextManager.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace game {
namespace {

class FloatingTextManagerTest : public ::testing::Test {
 protected:
  // RecentMessages is compared as a whole list below, so a message left over from an earlier test
  // would fail the comparison.
  void SetUp() override { FloatingTextManager::ClearRecent(); }
  void TearDown() override { engine::Time::SetTimeScale(1.0f); }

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
  EXPECT_NEAR(start.x, 360.0f, 0.01f);

  engine_.RunFor(0.6);  // p ≈ 0.53: risen, still opaque
  // After 0.6 s of a 1.15 s life the rise is 72 * 0.6 / 1.15, about 37.6 above 640; the tolerance
  // covers the frame stepped before.
  EXPECT_NEAR(Shown()[0].position.y - 640.0f, 72.0f * 0.6f / 1.15f, 1.5f);
  EXPECT_EQ(Shown()[0].opacity, 1.0f);

  engine_.RunFor(0.3);  // p ≈ 0.79: fading
  EXPECT_GT(Shown()[0].opacity, 0.3f);
  EXPECT_LT(Shown()[0].opacity, 0.7f);

  engine_.RunFor(0.3);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(engine::GameObject::Find("FloatingText"), nullptr);
  EXPECT_EQ(FloatingTextManager::RecentMessages(), std::vector<std::string>({"Not enough coins!"}));
}

TEST_F(FloatingTextManagerTest, ToastsAnimateApartAndStayOnTheOverlay) {
  FloatingTextManager::Show("");  // shows nothing
  FloatingTextManager::Show("first");
  engine_.RunFor(0.5);
  // Outside the overlay on both sides: x is brought to 0, and y may pass 1280 by no more than the
  // rise of 72.
  FloatingTextManager::Show("corner", -40.0f, 5000.0f);
  engine_.StepFrame();
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_GT(shown[0].position.y - 640.0f, 25.0f);
  EXPECT_EQ(shown[1].position.x, 0.0f);
  EXPECT_LE(shown[1].position.y, 1280.0f + 72.0f);
  // The first toast is now past 1.2 s and so beyond its 1.15 s; the second has had about 0.7 s.
  engine_.RunFor(0.7);
  ASSERT_EQ(Shown().size(), 1u) << "the first is gone, the second still shows";
  EXPECT_EQ(Shown()[0].message, "corner");
  EXPECT_EQ(FloatingTextManager::RecentMessages(), std::vector<std::string>({"first", "corner"}));
}

}  // namespace
}  // namespace game
