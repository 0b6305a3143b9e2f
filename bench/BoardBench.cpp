#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "game/board/BoardTemplates.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"

namespace {

// Level 1 reshaped to the largest shipped layout: 9 x 9, all cells light, all pieces
// random over the level's colours, with the templates registered and a fixed seed.
bool LoadFull9x9Layout(benchmark::State& state) {
  game::RegisterBoardTemplates();
  auto* loader = engine::GameObject::Create("StageLoader")->AddComponent<game::StageLoader>();
  loader->Stage = 1;
  if (!loader->LoadLevel()) {
    state.SkipWithError("level 1 does not load");
    return false;
  }
  loader->row = 9;
  loader->column = 9;
  loader->tileLayerData.assign(81, game::TILE_TYPE::LIGHT_TILE);
  loader->itemLayerData.assign(81, game::ITEM_TYPE::ITEM_RAMDOM);
  engine::Random::Seed(3);
  return true;
}

// The largest shipped layout size, 9 x 9, all cells light, all pieces random over six
// colours: what a level start costs (nodes, tiles, borders, 81 pieces and masks).
void BM_BuildA9x9Board(benchmark::State& state) {
  engine::Engine engine;
  if (!LoadFull9x9Layout(state)) return;
  for (auto _ : state) {
    engine::GameObject* boardObject = engine::GameObject::Create("Board");
    auto* board = boardObject->AddComponent<game::itemGrid>();
    board->GenerateBoard();
    benchmark::DoNotOptimize(board->nodes.data());
    engine::Destroy(boardObject);
    engine.StepFrame();
  }
}
BENCHMARK(BM_BuildA9x9Board)->Unit(benchmark::kMicrosecond);

// Listing every group of a full 9 x 9 board, as each resolution pass and the no-move
// check do.
void BM_GetMatchesOnA9x9Board(benchmark::State& state) {
  engine::Engine engine;
  if (!LoadFull9x9Layout(state)) return;
  auto* board = engine::GameObject::Create("Board")->AddComponent<game::itemGrid>();
  board->GenerateBoard();
  for (auto _ : state) {
    auto groups = board->GetMatches(game::FIND_DIRECTION::NONE, 2);
    benchmark::DoNotOptimize(groups.data());
  }
}
BENCHMARK(BM_GetMatchesOnA9x9Board)->Unit(benchmark::kMicrosecond);

}  // namespace
