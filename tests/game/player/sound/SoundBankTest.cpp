/*
 * Measures the synthesised sound bank as raw 16-bit samples, since no test can listen to it. The
 * helpers reduce a clip to a few numbers: peak, mean, loudness, crossing rate and strongest note.
 * The tests turn wishes about the sound into bounds on those numbers, such as headroom for the
 * mixer, a loop without a seam or a rising pitch. Most read the bank through Shared, which hands
 * out one instance; the determinism test builds separate banks to compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/player/sound/SoundBank.h"

namespace {

// Held as a double so that the divisions and window lengths below are not cut to whole numbers.
constexpr double kRate = engine::AudioClip::kSampleRate;
// -1 dBFS, as a 16-bit amplitude.
const double kMinusOneDb = 32767.0 * std::pow(10.0, -1.0 / 20.0);

// Largest magnitude in the clip, 0 for an empty one. Samples are widened to int because the
// magnitude of -32768 does not fit in 16 bits.
int Peak(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (auto sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
  return peak;
}

// The average sample, which is the clip's DC offset: a wave centred on zero gives about 0. Needs
// at least one sample, as it divides by the size.
double Mean(const std::vector<std::int16_t>& samples) {
  double sum = 0.0;
  for (auto sample : samples) sum += sample;
  return sum / static_cast<double>(samples.size());
}

// Loudness of the samples from first up to first + count. The caller keeps that range inside the
// clip and count above zero; nothing is checked here.
double Rms(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t count) {
  double sum = 0.0;
  for (std::size_t n = first; n < first + count; ++n) sum += static_cast<double>(samples[n]) * samples[n];
  return std::sqrt(sum / static_cast<double>(count));
}

// Zero crossings per second: a rough measure of how bright (high) a stretch sounds.
double CrossingRate(const std::vector<std::int16_t>& samples, std::size_t first, std::size_t count) {
  int crossings = 0;
  for (std::size_t n = first + 1; n < first + count; ++n) {
    // Zero counts as positive, so a stretch of silence adds no crossings. A pure tone crosses
    // twice a cycle, so 440 Hz reads as about 880.
    if ((samples[n - 1] < 0) != (samples[n] < 0)) ++crossings;
  }
  return crossings * kRate / static_cast<double>(count);
}

// The MIDI note (48..108) with the most energy from 10 ms to 100 ms into the clip.
int StrongestNote(const std::vector<std::int16_t>& samples) {
  int best = 0;
  double bestPower = 0.0;
  for (int note = 48; note <= 108; ++note) {
    // Equal temperament from note 69 at 440 Hz: note 81 is 12 semitones up and gives 880 Hz.
    const double hz = 440.0 * std::pow(2.0, (note - 69) / 12.0);
    // Goertzel's method: a two-term recurrence tuned to one frequency, which gives the energy at
    // that pitch without a full Fourier transform.
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / kRate);
    double previous = 0.0, before = 0.0;
    // Indexes up to 0.1 s without a check, so the clip has to be at least that long. The star
    // clips it is used on last 0.3 s or more.
    for (auto n = static_cast<std::size_t>(0.01 * kRate); n < static_cast<std::size_t>(0.1 * kRate); ++n) {
      const double next = samples[n] + coefficient * previous - before;
      before = previous;
      previous = next;
    }
    // Energy at this pitch, from the last two values of the recurrence.
    const double power = previous * previous + before * before - coefficient * previous * before;
    // Strictly greater, so a tie keeps the lower note and a silent clip returns 0.
    if (power > bestPower) {
      bestPower = power;
      best = note;
    }
  }
  return best;
}

// Bounds are in seconds, and both ends are allowed.
struct ExpectedLength {
  const char* clip;
  double shortest;
  double longest;
};

// Every clip field of the effects player, with how long its sound may last: ticks are
// over before the next touch, board cues before the next wave of pieces, jingles while
// their popup opens.
constexpr ExpectedLength kLengths[] = {
    {"tap", 0.04, 0.12},
    {"tapBck", 0.04, 0.12},
    {"Click", 0.03, 0.1},
    {"drop", 0.04, 0.12},
    {"itemCrush", 0.1, 0.3},
    {"waffleExplode", 0.1, 0.35},
    {"cageExplode", 0.2, 0.6},
    {"marshmallowExplode", 0.15, 0.4},
    {"chocolateExplode", 0.15, 0.4},
    {"rockCandyExplode", 0.2, 0.6},
    {"gingerbread", 0.2, 0.5},
    {"gingerbreadExplode", 0.2, 0.6},
    {"collectibleExplode", 0.2, 0.5},
    {"collectTarget", 0.15, 0.4},
    {"colRowBreaker", 0.3, 0.6},
    {"bomb", 0.3, 0.6},
    {"rainbow", 0.4, 0.8},
    {"colRowBreakerExplode", 0.3, 0.7},
    {"bombExplode", 0.5, 1.0},
    {"rainbowExplode", 0.6, 1.1},
    {"singleBooster", 0.2, 0.6},
    {"rowBooster", 0.3, 0.7},
    {"columnBooster", 0.3, 0.7},
    {"rainbowBooster", 0.6, 1.2},
    {"ovenBooster", 0.5, 1.1},
    {"Target", 0.4, 0.9},
    {"completed", 0.7, 1.4},
    {"Win", 1.2, 2.2},
    {"Lose", 1.0, 2.0},
    {"NoMatch", 0.3, 0.8},
    {"UIPopupLevelSkipped", 0.4, 1.0},
    {"coinPay", 0.2, 0.5},
    {"coinAdd", 0.3, 0.7},
    {"great", 0.3, 0.8},
    {"exellent", 0.4, 0.9},
    {"amazing", 0.6, 1.2},
    {"star1", 0.3, 0.9},
    {"star2", 0.3, 0.9},
    {"star3", 0.4, 1.1},
};

TEST(SoundBankTest, EveryCueExistsAndLastsAsLongAsItsEventWants) {
  const game::SoundBank& bank = game::SoundBank::Shared();
  // Together with the lookups below this ties the table to the bank: a clip added to the bank but
  // not to the table breaks the count, and one listed but not built throws in Clip.
  EXPECT_EQ(bank.ClipNames().size(), std::size(kLengths));
  for (const auto& expected : kLengths) {
    SCOPED_TRACE(expected.clip);
    const auto clip = bank.Clip(expected.clip);
    EXPECT_EQ(clip->Name(), expected.clip);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_GE(clip->DurationSeconds(), expected.shortest);
    EXPECT_LE(clip->DurationSeconds(), expected.longest);
  }
}

TEST(SoundBankTest, EveryClipPeaksUnderMinusOneDbfsWithoutDcAndCuesStartAndEndInSilence) {
  const game::SoundBank& bank = game::SoundBank::Shared();
  std::vector<std::shared_ptr<const engine::AudioClip>> clips{bank.Music()};
  for (const auto& name : bank.ClipNames()) clips.push_back(bank.Clip(name));
  for (const auto& clip : clips) {
    SCOPED_TRACE(clip->Name());
    const auto& samples = clip->Samples();
    // The limit works out at about 29204 of 32767.
    EXPECT_LE(Peak(samples), kMinusOneDb);
    // Enough sound to be heard over the music: no cue is left near silence.
    EXPECT_GT(Peak(samples), 32767 * 0.1);
    // An offset under -74 dBFS: what rounding leaves, far below what synthesis would.
    EXPECT_LT(std::fabs(Mean(samples)), 32767 * 0.0002);
    // The music is left out because it is a loop: it has to sound right through its ends, while a
    // cue that starts or stops away from zero would click.
    if (clip != bank.Music()) {
      EXPECT_LT(std::abs(samples.front()), 64);
      EXPECT_LT(std::abs(samples.back()), 64);
    }
  }
}

TEST(SoundBankTest, TheMusicPlaysThroughoutAndJoinsItsLoopWithoutAClick) {
  const auto& music = game::SoundBank::Shared().Music();
  ASSERT_TRUE(music);
  EXPECT_NEAR(music->DurationSeconds(), 16.0, 0.01);
  const auto& samples = music->Samples();
  std::vector<int> steps;
  for (std::size_t n = 1; n < samples.size(); ++n) steps.push_back(std::abs(samples[n] - samples[n - 1]));
  // Puts the median step in the middle place without sorting the rest. The median is used because
  // a few sharp attacks would pull an average up.
  std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
  const int typicalStep = steps[steps.size() / 2];
  EXPECT_GT(typicalStep, 0);
  // When the loop comes round, the first sample follows the last, so the jump between them may be
  // no larger than an ordinary step.
  EXPECT_LE(std::abs(samples.back() - samples.front()), typicalStep);
  // No dead second anywhere, the last one (which the loop's tails ring into) included.
  const auto second = static_cast<std::size_t>(kRate);
  // Windows lie end to end; a remainder shorter than a second is not measured.
  for (std::size_t first = 0; first + second <= samples.size(); first += second) {
    SCOPED_TRACE(first / second);
    EXPECT_GT(Rms(samples, first, second), 32767 * 0.01);
  }
  // Nor a dip at the loop point: the sound rings on through it instead of fading out
  // and back in.
  const auto window = static_cast<std::size_t>(0.02 * kRate);
  std::vector<double> levels;
  for (std::size_t first = 0; first + window <= samples.size(); first += window) {
    levels.push_back(Rms(samples, first, window));
  }
  // The median over 20 ms windows, about 800 of them in 16 s, stands for the usual level. The
  // windows on either side of the seam must keep more than half of it, which is a drop of less
  // than 6 dB.
  std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
  const double typicalLevel = levels[levels.size() / 2];
  EXPECT_GT(Rms(samples, samples.size() - window, window), 0.5 * typicalLevel);
  EXPECT_GT(Rms(samples, 0, window), 0.5 * typicalLevel);
}

TEST(SoundBankTest, SynthesisIsDeterministic) {
  // Build is called twice because Shared would return the same object and the comparison would
  // prove nothing. Any noise in the cues has to repeat sample for sample.
  const auto first = game::SoundBank::Build();
  const auto second = game::SoundBank::Build();
  for (const auto& name : first->ClipNames()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(first->Clip(name)->Samples(), second->Clip(name)->Samples());
  }
  EXPECT_EQ(game::SoundBank::SynthesiseMusic()->Samples(), game::SoundBank::SynthesiseMusic()->Samples());
}

TEST(SoundBankTest, ClipsAreDistinctAndBuiltOnce) {
  const game::SoundBank& bank = game::SoundBank::Shared();
  std::set<std::vector<std::int16_t>> distinct;
  // The set compares whole sample lists, so two cues with the same sound under different names
  // collapse into one entry and the count falls short.
  for (const auto& name : bank.ClipNames()) distinct.insert(bank.Clip(name)->Samples());
  EXPECT_EQ(distinct.size(), bank.ClipNames().size());
  // Compares addresses, not contents: a second call must hand out the same clip instead of
  // synthesising it again.
  EXPECT_EQ(bank.Clip("Win").get(), game::SoundBank::Shared().Clip("Win").get());
  EXPECT_EQ(bank.Music().get(), game::SoundBank::Shared().Music().get());
  EXPECT_THROW((void)bank.Clip("fanfare"), std::out_of_range);
}

// A big combo fires several board cues in the same frame over the music; the mixer adds
// them, so their sum must leave headroom (each distinct cue sounds once: the throttle
// drops repeats).
TEST(SoundBankTest, FiveBoardCuesAtOnceOverTheMusicStayUnderMinusOneDbfs) {
  const game::SoundBank& bank = game::SoundBank::Shared();
  std::vector<int> sum;
  for (const char* name : {"itemCrush", "drop", "colRowBreakerExplode", "bombExplode", "rainbowExplode"}) {
    const auto& samples = bank.Clip(name)->Samples();
    // Cues differ in length and all start at sample 0, so the sum grows to the longest. It is kept
    // in int because five 16-bit clips can overflow 16 bits.
    if (sum.size() < samples.size()) sum.resize(samples.size(), 0);
    for (std::size_t n = 0; n < samples.size(); ++n) sum[n] += samples[n];
  }
  int peak = 0;
  for (int value : sum) peak = std::max(peak, std::abs(value));
  // Adds the music's highest peak whatever moment it falls on, because the cues can start anywhere
  // in the track. This is the worst case.
  EXPECT_LE(peak + Peak(bank.Music()->Samples()), kMinusOneDb);
}

TEST(SoundBankTest, StarsRiseInPitchFromTheFirstToTheThird) {
  const game::SoundBank& bank = game::SoundBank::Shared();
  const int first = StrongestNote(bank.Clip("star1")->Samples());
  const int second = StrongestNote(bank.Clip("star2")->Samples());
  const int third = StrongestNote(bank.Clip("star3")->Samples());
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
}

TEST(SoundBankTest, TheRowBoosterSweepsUpAndTheColumnBoosterDown) {
  const game::SoundBank& bank = game::SoundBank::Shared();
  // Crossing rate of the second half over that of the first: above 1 the sound gets brighter,
  // below 1 darker. The two limits mirror each other, 1.3 up and 1 / 1.3, about 0.77, down.
  auto halves = [&bank](const char* name) {
    const auto& samples = bank.Clip(name)->Samples();
    const std::size_t half = samples.size() / 2;
    return CrossingRate(samples, half, half) / CrossingRate(samples, 0, half);
  };
  EXPECT_GT(halves("rowBooster"), 1.3);
  EXPECT_LT(halves("columnBooster"), 1 / 1.3);
}

TEST(SoundBankTest, TheBombBoomsLowerThanABoxCrushes) {
  const game::SoundBank& bank = game::SoundBank::Shared();
  auto rate = [&bank](const char* name) {
    const auto& samples = bank.Clip(name)->Samples();
    return CrossingRate(samples, 0, samples.size());
  };
  // The bomb must cross zero less than a third as often as the crush, a gap wide enough to be
  // heard as a different register.
  EXPECT_LT(rate("bombExplode") * 3, rate("itemCrush"));
}

}  // namespace
