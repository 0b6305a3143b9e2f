#include "game/player/sound/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace game::synth {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Every note and noise fades to silence over its last kRelease seconds (or less for a
// very short one), so that nothing stops on a step.
constexpr float kRelease = 0.03f;
// Filter coefficients follow a glide in steps of this many samples: far finer than the
// ear follows, and it keeps tan() out of the inner loop.
constexpr std::size_t kFilterStep = 32;

// sin(2π × cycles) from a table with linear interpolation: far below audible error
// (about -100 dB) and several times cheaper than std::sin, which dominates the build.
// Phases are kept in double precision and never wrapped, so that a long note keeps its
// pitch exact and an inharmonic partial (2.76 × phase) never jumps.
float Sine(double cycles) {
  constexpr int kSize = 4096;
  static const std::array<float, kSize + 1> table = [] {
    std::array<float, kSize + 1> values{};
    for (int k = 0; k <= kSize; ++k) values[static_cast<std::size_t>(k)] = std::sin(kTwoPi * k / kSize);
    return values;
  }();
  const auto position = static_cast<float>((cycles - std::floor(cycles)) * kSize);
  const auto index = std::min(static_cast<int>(position), kSize - 1);
  const float fraction = position - static_cast<float>(index);
  const float a = table[static_cast<std::size_t>(index)];
  return a + (table[static_cast<std::size_t>(index) + 1] - a) * fraction;
}

float WaveValue(Wave wave, double phase) {
  switch (wave) {
    case Wave::Sine:
      return Sine(phase);
    case Wave::Soft:
      return Sine(phase) + 0.25f * Sine(2.0 * phase) + 0.12f * Sine(3.0 * phase);
    case Wave::Triangle: {
      const auto p = static_cast<float>(phase - std::floor(phase));
      return 1.0f - 4.0f * std::fabs(p - 0.5f);
    }
    case Wave::Bell:
      return Sine(phase) + 0.45f * Sine(2.76 * phase) + 0.2f * Sine(5.4 * phase);
  }
  return 0.0f;
}

// The gain of an attack-decay envelope with its closing fade, advanced one sample a call.
class Envelope {
 public:
  Envelope(float attack, float decay, std::size_t count)
      : perAttackSample_(attack > 0.0f ? 1.0f / (attack * kRate) : 0.0f),
        fall_(decay > 0.0f ? std::exp(-1.0 / (static_cast<double>(decay) * kRate)) : 1.0),
        perReleaseSample_(1.0f / std::max(1.0f, std::min(kRelease, static_cast<float>(count) / kRate * 0.3f) * kRate)),
        count_(count) {}

  // The gain at sample `n` (called with n = 0, 1, 2, ... in turn) and the level of the
  // decay alone, which the modulation depth follows.
  float Next(std::size_t n, float& decayLevel) noexcept {
    decayLevel = static_cast<float>(level_);
    level_ *= fall_;
    float gain = perAttackSample_ > 0.0f ? std::min(1.0f, static_cast<float>(n) * perAttackSample_) : 1.0f;
    gain *= decayLevel;
    return gain * std::min(1.0f, static_cast<float>(count_ - n) * perReleaseSample_);
  }

 private:
  float perAttackSample_;
  double fall_;
  double level_ = 1.0;
  float perReleaseSample_;
  std::size_t count_;
};

// A state-variable filter in its trapezoidal form: stable however fast the cutoff moves.
// The band-pass output is scaled to unity gain at its centre.
class StateVariableFilter {
 public:
  void Tune(float hz, float q) noexcept {
    const float cutoff = std::clamp(hz, 20.0f, 0.45f * kRate);
    g_ = std::tan(std::numbers::pi_v<float> * cutoff / kRate);
    k_ = 1.0f / std::max(0.1f, q);
    a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
  }

  float Process(float input, Filter filter) noexcept {
    const float v3 = input - ic2_;
    const float v1 = a1_ * ic1_ + a2_ * v3;
    const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    switch (filter) {
      case Filter::LowPass:
        return v2;
      case Filter::BandPass:
        return k_ * v1;
      case Filter::HighPass:
        return input - k_ * v1 - v2;
    }
    return 0.0f;
  }

 private:
  float g_ = 0.0f, k_ = 1.0f, a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
  float ic1_ = 0.0f, ic2_ = 0.0f;
};

// The weight of sample `n` of `count` under fades of `edge` samples at both ends.
float EdgeWeight(std::size_t n, std::size_t count, std::size_t edge) {
  if (edge == 0) return 1.0f;
  const std::size_t fromEnd = count - 1 - n;
  return std::min(1.0f, static_cast<float>(std::min(n, fromEnd)) / static_cast<float>(edge));
}

// Removes the offset of `samples` in proportion to the fades of `edge` samples at its
// ends, so that the ends stay where the fades put them (at zero for a cue) and the mean
// comes out zero. Low glides and lopsided envelopes leave such an offset, and a limiter
// bending a lopsided waveform adds to it; it would thump against the silence around a cue.
void RemoveOffset(std::vector<float>& samples, std::size_t edge) {
  double sum = 0.0, weights = 0.0;
  for (std::size_t n = 0; n < samples.size(); ++n) {
    sum += samples[n];
    weights += EdgeWeight(n, samples.size(), edge);
  }
  if (weights <= 0.0) return;
  const auto offset = static_cast<float>(sum / weights);
  for (std::size_t n = 0; n < samples.size(); ++n) samples[n] -= offset * EdgeWeight(n, samples.size(), edge);
}

float Decibels(float db) { return std::pow(10.0f, db / 20.0f); }

// The RMS of the loudest 50 ms window, windows overlapping by half.
float Loudness(const std::vector<float>& samples) {
  const std::size_t window = std::min(samples.size(), static_cast<std::size_t>(0.05f * kRate));
  if (window == 0) return 0.0f;
  double loudest = 0.0;
  for (std::size_t first = 0; first + window <= samples.size(); first += window / 2) {
    double sum = 0.0;
    for (std::size_t n = first; n < first + window; ++n) sum += static_cast<double>(samples[n]) * samples[n];
    loudest = std::max(loudest, sum / static_cast<double>(window));
  }
  return static_cast<float>(std::sqrt(loudest));
}

// Brings `samples` to the loudness of `level` and bends its peaks under the ceiling. The
// gain is held back where it would drive the peaks far into the knee, so the limiter
// rounds peaks off but never flattens a sound into distortion.
void Limit(std::vector<float>& samples, Level level) {
  const float ceiling = Decibels(level.ceilingDb);
  float peak = 0.0f;
  for (float sample : samples) peak = std::max(peak, std::fabs(sample));
  const float loudness = Loudness(samples);
  float gain = loudness > 0.0f ? Decibels(level.loudnessDb) / loudness : 0.0f;
  if (peak > 0.0f) gain = std::min(gain, 1.4f * ceiling / peak);
  for (float& sample : samples) sample = SoftLimit(sample * gain, ceiling);
}

// 16-bit samples, clamped to `ceiling`: removing an offset after the limiter may move a
// peak past it by a few LSB, and bending it again would shift the waveform anew.
std::vector<std::int16_t> Quantise(const std::vector<float>& samples, float ceiling) {
  std::vector<std::int16_t> pcm(samples.size());
  for (std::size_t n = 0; n < samples.size(); ++n) {
    pcm[n] = static_cast<std::int16_t>(std::lround(std::clamp(samples[n], -ceiling, ceiling) * 32767.0f));
  }
  return pcm;
}

}  // namespace

float Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

Mix::Mix(float seconds, Ends ends)
    : samples_(static_cast<std::size_t>(std::max(0.0f, seconds) * kRate), 0.0f), ends_(ends) {}

Mix::Span Mix::SpanOf(float at, float seconds) const {
  const auto first = static_cast<std::size_t>(std::max(0.0f, at) * kRate);
  const auto wanted = static_cast<std::size_t>(std::max(0.0f, seconds) * kRate);
  if (ends_ == Ends::Wrap) return {first, wanted};
  const std::size_t start = std::min(first, samples_.size());
  return {start, std::min(wanted, samples_.size() - start)};
}

Mix::Cursor Mix::CursorAt(std::size_t first) noexcept {
  const std::size_t size = samples_.size();
  const bool wrap = ends_ == Ends::Wrap && size > 0;
  return {samples_.data(), size, wrap ? first % size : first, wrap};
}

Mix& Mix::Note(float at, float seconds, float fromHz, float toHz, float amplitude, const Voice& voice) {
  switch (voice.wave) {
    case Wave::Sine:
      return Render(at, seconds, fromHz, toHz, amplitude, voice, [](double p) { return WaveValue(Wave::Sine, p); });
    case Wave::Soft:
      return Render(at, seconds, fromHz, toHz, amplitude, voice, [](double p) { return WaveValue(Wave::Soft, p); });
    case Wave::Triangle:
      return Render(at, seconds, fromHz, toHz, amplitude, voice, [](double p) { return WaveValue(Wave::Triangle, p); });
    case Wave::Bell:
      return Render(at, seconds, fromHz, toHz, amplitude, voice, [](double p) { return WaveValue(Wave::Bell, p); });
  }
  return *this;
}

template <typename WaveOf>
Mix& Mix::Render(float at, float seconds, float fromHz, float toHz, float amplitude, const Voice& voice, WaveOf wave) {
  const auto [first, count] = SpanOf(at, seconds);
  if (count == 0) return *this;
  Envelope envelope(voice.attack, voice.decay, count);
  Cursor out = CursorAt(first);
  // The glide is a running product, one multiply a sample.
  const double glide = std::pow(static_cast<double>(toHz) / fromHz, 1.0 / static_cast<double>(count));
  const double vibratoStep = voice.vibratoHz / kRate;
  // 2^(s/12) - 1 ≈ 0.0578 s for the small bends of a vibrato.
  const double vibratoDepth = 0.0578 * voice.vibratoSemitones;
  const bool modulated = voice.fmRatio > 0.0f;
  double step = fromHz / kRate;
  double phase = 0.0;
  double modulator = 0.0;
  for (std::size_t n = 0; n < count; ++n) {
    const double advance =
        vibratoDepth != 0.0 ? step * (1.0 + vibratoDepth * Sine(vibratoStep * static_cast<double>(n))) : step;
    phase += advance;
    step *= glide;
    float decayLevel = 1.0f;
    const float gain = envelope.Next(n, decayLevel);
    double carrier = phase;
    if (modulated) {
      modulator += advance * voice.fmRatio;
      carrier += voice.fmIndex * decayLevel * Sine(modulator);
    }
    out.Put(amplitude * gain * wave(carrier));
  }
  return *this;
}

Mix& Mix::Noise(float at, float seconds, float amplitude, const NoiseShape& shape) {
  const auto [first, count] = SpanOf(at, seconds);
  if (count == 0) return *this;
  Envelope envelope(shape.attack, shape.decay, count);
  Cursor out = CursorAt(first);
  StateVariableFilter filter;
  std::uint32_t state = shape.seed * 2654435761u + 1u;
  const float ratio = shape.toHz / shape.fromHz;
  for (std::size_t n = 0; n < count; ++n) {
    if (n % kFilterStep == 0) {
      const float progress = static_cast<float>(n) / static_cast<float>(count);
      filter.Tune(shape.fromHz * std::pow(ratio, progress), shape.q);
    }
    state = state * 1664525u + 1013904223u;
    const float white = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    float decayLevel = 1.0f;
    const float gain = envelope.Next(n, decayLevel);
    out.Put(amplitude * gain * filter.Process(white, shape.filter));
  }
  return *this;
}

Mix& Mix::Arpeggio(float at, std::initializer_list<float> notes, float step, float ring, float amplitude,
                   const Voice& voice) {
  float when = at;
  for (float note : notes) {
    Note(when, ring, Midi(note), Midi(note), amplitude, voice);
    when += step;
  }
  return *this;
}

Mix& Mix::Chord(float at, std::initializer_list<float> notes, float seconds, float amplitude, const Voice& voice) {
  for (float note : notes) Note(at, seconds, Midi(note), Midi(note), amplitude, voice);
  return *this;
}

float SoftLimit(float value, float ceiling) noexcept {
  const float knee = 0.6f * ceiling;
  const float magnitude = std::fabs(value);
  if (magnitude <= knee) return value;
  const float room = ceiling - knee;
  const float bent = knee + room * std::tanh((magnitude - knee) / room);
  return std::copysign(bent, value);
}

std::vector<std::int16_t> MasterCue(const Mix& mix, Level level) {
  std::vector<float> shaped = mix.Samples();
  RemoveOffset(shaped, 0);
  Limit(shaped, level);
  const auto edge = std::min(static_cast<std::size_t>(0.003f * kRate), shaped.size() / 2);
  for (std::size_t n = 0; n < shaped.size(); ++n) shaped[n] *= EdgeWeight(n, shaped.size(), edge);
  RemoveOffset(shaped, edge);
  return Quantise(shaped, Decibels(level.ceilingDb));
}

std::vector<std::int16_t> MasterLoop(const Mix& mix, Level level) {
  std::vector<float> shaped = mix.Samples();
  RemoveOffset(shaped, 0);
  Limit(shaped, level);
  RemoveOffset(shaped, 0);
  return Quantise(shaped, Decibels(level.ceilingDb));
}

}  // namespace game::synth
