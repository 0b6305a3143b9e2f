/*
 * Makes 16-bit clips from a waveform formula, from noise or from a WAV file. Each factory fills a
 * sample buffer and hands it to the constructor, which checks it and takes a fresh id. Synthesised
 * samples are computed as doubles, shaped by a fade envelope and rounded to integers in one place,
 * while WAV data goes through SDL's converter.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>

namespace engine {
namespace {

// Counts from 1; the atomic keeps ids distinct even when clips are built on several threads.
std::uint64_t NextClipId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1);
}

// Clamping first keeps loud input from wrapping round. Full scale is symmetric: 1.0 gives 32767
// and -1.0 gives -32767.
std::int16_t ToSample(double value) {
  return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

// Takes the lower of two linear ramps, so in a clip too short for both fades the gain peaks below
// 1: with 100 samples and fades of 100 each, it reaches only 0.5. A fade of zero length is
// skipped, which also avoids dividing by zero.
double Envelope(std::size_t index, std::size_t count, double attackSamples, double releaseSamples) {
  double gain = 1.0;
  if (attackSamples > 0.0) gain = std::min(gain, static_cast<double>(index) / attackSamples);
  if (releaseSamples > 0.0) gain = std::min(gain, static_cast<double>(count - index) / releaseSamples);
  return std::clamp(gain, 0.0, 1.0);
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, std::vector<std::int16_t> samples)
    : name_(std::move(name)), channels_(channels), samples_(std::move(samples)), id_(NextClipId()) {
  // This check must come before the next one, which divides by the channel count.
  if (channels_ != 1 && channels_ != 2) {
    throw AudioClipError("audio clip '" + name_ + "' has " + std::to_string(channels_) + " channels; 1 or 2 expected");
  }
  if (samples_.size() % static_cast<std::size_t>(channels_) != 0) {
    throw AudioClipError("audio clip '" + name_ + "' ends in the middle of a stereo frame");
  }
}

double AudioClip::DurationSeconds() const noexcept {
  return static_cast<double>(samples_.size()) / channels_ / kSampleRate;
}

AudioClip AudioClip::Tone(std::string name, const ToneShape& shape) {
  const auto count = static_cast<std::size_t>(std::max(0.0f, shape.seconds) * kSampleRate);
  std::vector<std::int16_t> samples(count);
  double phase = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    // Dividing by count - 1 lets the last sample reach endHz exactly; a one-sample clip would
    // divide by zero.
    const double progress = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
    const double frequency = shape.startHz + (shape.endHz - shape.startHz) * progress;
    // Phase is summed step by step, in cycles kept within 0..1, so the wave stays continuous while
    // the frequency glides.
    phase += frequency / kSampleRate;
    phase -= std::floor(phase);
    double value = 0.0;
    switch (shape.waveform) {
      case Waveform::Sine: value = std::sin(2.0 * std::numbers::pi * phase); break;
      case Waveform::Square: value = phase < 0.5 ? 1.0 : -1.0; break;
      // Rises from -1 at phase 0 to 1 at phase 0.5, then falls back.
      case Waveform::Triangle: value = 1.0 - 4.0 * std::fabs(phase - 0.5); break;
      case Waveform::Saw: value = 2.0 * phase - 1.0; break;
    }
    const double gain = Envelope(i, count, shape.attack * kSampleRate, shape.release * kSampleRate);
    samples[i] = ToSample(value * shape.amplitude * gain);
  }
  return AudioClip(std::move(name), 1, std::move(samples));
}

AudioClip AudioClip::NoiseBurst(std::string name, float seconds, float amplitude, std::uint32_t seed) {
  const auto count = static_cast<std::size_t>(std::max(0.0f, seconds) * kSampleRate);
  std::vector<std::int16_t> samples(count);
  // The xorshift steps below would stay at zero for ever if started there, so seed 0 is replaced.
  std::uint32_t state = seed != 0 ? seed : 0x9e3779b9u;
  // Chosen so that the gain falls to about a thousandth by the end of the clip, whatever its
  // length.
  const double decay = count > 0 ? std::log(1000.0) / static_cast<double>(count) : 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const double white = static_cast<double>(state) / 4294967295.0 * 2.0 - 1.0;
    const double gain = std::exp(-decay * static_cast<double>(i)) * Envelope(i, count, 0.002 * kSampleRate, 0.0);
    samples[i] = ToSample(white * amplitude * gain);
  }
  return AudioClip(std::move(name), 1, std::move(samples));
}

AudioClip AudioClip::FromWav(const std::filesystem::path& file) {
  SDL_AudioSpec wavFormat{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV(file.c_str(), &wavFormat, &buffer, &length) == nullptr) {
    throw AudioClipError("cannot read WAV file '" + file.string() + "': " + SDL_GetError());
  }
  // Mono stays mono; anything wider is converted to stereo.
  const int channels = wavFormat.channels >= 2 ? 2 : 1;
  SDL_AudioCVT convert{};
  const int needed = SDL_BuildAudioCVT(&convert, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS,
                                       static_cast<Uint8>(channels), kSampleRate);
  if (needed < 0) {
    SDL_FreeWAV(buffer);
    throw AudioClipError("cannot convert WAV file '" + file.string() + "': " + SDL_GetError());
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate size, len *
  // len_mult, not just for the input.
  std::vector<Uint8> data(static_cast<std::size_t>(length) * std::max(1, convert.len_mult));
  std::copy(buffer, buffer + length, data.begin());
  SDL_FreeWAV(buffer);
  convert.len = static_cast<int>(length);
  convert.buf = data.data();
  if (needed == 1 && SDL_ConvertAudio(&convert) != 0) {
    throw AudioClipError("cannot convert WAV file '" + file.string() + "': " + SDL_GetError());
  }
  // len_cvt holds the result's size only after a conversion has run; otherwise the loaded length
  // stands.
  const std::size_t bytes = needed == 1 ? static_cast<std::size_t>(convert.len_cvt) : length;
  const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(channels);
  // Whole frames only, so the constructor's frame check holds: 10 bytes of stereo make 2 frames,
  // or 4 samples.
  std::vector<std::int16_t> samples((bytes / frameBytes) * channels);
  std::memcpy(samples.data(), data.data(), samples.size() * sizeof(std::int16_t));
  return AudioClip(file.stem().string(), channels, std::move(samples));
}

}  // namespace engine
