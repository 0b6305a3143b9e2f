/*
 * Works the sound and music switches as a player would, by tapping buttons on a settings screen.
 * One switch lives in several places: the stored preference, the button's own state and sprite,
 * and the field in Configuration. Most tests change it through one route and then check that the
 * copies agree. OpenSettings builds the screen and has to run before Tap or the ExpectInStep
 * helpers, which use the buttons and the event system it creates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/player/sound/BackgroundMusic.h"
#include "game/player/sound/InitialPlayerPrefs.h"
#include "game/player/sound/MusicButton.h"
#include "game/player/sound/SoundButton.h"
#include "game/player/sound/SoundManager.h"
#include "game/player/sound/SoundMusicCon.h"
#include "game/player/sound/SoundSettings.h"
#include "game/common/SpriteSwapper.h"
#include "tests/game/player/sound/SoundTestSupport.h"

namespace {

using game::SoundSettings;

class SoundSwitchesTest : public testing_support::SoundTest {
 protected:
  void SetUp() override {
    // Set ahead of the base set-up and any canvas, because the tap coordinates below assume this
    // size.
    engine::Camera::SetScreenSize(720, 1280);
    SoundTest::SetUp();
  }

  // A settings screen: the music on "BGSoundFX", a canvas with the two switches side
  // by side, sound at (260, 640) and music at (460, 640) on the 720 x 1280 screen.
  void OpenSettings() {
    game::BackgroundMusic::Create();
    game::SoundManager::Create();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    // Offsets count from the centre of the screen: 720 / 2 - 100 = 260 across and 1280 / 2 = 640
    // up or down.
    sound = game::SoundButton::Create(*canvas, {-100.0f, 0.0f});
    music = game::MusicButton::Create(*canvas, {100.0f, 0.0f});
    engine->StepFrame();
  }

  void Tap(float x, float y) {
    auto* events = engine::GameObject::Find("EventSystem")->GetComponent<engine::EventSystem>();
    // Press and release fall on the same point, so together they count as a click on whatever
    // button lies there.
    events->HandlePointer({engine::PointerPhase::Press, x, y, 0});
    events->HandlePointer({engine::PointerPhase::Release, x, y, 0});
    engine->RunFor(0.2);  // the press button fires once it has sprung back
  }

  // Stored switch, the button's state and its picture all say the same.
  static void ExpectInStep(bool on, std::string_view key, bool buttonOn, const game::SpriteSwapper& swapper,
                           const char* onSprite, const char* offSprite) {
    EXPECT_EQ(SoundSettings::IsOn(key), on);
    EXPECT_EQ(buttonOn, on);
    // The swapper works the other way round from the switch: enabled means that the off picture is
    // showing.
    EXPECT_EQ(swapper.IsEnabled(), !on);
    EXPECT_EQ(swapper.m_image->sprite, on ? onSprite : offSprite);
  }

  void ExpectSoundInStep(bool on) const {
    SCOPED_TRACE("sound");
    ExpectInStep(on, SoundSettings::sound_on, sound->m_on, *sound->m_spriteSwapper, game::SoundButton::kOnSprite,
                 game::SoundButton::kOffSprite);
    // The effects side also keeps a copy in Configuration, so that copy is checked with the rest.
    EXPECT_EQ(Config().sound, on);
  }
  void ExpectMusicInStep(bool on) const {
    SCOPED_TRACE("music");
    ExpectInStep(on, SoundSettings::music_on, music->m_on, *music->m_spriteSwapper, game::MusicButton::kOnSprite,
                 game::MusicButton::kOffSprite);
    EXPECT_EQ(Config().music, on);
  }

  // Closes the game and opens it again over the same data folder: the store is read
  // back from its file.
  void Restart() {
    // The old engine goes first, since its components were given the old store. The new store must
    // exist before StartRuntime reads the switches from it. The audio device is not replaced, so
    // silent can still be used afterwards.
    engine.reset();
    prefs = std::make_unique<engine::Preferences>(folder / "preferences.json");
    engine = std::make_unique<engine::Engine>();
    StartRuntime();
    OpenSettings();
  }

  // Owned by the scene, not by the fixture. They are null until OpenSettings runs, and a restart
  // replaces them with the buttons of the new scene.
  game::SoundButton* sound = nullptr;
  game::MusicButton* music = nullptr;
};

TEST_F(SoundSwitchesTest, AFreshInstallHasBothSwitchesOnAndAStoredOffIsKept) {
  ASSERT_FALSE(prefs->HasKey(SoundSettings::sound_on));
  engine::GameObject::Create("Prefs")->AddComponent<game::InitialPlayerPrefs>();
  // The fallback of -1 tells a missing key from a stored 0 or 1.
  EXPECT_EQ(prefs->GetInt(SoundSettings::sound_on, -1), 1);
  EXPECT_EQ(prefs->GetInt(SoundSettings::music_on, -1), 1);
  EXPECT_FALSE(prefs->HasUnsavedChanges());

  prefs->SetInt(SoundSettings::music_on, 0);
  // A second run over a filled store may only add keys that are missing; writing the defaults
  // again would undo the player's choice.
  engine::GameObject::Create("Prefs2")->AddComponent<game::InitialPlayerPrefs>();
  EXPECT_EQ(prefs->GetInt(SoundSettings::music_on, -1), 0);
}

TEST_F(SoundSwitchesTest, TheSceneControllerMirrorsTheStoredSwitchesAndKeepsMusicOffSilent) {
  prefs->SetInt(SoundSettings::sound_on, 0);
  prefs->SetInt(SoundSettings::music_on, 0);
  // Set opposite to the store, so the two checks below pass only if the controller copies the
  // stored values over.
  Config().sound = Config().music = true;
  game::BackgroundMusic::Create();
  engine::log::Capture log;
  auto* controller = engine::GameObject::Create("SoundMusicCon")->AddComponent<game::SoundMusicCon>();
  engine->StepFrame();
  EXPECT_NE(controller->backgroundAudioSource, nullptr);
  EXPECT_FALSE(Config().sound);
  EXPECT_FALSE(Config().music);
  // The controller leaves the listener volume at 1 even with sound off, whereas a tap on the sound
  // button takes it to 0.
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
  EXPECT_FLOAT_EQ(silent->MusicVolume(), 0.0f);
  EXPECT_TRUE(log.Contains("sound switches: sound off, music off"));
}

TEST_F(SoundSwitchesTest, TapsKeepTheStoredSwitchAndTheSpriteInStepAcrossARestart) {
  OpenSettings();
  ExpectSoundInStep(true);
  ExpectMusicInStep(true);

  Tap(260.0f, 640.0f);
  ExpectSoundInStep(false);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
  Tap(460.0f, 640.0f);
  ExpectMusicInStep(false);
  // Off by the button the track runs on, silent.
  EXPECT_TRUE(silent->IsMusicPlaying());
  EXPECT_FLOAT_EQ(silent->MusicVolume(), 0.0f);

  // Two taps go off, on, off. Ending where it began shows that a tap flips the current state and
  // that no tap is lost.
  Tap(260.0f, 640.0f);
  Tap(260.0f, 640.0f);
  ExpectSoundInStep(false);
  // Each tap saves its change, so closing the game straight after one loses nothing.
  EXPECT_FALSE(prefs->HasUnsavedChanges());

  Restart();
  ExpectSoundInStep(false);
  ExpectMusicInStep(false);
  EXPECT_FLOAT_EQ(silent->MusicVolume(), 0.0f);

  // Clears the cue records of the earlier taps, so the click counts below start from zero.
  Sfx().ClearPlayed();
  Tap(460.0f, 640.0f);
  ExpectMusicInStep(true);
  EXPECT_FLOAT_EQ(silent->MusicVolume(), 1.0f);
  // Switched back on, the click cue answers; while sound is off it stays quiet.
  EXPECT_EQ(Sfx().CountPlayed("ButtonClickAudio"), 1);
  // This tap was on the music button with sound still off, so its click was asked for but not
  // heard.
  EXPECT_EQ(Sfx().CountSounded("Click"), 0);
  Tap(260.0f, 640.0f);
  ExpectSoundInStep(true);
  // The tap that turns sound on is itself heard. Cues read the switch when they are called, so it
  // has to be stored before the click is asked for.
  EXPECT_EQ(Sfx().CountSounded("Click"), 1);
}

TEST_F(SoundSwitchesTest, ToggleSpriteFlipsTheLookAndTheStateButStoresNothing) {
  OpenSettings();
  // Called directly and not through a tap, which leaves the button showing off while the store
  // still says on.
  sound->ToggleSprite();
  EXPECT_FALSE(sound->m_on);
  EXPECT_TRUE(sound->m_spriteSwapper->IsEnabled());
  EXPECT_EQ(sound->m_spriteSwapper->m_image->sprite, game::SoundButton::kOffSprite);
  EXPECT_TRUE(SoundSettings::IsOn(SoundSettings::sound_on));
}

}  // namespace
