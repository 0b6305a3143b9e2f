#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

// The building blocks the SoundBank composes its cues and its music from: notes,
// filtered noise and the mastering that turns a mix into 16-bit samples. Everything
// here is a pure function of its arguments (noise is seeded locally, never from the
// game's random service), so a bank synthesises the same samples on every run.
namespace game::synth {

inline constexpr float kRate = 44100.0f;

// The frequency of MIDI note `note` (69 is A4 at 440 Hz; fractions bend the pitch).
[[nodiscard]] float Midi(float note);

// Tone colours. Soft adds a touch of the second and third harmonics to a sine so that
// it carries on small speakers; Bell adds the inharmonic partials of a struck bar.
enum class Wave { Sine, Soft, Triangle, Bell };

// How a note sounds. The frequency modulation follows the envelope, so a note is
// brightest at its attack and mellows as it rings, as a mallet or a bell does. A depth
// above about 0.38 cycles (2.4 radians, the first zero of the carrier's Bessel weight)
// makes the fundamental vanish for a moment as the depth falls through it: a "wow" that
// suits a clang but not a tuned note.
struct Voice {
  Wave wave = Wave::Sine;
  float attack = 0.004f;  // seconds of linear rise
  float decay = 0.0f;     // time constant of the exponential fall, seconds; 0 holds the level
  float fmRatio = 0.0f;   // modulator frequency over the carrier's; 0 modulates nothing
  float fmIndex = 0.0f;   // peak phase deviation, in cycles (radians ÷ 2π)
  float vibratoHz = 0.0f;
  float vibratoSemitones = 0.0f;
};

enum class Filter { LowPass, BandPass, HighPass };

// White noise through a resonant filter whose cutoff (or centre) glides exponentially
// from `fromHz` to `toHz`: bursts, crunches, rumbles and whooshes.
struct NoiseShape {
  Filter filter = Filter::BandPass;
  float fromHz = 1000.0f;
  float toHz = 1000.0f;
  float q = 0.7f;
  float attack = 0.0f;  // seconds of linear rise
  float decay = 0.0f;   // time constant, seconds; 0 holds the level
  std::uint32_t seed = 1;
};

// A mono mix in floating point. Sounds are added at a start time in seconds; whatever
// would fall past the end is dropped, or, for a looped mix, wraps round to the start,
// so that a loop's tails ring on into its first bar and the loop has no seam.
class Mix {
 public:
  enum class Ends { Cut, Wrap };

  explicit Mix(float seconds, Ends ends = Ends::Cut);

  // A note gliding exponentially from `fromHz` to `toHz`, shaped by `voice` and faded to
  // silence over its last few milliseconds.
  Mix& Note(float at, float seconds, float fromHz, float toHz, float amplitude, const Voice& voice);
  // Noise shaped by `shape`, faded to silence over its last few milliseconds.
  Mix& Noise(float at, float seconds, float amplitude, const NoiseShape& shape);
  // MIDI notes one after another, `step` seconds apart, each ringing `ring` seconds.
  Mix& Arpeggio(float at, std::initializer_list<float> notes, float step, float ring, float amplitude,
                const Voice& voice);
  // MIDI notes sounding together.
  Mix& Chord(float at, std::initializer_list<float> notes, float seconds, float amplitude, const Voice& voice);

  [[nodiscard]] const std::vector<float>& Samples() const noexcept { return samples_; }

 private:
  struct Span {
    std::size_t first;
    std::size_t count;
  };
  // Adds samples one after another from a start index, wrapping round a looped mix.
  struct Cursor {
    float* data;
    std::size_t size;
    std::size_t index;
    bool wrap;
    void Put(float value) noexcept {
      if (index < size) data[index] += value;
      if (++index == size && wrap) index = 0;
    }
  };
  [[nodiscard]] Span SpanOf(float at, float seconds) const;
  [[nodiscard]] Cursor CursorAt(std::size_t first) noexcept;
  template <typename WaveOf>
  Mix& Render(float at, float seconds, float fromHz, float toHz, float amplitude, const Voice& voice, WaveOf wave);

  std::vector<float> samples_;
  Ends ends_;
};

// How loud a finished sound is: its loudness (the RMS of its loudest 50 ms, in dBFS) and
// the ceiling its peaks never pass (dBFS). Peaks that the loudness pushes above the
// limiter's knee are bent softly towards the ceiling rather than clipped.
struct Level {
  float loudnessDb = -16.0f;
  float ceilingDb = -6.0f;
};

// A one-shot cue: its mean removed, a few milliseconds of fade at both ends (so that it
// starts and stops at silence), brought to `level` and soft-limited.
[[nodiscard]] std::vector<std::int16_t> MasterCue(const Mix& mix, Level level);
// A loop: its mean removed, brought to `level` and soft-limited sample by sample, so the
// last sample still leads into the first as smoothly as any two neighbours.
[[nodiscard]] std::vector<std::int16_t> MasterLoop(const Mix& mix, Level level);

// The limiter's curve: the identity up to 60 % of `ceiling`, then a tanh knee that
// approaches `ceiling` (a linear amplitude) without reaching it.
[[nodiscard]] float SoftLimit(float value, float ceiling) noexcept;

}  // namespace game::synth
