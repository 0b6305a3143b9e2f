/*
 * Runs a particle emitter inside a real engine and checks what it exposes: live count, batch
 * quads, storage capacity and rendered pixels. The tests build their emitter through one helper,
 * start it with Play or by enabling its object, then advance time by frames or seconds, so
 * lifetimes and elapsed time decide each expected count. The seed tests rely on the random
 * generator being shared state that outlives the engines they create one after another.
 */
#include "engine/particles/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace {

// Needs a live engine, which callers construct first. The settings go in after the component is
// added, so they take effect for a Play that follows.
engine::ParticleEmitter* MakeEmitter(engine::ParticleSettings settings, engine::Vec3 at = {}) {
  auto* object = engine::GameObject::Create("Emitter");
  object->transform()->SetPosition(at);
  auto* emitter = object->AddComponent<engine::ParticleEmitter>();
  emitter->sprite = "sprites/white.svg";
  emitter->settings = settings;
  return emitter;
}

// Lifetimes of 0.2 to 0.3 s frame the timing of the tests: before 0.2 s nothing has died, after
// 0.3 s nothing is left.
engine::ParticleSettings ShortBurst(int count) {
  engine::ParticleSettings s;
  s.burstCount = count;
  s.lifetimeMin = 0.2f;
  s.lifetimeMax = 0.3f;
  s.speedMin = 2.0f;
  s.speedMax = 4.0f;
  s.sizeMin = s.sizeMax = 0.5f;
  s.endScale = 0.2f;
  return s;
}

TEST(ParticleEmitterTest, ABurstMovesShrinksFadesAndDiesWithinItsLifetime) {
  engine::Engine engine;
  engine::ParticleEmitter* emitter = MakeEmitter(ShortBurst(10), {1.0f, 2.0f, 0.0f});
  emitter->Play();
  ASSERT_EQ(emitter->LiveCount(), 10);
  // No frame has run yet, so the quads still show the spawn state: the emitter's position and the
  // full start size.
  for (const engine::BatchQuad& quad : emitter->Quads()) {
    EXPECT_EQ(quad.position, engine::Vec3(1.0f, 2.0f, 0.0f));
    EXPECT_FLOAT_EQ(quad.size.x, 0.5f);
  }
  engine.StepFrames(9);  // 0.15 s: every particle is still alive
  ASSERT_EQ(emitter->LiveCount(), 10);
  for (const engine::BatchQuad& quad : emitter->Quads()) {
    // The slowest particle covers about 2 x 0.15 = 0.3 units, so the bound of 0.2 leaves some
    // slack.
    EXPECT_GT(std::hypot(quad.position.x - 1.0f, quad.position.y - 2.0f), 0.2f);
    EXPECT_LT(quad.size.x, 0.5f);
    EXPECT_LT(quad.color.a, 1.0f);
  }
  // 0.15 s + 0.2 s = 0.35 s, past the longest lifetime of 0.3 s.
  engine.RunFor(0.2);
  EXPECT_EQ(emitter->LiveCount(), 0);
  EXPECT_FALSE(emitter->IsAlive());
}

TEST(ParticleEmitterTest, EmissionRateKeepsACrowdUntilStoppedThenTheCrowdDiesOut) {
  engine::Engine engine;
  engine::ParticleSettings s = ShortBurst(0);
  s.emissionRate = 100.0f;
  s.lifetimeMin = s.lifetimeMax = 0.5f;
  engine::ParticleEmitter* emitter = MakeEmitter(s);
  emitter->Play();
  // Twice the lifetime, so births and deaths have balanced: 100 per second x 0.5 s = 50 alive.
  engine.RunFor(1.0);
  EXPECT_NEAR(emitter->LiveCount(), 50, 3);  // rate x lifetime
  emitter->Stop();
  engine.RunFor(0.6);
  EXPECT_EQ(emitter->LiveCount(), 0);
}

TEST(ParticleEmitterTest, PlayingAgainReusesTheStorageOnceWarm) {
  engine::Engine engine;
  engine::ParticleSettings s = ShortBurst(40);
  s.emissionRate = 30.0f;
  engine::Random::Seed(11);
  engine::ParticleEmitter* emitter = MakeEmitter(s);
  // Bursts that overlap their elders: the first rounds find the largest crowd.
  const auto rounds = [&] {
    // The waits cycle through 0.10, 0.12, 0.14, 0.16 and 0.18 s, all below the shortest lifetime
    // of 0.2 s, so a burst is still whole when the next one starts.
    for (int round = 0; round < 20; ++round) {
      emitter->Play();
      engine.RunFor(0.1 + 0.02 * (round % 5));
    }
  };
  rounds();
  const int warm = emitter->Capacity();
  // Two overlapping bursts of 40 are alive together, before counting what the emission rate adds.
  EXPECT_GE(warm, 80);
  rounds();
  EXPECT_EQ(emitter->Capacity(), warm);
}

TEST(ParticleEmitterTest, DeactivatingClearsTheParticles) {
  engine::Engine engine;
  engine::ParticleEmitter* emitter = MakeEmitter(ShortBurst(5));
  emitter->Play();
  emitter->gameObject()->SetActive(false);
  EXPECT_EQ(emitter->LiveCount(), 0);
  // Set before the object is enabled again, so that enabling starts a burst by itself. A count of
  // 5 rather than 10 also shows that the old particles did not come back.
  emitter->playOnEnable = true;
  emitter->gameObject()->SetActive(true);
  EXPECT_EQ(emitter->LiveCount(), 5);
}

// Does not seed the generator itself: RunSeeded seeds just before the call, and the rule-draw
// check needs the sequence left as it was. The quads are copied into a vector because the emitter
// lives no longer than the local engine.
std::vector<engine::BatchQuad> RunBurst() {
  engine::Engine engine;
  engine::ParticleSettings s = ShortBurst(25);
  s.spinMin = -90.0f;
  s.spinMax = 90.0f;
  s.spawnHalfExtent = {0.3f, 0.3f};
  engine::ParticleEmitter* emitter = MakeEmitter(s);
  emitter->Play();
  // Five frames are about 0.083 s, so all 25 particles are still alive to be compared.
  engine.StepFrames(5);
  return {emitter->Quads().begin(), emitter->Quads().end()};
}

std::vector<engine::BatchQuad> RunSeeded(std::uint64_t seed) {
  engine::Random::Seed(seed);
  return RunBurst();
}

// Compares floats exactly, since a replay must repeat the same arithmetic and not merely come
// close. Colour is left out.
bool Same(const std::vector<engine::BatchQuad>& a, const std::vector<engine::BatchQuad>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].position != b[i].position || a[i].rotation != b[i].rotation || a[i].size != b[i].size) return false;
  }
  return true;
}

TEST(ParticleEmitterTest, ASeedReplaysTheParticlesAndNeverMovesTheRulesDraws) {
  EXPECT_TRUE(Same(RunSeeded(7), RunSeeded(7)));
  EXPECT_FALSE(Same(RunSeeded(7), RunSeeded(8)));

  // Draws six numbers from one seed, with or without a burst before each draw. Equal lists mean
  // that neither the particles nor the engine built for them used up or reseeded the shared
  // sequence.
  const auto ruleDraws = [](bool withParticles) {
    engine::Random::Seed(3);
    std::vector<int> draws;
    for (int i = 0; i < 6; ++i) {
      if (withParticles) (void)RunBurst();
      draws.push_back(engine::Random::Range(0, 1000));
    }
    return draws;
  };
  EXPECT_EQ(ruleDraws(false), ruleDraws(true));
}

// One white particle at rest over a red square: which is on top follows the sorting
// order, as for two sprite renderers.
TEST(ParticleEmitterTest, TheSceneRendererDrawsABatchAtItsSortingPlace) {
  engine::Engine engine;
  auto device = engine::RenderDevice::CreateHeadless();
  engine::SceneRenderer renderer(*device, std::string(VANTARO_TEST_FIXTURES) + "/render");
  engine.SetRenderer(&renderer);
  auto* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->transform()->SetPosition({0.0f, 0.0f, -10.0f});
  cameraObject->AddComponent<engine::Camera>()->orthographicSize = 6.4f;
  auto* square = engine::GameObject::Create("Square")->AddComponent<engine::SpriteRenderer>();
  square->sprite = "sprites/white.svg";
  square->size = {2.0f, 2.0f};
  square->color = {1.0f, 0.0f, 0.0f, 1.0f};
  square->sortingOrder = 5;
  engine::ParticleSettings still = ShortBurst(1);
  // No speed, gravity, shrinking or fading, and a 10 s life: the particle stays white and full
  // size over the middle of the square in both cases.
  still.speedMin = still.speedMax = 0.0f;
  still.gravity = {};
  still.lifetimeMin = still.lifetimeMax = 10.0f;
  still.endScale = 1.0f;
  still.endColor = still.startColor;
  engine::ParticleEmitter* emitter = MakeEmitter(still);
  emitter->Play();
  // Steps a frame before reading, so that a changed sorting order is in the picture.
  const auto centre = [&] {
    engine.StepFrame();
    const engine::RenderDevice::OutputPoint at = device->LogicalToOutput(360.0f, 640.0f);
    return device->ReadPixels().At(at.x, at.y);
  };
  struct Case {
    int order;
    bool particleOnTop;
  };
  for (const Case c : {Case{6, true}, Case{4, false}}) {
    emitter->sortingOrder = c.order;
    const engine::Rgba8 pixel = centre();
    // White and red both have full red, so green tells them apart: high when the particle is on
    // top, near zero when the square at order 5 covers it.
    EXPECT_EQ(pixel.g > 200, c.particleOnTop) << "order " << c.order;
    EXPECT_EQ(renderer.lastDrawCount(), 2);
  }
  // The renderer is declared after the engine and so destroyed before it; detaching it first
  // leaves the engine no pointer to a dead renderer.
  engine.SetRenderer(nullptr);
}

}  // namespace
