#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/crypto/Guid.h"
#include "engine/storage/Preferences.h"
#include "game/common/Configuration.h"
#include "game/direct/DirectVantaroSnapshotProvider.h"
#include "game/player/save/CoreData.h"
#include "game/player/save/PersistentRuntime.h"

namespace {

// The start-up flow's snapshot limit until the packaged configuration sets another.
constexpr int kConfiguredMaxBytes = 524288;

// A running engine with the live save over a temporary folder, removed afterwards.
struct LiveSave {
  LiveSave() : folder(std::filesystem::temp_directory_path() / ("vantaro-bench-" + engine::NewGuidHex())) {
    std::filesystem::create_directories(folder);
    preferences = std::make_unique<engine::Preferences>(folder / "preferences.json");
    runtime = std::make_unique<engine::Engine>();
    (void)game::PersistentRuntime::CreateOnce(*preferences, folder);
  }
  ~LiveSave() {
    runtime.reset();
    preferences.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
  std::unique_ptr<engine::Preferences> preferences;
  std::unique_ptr<engine::Engine> runtime;
};

// 100 levels finished with nine-digit scores, every booster stocked, and `keys` processed
// purchase keys of a typical 36-character form (half as many gift-code keys).
void FillFinishedPlayer(int keys) {
  game::CoreData& data = *game::CoreData::instance;
  for (int level = 1; level <= 100; ++level) data.levelStatistics.push_back({level, 100000000 + level * 37, 3});
  data.openedLevel = 100;
  data.playerCoin = 123456;
  data.directWalletSavedAt = 1714557600000;
  data.directInventorySavedAt = 1714557600000;
  for (int i = 0; i < keys; ++i) data.directPurchases.insert("order-" + engine::NewGuidHex().substr(0, 30));
  for (int i = 0; i < keys / 2; ++i) data.directRedeems.insert("redeem-" + engine::NewGuidHex().substr(0, 29));
}

// Build and encode in full, as the host's every snapshot request does.
void BM_BuildSnapshotHundredLevels(benchmark::State& state) {
  LiveSave save;
  FillFinishedPlayer(static_cast<int>(state.range(0)));
  game::DirectVantaroSnapshotProvider provider(kConfiguredMaxBytes, nullptr, nullptr,
                                               [] { return std::string("player-0123456789abcdef"); });
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string snapshot = provider.BuildSnapshot();
    bytes = snapshot.size();
    benchmark::DoNotOptimize(snapshot);
  }
  state.counters["snapshot_bytes"] = static_cast<double>(bytes);
  state.counters["max_bytes"] = kConfiguredMaxBytes;
  state.counters["share_of_max_pct"] = 100.0 * static_cast<double>(bytes) / kConfiguredMaxBytes;
}
BENCHMARK(BM_BuildSnapshotHundredLevels)->Arg(2)->Arg(500)->Unit(benchmark::kMicrosecond);

// The host's check of a remote snapshot of the same player before it is merged.
void BM_MigrateSnapshotHundredLevels(benchmark::State& state) {
  LiveSave save;
  FillFinishedPlayer(static_cast<int>(state.range(0)));
  game::DirectVantaroSnapshotProvider provider(kConfiguredMaxBytes, nullptr, nullptr,
                                               [] { return std::string("player-0123456789abcdef"); });
  const std::string remote = provider.BuildSnapshot();
  for (auto _ : state) benchmark::DoNotOptimize(provider.MigrateSnapshot(remote));
  state.counters["snapshot_bytes"] = static_cast<double>(remote.size());
}
BENCHMARK(BM_MigrateSnapshotHundredLevels)->Arg(2)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
