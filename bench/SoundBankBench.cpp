#include <benchmark/benchmark.h>

#include "game/player/sound/SoundBank.h"

namespace {

// Synthesising every effect cue, as the first cue of a run does once.
void BM_SoundBankBuild(benchmark::State& state) {
  for (auto _ : state) {
    auto bank = game::SoundBank::Build();
    benchmark::DoNotOptimize(bank.get());
  }
}
BENCHMARK(BM_SoundBankBuild)->Unit(benchmark::kMillisecond);

// Synthesising the sixteen-second music loop, as the music player's start does once.
void BM_SoundBankMusic(benchmark::State& state) {
  for (auto _ : state) {
    auto music = game::SoundBank::SynthesiseMusic();
    benchmark::DoNotOptimize(music.get());
  }
}
BENCHMARK(BM_SoundBankMusic)->Unit(benchmark::kMillisecond);

}  // namespace
