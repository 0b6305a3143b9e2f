#include "game/player/sound/SoundBank.h"

#include <stdexcept>
#include <utility>

#include "game/player/sound/SoundSynth.h"

namespace game {
namespace {

using synth::Filter;
using synth::Level;
using synth::Midi;
using synth::Mix;
using synth::NoiseShape;
using synth::Voice;
using synth::Wave;

// Notes by MIDI number: 60 is middle C.
constexpr float C3 = 48, G3 = 55, C4 = 60, D4 = 62, E4 = 64, F4 = 65, G4 = 67, A4 = 69, B4 = 71;
constexpr float C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, B5 = 83;
constexpr float C6 = 84, D6 = 86, E6 = 88, G6 = 91, A6 = 93, B6 = 95, C7 = 96, E7 = 100;

// The instruments. FM with a ratio of 1 or 2 stays harmonic (mallets, coins); 3.5 gives
// the clang of a metal bar. Tuned voices keep their depth under 0.38 cycles, so that
// their fundamental never fades out and back as the depth falls (see Voice).
constexpr Voice kTick{.wave = Wave::Sine, .attack = 0.001f, .decay = 0.018f, .fmRatio = 2.0f, .fmIndex = 0.5f};
constexpr Voice kMallet{.wave = Wave::Sine, .attack = 0.002f, .decay = 0.14f, .fmRatio = 1.0f, .fmIndex = 0.3f};
constexpr Voice kMarimba{.wave = Wave::Sine, .attack = 0.002f, .decay = 0.18f, .fmRatio = 4.0f, .fmIndex = 0.35f};
constexpr Voice kChime{.wave = Wave::Sine, .attack = 0.002f, .decay = 0.3f, .fmRatio = 2.0f, .fmIndex = 0.35f};
constexpr Voice kCoin{.wave = Wave::Sine, .attack = 0.001f, .decay = 0.16f, .fmRatio = 1.0f, .fmIndex = 0.36f};
constexpr Voice kGlass{.wave = Wave::Bell, .attack = 0.001f, .decay = 0.09f};
constexpr Voice kClang{.wave = Wave::Sine, .attack = 0.001f, .decay = 0.14f, .fmRatio = 3.5f, .fmIndex = 1.4f};
constexpr Voice kThump{.wave = Wave::Sine, .attack = 0.002f, .decay = 0.05f};
constexpr Voice kBrass{.wave = Wave::Soft, .attack = 0.02f, .decay = 0.5f, .fmRatio = 1.0f, .fmIndex = 0.3f};
constexpr Voice kSadHorn{
    .wave = Wave::Soft, .attack = 0.03f, .decay = 0.6f, .vibratoHz = 5.5f, .vibratoSemitones = 0.25f};
constexpr Voice kSweep{.wave = Wave::Sine, .attack = 0.04f};

// Loudness classes. The board's cues stay well under full scale, because a cascade
// plays several of them at once over the music (five at the same instant still peak
// under -1 dBFS); the dialogs' jingles sound alone and may be louder.
constexpr Level kTickLevel{.loudnessDb = -22.0f, .ceilingDb = -11.0f};
constexpr Level kBoardLevel{.loudnessDb = -20.0f, .ceilingDb = -10.0f};
constexpr Level kBlastLevel{.loudnessDb = -18.5f, .ceilingDb = -10.0f};
constexpr Level kJingleLevel{.loudnessDb = -17.0f, .ceilingDb = -5.0f};

// A crunch: short bursts of band-passed noise, each quieter and a little lower than the
// one before, as a box or a biscuit gives way in pieces.
Mix& Crunch(Mix& mix, float at, int grains, float spacing, float centreHz, float amplitude, std::uint32_t seed) {
  for (int k = 0; k < grains; ++k) {
    const float when = at + spacing * static_cast<float>(k) * (1.0f + 0.3f * static_cast<float>(k % 2));
    const float fade = 1.0f - 0.6f * static_cast<float>(k) / static_cast<float>(grains);
    const float hz = centreHz * (1.0f - 0.08f * static_cast<float>(k));
    mix.Noise(when, 0.03f, amplitude * fade,
              {.filter = Filter::BandPass,
               .fromHz = hz * 1.2f,
               .toHz = hz * 0.8f,
               .q = 1.6f,
               .decay = 0.008f,
               .seed = seed + static_cast<std::uint32_t>(k)});
  }
  return mix;
}

// A whoosh: band-passed noise whose centre sweeps from `fromHz` to `toHz`, swelling in
// and dying away, with a faint tone following the sweep.
Mix& Whoosh(Mix& mix, float at, float seconds, float fromHz, float toHz, float amplitude, std::uint32_t seed) {
  mix.Noise(at, seconds, amplitude,
            {.filter = Filter::BandPass,
             .fromHz = fromHz,
             .toHz = toHz,
             .q = 2.2f,
             .attack = seconds * 0.35f,
             .decay = seconds * 0.45f,
             .seed = seed});
  return mix.Note(at, seconds * 0.9f, fromHz * 0.5f, toHz * 0.5f, amplitude * 0.06f,
                  {.wave = Wave::Sine, .attack = seconds * 0.3f, .decay = seconds * 0.4f});
}

// A glittering run of short high pings walking up (or down) a C major scale.
Mix& Sparkle(Mix& mix, float at, float seconds, int pings, float fromNote, float amplitude, bool rising = true) {
  constexpr float kSteps[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 24, 26, 28, 31};
  for (int k = 0; k < pings; ++k) {
    const auto step = kSteps[static_cast<std::size_t>(k) % std::size(kSteps)];
    const float note = fromNote + (rising ? step : -step);
    const float when = at + seconds * static_cast<float>(k) / static_cast<float>(pings);
    const float fade = 1.0f - 0.4f * static_cast<float>(k) / static_cast<float>(pings);
    mix.Note(when, 0.2f, Midi(note), Midi(note), amplitude * fade, kGlass);
  }
  return mix;
}

// A boom: a crack, a falling sine body and a rumble of low-passed noise closing down.
Mix& Boom(Mix& mix, float at, float seconds, float bodyHz, float amplitude, std::uint32_t seed) {
  mix.Noise(at, 0.025f, amplitude * 0.9f,
            {.filter = Filter::HighPass, .fromHz = 1500, .toHz = 800, .q = 0.7f, .decay = 0.006f, .seed = seed});
  mix.Note(at, seconds, bodyHz, bodyHz * 0.33f, amplitude,
           {.wave = Wave::Sine, .attack = 0.002f, .decay = seconds * 0.3f, .fmRatio = 1.0f, .fmIndex = 0.4f});
  return mix.Noise(
      at, seconds, amplitude * 1.6f,
      {.filter = Filter::LowPass, .fromHz = 2200, .toHz = 120, .q = 0.8f, .decay = seconds * 0.28f, .seed = seed + 1});
}

using Clips = std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>>;

void Add(Clips& clips, std::string name, const Mix& mix, Level level) {
  auto clip = std::make_shared<const engine::AudioClip>(name, 1, synth::MasterCue(mix, level));
  clips.emplace(std::move(name), std::move(clip));
}

// Touches and buttons: short, soft ticks.
void AddTouches(Clips& clips) {
  Add(clips, "tap", Mix(0.07f).Note(0, 0.07f, 900, 700, 0.6f, kTick), kTickLevel);
  Add(clips, "tapBck", Mix(0.08f).Note(0, 0.08f, 660, 880, 0.6f, kTick), kTickLevel);
  Add(clips, "Click",
      Mix(0.06f)
          .Note(0, 0.05f, 1500, 1250, 0.5f, kTick)
          .Noise(0, 0.012f, 0.6f,
                 {.filter = Filter::BandPass, .fromHz = 4500, .toHz = 3500, .q = 1.2f, .decay = 0.003f, .seed = 3}),
      kTickLevel);
  Add(clips, "drop", Mix(0.07f).Note(0, 0.07f, 430, 260, 0.6f, {.wave = Wave::Sine, .attack = 0.001f, .decay = 0.02f}),
      kTickLevel);
}

// Pieces and blockers going: a crunch for a box, each blocker its own material.
void AddBreaks(Clips& clips) {
  {
    Mix mix(0.18f);
    Crunch(mix, 0, 5, 0.014f, 2400, 2.2f, 7).Note(0, 0.1f, 190, 95, 0.3f, kThump);
    Add(clips, "itemCrush", mix, kBoardLevel);
  }
  {
    Mix mix(0.22f);
    Crunch(mix, 0, 7, 0.012f, 4200, 2.4f, 11).Note(0, 0.08f, 320, 180, 0.35f, kThump);
    Add(clips, "waffleExplode", mix, kBoardLevel);
  }
  Add(clips, "cageExplode",
      Mix(0.5f)
          .Note(0, 0.5f, 520, 515, 0.45f, kClang)
          .Note(0.004f, 0.4f, 1310, 1300, 0.25f, kClang)
          .Noise(0, 0.04f, 0.8f,
                 {.filter = Filter::HighPass, .fromHz = 5000, .toHz = 3000, .decay = 0.01f, .seed = 13}),
      kBoardLevel);
  Add(clips, "marshmallowExplode",
      Mix(0.26f)
          .Noise(0, 0.22f, 1.2f,
                 {.filter = Filter::LowPass,
                  .fromHz = 900,
                  .toHz = 250,
                  .q = 1.4f,
                  .attack = 0.012f,
                  .decay = 0.06f,
                  .seed = 17})
          .Note(0, 0.24f, 300, 140, 0.45f,
                {.wave = Wave::Sine, .attack = 0.01f, .decay = 0.07f, .vibratoHz = 18, .vibratoSemitones = 0.8f}),
      kBoardLevel);
  {
    Mix mix(0.24f);
    mix.Noise(0, 0.02f, 1.6f,
              {.filter = Filter::BandPass, .fromHz = 3000, .toHz = 2200, .q = 1.0f, .decay = 0.005f, .seed = 19});
    Crunch(mix, 0.015f, 3, 0.02f, 1300, 1.6f, 20)
        .Note(0, 0.16f, 230, 150, 0.45f, {.wave = Wave::Soft, .attack = 0.001f, .decay = 0.04f});
    Add(clips, "chocolateExplode", mix, kBoardLevel);
  }
  {
    Mix mix(0.42f);
    mix.Noise(0, 0.06f, 0.9f, {.filter = Filter::HighPass, .fromHz = 6000, .toHz = 4000, .decay = 0.015f, .seed = 23});
    for (int k = 0; k < 5; ++k) {
      const float notes[] = {E7, B6, G6 + 12, A6, E7 - 12};
      mix.Note(0.012f * static_cast<float>(k), 0.32f, Midi(notes[k]), Midi(notes[k]),
               0.3f - 0.04f * static_cast<float>(k), kGlass);
    }
    Add(clips, "rockCandyExplode", mix, kBoardLevel);
  }
  Add(clips, "gingerbread",
      Mix(0.34f).Note(0, 0.32f, 220, 660, 0.5f,
                      {.wave = Wave::Soft, .attack = 0.015f, .decay = 0.2f, .vibratoHz = 9, .vibratoSemitones = 0.5f}),
      kBoardLevel);
  {
    Mix mix(0.4f);
    Crunch(mix, 0, 6, 0.022f, 1500, 2.4f, 31)
        .Note(0, 0.25f, 150, 70, 0.6f, {.wave = Wave::Sine, .attack = 0.002f, .decay = 0.08f});
    Add(clips, "gingerbreadExplode", mix, kBoardLevel);
  }
  Add(clips, "collectibleExplode", Mix(0.4f).Arpeggio(0, {G6, C7}, 0.07f, 0.32f, 0.5f, kChime), kBoardLevel);
  // A piece reaching the target counter: a bubble's pop, then a small ding.
  Add(clips, "collectTarget",
      Mix(0.3f)
          .Note(0, 0.035f, 350, 1400, 0.6f, {.wave = Wave::Sine, .attack = 0.001f, .decay = 0.015f})
          .Note(0.025f, 0.27f, Midi(E6), Midi(E6), 0.3f,
                {.wave = Wave::Sine, .attack = 0.002f, .decay = 0.08f, .fmRatio = 2.0f, .fmIndex = 0.35f}),
      kBoardLevel);
}

// Special pieces: a rising chime when one is made; when one fires, a beam's whoosh for a
// breaker, a boom for a bomb, a sweep of sparkle for the colour cone.
void AddSpecials(Clips& clips) {
  Add(clips, "colRowBreaker", Mix(0.45f).Arpeggio(0, {C5, G5, C6}, 0.06f, 0.3f, 0.45f, kMarimba), kBoardLevel);
  {
    Mix mix(0.5f);
    mix.Arpeggio(0, {A4, C5, E5, A5}, 0.055f, 0.3f, 0.45f, kMallet);
    mix.Noise(0, 0.4f, 0.25f,
              {.filter = Filter::HighPass, .fromHz = 6000, .toHz = 6000, .attack = 0.05f, .decay = 0.12f, .seed = 5});
    Add(clips, "bomb", mix, kBoardLevel);
  }
  {
    Mix mix(0.6f);
    mix.Arpeggio(0, {C5, E5, G5, C6, E6}, 0.05f, 0.35f, 0.4f, kChime);
    Sparkle(mix, 0.25f, 0.3f, 5, G6, 0.15f);
    Add(clips, "rainbow", mix, kBoardLevel);
  }
  {
    Mix mix(0.45f);
    Whoosh(mix, 0, 0.45f, 500, 5000, 3.0f, 37);
    Add(clips, "colRowBreakerExplode", mix, kBlastLevel);
  }
  {
    Mix mix(0.85f);
    Boom(mix, 0, 0.85f, 95, 1.0f, 41);
    Add(clips, "bombExplode", mix, kBlastLevel);
  }
  {
    Mix mix(0.9f);
    Sparkle(mix, 0, 0.6f, 12, C6, 0.35f);
    mix.Noise(0, 0.9f, 1.2f,
              {.filter = Filter::BandPass,
               .fromHz = 2500,
               .toHz = 9000,
               .q = 1.5f,
               .attack = 0.2f,
               .decay = 0.3f,
               .seed = 47});
    Add(clips, "rainbowExplode", mix, kBlastLevel);
  }
}

// Boosters: each its own gesture, so that the bar's five are never confused.
void AddBoosters(Clips& clips) {
  {
    // A hammer's bonk, then the piece's crunch.
    Mix mix(0.36f);
    mix.Note(0, 0.2f, 260, 110, 0.8f,
             {.wave = Wave::Sine, .attack = 0.001f, .decay = 0.05f, .fmRatio = 1.5f, .fmIndex = 1.2f});
    Crunch(mix, 0.03f, 5, 0.016f, 2000, 2.0f, 53);
    Add(clips, "singleBooster", mix, kBlastLevel);
  }
  {
    // Across the row: a whoosh that rises, with a zip riding up.
    Mix mix(0.5f);
    Whoosh(mix, 0, 0.5f, 700, 4500, 3.0f, 59);
    mix.Note(0.02f, 0.35f, 700, 2100, 0.15f, kSweep);
    Add(clips, "rowBooster", mix, kBlastLevel);
  }
  {
    // Down the column: the same gesture falling.
    Mix mix(0.5f);
    Whoosh(mix, 0, 0.5f, 4500, 700, 3.0f, 61);
    mix.Note(0.02f, 0.35f, 2100, 700, 0.15f, kSweep);
    Add(clips, "columnBooster", mix, kBlastLevel);
  }
  {
    // The colour booster: a two-octave glissando of glitter over a rising shimmer.
    Mix mix(1.0f);
    Sparkle(mix, 0, 0.7f, 14, C5, 0.35f);
    mix.Noise(0, 1.0f, 1.0f,
              {.filter = Filter::BandPass,
               .fromHz = 1500,
               .toHz = 8000,
               .q = 1.5f,
               .attack = 0.3f,
               .decay = 0.35f,
               .seed = 67});
    mix.Chord(0.55f, {C6, E6, G6}, 0.45f, 0.12f, kChime);
    Add(clips, "rainbowBooster", mix, kBlastLevel);
  }
  {
    // The oven: a warm whomp of heat, then the kitchen timer's ding.
    Mix mix(0.9f);
    mix.Noise(0, 0.35f, 1.6f,
              {.filter = Filter::LowPass,
               .fromHz = 300,
               .toHz = 1200,
               .q = 0.9f,
               .attack = 0.05f,
               .decay = 0.12f,
               .seed = 71});
    mix.Note(0, 0.3f, 90, 60, 0.5f, {.wave = Wave::Sine, .attack = 0.03f, .decay = 0.1f});
    mix.Note(0.3f, 0.6f, Midi(E6), Midi(E6), 0.4f,
             {.wave = Wave::Sine, .attack = 0.001f, .decay = 0.25f, .fmRatio = 3.5f, .fmIndex = 0.8f});
    mix.Note(0.3f, 0.6f, Midi(E6 + 12), Midi(E6 + 12), 0.12f, kGlass);
    Add(clips, "ovenBooster", mix, kBlastLevel);
  }
}

// Dialogs and results: jingles in C major, a falling line for a loss.
void AddJingles(Clips& clips) {
  Add(clips, "Target",
      Mix(0.6f).Arpeggio(0, {E5, A5}, 0.11f, 0.45f, 0.5f, kMarimba).Chord(0.11f, {A4, C5, E5}, 0.45f, 0.08f, kBrass),
      kJingleLevel);
  {
    Mix mix(1.0f);
    mix.Arpeggio(0, {C5, E5, G5}, 0.1f, 0.35f, 0.4f, kMarimba);
    mix.Chord(0.3f, {C5, E5, G5, C6}, 0.7f, 0.12f, kBrass).Note(0.3f, 0.7f, Midi(C6), Midi(C6), 0.3f, kChime);
    Add(clips, "completed", mix, kJingleLevel);
  }
  {
    Mix mix(1.7f);
    mix.Arpeggio(0, {C5, E5, G5}, 0.12f, 0.22f, 0.4f, kBrass);
    mix.Note(0.36f, 0.3f, Midi(C6), Midi(C6), 0.42f, kBrass);
    mix.Arpeggio(0.62f, {A5, B5}, 0.08f, 0.14f, 0.35f, kBrass);
    mix.Chord(0.8f, {C5, E5, G5, C6}, 0.9f, 0.18f,
              {.wave = Wave::Soft, .attack = 0.01f, .decay = 0.45f, .fmRatio = 1.0f, .fmIndex = 0.3f});
    mix.Note(0.8f, 0.9f, Midi(C3 + 12), Midi(C3 + 12), 0.35f, {.wave = Wave::Sine, .attack = 0.005f, .decay = 0.4f});
    Sparkle(mix, 0.85f, 0.5f, 8, C6, 0.12f);
    Add(clips, "Win", mix, kJingleLevel);
  }
  {
    Mix mix(1.4f);
    mix.Note(0, 0.3f, Midi(G4), Midi(G4), 0.4f, kSadHorn);
    mix.Note(0.3f, 0.3f, Midi(G4 - 1), Midi(G4 - 1), 0.4f, kSadHorn);
    mix.Note(0.6f, 0.3f, Midi(F4), Midi(F4), 0.4f, kSadHorn);
    mix.Note(0.9f, 0.5f, Midi(E4), Midi(E4 - 1.5f), 0.45f,
             {.wave = Wave::Soft, .attack = 0.03f, .decay = 0.5f, .vibratoHz = 4.0f, .vibratoSemitones = 0.5f});
    mix.Note(0.9f, 0.5f, Midi(C3 + 12), Midi(C3 + 12), 0.2f, {.wave = Wave::Sine, .attack = 0.02f, .decay = 0.4f});
    Add(clips, "Lose", mix, kJingleLevel);
  }
  Add(clips, "NoMatch",
      Mix(0.55f)
          .Note(0, 0.2f, Midi(G5), Midi(G5), 0.4f, kMallet)
          .Note(0.18f, 0.35f, Midi(E5), Midi(E5 - 1), 0.4f, kMallet)
          .Noise(0.05f, 0.3f, 0.5f,
                 {.filter = Filter::BandPass,
                  .fromHz = 3000,
                  .toHz = 5000,
                  .q = 3.0f,
                  .attack = 0.1f,
                  .decay = 0.1f,
                  .seed = 73}),
      kJingleLevel);
  {
    Mix mix(0.7f);
    Whoosh(mix, 0, 0.3f, 800, 5000, 1.5f, 79);
    mix.Arpeggio(0.22f, {G5, C6}, 0.1f, 0.38f, 0.45f, kChime);
    Add(clips, "UIPopupLevelSkipped", mix, kJingleLevel);
  }
  Add(clips, "coinPay", Mix(0.35f).Arpeggio(0, {E7 - 12, B5}, 0.07f, 0.26f, 0.4f, kCoin), kJingleLevel);
  Add(clips, "coinAdd", Mix(0.5f).Arpeggio(0, {B5, E6, B6}, 0.07f, 0.3f, 0.35f, kCoin), kJingleLevel);
  Add(clips, "great", Mix(0.55f).Arpeggio(0, {G5, C6}, 0.09f, 0.4f, 0.45f, kMarimba), kJingleLevel);
  Add(clips, "exellent", Mix(0.7f).Arpeggio(0, {E5, G5, C6}, 0.09f, 0.4f, 0.4f, kMarimba), kJingleLevel);
  {
    Mix mix(0.9f);
    mix.Arpeggio(0, {C5, E5, G5, C6, E6}, 0.08f, 0.45f, 0.35f, kMarimba);
    Sparkle(mix, 0.35f, 0.4f, 6, C6, 0.12f);
    Add(clips, "amazing", mix, kJingleLevel);
  }
}

// The three stars of the win popup: one bell each, a step higher every star, the third
// with an octave sparkle over it.
void AddStars(Clips& clips) {
  constexpr Voice kStar{.wave = Wave::Sine, .attack = 0.002f, .decay = 0.22f, .fmRatio = 1.0f, .fmIndex = 0.3f};
  Add(clips, "star1",
      Mix(0.55f).Note(0, 0.55f, Midi(E5), Midi(E5), 0.5f, kStar).Note(0, 0.4f, Midi(E6), Midi(E6), 0.1f, kGlass),
      kJingleLevel);
  Add(clips, "star2",
      Mix(0.55f).Note(0, 0.55f, Midi(G5), Midi(G5), 0.5f, kStar).Note(0, 0.4f, Midi(G6), Midi(G6), 0.1f, kGlass),
      kJingleLevel);
  {
    Mix mix(0.8f);
    mix.Note(0, 0.8f, Midi(C6), Midi(C6), 0.5f, kStar).Note(0, 0.5f, Midi(C7), Midi(C7), 0.1f, kGlass);
    Sparkle(mix, 0.12f, 0.35f, 5, C7, 0.08f);
    Add(clips, "star3", mix, kJingleLevel);
  }
}

}  // namespace

std::unique_ptr<SoundBank> SoundBank::Build() {
  std::unique_ptr<SoundBank> bank(new SoundBank());
  AddTouches(bank->clips_);
  AddBreaks(bank->clips_);
  AddSpecials(bank->clips_);
  AddBoosters(bank->clips_);
  AddJingles(bank->clips_);
  AddStars(bank->clips_);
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

const std::shared_ptr<const engine::AudioClip>& SoundBank::Music() const {
  if (!music_) music_ = SynthesiseMusic();
  return music_;
}

std::vector<std::string> SoundBank::ClipNames() const {
  std::vector<std::string> names;
  names.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) names.push_back(name);
  return names;
}

}  // namespace game
