/*
 * Plays clips on SDL2_mixer channels. A sound is first converted by ChunkFor to the mixer's format
 * and cached under the clip's id; then its channel's Voice is filled in, the volume applied and
 * playback started. A Voice keeps the volume before listener scaling, so a change of listener
 * volume can be worked out again for each channel. Cached chunks live as long as the device,
 * because channels play straight from them.
 */
#include "engine/audio/MixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kMusicChannel = 0;
constexpr int kOneShotGroup = 1;

// Maps 0..1 to the mixer's integer scale, where the maximum is 128: 0.5 becomes 64.
int MixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

void MixerAudioDevice::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

MixerAudioDevice::MixerAudioDevice(const AudioDeviceOptions& options) {
  const bool overrideDriver = !options.driver.empty();
  // Override priority beats an environment setting. The hint is reset right after initialisation
  // so that it does not affect later ones.
  if (overrideDriver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, options.driver.c_str(), SDL_HINT_OVERRIDE);
  const int initResult = SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (overrideDriver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (initResult != 0) throw std::runtime_error(std::string("no audio driver: ") + SDL_GetError());
  initialisedAudio_ = true;
  if (Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    // The text is copied before the shutdown call, which could change it. The subsystem is
    // released by hand because a destructor does not run when its constructor throws.
    const std::string reason = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialisedAudio_ = false;
    throw std::runtime_error("cannot open the audio device: " + reason);
  }
  openedMixer_ = true;
  // At least one one-shot voice, plus the music channel: 16 voices make 17 channels, with 0 for
  // music and 1 to 16 in the one-shot group.
  const int channels = std::max(1, options.voices) + 1;
  Mix_AllocateChannels(channels);
  Mix_ReserveChannels(1);
  Mix_GroupChannels(1, channels - 1, kOneShotGroup);
  voices_.assign(static_cast<std::size_t>(channels), Voice{});
}

MixerAudioDevice::~MixerAudioDevice() {
  if (openedMixer_) {
    // Order matters: channels stop before the chunks they read are freed, and chunks are freed
    // before the mixer closes.
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
  }
  if (initialisedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioDevice::ChunkFor(const AudioClip& clip) {
  if (auto found = chunks_.find(clip.Id()); found != chunks_.end()) return found->second.get();
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  // The target is the format the mixer reports as open, so the chunk can be played as it is.
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return nullptr;
  SDL_AudioCVT convert{};
  const int needed = SDL_BuildAudioCVT(&convert, AUDIO_S16SYS, static_cast<Uint8>(clip.Channels()),
                                       AudioClip::kSampleRate, format, static_cast<Uint8>(channels), frequency);
  if (needed < 0) {
    log::Warning("Cannot convert sound '" + clip.Name() + "' for the audio device: " + SDL_GetError());
    return nullptr;
  }
  const std::size_t bytes = clip.Samples().size() * sizeof(std::int16_t);
  // Sized for in-place conversion. The minimum of one byte keeps an empty clip from asking for
  // zero bytes, where a null result would look like a lack of memory.
  auto* buffer = static_cast<Uint8*>(SDL_malloc(std::max<std::size_t>(1, bytes * std::max(1, convert.len_mult))));
  auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
  if (buffer == nullptr || chunk == nullptr) {
    // SDL_free ignores null, so this covers either allocation failing.
    SDL_free(buffer);
    SDL_free(chunk);
    log::Warning("Out of memory loading sound '" + clip.Name() + "'");
    return nullptr;
  }
  if (bytes > 0) std::memcpy(buffer, clip.Samples().data(), bytes);
  std::size_t length = bytes;
  if (needed == 1) {
    convert.buf = buffer;
    convert.len = static_cast<int>(bytes);
    SDL_ConvertAudio(&convert);
    length = static_cast<std::size_t>(convert.len_cvt);
  }
  // Mix_FreeChunk releases both with SDL_free because `allocated` is set.
  chunk->allocated = 1;
  chunk->abuf = buffer;
  chunk->alen = static_cast<Uint32>(length);
  // Full volume here, since loudness is set per channel; overlapping plays of one chunk can then
  // differ.
  chunk->volume = MIX_MAX_VOLUME;
  return chunks_.emplace(clip.Id(), std::unique_ptr<Mix_Chunk, ChunkDeleter>(chunk)).first->second.get();
}

void MixerAudioDevice::ApplyVolume(int channel) {
  const Voice& voice = voices_[static_cast<std::size_t>(channel)];
  // With voice volume 0.8 and listener volume 0.5 the product is 0.4, so the channel gets 51 of
  // 128; a voice that ignores the listener gets 102.
  Mix_Volume(channel, MixerVolume(voice.ignoreListener ? voice.volume : voice.volume * listenerVolume_));
}

void MixerAudioDevice::PlayOneShot(const AudioClip& clip, float volume, bool ignoreListenerVolume) {
  Mix_Chunk* chunk = ChunkFor(clip);
  if (chunk == nullptr || chunk->alen == 0) return;
  const int channel = Mix_GroupAvailable(kOneShotGroup);
  if (channel < 0) {
    log::Debug("All sound voices are busy; dropped '" + clip.Name() + "'");
    return;
  }
  // Recorded and applied before playback, so the sound does not start at the level of the
  // channel's previous one.
  voices_[static_cast<std::size_t>(channel)] = {std::clamp(volume, 0.0f, 1.0f), ignoreListenerVolume};
  ApplyVolume(channel);
  if (Mix_PlayChannel(channel, chunk, 0) < 0) log::Debug("Cannot play '" + clip.Name() + "': " + Mix_GetError());
}

void MixerAudioDevice::PlayMusic(const AudioClip& clip, bool loop, float volume, bool ignoreListenerVolume) {
  Mix_Chunk* chunk = ChunkFor(clip);
  // The old music stops even when the new clip cannot be converted or is empty.
  Mix_HaltChannel(kMusicChannel);
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  if (chunk == nullptr || chunk->alen == 0) return;
  voices_[kMusicChannel] = {musicVolume_, ignoreListenerVolume};
  ApplyVolume(kMusicChannel);
  // The mixer counts extra repeats: -1 loops without end, 0 plays once.
  if (Mix_PlayChannel(kMusicChannel, chunk, loop ? -1 : 0) < 0) {
    log::Warning("Cannot play music '" + clip.Name() + "': " + Mix_GetError());
  }
}

void MixerAudioDevice::SetMusicVolume(float volume) {
  musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
  // Only the volume changes; the ignoreListener choice made by PlayMusic stays.
  voices_[kMusicChannel].volume = musicVolume_;
  ApplyVolume(kMusicChannel);
}

void MixerAudioDevice::StopMusic() { Mix_HaltChannel(kMusicChannel); }

bool MixerAudioDevice::IsMusicPlaying() const { return Mix_Playing(kMusicChannel) != 0; }

void MixerAudioDevice::SetListenerVolume(float volume) {
  listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
  // Idle channels are updated too, which does no harm because each play sets its channel's volume
  // again.
  for (int channel = 0; channel < static_cast<int>(voices_.size()); ++channel) ApplyVolume(channel);
}

std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioDeviceOptions& options) {
  try {
    return std::make_unique<MixerAudioDevice>(options);
  } catch (const std::exception& error) {
    log::Warning(std::string("No sound: ") + error.what() + "; the game goes on silently");
    return std::make_unique<SilentAudioDevice>();
  }
}

}  // namespace engine
