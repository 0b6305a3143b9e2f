/*
 * Plays the visual effects of the template catalogue on a running board and checks that they show,
 * end and get reused. Pooled effects come from EffectsPool and must go back to it, while stripe
 * beams and the booster highlight are instantiated directly after RegisterEffectTemplates. The
 * tests move time on with TurnBoard's Step and RunFor before they look for an ending.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/particles/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "game/board/Effects.h"
#include "game/board/EffectsPool.h"
#include "game/common/Configuration.h"
#include "tests/game/board/TurnBoard.h"

namespace game {
namespace {

using testing::TurnBoard;

// Passes true so that emitters on inactive objects count too: the pool test reads this sum after
// the effect has gone inactive and still expects it to prove that no particle is left.
int LiveParticles(const engine::GameObject& effect) {
  int live = 0;
  for (const engine::ParticleEmitter* emitter : effect.GetComponentsInChildren<engine::ParticleEmitter>(true)) {
    live += emitter->LiveCount();
  }
  return live;
}

bool ShowsSomething(const engine::GameObject& effect) {
  return !effect.GetComponentsInChildren<engine::SpriteRenderer>().empty() ||
         !effect.GetComponentsInChildren<engine::ParticleEmitter>().empty();
}

std::vector<std::string_view> EffectPaths() {
  std::vector<std::string_view> paths;
  for (const CatalogueEntry& entry : Configuration::TemplateCatalogue()) {
    if (entry.path.starts_with("Effects/") || entry.path.starts_with("Stripes/")) paths.push_back(entry.path);
  }
  return paths;
}

// The breakers' beams are removed by their owner after 1.0 s, and end themselves by
// then too; every pooled effect is back in the pool within a second, its particles
// gone. The rules never wait for either.
TEST(EffectTemplatesTest, EveryEffectOfTheCatalogueShowsAndEndsItself) {
  TurnBoard level("groups");
  const std::vector<std::string_view> paths = EffectPaths();
  // Pins the catalogue's size, so an added or dropped effect is noticed and the loop cannot pass
  // by having nothing to visit.
  ASSERT_EQ(paths.size(), 36u);
  for (const std::string_view path : paths) {
    // The highlight does not end by itself, so the timing below cannot apply to it; it has its own
    // test.
    if (path == Configuration::BoosterActive()) continue;
    SCOPED_TRACE(std::string(path));
    if (path.starts_with("Stripes/")) {
      RegisterEffectTemplates();
      engine::GameObject* beam = engine::Resources::Instantiate(path, engine::Vec3(0.0f, 0.0f, -12.0f));
      ASSERT_NE(beam, nullptr);
      EXPECT_TRUE(ShowsSomething(*beam));
      level.Step(6);
      EXPECT_GT(LiveParticles(*beam), 0);
      // The Ref turns false once the beam is destroyed, which the raw pointer could not show.
      const engine::Ref<engine::GameObject> alive(beam);
      level.RunFor(1.02);
      EXPECT_FALSE(alive) << "the beam outlived its second";
      continue;
    }
    engine::GameObject* effect = EffectsPool::Spawn(path, engine::Vec3(0.5f, -0.5f, 0.0f));
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(ShowsSomething(*effect));
    EXPECT_GT(LiveParticles(*effect), 0);
    level.RunFor(1.0);
    EXPECT_FALSE(effect->activeInHierarchy());
    EXPECT_EQ(LiveParticles(*effect), 0);
    EXPECT_EQ(EffectsPool::instance->IdleCount(path), 1);
  }
}

TEST(EffectTemplatesTest, TheBoosterHighlightSparklesUntilItsBoosterRemovesIt) {
  TurnBoard level("groups");
  RegisterEffectTemplates();
  engine::GameObject* highlight = engine::Resources::Instantiate(Configuration::BoosterActive());
  ASSERT_NE(highlight, nullptr);
  level.RunFor(3.0);
  // Three seconds is well past the one second in which the pooled effects must be finished.
  const engine::Ref<engine::GameObject> alive(highlight);
  ASSERT_TRUE(alive);
  const auto emitters = highlight->GetComponentsInChildren<engine::ParticleEmitter>();
  ASSERT_EQ(emitters.size(), 1u);
  EXPECT_GT(emitters[0]->LiveCount(), 0);
  // Taken after three seconds of emission, so equal capacity three seconds later means that steady
  // sparkling reuses its particle storage.
  const int capacity = emitters[0]->Capacity();
  level.RunFor(3.0);
  EXPECT_EQ(emitters[0]->Capacity(), capacity);
  engine::Destroy(highlight);
  level.Step();
  EXPECT_FALSE(alive);
}

TEST(EffectTemplatesTest, EffectsTakeTheBoardsScaleAndAReusedOneGrowsNoStorage) {
  TurnBoard level("groups");
  level.board().transform()->SetLocalScale({0.5f, 0.5f, 1.0f});
  engine::GameObject* effect = EffectsPool::Spawn(Configuration::BlueBoxExplosion(), engine::Vec3());
  ASSERT_NE(effect, nullptr);
  EXPECT_FLOAT_EQ(effect->transform()->lossyScale().x, 0.5f);
  std::vector<int> capacities;
  for (const auto* emitter : effect->GetComponentsInChildren<engine::ParticleEmitter>()) {
    for (const engine::BatchQuad& quad : emitter->Quads()) {
      // Quads are measured in scaled units: at board scale 0.5 none may be wider than half of
      // sizeMax, with 1e-6 left for float rounding.
      EXPECT_LE(quad.size.x, 0.5f * emitter->settings.sizeMax + 1e-6f);
    }
    capacities.push_back(emitter->Capacity());
  }
  const int created = EffectsPool::instance->CreatedCount();
  for (int round = 0; round < 5; ++round) {
    level.RunFor(1.0);
    // Each round waits a second so the effect is idle again; the same pointer must then come back,
    // and CreatedCount must not rise.
    ASSERT_EQ(EffectsPool::Spawn(Configuration::BlueBoxExplosion(), engine::Vec3()), effect);
  }
  EXPECT_EQ(EffectsPool::instance->CreatedCount(), created);
  std::vector<int> after;
  for (const auto* emitter : effect->GetComponentsInChildren<engine::ParticleEmitter>()) {
    after.push_back(emitter->Capacity());
  }
  EXPECT_EQ(after, capacities);
}

}  // namespace
}  // namespace game
