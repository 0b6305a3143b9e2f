/*
 * Checks sound output from three sides: a recording backend whose cues can be read back, a mixer
 * backend opened on SDL's dummy driver, and the making of clips by synthesis or from a WAV file.
 * The playback cases build clips, pass them to a device and read its state back through the same
 * device. The clip cases look at samples, ids and durations directly, with no device involved.
 */
#include "engine/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>

#include "engine/audio/MixerAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Log.h"

namespace {

TEST(AudioDeviceTest, SilentBackendRecordsCuesWithListenerVolumeAndTime) {
  double now = 1.5;
  // The device asks this callback for the time, and now is captured by reference, so changing now
  // between cues gives them the times 1.5 and 2.0.
  engine::SilentAudioDevice audio([&] { return now; });
  const engine::AudioClip tap = engine::AudioClip::Tone("tap", {880.0f, 880.0f, 0.05f});
  const engine::AudioClip bomb = engine::AudioClip::NoiseBurst("bombExplode", 0.3f, 0.8f);
  const engine::AudioClip music = engine::AudioClip::Tone("music", {220.0f, 330.0f, 1.0f});

  audio.SetListenerVolume(0.5f);
  audio.PlayOneShot(tap, 1.0f);
  now = 2.0;
  // The last argument leaves the listener volume out: this cue stays at 0.8, while the tap before
  // it is recorded as 1.0 x 0.5 = 0.5.
  audio.PlayOneShot(bomb, 0.8f, true);
  audio.PlayMusic(music, true, 2.0f);

  ASSERT_EQ(audio.Played().size(), 3u);
  // Played() lists music and one-shots together; this list leaves the music out.
  EXPECT_EQ(audio.OneShotNames(), (std::vector<std::string>{"tap", "bombExplode"}));
  EXPECT_FLOAT_EQ(audio.Played()[0].audibleVolume, 0.5f);
  EXPECT_DOUBLE_EQ(audio.Played()[0].time, 1.5);
  EXPECT_FLOAT_EQ(audio.Played()[1].audibleVolume, 0.8f) << "a source that ignores the listener volume";
  EXPECT_DOUBLE_EQ(audio.Played()[1].time, 2.0);
  EXPECT_TRUE(audio.Played()[2].music);
  EXPECT_TRUE(audio.Played()[2].loop);
  EXPECT_FLOAT_EQ(audio.MusicVolume(), 1.0f) << "volumes are clamped to 0..1";
  EXPECT_TRUE(audio.IsMusicPlaying());
  audio.SetMusicVolume(0.25f);
  EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.25f);
  audio.StopMusic();
  EXPECT_FALSE(audio.IsMusicPlaying());
  // The clip name outlives StopMusic, so it cannot be used to tell whether music is playing.
  EXPECT_EQ(audio.MusicClip(), "music");
}

TEST(AudioDeviceTest, NoAudioDeviceLogsOneLineAndFallsBackToSilence) {
  // Must exist before the device is opened, or the line logged while opening would be missed.
  engine::log::Capture capture;
  const auto audio = engine::OpenAudioDevice({"no-such-audio-driver"});
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->BackendName(), "silent");
  EXPECT_EQ(capture.Lines().size(), 1u);
  EXPECT_TRUE(capture.Contains("No sound"));
  audio->PlayOneShot(engine::AudioClip::Tone("tap", {}), 1.0f);
}

TEST(AudioDeviceTest, MixerBackendPlaysOnSdlDummyDriver) {
  std::unique_ptr<engine::MixerAudioDevice> audio;
  try {
    audio = std::make_unique<engine::MixerAudioDevice>(engine::AudioDeviceOptions{"dummy", 2});
  } catch (const std::exception& error) {
    // The constructor reports failure by throwing; a machine where the mixer cannot open skips
    // this case.
    GTEST_SKIP() << error.what();
  }
  const engine::AudioClip music = engine::AudioClip::Tone("music", {220.0f, 220.0f, 0.5f});
  audio->PlayMusic(music, true, 0.5f);
  EXPECT_TRUE(audio->IsMusicPlaying());
  // Each clip is a temporary destroyed at the end of its statement, so playback cannot lean on the
  // caller's object.
  for (int i = 0; i < 5; ++i) audio->PlayOneShot(engine::AudioClip::Tone("tap", {}), 1.0f);
  audio->SetListenerVolume(0.3f);
  audio->SetMusicVolume(0.2f);
  EXPECT_FLOAT_EQ(audio->MusicVolume(), 0.2f);
  audio->StopMusic();
  EXPECT_FALSE(audio->IsMusicPlaying());
}

TEST(AudioDeviceTest, SynthesisedClipsHaveTheirLengthAndStayInRange) {
  const engine::AudioClip tone = engine::AudioClip::Tone("beep", {440.0f, 880.0f, 0.25f, 0.5f, engine::Waveform::Square});
  EXPECT_NEAR(tone.DurationSeconds(), 0.25, 0.001);
  const auto [low, high] = std::minmax_element(tone.Samples().begin(), tone.Samples().end());
  // Half of the 16-bit peak: 0.5 x 32767 is about 16384.
  EXPECT_NEAR(*high, 16384, 200);
  EXPECT_NEAR(*low, -16384, 200);
  EXPECT_EQ(tone.Samples().front(), 0) << "fades in without a click";

  const engine::AudioClip a = engine::AudioClip::NoiseBurst("noise", 0.1f, 1.0f, 7);
  const engine::AudioClip b = engine::AudioClip::NoiseBurst("noise", 0.1f, 1.0f, 7);
  EXPECT_EQ(a.Samples(), b.Samples());
  EXPECT_NE(a.Id(), b.Id());
}

TEST(AudioDeviceTest, WavFilesAreConvertedAndBadOnesRefused) {
  // A 22050 Hz mono 8-bit file becomes 44100 Hz 16-bit.
  const std::filesystem::path wav = std::filesystem::path(VANTARO_BINARY_DIR) / "audio_test.wav";
  {
    SDL_RWops* out = SDL_RWFromFile(wav.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    const Uint32 frames = 2205;
    auto u32 = [&](Uint32 v) { SDL_WriteLE32(out, v); };
    auto u16 = [&](Uint16 v) { SDL_WriteLE16(out, v); };
    SDL_RWwrite(out, "RIFF", 1, 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus one byte per frame.
    u32(36 + frames);
    SDL_RWwrite(out, "WAVEfmt ", 1, 8);
    // Format chunk: 16 bytes long, PCM, one channel, sample rate, bytes per second, bytes per
    // frame, bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(22050);
    u16(1);
    u16(8);
    SDL_RWwrite(out, "data", 1, 4);
    u32(frames);
    // 8-bit WAV samples are unsigned around 128, so 200 and 56 swing 72 either way.
    for (Uint32 i = 0; i < frames; ++i) SDL_WriteU8(out, static_cast<Uint8>(i % 2 == 0 ? 200 : 56));
    SDL_RWclose(out);
  }
  const engine::AudioClip clip = engine::AudioClip::FromWav(wav);
  EXPECT_EQ(clip.Name(), "audio_test");
  EXPECT_EQ(clip.Channels(), 1);
  // 2205 frames at 22050 Hz last 0.1 s, and resampling must keep that length.
  EXPECT_NEAR(clip.DurationSeconds(), 0.1, 0.005);
  EXPECT_THROW((void)engine::AudioClip::FromWav(std::string(VANTARO_TEST_FIXTURES) + "/render/sprites/broken.svg"),
               engine::AudioClipError);
}

}  // namespace
