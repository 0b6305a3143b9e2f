#include <array>
#include <vector>

#include "game/player/sound/SoundBank.h"
#include "game/player/sound/SoundSynth.h"

namespace game {
namespace {

using synth::Filter;
using synth::Midi;
using synth::Mix;
using synth::Voice;
using synth::Wave;

// 120 beats a minute, so a beat is exactly 22050 samples and the loop's length is a
// whole number of samples.
constexpr float kBeat = 0.5f;
constexpr int kBars = 8;
constexpr float kLoopSeconds = kBars * 4 * kBeat;

struct Harmony {
  float beat;  // from the start of the loop
  float beats;
  std::array<float, 3> triad;  // MIDI notes, lowest first
  float bass;
};

struct Tune {
  float beat;
  float beats;
  float note;
};

// C - Am - F - G - C - Em - F G - C: a cheerful turn round the major key.
constexpr std::array<Harmony, 9> kHarmony{{
    {0, 4, {60, 64, 67}, 48},
    {4, 4, {57, 60, 64}, 45},
    {8, 4, {53, 57, 60}, 41},
    {12, 4, {55, 59, 62}, 43},
    {16, 4, {60, 64, 67}, 48},
    {20, 4, {55, 59, 64}, 40},
    {24, 2, {53, 57, 60}, 41},
    {26, 2, {55, 59, 62}, 43},
    {28, 4, {60, 64, 67}, 48},
}};

constexpr float G5 = 79, E5 = 76, F5 = 77, C6 = 84, A5 = 81, D5 = 74, C5 = 72, B5 = 83, E6 = 88, D6 = 86;

constexpr std::array<Tune, 36> kMelody{{
    {0, 1, G5},
    {1, 0.5f, E5},
    {1.5f, 0.5f, F5},
    {2, 1, G5},
    {3, 1, C6},
    {4, 1, A5},
    {5, 0.5f, G5},
    {5.5f, 0.5f, E5},
    {6, 1.5f, E5},
    {7.5f, 0.5f, D5},
    {8, 1, F5},
    {9, 1, A5},
    {10, 1, C6},
    {11, 1, A5},
    {12, 1.5f, G5},
    {13.5f, 0.5f, F5},
    {14, 1, E5},
    {15, 1, D5},
    {16, 1, E5},
    {17, 1, G5},
    {18, 1, C6},
    {19, 1, E6},
    {20, 1, D6},
    {21, 0.5f, C6},
    {21.5f, 0.5f, B5},
    {22, 2, G5},
    {24, 1, A5},
    {25, 1, C6},
    {26, 1, B5},
    {27, 1, D6},
    {28, 2, C6},
    {30, 1, G5},
    {31, 1, E5},
    // Quiet echoes an octave up on the long notes, as a music box's second comb.
    {6, 1.5f, E5 + 12},
    {22, 2, G5 + 12},
    {28, 2, C6 + 12},
}};

constexpr Voice kPad{.wave = Wave::Soft, .attack = 0.35f, .decay = 4.0f};
constexpr Voice kBass{.wave = Wave::Soft, .attack = 0.006f, .decay = 0.35f};
constexpr Voice kArp{.wave = Wave::Sine, .attack = 0.003f, .decay = 0.16f, .fmRatio = 4.0f, .fmIndex = 0.3f};
constexpr Voice kMusicBox{.wave = Wave::Sine, .attack = 0.003f, .decay = 0.45f, .fmRatio = 2.0f, .fmIndex = 0.3f};

void AddHarmony(Mix& mix) {
  constexpr int kPattern[8] = {0, 2, 1, 2, 0, 2, 1, 2};
  for (const Harmony& chord : kHarmony) {
    const float at = chord.beat * kBeat;
    const float seconds = chord.beats * kBeat;
    // The pad overlaps the next chord a little; the wrap carries the last one's tail
    // into the first bar.
    for (float note : chord.triad) mix.Note(at, seconds + 0.15f, Midi(note), Midi(note), 0.05f, kPad);
    for (float beat = 0; beat < chord.beats; beat += 2) {
      mix.Note(at + beat * kBeat, 0.9f, Midi(chord.bass), Midi(chord.bass), 0.2f, kBass);
      mix.Note(at + (beat + 1) * kBeat, 0.5f, Midi(chord.bass + 7), Midi(chord.bass + 7), 0.11f, kBass);
    }
    for (int step = 0; step < static_cast<int>(chord.beats * 2); ++step) {
      const float note = chord.triad[static_cast<std::size_t>(kPattern[step % 8])] + 12;
      mix.Note(at + static_cast<float>(step) * kBeat / 2, 0.4f, Midi(note), Midi(note), 0.06f, kArp);
    }
  }
}

void AddMelody(Mix& mix) {
  for (std::size_t k = 0; k < kMelody.size(); ++k) {
    const Tune& tune = kMelody[k];
    const bool echo = k + 3 >= kMelody.size();
    mix.Note(tune.beat * kBeat, tune.beats * kBeat + 0.35f, Midi(tune.note), Midi(tune.note), echo ? 0.05f : 0.2f,
             kMusicBox);
  }
}

// A soft kick on the first and third beats and a shaker on every off-beat.
void AddPercussion(Mix& mix) {
  for (int beat = 0; beat < kBars * 4; ++beat) {
    const float at = static_cast<float>(beat) * kBeat;
    if (beat % 2 == 0) mix.Note(at, 0.16f, 110, 50, 0.12f, {.wave = Wave::Sine, .attack = 0.002f, .decay = 0.05f});
    mix.Noise(at + kBeat / 2, 0.06f, 0.12f,
              {.filter = Filter::HighPass,
               .fromHz = 7000,
               .toHz = 6000,
               .q = 0.8f,
               .attack = 0.004f,
               .decay = 0.014f,
               .seed = 100u + static_cast<std::uint32_t>(beat)});
  }
}

}  // namespace

std::shared_ptr<const engine::AudioClip> SoundBank::SynthesiseMusic() {
  Mix mix(kLoopSeconds, Mix::Ends::Wrap);
  AddHarmony(mix);
  AddMelody(mix);
  AddPercussion(mix);
  return std::make_shared<const engine::AudioClip>("music", 1,
                                                   synth::MasterLoop(mix, {.loudnessDb = -25.0f, .ceilingDb = -14.0f}));
}

}  // namespace game
