#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace {

// Builds an N x N board of sprite + collider pieces under one root, then destroys it.
// Both halves should grow with the number of pieces, not with its square.
engine::GameObject* BuildBoard(int n, std::vector<engine::GameObject*>* pieces = nullptr) {
  engine::GameObject* board = engine::GameObject::Create("Board");
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      engine::GameObject* piece = engine::GameObject::Create("Piece", board);
      piece->transform()->SetLocalPosition({static_cast<float>(x), static_cast<float>(y), 0.0f});
      auto* renderer = piece->AddComponent<engine::SpriteRenderer>();
      renderer->sprite = "Sprites/piece.svg";
      renderer->sortingOrder = (x + y) % 3;
      piece->AddComponent<engine::BoxCollider2D>();
      if (pieces != nullptr) pieces->push_back(piece);
    }
  }
  return board;
}

// The whole board destroyed at once, as a scene change does.
void BM_DestroyBoardAtOnce(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Engine engine;
  for (auto _ : state) {
    state.PauseTiming();
    engine::GameObject* board = BuildBoard(n);
    engine.StepFrame();
    state.ResumeTiming();
    engine::Destroy(board);
    engine.StepFrame();
  }
  state.SetComplexityN(static_cast<benchmark::IterationCount>(n) * n);
  state.counters["pieces"] = static_cast<double>(n) * n;
}
BENCHMARK(BM_DestroyBoardAtOnce)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Complexity();

// Pieces destroyed one by one in scattered order under a surviving board, a frame each
// tenth of the board, as play clears cells.
void BM_DestroyPiecesScattered(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Engine engine;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<engine::GameObject*> pieces;
    engine::GameObject* board = BuildBoard(n, &pieces);
    engine.StepFrame();
    state.ResumeTiming();
    const std::size_t stride = 7919;  // prime, so the order jumps around the board
    const std::size_t count = pieces.size();
    const std::size_t perFrame = count / 10 + 1;
    for (std::size_t k = 0; k < count; ++k) {
      engine::Destroy(pieces[(k * stride) % count]);
      if ((k + 1) % perFrame == 0) engine.StepFrame();
    }
    engine.StepFrame();
    state.PauseTiming();
    engine::Destroy(board);
    engine.StepFrame();
    state.ResumeTiming();
  }
  state.SetComplexityN(static_cast<benchmark::IterationCount>(n) * n);
}
BENCHMARK(BM_DestroyPiecesScattered)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
