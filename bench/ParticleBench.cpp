#include <benchmark/benchmark.h>

#include <array>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace {

constexpr float kCell = 0.76f;

// A full 9 x 9 board on the headless 720 x 1280 canvas: 81 cells masking 81 pieces.
void BuildBoard() {
  auto* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->transform()->SetPosition({0.0f, 0.0f, -10.0f});
  cameraObject->AddComponent<engine::Camera>()->orthographicSize = 6.4f;
  for (int i = 0; i < 81; ++i) {
    const engine::Vec3 at{(i % 9 - 4) * kCell, (4 - i / 9) * kCell, 0.0f};
    auto* cell = engine::GameObject::Create("cell");
    cell->transform()->SetPosition(at);
    auto* cellSprite = cell->AddComponent<engine::SpriteRenderer>();
    cellSprite->sprite = "sprites/demo/cell.svg";
    cellSprite->size = {kCell, kCell};
    cell->AddComponent<engine::SpriteMask>()->size = {kCell, kCell};
    auto* piece = engine::GameObject::Create("piece");
    piece->transform()->SetPosition({at.x, at.y, -0.1f});
    auto* pieceSprite = piece->AddComponent<engine::SpriteRenderer>();
    pieceSprite->sprite = "sprites/demo/piece.svg";
    pieceSprite->size = {0.68f, 0.68f};
    pieceSprite->sortingOrder = 1;
    pieceSprite->maskInteraction = true;
  }
}

// Twelve emitters over the board that keep about 300 particles alive between them, in
// the mix the effects use: falling chips that turn, sparkles and stars that drift.
void BuildParticles(bool spin) {
  const std::array<const char*, 3> sprites{"sprites/effects/chip.svg", "sprites/effects/spark.svg",
                                           "sprites/effects/star.svg"};
  for (int e = 0; e < 12; ++e) {
    auto* object = engine::GameObject::Create("Particles");
    object->transform()->SetPosition({(e % 4 - 1.5f) * 2.0f * kCell, (e / 4 - 1.0f) * 2.5f * kCell, 0.0f});
    auto* emitter = object->AddComponent<engine::ParticleEmitter>();
    emitter->sprite = sprites[static_cast<std::size_t>(e % 3)];
    emitter->sortingOrder = 21;
    engine::ParticleSettings& s = emitter->settings;
    s.burstCount = 0;
    s.emissionRate = 50.0f;
    s.lifetimeMin = 0.4f;
    s.lifetimeMax = 0.6f;
    s.speedMin = 1.5f;
    s.speedMax = 4.0f;
    s.sizeMin = 0.14f;
    s.sizeMax = 0.26f;
    s.startColor = {0.24f + 0.06f * e, 0.55f, 1.0f - 0.05f * e, 1.0f};
    s.endColor = {s.startColor.r, s.startColor.g, s.startColor.b, 0.0f};
    if (e % 3 == 0) s.gravity = {0.0f, -12.0f};
    if (spin && e % 3 == 0) {
      s.spinMin = -540.0f;
      s.spinMax = 540.0f;
    }
    emitter->Play();
  }
}

int LiveParticles() {
  int live = 0;
  for (const engine::SpriteBatch* batch : engine::SpriteBatch::Active()) live += static_cast<int>(batch->Quads().size());
  return live;
}

// One frame of the board alone (range 0), with ~300 live particles of which a third
// turn (range 1), or with none turning (range 2): the engine's frame (simulation) and
// the headless renderer's drawing of the whole frame.
void BM_BoardFrameWithParticles(benchmark::State& state) {
  engine::Engine engine;
  engine::Random::Seed(1);
  auto device = engine::RenderDevice::CreateHeadless();
  engine::SceneRenderer renderer(*device);
  engine.SetRenderer(&renderer);
  BuildBoard();
  if (state.range(0) > 0) BuildParticles(state.range(0) == 1);
  for (int warm = 0; warm < 120; ++warm) engine.StepFrame();
  for (auto _ : state) {
    // An unchanged board would not be drawn again; drawing it keeps the ranges comparable.
    device->Invalidate();
    engine.StepFrame();
    benchmark::DoNotOptimize(device.get());
  }
  state.counters["particles"] = LiveParticles();
  state.counters["draws"] = renderer.lastDrawCount();
  engine.SetRenderer(nullptr);
}
BENCHMARK(BM_BoardFrameWithParticles)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The particles' simulation alone, without drawing.
void BM_Simulate300Particles(benchmark::State& state) {
  engine::Engine engine;
  engine::Random::Seed(1);
  BuildParticles(true);
  for (int warm = 0; warm < 120; ++warm) engine.StepFrame();
  for (auto _ : state) engine.StepFrame();
  state.counters["particles"] = LiveParticles();
}
BENCHMARK(BM_Simulate300Particles)->Unit(benchmark::kMicrosecond);

}  // namespace
