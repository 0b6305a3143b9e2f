/*
 * Times the JSON reader and writer on generated texts: a nested one shaped like a save, and a
 * single flat object with very many keys.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/json/StrictJson.h"

namespace {

// A text shaped like a save snapshot: level statistics for `levels` levels.
std::string SnapshotLikeText(int levels) {
  std::string text = R"({"ownerUserId":"user-1","coins":1250,"life":{"count":5,"timer":0.0,"exitDateTime":"2025-03-01T09:30:00"},"levels":[)";
  for (int i = 0; i < levels; ++i) {
    if (i > 0) text += ',';
    // Levels count from 1 while the score uses the index, so the third record has level 3 and
    // score 12014.
    text += R"({"level":)" + std::to_string(i + 1) + R"(,"stars":3,"score":)" + std::to_string(12000 + i * 7) +
            R"(,"ratio":0.875,"name":"Level )" + std::to_string(i + 1) + R"("})";
  }
  text += "]}";
  return text;
}

void BM_ReadJsonSnapshot(benchmark::State& state) {
  const std::string text = SnapshotLikeText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine::ReadJson(text));
  // Reports throughput in bytes, which lets the 100-level and 1000-level runs be compared
  // directly.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadJsonSnapshot)->Arg(100)->Arg(1000);

void BM_WriteCompactSnapshot(benchmark::State& state) {
  // Parsed once before the loop, so only the writing is timed.
  const engine::Json value = engine::ReadJson(SnapshotLikeText(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(engine::WriteCompact(value));
}
BENCHMARK(BM_WriteCompactSnapshot)->Arg(100)->Arg(1000);

void BM_ReadJsonWideObject(benchmark::State& state) {
  std::string text = "{";
  // The comma goes before every key but the first, giving {"k0":0,"k1":1} for a range of 2.
  for (int i = 0; i < state.range(0); ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  text += "}";
  for (auto _ : state) benchmark::DoNotOptimize(engine::ReadJson(text));
}
BENCHMARK(BM_ReadJsonWideObject)->Arg(10000);

}  // namespace
