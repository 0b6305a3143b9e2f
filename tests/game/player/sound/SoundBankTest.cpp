#include "game/player/sound/SoundBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <stdexcept>

namespace {

int Peak(const engine::AudioClip& clip) {
  int peak = 0;
  for (auto sample : clip.Samples()) peak = std::max(peak, std::abs(static_cast<int>(sample)));
  return peak;
}

TEST(SoundBankTest, EveryClipIsShortNormalisedAndStartsAndEndsInSilence) {
  const game::SoundBank& bank = game::SoundBank::Shared();
  const int expectedPeak = static_cast<int>(std::lround(game::SoundBank::kPeakLevel * 32767.0f));
  ASSERT_EQ(bank.ClipNames().size(), 39u);
  for (const auto& name : bank.ClipNames()) {
    SCOPED_TRACE(name);
    const auto clip = bank.Clip(name);
    EXPECT_EQ(clip->Name(), name);
    EXPECT_GT(clip->DurationSeconds(), 0.03);
    EXPECT_LE(clip->DurationSeconds(), 2.0);
    EXPECT_NEAR(Peak(*clip), expectedPeak, 2);
    EXPECT_LT(std::abs(clip->Samples().front()), 200);
    EXPECT_LT(std::abs(clip->Samples().back()), 200);
  }
}

TEST(SoundBankTest, ClipsAreDistinctAndBuiltOnce) {
  const game::SoundBank& bank = game::SoundBank::Shared();
  std::set<std::vector<std::int16_t>> distinct;
  for (const auto& name : bank.ClipNames()) distinct.insert(bank.Clip(name)->Samples());
  EXPECT_EQ(distinct.size(), bank.ClipNames().size());
  EXPECT_EQ(bank.Clip("Win").get(), game::SoundBank::Shared().Clip("Win").get());
  EXPECT_THROW((void)bank.Clip("fanfare"), std::out_of_range);
}

TEST(SoundBankTest, TheMusicLoopsWithoutASeam) {
  const auto& music = game::SoundBank::Shared().Music();
  ASSERT_TRUE(music);
  EXPECT_NEAR(music->DurationSeconds(), 8.0, 0.01);
  const auto& samples = music->Samples();
  EXPECT_LT(std::abs(samples.front()), 200);
  EXPECT_LT(std::abs(samples.back()), 200);
  EXPECT_LE(Peak(*music), 32767 * 0.71);
}

}  // namespace
