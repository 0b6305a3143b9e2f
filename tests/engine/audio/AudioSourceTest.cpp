/*
 * Plays sources attached to scene objects and checks what reaches the audio device behind them.
 * The fixture installs a recording device that stamps cues with the engine's unscaled time, so a
 * case plays a source, runs frames and compares the records. Looping sources arrive as music,
 * which one source holds at a time. The installed device is shared static state, so it is shut
 * down after each case.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    auto device = std::make_unique<engine::SilentAudioDevice>([] { return engine::Time::unscaledTime(); });
    // Taken before the move, which leaves the local pointer empty. It does not own the device, so
    // it must not be used after Shutdown.
    silent_ = device.get();
    engine::AudioSystem::SetDevice(std::move(device));
  }
  // The body runs before the members are destroyed, so the device is shut down while engine_ still
  // exists.
  ~AudioSourceTest() override { engine::AudioSystem::Shutdown(); }

  static std::shared_ptr<const engine::AudioClip> Tone(const char* name, float seconds) {
    engine::ToneShape shape;
    shape.seconds = seconds;
    return std::make_shared<const engine::AudioClip>(engine::AudioClip::Tone(name, shape));
  }

  engine::Engine engine_;
  engine::SilentAudioDevice* silent_ = nullptr;
};

TEST_F(AudioSourceTest, OneShotsAndMusicAreRecordedWithListenerVolume) {
  auto* object = engine::GameObject::Create("SFX");
  object->AddComponent<engine::AudioListener>();
  auto* sfx = object->AddComponent<engine::AudioSource>();
  sfx->clip = Tone("tap", 0.2f);
  sfx->SetVolume(0.8f);
  auto* music = object->AddComponent<engine::AudioSource>();
  music->clip = Tone("theme", 2.0f);
  music->loop = true;
  music->ignoreListenerVolume = false;

  engine::AudioListener::SetVolume(0.5f);
  sfx->Play();
  EXPECT_TRUE(sfx->isPlaying());
  engine_.RunFor(0.25);
  EXPECT_FALSE(sfx->isPlaying());  // the clip's 0.2 s are over
  music->Play();
  sfx->ignoreListenerVolume = true;
  sfx->PlayOneShot(*Tone("bomb", 0.3f), 0.5f);

  const auto& played = silent_->Played();
  ASSERT_EQ(played.size(), 3u);
  EXPECT_EQ(played[0].clip, "tap");
  EXPECT_FLOAT_EQ(played[0].volume, 0.8f);
  // 0.8 from the source times 0.5 from the listener.
  EXPECT_FLOAT_EQ(played[0].audibleVolume, 0.4f);
  EXPECT_EQ(played[1].clip, "theme");
  EXPECT_TRUE(played[1].music);
  EXPECT_TRUE(played[1].loop);
  // The tolerance is a little over one frame of 1/60 s.
  EXPECT_NEAR(played[1].time, 0.25, 0.02);
  EXPECT_EQ(played[2].clip, "bomb");
  EXPECT_FLOAT_EQ(played[2].audibleVolume, 0.4f);  // 0.8 × 0.5, the listener ignored

  // The music's volume follows its source (a fade), and disabling the source stops it.
  EXPECT_TRUE(music->isPlaying());
  music->SetVolume(0.25f);
  // No frame is stepped in between, so SetVolume has to reach the device at once.
  EXPECT_FLOAT_EQ(silent_->MusicVolume(), 0.25f);
  music->SetEnabled(false);
  EXPECT_FALSE(silent_->IsMusicPlaying());
  EXPECT_FALSE(music->isPlaying());

  // A second looping source takes the music over; stopping the first leaves it alone.
  music->SetEnabled(true);
  music->Play();
  auto* other = object->AddComponent<engine::AudioSource>();
  other->clip = Tone("map", 2.0f);
  other->loop = true;
  other->Play();
  EXPECT_FALSE(music->isPlaying());
  music->Stop();
  EXPECT_TRUE(other->isPlaying());
  EXPECT_EQ(silent_->MusicClip(), "map");
}

TEST_F(AudioSourceTest, WithoutAnInstalledDeviceSoundGoesToASilentOne) {
  // Undoes the fixture's installation, so silent_ must not be used in this case.
  engine::AudioSystem::Shutdown();
  EXPECT_EQ(engine::AudioSystem::Device().BackendName(), "silent");
  auto* source = engine::GameObject::Create("Source")->AddComponent<engine::AudioSource>();
  source->Play();  // no clip: logged, nothing played
  source->clip = Tone("coin", 0.1f);
  source->playOnAwake = true;
  // The clip and the flag were set after the component was added, so switching it off and on is
  // what starts the sound. One recorded cue shows that neither the Play without a clip nor the
  // disabling left one.
  source->SetEnabled(false);
  source->SetEnabled(true);
  auto* device = dynamic_cast<engine::SilentAudioDevice*>(&engine::AudioSystem::Device());
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->OneShotNames(), (std::vector<std::string>{"coin"}));
}

}  // namespace
