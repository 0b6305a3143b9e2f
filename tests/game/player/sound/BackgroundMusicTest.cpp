/*
 * Runs the music player against a silent audio device that reports what would be heard. Fades move
 * the volume of the player's own audio source, and the device's MusicVolume shows what reaches the
 * output, so the tests look at both. A frame is stepped after Create before the track is expected
 * to be playing, and fades advance only as the engine runs.
 */
#include "game/player/sound/BackgroundMusic.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/player/sound/SoundManager.h"
#include "game/player/sound/SoundSettings.h"
#include "tests/game/player/sound/SoundTestSupport.h"

namespace {

using BackgroundMusicTest = testing_support::SoundTest;

TEST_F(BackgroundMusicTest, LoopsTheTrackIgnoringTheMasterVolumeAndSurvivesSceneLoads) {
  game::BackgroundMusic* music = game::BackgroundMusic::Create();
  engine->StepFrame();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(silent->IsMusicPlaying());
  EXPECT_EQ(silent->MusicClip(), "music");
  // The sound switch works through the listener volume, so the music has to ignore it to play on
  // while effects are muted.
  EXPECT_TRUE(music->m_audioSource->ignoreListenerVolume);
  EXPECT_FLOAT_EQ(silent->MusicVolume(), 1.0f);

  // A second player removes itself; the first plays on across a scene load.
  engine::GameObject::Create("Another")->AddComponent<game::BackgroundMusic>();
  engine::SceneManager::Register("Next", [] {});
  engine::SceneManager::LoadScene("Next");
  engine->StepFrames(2);
  EXPECT_EQ(game::BackgroundMusic::Instance, music);
  EXPECT_EQ(engine::GameObject::Find("Another"), nullptr);
  EXPECT_TRUE(silent->IsMusicPlaying());
}

TEST_F(BackgroundMusicTest, FadesMoveTheVolumeOverOneSecond) {
  game::BackgroundMusic* music = game::BackgroundMusic::Create();
  engine->StepFrame();
  music->FadeOut();
  engine->RunFor(0.5);
  // Half of a one-second fade from 1 leaves 0.5. The tolerance covers about two frames at 60 a
  // second, each worth 1/60, or 0.017.
  EXPECT_NEAR(music->m_audioSource->volume(), 0.5f, 0.04f);
  // Brings the total to 1.05 s, just past the end of the fade. The track keeps running at zero
  // volume.
  engine->RunFor(0.55);
  EXPECT_FLOAT_EQ(music->m_audioSource->volume(), 0.0f);
  EXPECT_TRUE(silent->IsMusicPlaying());

  music->FadeIn();
  engine->RunFor(0.25);
  EXPECT_NEAR(music->m_audioSource->volume(), 0.25f, 0.04f);
  // A fade out started half-way replaces the fade in instead of fighting it.
  music->FadeAudio(0.5f, game::BackgroundMusic::Fade::Out);
  // Outlasts the 0.5 s fade out. A fade in still alive would have climbed to about 0.85 by now.
  engine->RunFor(0.6);
  EXPECT_FLOAT_EQ(music->m_audioSource->volume(), 0.0f);
  EXPECT_FLOAT_EQ(silent->MusicVolume(), 0.0f);
}

TEST_F(BackgroundMusicTest, WithMusicOffFadesDoNothingAndTheTrackStartsSilent) {
  game::SoundSettings::Write(game::SoundSettings::music_on, false);
  game::BackgroundMusic* music = game::BackgroundMusic::Create();
  engine->StepFrame();
  EXPECT_TRUE(silent->IsMusicPlaying());
  EXPECT_FLOAT_EQ(silent->MusicVolume(), 0.0f);
  music->FadeIn();
  // Longer than a whole fade, so a volume still at zero means the fade had no effect, not that it
  // was unfinished.
  engine->RunFor(1.2);
  EXPECT_FLOAT_EQ(music->m_audioSource->volume(), 0.0f);
}

TEST_F(BackgroundMusicTest, ToggleMusicStopsAndRestartsTheTrackAndKeepsTheSwitches) {
  game::BackgroundMusic::Create();
  game::SoundManager* manager = game::SoundManager::Create();
  engine->StepFrame();

  manager->ToggleMusic(false);
  // Through the manager the track really stops; the settings button instead leaves it running at
  // zero volume.
  EXPECT_FALSE(silent->IsMusicPlaying());
  EXPECT_FALSE(Config().music);
  EXPECT_EQ(prefs->GetInt(game::SoundSettings::music_on), 0);
  EXPECT_FALSE(prefs->HasUnsavedChanges());

  manager->ToggleMusic(true);
  EXPECT_TRUE(silent->IsMusicPlaying());
  EXPECT_FLOAT_EQ(silent->MusicVolume(), 1.0f);
  EXPECT_TRUE(Config().music);

  manager->ToggleSound(false);
  EXPECT_FALSE(Config().sound);
  EXPECT_EQ(prefs->GetInt(game::SoundSettings::sound_on), 0);
  // The sound switch never touches the music.
  EXPECT_TRUE(silent->IsMusicPlaying());
}

}  // namespace
