#include <benchmark/benchmark.h>

#include "game/player/sound/SoundBank.h"

namespace {

// Synthesising every cue and the eight-second music track, as start-up does once.
void BM_SoundBankBuild(benchmark::State& state) {
  for (auto _ : state) {
    auto bank = game::SoundBank::Build();
    benchmark::DoNotOptimize(bank.get());
  }
}
BENCHMARK(BM_SoundBankBuild)->Unit(benchmark::kMillisecond);

}  // namespace
