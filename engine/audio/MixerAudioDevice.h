#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace engine {

// Plays through SDL2_mixer. Channel 0 is kept for music; one-shots take any free voice
// and are dropped (with a debug line) when all are busy.
class MixerAudioDevice final : public AudioDevice {
 public:
  // Throws std::runtime_error naming the reason when no audio device can be opened.
  explicit MixerAudioDevice(const AudioDeviceOptions& options);
  ~MixerAudioDevice() override;
  MixerAudioDevice(const MixerAudioDevice&) = delete;
  MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

  void PlayOneShot(const AudioClip& clip, float volume, bool ignoreListenerVolume = false) override;
  void PlayMusic(const AudioClip& clip, bool loop, float volume, bool ignoreListenerVolume = false) override;
  void SetMusicVolume(float volume) override;
  void StopMusic() override;
  [[nodiscard]] bool IsMusicPlaying() const override;
  [[nodiscard]] float MusicVolume() const override { return musicVolume_; }
  void SetListenerVolume(float volume) override;
  [[nodiscard]] float ListenerVolume() const override { return listenerVolume_; }
  [[nodiscard]] std::string BackendName() const override { return "sdl_mixer"; }

 private:
  struct Voice {
    float volume = 0.0f;
    bool ignoreListener = false;
  };
  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const;
  };
  Mix_Chunk* ChunkFor(const AudioClip& clip);
  void ApplyVolume(int channel);

  std::unordered_map<std::uint64_t, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
  std::vector<Voice> voices_;
  float musicVolume_ = 1.0f;
  float listenerVolume_ = 1.0f;
  bool initialisedAudio_ = false;
  bool openedMixer_ = false;
};

}  // namespace engine
