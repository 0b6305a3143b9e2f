/*
 * Tests the synthesiser's building blocks on their own: the soft limiter, the mastering step that
 * uses a ceiling in decibels, and the wrapping of a loop's tail. The inputs are extreme on
 * purpose, so that a broken bound shows clearly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/player/sound/SoundSynth.h"

namespace {

using game::synth::Mix;

TEST(SoundSynthTest, TheLimiterPassesQuietSamplesAndNeverReachesItsCeiling) {
  struct Case {
    float in;
    float expected;
  };
  for (const Case& c : {Case{0.0f, 0.0f}, Case{0.25f, 0.25f}, Case{-0.3f, -0.3f}}) {
    EXPECT_FLOAT_EQ(game::synth::SoftLimit(c.in, 0.5f), c.expected);
  }
  float previous = 0.0f;
  // Climbs by a tenth each time to 40 times the ceiling. The output may flatten but not fall, and
  // negative input must mirror it, or the limiter would add an offset.
  for (float in = 0.3f; in < 20.0f; in *= 1.1f) {
    const float out = game::synth::SoftLimit(in, 0.5f);
    EXPECT_GE(out, previous) << in;
    EXPECT_LE(out, 0.5f) << in;
    EXPECT_FLOAT_EQ(game::synth::SoftLimit(-in, 0.5f), -out);
    previous = out;
  }
}

TEST(SoundSynthTest, AMixDrivenHardStaysUnderItsCeiling) {
  Mix mix(0.2f);
  mix.Note(0, 0.2f, 300, 300, 5.0f, {}).Noise(0, 0.1f, 8.0f, {.filter = game::synth::Filter::HighPass});
  const auto pcm = game::synth::MasterCue(mix, {.loudnessDb = 0.0f, .ceilingDb = -6.0f});
  int peak = 0;
  for (auto sample : pcm) peak = std::max(peak, std::abs(static_cast<int>(sample)));
  // -6 dB is a factor of about 0.501, so the peak may reach about 16422. The lower bound guards
  // against passing by making the clip nearly silent.
  EXPECT_LE(peak, 32767 * std::pow(10.0, -6.0 / 20.0));
  EXPECT_GT(peak, 32767 * 0.3);
}

TEST(SoundSynthTest, ALoopedMixCarriesANoteRingingPastItsEndIntoItsStart) {
  Mix looped(1.0f, Mix::Ends::Wrap);
  Mix cut(1.0f);
  // The note runs from 0.9 s to 1.2 s in a mix of 1 s. Wrapped, its last 0.2 s land at the start;
  // cut, they are dropped and the start stays exactly zero.
  for (Mix* mix : {&looped, &cut})
    mix->Note(0.9f, 0.3f, 440, 440, 0.5f, {.wave = game::synth::Wave::Sine, .attack = 0.001f});
  auto energyOfFirstTenth = [](const Mix& mix) {
    double sum = 0.0;
    for (std::size_t n = 0; n < static_cast<std::size_t>(0.1f * game::synth::kRate); ++n)
      sum += std::fabs(mix.Samples()[n]);
    return sum;
  };
  EXPECT_GT(energyOfFirstTenth(looped), 100.0);
  EXPECT_EQ(energyOfFirstTenth(cut), 0.0);
}

}  // namespace
