#include "game/player/sound/SoundBank.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace game {
namespace {

constexpr float kRate = static_cast<float>(engine::AudioClip::kSampleRate);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Tone colours. Bell adds the inharmonic partials of a struck bar; Soft adds a touch
// of the second and third harmonics to a sine so that it carries on small speakers.
enum class Wave { Sine, Soft, Triangle, Bell };

// sin(2π × cycles) from a table with linear interpolation: far below audible error
// (about -100 dB) and several times cheaper than std::sin, which dominates the build.
float Sine(float cycles) {
  constexpr int kSize = 4096;
  static const std::array<float, kSize + 1> table = [] {
    std::array<float, kSize + 1> values{};
    for (int k = 0; k <= kSize; ++k) values[static_cast<std::size_t>(k)] = std::sin(kTwoPi * k / kSize);
    return values;
  }();
  const float position = (cycles - std::floor(cycles)) * kSize;
  const auto index = std::min(static_cast<int>(position), kSize - 1);
  const float fraction = position - static_cast<float>(index);
  const float a = table[static_cast<std::size_t>(index)];
  return a + (table[static_cast<std::size_t>(index) + 1] - a) * fraction;
}

float WaveValue(Wave wave, float phase) {
  switch (wave) {
    case Wave::Sine: return Sine(phase);
    case Wave::Soft: return Sine(phase) + 0.25f * Sine(2.0f * phase) + 0.12f * Sine(3.0f * phase);
    case Wave::Triangle: {
      const float p = phase - std::floor(phase);
      return 1.0f - 4.0f * std::fabs(p - 0.5f);
    }
    case Wave::Bell: return Sine(phase) + 0.45f * Sine(2.76f * phase) + 0.2f * Sine(5.4f * phase);
  }
  return 0.0f;
}

float Midi(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

// A mono mix in floating point; sounds are added at a start time (seconds) and the
// whole mix is normalised when it becomes a clip.
class Mix {
 public:
  explicit Mix(float seconds) : samples_(static_cast<std::size_t>(seconds * kRate), 0.0f) {}

  // A note gliding exponentially from `fromHz` to `toHz`: a linear attack, then an
  // exponential decay with time constant `decay` seconds (0 holds the level), always
  // faded to silence at its end.
  Mix& Note(float at, float seconds, float fromHz, float toHz, float amplitude, Wave wave = Wave::Sine,
            float attack = 0.004f, float decay = 0.0f) {
    const auto [first, count] = Span(at, seconds);
    const float release = std::min(0.03f, seconds * 0.3f) * kRate;
    // The glide and the decay are running products, one multiply a sample each.
    const double glide = count > 0 ? std::pow(static_cast<double>(toHz) / fromHz, 1.0 / static_cast<double>(count)) : 1.0;
    const double fall = decay > 0.0f ? std::exp(-1.0 / (static_cast<double>(decay) * kRate)) : 1.0;
    double step = fromHz / kRate;
    double level = 1.0;
    float phase = 0.0f;
    for (std::size_t n = 0; n < count; ++n) {
      const float t = static_cast<float>(n) / kRate;
      phase += static_cast<float>(step);
      step *= glide;
      if (phase > 1024.0f) phase -= 1024.0f;
      float gain = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
      gain *= static_cast<float>(level);
      level *= fall;
      gain *= std::min(1.0f, static_cast<float>(count - n) / release);
      samples_[first + n] += amplitude * gain * WaveValue(wave, phase);
    }
    return *this;
  }

  // Noise through a one-pole low-pass whose coefficient glides from `fromSmooth` to
  // `toSmooth` (0 lets everything through, near 1 leaves a rumble): bursts, puffs and
  // whooshes. Seeded locally so that sound never draws from the game's random service.
  Mix& Noise(float at, float seconds, float amplitude, float fromSmooth, float toSmooth, float attack,
             float decay, std::uint32_t seed) {
    const auto [first, count] = Span(at, seconds);
    const float release = std::min(0.03f, seconds * 0.3f) * kRate;
    const double fall = decay > 0.0f ? std::exp(-1.0 / (static_cast<double>(decay) * kRate)) : 1.0;
    double level = 1.0;
    float low = 0.0f;
    std::uint32_t state = seed * 2654435761u + 1u;
    for (std::size_t n = 0; n < count; ++n) {
      state = state * 1664525u + 1013904223u;
      const float white = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
      const float t = static_cast<float>(n) / kRate;
      const float progress = static_cast<float>(n) / static_cast<float>(count);
      const float smooth = fromSmooth + (toSmooth - fromSmooth) * progress;
      low = smooth * low + (1.0f - smooth) * white;
      float gain = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
      gain *= static_cast<float>(level);
      level *= fall;
      gain *= std::min(1.0f, static_cast<float>(count - n) / release);
      samples_[first + n] += amplitude * gain * low;
    }
    return *this;
  }

  // Notes one after another, `step` seconds apart, each ringing for `ring` seconds.
  Mix& Arpeggio(float at, std::initializer_list<int> notes, float step, float ring, float amplitude,
                Wave wave = Wave::Bell, float decay = 0.12f) {
    float when = at;
    for (int note : notes) {
      Note(when, ring, Midi(note), Midi(note), amplitude, wave, 0.003f, decay);
      when += step;
    }
    return *this;
  }

  // Notes sounding together.
  Mix& Chord(float at, std::initializer_list<int> notes, float seconds, float amplitude, Wave wave = Wave::Soft,
             float attack = 0.01f, float decay = 0.0f) {
    for (int note : notes) Note(at, seconds, Midi(note), Midi(note), amplitude, wave, attack, decay);
    return *this;
  }

  [[nodiscard]] std::shared_ptr<const engine::AudioClip> ToClip(std::string name) const {
    // A few milliseconds of fade at both ends, so that no clip starts or stops on a
    // step; the level is set after the fade so that every clip peaks at kPeakLevel.
    std::vector<float> shaped = samples_;
    const auto edge = std::min(static_cast<std::size_t>(0.003f * kRate), shaped.size() / 2);
    for (std::size_t n = 0; n < edge; ++n) {
      const float gain = static_cast<float>(n) / static_cast<float>(edge);
      shaped[n] *= gain;
      shaped[shaped.size() - 1 - n] *= gain;
    }
    float peak = 0.0f;
    for (float sample : shaped) peak = std::max(peak, std::fabs(sample));
    const float scale = peak > 0.0f ? SoundBank::kPeakLevel / peak : 0.0f;
    std::vector<std::int16_t> pcm(shaped.size());
    for (std::size_t n = 0; n < shaped.size(); ++n) {
      pcm[n] = static_cast<std::int16_t>(std::lround(std::clamp(shaped[n] * scale, -1.0f, 1.0f) * 32767.0f));
    }
    return std::make_shared<const engine::AudioClip>(std::move(name), 1, std::move(pcm));
  }

 private:
  [[nodiscard]] std::pair<std::size_t, std::size_t> Span(float at, float seconds) const {
    const auto first = std::min(samples_.size(), static_cast<std::size_t>(std::max(0.0f, at) * kRate));
    const auto wanted = static_cast<std::size_t>(std::max(0.0f, seconds) * kRate);
    return {first, std::min(wanted, samples_.size() - first)};
  }

  std::vector<float> samples_;
};

// Notes by MIDI number: 60 is middle C.
constexpr int C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, B5 = 83;
constexpr int C6 = 84, E6 = 88, G6 = 91, C7 = 96;

// A glittering run of short high pings, for the colour cone and the rainbow booster.
Mix& Sparkle(Mix& mix, float at, float seconds, int pings, std::uint32_t seed, float amplitude) {
  std::uint32_t state = seed;
  const int scale[] = {C6, E6, G6, C6 + 7 + 12, C7, E6 + 12};
  for (int k = 0; k < pings; ++k) {
    state = state * 1664525u + 1013904223u;
    const int note = scale[(state >> 16) % 6];
    const float when = at + seconds * static_cast<float>(k) / static_cast<float>(pings);
    mix.Note(when, 0.18f, Midi(note), Midi(note), amplitude * (1.0f - 0.5f * static_cast<float>(k) / pings),
             Wave::Bell, 0.002f, 0.06f);
  }
  return mix;
}

void AddEffects(std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>>& clips) {
  auto add = [&clips](std::string name, const Mix& mix) { clips.emplace(name, mix.ToClip(name)); };

  // Touches and buttons: short, soft ticks.
  add("tap", Mix(0.07f).Note(0, 0.07f, 880, 620, 0.6f, Wave::Sine, 0.002f, 0.025f));
  add("tapBck", Mix(0.07f).Note(0, 0.07f, 620, 880, 0.6f, Wave::Sine, 0.002f, 0.025f));
  add("Click", Mix(0.06f).Note(0, 0.06f, 1400, 1100, 0.5f, Wave::Triangle, 0.001f, 0.015f)
                   .Noise(0, 0.02f, 0.15f, 0.2f, 0.2f, 0.0f, 0.005f, 3));
  add("drop", Mix(0.05f).Note(0, 0.05f, 1200, 900, 0.4f, Wave::Sine, 0.001f, 0.012f));

  // Pieces going: a soft pop for a box, bigger and darker for the blockers.
  add("itemCrush", Mix(0.12f).Note(0, 0.12f, 520, 190, 0.8f, Wave::Sine, 0.002f, 0.035f)
                       .Noise(0, 0.05f, 0.25f, 0.5f, 0.8f, 0.0f, 0.01f, 7));
  add("waffleExplode", Mix(0.16f).Noise(0, 0.16f, 0.9f, 0.3f, 0.7f, 0.001f, 0.04f, 11)
                           .Note(0, 0.1f, 300, 160, 0.4f, Wave::Triangle, 0.002f, 0.03f));
  add("cageExplode", Mix(0.3f).Note(0, 0.3f, 660, 640, 0.5f, Wave::Bell, 0.001f, 0.08f)
                         .Note(0, 0.25f, 990, 960, 0.3f, Wave::Bell, 0.001f, 0.05f)
                         .Noise(0, 0.05f, 0.4f, 0.1f, 0.3f, 0.0f, 0.01f, 13));
  add("marshmallowExplode", Mix(0.2f).Noise(0, 0.2f, 0.8f, 0.85f, 0.95f, 0.01f, 0.05f, 17)
                                .Note(0, 0.16f, 320, 150, 0.5f, Wave::Sine, 0.005f, 0.05f));
  add("chocolateExplode", Mix(0.22f).Noise(0, 0.06f, 0.9f, 0.0f, 0.4f, 0.0f, 0.015f, 19)
                              .Note(0, 0.2f, 210, 110, 0.6f, Wave::Soft, 0.002f, 0.06f));
  add("rockCandyExplode", Mix(0.35f).Note(0, 0.35f, 1760, 1760, 0.45f, Wave::Bell, 0.001f, 0.09f)
                              .Note(0.03f, 0.3f, 2637, 2637, 0.3f, Wave::Bell, 0.001f, 0.07f)
                              .Noise(0, 0.04f, 0.3f, 0.0f, 0.2f, 0.0f, 0.01f, 23));
  add("gingerbread", Mix(0.35f).Note(0, 0.35f, 220, 880, 0.5f, Wave::Soft, 0.02f, 0.0f)
                         .Noise(0, 0.35f, 0.25f, 0.9f, 0.5f, 0.05f, 0.0f, 29));
  add("gingerbreadExplode", Mix(0.45f).Note(0, 0.4f, 140, 45, 0.9f, Wave::Sine, 0.002f, 0.12f)
                                .Noise(0, 0.45f, 0.6f, 0.6f, 0.95f, 0.0f, 0.1f, 31));
  add("collectibleExplode", Mix(0.3f).Arpeggio(0, {G5, C6}, 0.07f, 0.22f, 0.5f));
  add("collectTarget", Mix(0.3f).Arpeggio(0, {B5, E6}, 0.06f, 0.24f, 0.5f));

  // Special pieces made: rising chimes, each its own colour.
  add("colRowBreaker", Mix(0.4f).Arpeggio(0, {C5, G5, C6}, 0.06f, 0.25f, 0.45f));
  add("bomb", Mix(0.45f).Arpeggio(0, {E5, A5, C6, E6}, 0.055f, 0.25f, 0.4f));
  add("rainbow", Mix(0.55f).Arpeggio(0, {C5, E5, G5, C6, E6}, 0.05f, 0.3f, 0.35f));

  // Special pieces fired: a whoosh for a breaker, a thud for a bomb, sparkle for the cone.
  add("colRowBreakerExplode", Mix(0.4f).Noise(0, 0.4f, 0.9f, 0.95f, 0.3f, 0.08f, 0.0f, 37)
                                  .Note(0, 0.35f, 300, 1200, 0.2f, Wave::Sine, 0.05f, 0.0f));
  add("bombExplode", Mix(0.6f).Note(0, 0.55f, 120, 38, 1.0f, Wave::Sine, 0.002f, 0.16f)
                         .Noise(0, 0.6f, 0.7f, 0.5f, 0.97f, 0.0f, 0.14f, 41));
  {
    Mix cone(0.8f);
    Sparkle(cone, 0, 0.6f, 14, 43, 0.4f).Noise(0, 0.8f, 0.2f, 0.2f, 0.6f, 0.02f, 0.25f, 47);
    add("rainbowExplode", cone);
  }

  // Boosters.
  add("singleBooster", Mix(0.3f).Note(0, 0.28f, 200, 70, 0.9f, Wave::Sine, 0.002f, 0.07f)
                           .Noise(0, 0.08f, 0.5f, 0.2f, 0.6f, 0.0f, 0.02f, 53));
  add("rowBooster", Mix(0.45f).Noise(0, 0.45f, 0.9f, 0.97f, 0.4f, 0.1f, 0.0f, 59)
                        .Note(0, 0.4f, 400, 1400, 0.2f, Wave::Sine, 0.08f, 0.0f));
  add("columnBooster", Mix(0.45f).Noise(0, 0.45f, 0.9f, 0.4f, 0.97f, 0.02f, 0.0f, 61)
                           .Note(0, 0.4f, 1400, 400, 0.2f, Wave::Sine, 0.02f, 0.0f));
  {
    Mix booster(0.9f);
    Sparkle(booster, 0, 0.75f, 18, 67, 0.4f).Note(0, 0.8f, 400, 1600, 0.15f, Wave::Sine, 0.1f, 0.0f);
    add("rainbowBooster", booster);
  }
  {
    Mix oven(0.7f);
    oven.Note(0, 0.5f, 110, 40, 1.0f, Wave::Sine, 0.002f, 0.15f).Noise(0, 0.5f, 0.5f, 0.6f, 0.97f, 0.0f, 0.12f, 71);
    Sparkle(oven, 0.15f, 0.4f, 8, 73, 0.3f);
    add("ovenBooster", oven);
  }

  // Dialogs and results.
  add("Target", Mix(0.45f).Arpeggio(0, {E5, A5}, 0.1f, 0.35f, 0.5f));
  add("completed", Mix(0.9f).Arpeggio(0, {C5, E5, G5}, 0.1f, 0.3f, 0.4f).Chord(0.3f, {C5, E5, G5, C6}, 0.6f, 0.15f,
                                                                           Wave::Soft, 0.01f, 0.25f));
  add("Win", Mix(1.6f).Arpeggio(0, {C5, E5, G5}, 0.12f, 0.2f, 0.4f, Wave::Soft, 0.15f)
                 .Note(0.36f, 0.25f, Midi(C6), Midi(C6), 0.4f, Wave::Soft, 0.005f, 0.2f)
                 .Arpeggio(0.62f, {G5}, 0.1f, 0.15f, 0.35f, Wave::Soft, 0.1f)
                 .Chord(0.76f, {C5, E5, G5, C6}, 0.84f, 0.2f, Wave::Soft, 0.01f, 0.4f));
  add("Lose", Mix(1.2f).Note(0, 0.35f, Midi(G5), Midi(G5), 0.4f, Wave::Triangle, 0.01f, 0.3f)
                  .Note(0.3f, 0.35f, Midi(F5), Midi(F5), 0.4f, Wave::Triangle, 0.01f, 0.3f)
                  .Note(0.6f, 0.6f, Midi(E5), Midi(C5) - 8.0f, 0.45f, Wave::Triangle, 0.01f, 0.4f));
  add("NoMatch", Mix(0.5f).Note(0, 0.2f, Midi(G5), Midi(G5), 0.4f, Wave::Triangle, 0.005f, 0.12f)
                     .Note(0.18f, 0.3f, Midi(E5), Midi(E5), 0.4f, Wave::Triangle, 0.005f, 0.15f));
  add("UIPopupLevelSkipped", Mix(0.6f).Noise(0, 0.3f, 0.5f, 0.95f, 0.5f, 0.05f, 0.0f, 79)
                                 .Arpeggio(0.2f, {G5, C6}, 0.1f, 0.3f, 0.45f));
  add("coinPay", Mix(0.3f).Arpeggio(0, {B5, E5 + 12}, 0.06f, 0.24f, 0.4f, Wave::Triangle, 0.08f));
  add("coinAdd", Mix(0.45f).Arpeggio(0, {E6, G6, C7}, 0.06f, 0.3f, 0.35f, Wave::Triangle, 0.1f));
  add("great", Mix(0.5f).Arpeggio(0, {G5, C6}, 0.09f, 0.35f, 0.45f, Wave::Soft, 0.15f));
  add("exellent", Mix(0.6f).Arpeggio(0, {E5, G5, C6}, 0.09f, 0.35f, 0.4f, Wave::Soft, 0.15f));
  add("amazing", Mix(0.75f).Arpeggio(0, {C5, E5, G5, C6, E6}, 0.08f, 0.35f, 0.35f, Wave::Soft, 0.15f));
  add("star1", Mix(0.5f).Note(0, 0.5f, Midi(G5), Midi(G5), 0.5f, Wave::Bell, 0.002f, 0.15f));
  add("star2", Mix(0.5f).Note(0, 0.5f, Midi(B5), Midi(B5), 0.5f, Wave::Bell, 0.002f, 0.15f));
  add("star3", Mix(0.7f).Note(0, 0.6f, Midi(D5 + 12), Midi(D5 + 12), 0.5f, Wave::Bell, 0.002f, 0.18f)
                   .Note(0.1f, 0.6f, Midi(G6), Midi(G6), 0.3f, Wave::Bell, 0.002f, 0.15f));
}

// Eight seconds in C major, C - Am - F - G, two seconds a chord: a soft pad, a plucked
// arpeggio and a bass note. Every note has faded out before the loop point, so the
// track loops without a seam.
std::shared_ptr<const engine::AudioClip> BuildMusic() {
  constexpr float kBar = 2.0f;
  Mix mix(4 * kBar);
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  for (int bar = 0; bar < 4; ++bar) {
    const float at = bar * kBar;
    const int* chord = chords[bar];
    for (int k = 0; k < 3; ++k) mix.Note(at, kBar, Midi(chord[k]), Midi(chord[k]), 0.12f, Wave::Soft, 0.4f, 2.5f);
    mix.Note(at, kBar * 0.5f, Midi(chord[0] - 12), Midi(chord[0] - 12), 0.3f, Wave::Sine, 0.01f, 0.5f);
    mix.Note(at + kBar * 0.5f, kBar * 0.5f, Midi(chord[0] - 12), Midi(chord[0] - 12), 0.22f, Wave::Sine, 0.01f, 0.5f);
    const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int step = 0; step < 8; ++step) {
      const int note = chord[pattern[step]] + 12 + (step == 2 || step == 6 ? 12 : 0);
      mix.Note(at + step * 0.25f, 0.25f, Midi(note), Midi(note), 0.13f, Wave::Bell, 0.003f, 0.12f);
    }
  }
  return mix.ToClip("music");
}

}  // namespace

std::unique_ptr<SoundBank> SoundBank::Build() {
  std::unique_ptr<SoundBank> bank(new SoundBank());
  AddEffects(bank->clips_);
  bank->music_ = BuildMusic();
  return bank;
}

const SoundBank& SoundBank::Shared() {
  static const std::unique_ptr<SoundBank> bank = Build();
  return *bank;
}

std::shared_ptr<const engine::AudioClip> SoundBank::Clip(std::string_view name) const {
  const auto found = clips_.find(name);
  if (found == clips_.end()) throw std::out_of_range("no sound clip named '" + std::string(name) + "'");
  return found->second;
}

std::vector<std::string> SoundBank::ClipNames() const {
  std::vector<std::string> names;
  names.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) names.push_back(name);
  return names;
}

}  // namespace game
