#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteCache.h"

namespace {

// Every sprite the game ships, relative to the resources folder, in a fixed order.
std::vector<std::string> AllSprites() {
  const std::filesystem::path root = VANTARO_SOURCE_RESOURCES;
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "sprites")) {
    if (entry.is_regular_file() && entry.path().extension() == ".svg") {
      paths.push_back(std::filesystem::relative(entry.path(), root).string());
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Each sprite rasterised once at its designed size times the screen's scale over the
// 720-wide canvas (state.range(0) in percent: 100 for 720 x 1280, 150 for 1080 x 2340).
void RasteriseAll(engine::SpriteCache& cache, const std::vector<std::string>& paths, float scale) {
  for (const std::string& path : paths) {
    const engine::Sprite& sprite = cache.GetSprite(path);
    benchmark::DoNotOptimize(&cache.TextureFor(path, sprite.pixelWidth * scale, sprite.pixelHeight * scale));
  }
}

// Start-up with nothing cached: every file is parsed and rasterised.
void BM_RasteriseAllSpritesCold(benchmark::State& state) {
  const float scale = static_cast<float>(state.range(0)) / 100.0f;
  auto device = engine::RenderDevice::CreateHeadless({1080, 2340});
  const std::vector<std::string> paths = AllSprites();
  for (auto _ : state) {
    engine::SpriteCache cache(*device);
    RasteriseAll(cache, paths, scale);
    state.PauseTiming();
    state.counters["rasters"] = cache.RasterCount();
    state.ResumeTiming();
  }
  state.counters["sprites"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_RasteriseAllSpritesCold)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);

// The same sizes asked again of a warm cache, as every later frame does.
void BM_RasteriseAllSpritesCached(benchmark::State& state) {
  const float scale = static_cast<float>(state.range(0)) / 100.0f;
  auto device = engine::RenderDevice::CreateHeadless({1080, 2340});
  const std::vector<std::string> paths = AllSprites();
  engine::SpriteCache cache(*device);
  // A size asked for three times running is a resting size and gets an exact raster of
  // its own; after that the cache is warm.
  for (int pass = 0; pass < 4; ++pass) RasteriseAll(cache, paths, scale);
  const int rasters = cache.RasterCount();
  for (auto _ : state) RasteriseAll(cache, paths, scale);
  if (cache.RasterCount() != rasters) state.SkipWithError("a cached size was rasterised again");
  state.counters["sprites"] = static_cast<double>(paths.size());
}
BENCHMARK(BM_RasteriseAllSpritesCached)->Arg(100)->Arg(150)->Unit(benchmark::kMicrosecond);

}  // namespace
