#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/crypto/Guid.h"
#include "game/player/save/CoreData.h"

namespace {

// A save folder on the machine's temporary storage, removed afterwards.
struct BenchFolder {
  BenchFolder() : path(std::filesystem::temp_directory_path() / ("vantaro-bench-" + engine::NewGuidHex())) {
    std::filesystem::create_directories(path);
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

void FillHundredLevels(game::CoreData& data) {
  for (int level = 1; level <= 100; ++level) data.levelStatistics.push_back({level, 1000 + level * 37, level % 4});
  data.openedLevel = 101;
  data.directPurchases = {"order-000000000001", "order-000000000002"};
}

// One whole save with its two fsyncs (file and folder). One save per repetition so that
// the median and the maximum are those of single saves.
void BM_SaveGameData(benchmark::State& state) {
  BenchFolder folder;
  game::CoreData data;
  data.SetStorageDirectory(folder.path);
  FillHundredLevels(data);
  int coins = 0;
  for (auto _ : state) {
    data.playerCoin = ++coins;
    data.SaveGameData("", false);
  }
  state.counters["save_bytes"] = static_cast<double>(std::filesystem::file_size(data.SaveFilePath()));
}
BENCHMARK(BM_SaveGameData)
    ->Iterations(1)
    ->Repetitions(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
    ->ReportAggregatesOnly(true);

// The text and stream of a save with 100 level records, without touching the disk.
void BM_PrepareSaveStream(benchmark::State& state) {
  game::CoreData data;
  FillHundredLevels(data);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = data.PrepareGameData();
    bytes = text.size() + 28;
    benchmark::DoNotOptimize(text);
  }
  state.counters["save_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PrepareSaveStream);

}  // namespace
