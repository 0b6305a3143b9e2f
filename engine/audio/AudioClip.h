#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class AudioClipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Waveform { Sine, Square, Triangle, Saw };

// A synthesised tone: the frequency glides from `startHz` to `endHz` (equal for a
// steady pitch); a short fade in and out keeps it from clicking.
struct ToneShape {
  float startHz = 440.0f;
  float endHz = 440.0f;
  float seconds = 0.2f;
  // Peak amplitude, 0..1 of full scale.
  float amplitude = 0.5f;
  Waveform waveform = Waveform::Sine;
  // Fade in and out, seconds.
  float attack = 0.005f;
  float release = 0.05f;
};

// Decoded sound in one fixed format: signed 16-bit samples at 44100 Hz, interleaved
// when stereo. Every clip gets an id unique in the process, so that backends can cache
// their own copy of its data.
class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  AudioClip(std::string name, int channels, std::vector<std::int16_t> samples);

  [[nodiscard]] static AudioClip Tone(std::string name, const ToneShape& shape);
  // White noise with an exponential decay, as a burst or a crackle. The seed makes it
  // repeatable; it does not touch the game's random service, so sound never changes
  // the rules' draws.
  [[nodiscard]] static AudioClip NoiseBurst(std::string name, float seconds, float amplitude, std::uint32_t seed = 1);
  // Reads a WAV file, converting it to the clip format. Throws AudioClipError naming
  // the file on failure.
  [[nodiscard]] static AudioClip FromWav(const std::filesystem::path& file);

  [[nodiscard]] const std::string& Name() const noexcept { return name_; }
  [[nodiscard]] int Channels() const noexcept { return channels_; }
  [[nodiscard]] const std::vector<std::int16_t>& Samples() const noexcept { return samples_; }
  [[nodiscard]] double DurationSeconds() const noexcept;
  [[nodiscard]] std::uint64_t Id() const noexcept { return id_; }

 private:
  std::string name_;
  int channels_ = 1;
  std::vector<std::int16_t> samples_;
  std::uint64_t id_ = 0;
};

}  // namespace engine
