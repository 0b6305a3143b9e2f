/*
 * Holds the process's one audio device and the source that owns its music voice. Device() fills an
 * empty slot with a silent device, so callers need no null check. Replacing or dropping the device
 * also clears the owner, whose music went with the old one.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/SilentAudioDevice.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

std::unique_ptr<AudioDevice>& Installed() {
  static std::unique_ptr<AudioDevice> device;
  return device;
}

// Not an owning pointer: AudioSource clears it in Stop, which its OnDestroy calls.
AudioSource*& MusicOwner() {
  static AudioSource* owner = nullptr;
  return owner;
}

std::unique_ptr<AudioDevice> MakeSilent() {
  return std::make_unique<SilentAudioDevice>([] { return Time::unscaledTime(); });
}

}  // namespace

AudioDevice& AudioSystem::Device() {
  auto& device = Installed();
  if (!device) device = MakeSilent();
  return *device;
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
  Installed() = device ? std::move(device) : MakeSilent();
  MusicOwner() = nullptr;
}

void AudioSystem::Shutdown() {
  Installed().reset();
  MusicOwner() = nullptr;
}

void AudioSystem::PlayOneShot(const AudioClip& clip, float volume) { Device().PlayOneShot(clip, volume); }

AudioSource* AudioSystem::musicOwner() noexcept { return MusicOwner(); }
void AudioSystem::SetMusicOwner(AudioSource* source) noexcept { MusicOwner() = source; }

}  // namespace engine
