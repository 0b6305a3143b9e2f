/*
 * Checks the effects player's cues, the throttle that keeps a cue from piling up on itself, and
 * the lookup of cues by name. Each throttled cue has a flag that is set on request and cleared
 * after a stretch of game time. Two records are kept apart: CountPlayed counts requests, including
 * those dropped or muted, while CountSounded counts the clips that really went out. The silent
 * device's OneShotNames confirms the second from the output side.
 */
#include "game/player/sound/SFXManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/player/sound/SoundSettings.h"
#include "tests/game/player/sound/SoundTestSupport.h"

namespace {

using testing_support::SoundTest;
using SFXManagerTest = SoundTest;

TEST_F(SFXManagerTest, TenDropsWithinAFifthOfASecondSoundOnceAndTheNextWindowSoundsAgain) {
  // 60 frames a second: a request on each of frames 0..9 spans 0.15 s.
  for (int k = 0; k < 10; ++k) {
    Sfx().DropAudio();
    engine->StepFrame();
  }
  EXPECT_EQ(Sfx().CountPlayed("DropAudio"), 10);
  EXPECT_EQ(Sfx().CountSounded("drop"), 1);
  EXPECT_EQ(silent->OneShotNames(), std::vector<std::string>{"drop"});

  // 0.31 s after the first request the flag has cleared.
  engine->RunFor(0.31 - engine::Time::time());
  ASSERT_GE(engine::Time::time(), 0.3);
  EXPECT_FALSE(Sfx().playingDrop);
  Sfx().DropAudio();
  EXPECT_EQ(Sfx().CountSounded("drop"), 2);
  EXPECT_TRUE(Sfx().playingDrop);
}

TEST_F(SFXManagerTest, ThrottlesAreOnePerCueAndUnthrottledCuesSoundEveryTime) {
  Sfx().CookieCrushAudio();
  Sfx().CookieCrushAudio();
  // Comes in the same frame as the crush cues and still sounds, because the busy flag belongs to
  // one cue and not to the player. The swap cue has no flag, so both of its calls go out.
  Sfx().BombExplodeAudio();
  Sfx().SwapAudio();
  Sfx().SwapAudio();
  EXPECT_EQ(silent->OneShotNames(), (std::vector<std::string>{"itemCrush", "bombExplode", "tap", "tap"}));
  EXPECT_TRUE(Sfx().playingCookieCrush);
  EXPECT_TRUE(Sfx().playingBombExplode);
  EXPECT_FALSE(Sfx().playingDrop);
}

TEST_F(SFXManagerTest, WithSoundOffCuesAreSilentButTheFlagsStillCycle) {
  game::SoundSettings::Write(game::SoundSettings::sound_on, false);
  Sfx().DropAudio();
  Sfx().PopupWinAudio();
  // The flag is set before or regardless of the sound switch, so muting changes what is heard but
  // not the throttle's timing.
  EXPECT_TRUE(Sfx().playingDrop);
  EXPECT_TRUE(silent->Played().empty());
  EXPECT_EQ(Sfx().CountPlayed("DropAudio"), 1);

  engine->RunFor(0.32);
  EXPECT_FALSE(Sfx().playingDrop);
  // Read on every call: switched back on, the next cue sounds.
  game::SoundSettings::Write(game::SoundSettings::sound_on, true);
  Sfx().DropAudio();
  EXPECT_EQ(silent->OneShotNames(), std::vector<std::string>{"drop"});
}

TEST_F(SFXManagerTest, CuesAskedByNamePlayTheirClipAndAnUnknownNameIsRefused) {
  struct Case {
    const char* asked;
    const char* clip;
  };
  const Case cases[] = {{"Target", "Target"},           {"PopupTargetAudio", "Target"},
                        {"GingerbreadAudio", "gingerbread"}, {"Star3Audio", "star3"},
                        {"exellent", "exellent"},       {"RockCandyExplodeAudio", "rockCandyExplode"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    // Empties the records so that each count below belongs to this row alone.
    Sfx().ClearPlayed();
    // A cue answers to its clip name or its method name: "Target" and "PopupTargetAudio" both play
    // the clip "Target". The request is recorded under the name that was asked.
    Sfx().PlaySingleSound(c.asked);
    EXPECT_EQ(Sfx().CountPlayed(c.asked), 1);
    EXPECT_EQ(Sfx().CountSounded(c.clip), 1);
  }
  // By name the throttle holds as it does for the method.
  Sfx().PlaySingleSound("rockCandyExplode");
  EXPECT_EQ(Sfx().CountSounded("rockCandyExplode"), 1);

  engine::log::Capture log;
  Sfx().ClearPlayed();
  Sfx().PlaySingleSound("Fanfare");
  EXPECT_TRUE(log.Contains("no sound cue named 'Fanfare'"));
  // A refused name still counts as a request; only the list of sounded clips stays empty.
  EXPECT_EQ(Sfx().CountPlayed("Fanfare"), 1);
  EXPECT_TRUE(Sfx().soundedClips().empty());
}

TEST_F(SFXManagerTest, PausedGameTimeKeepsAThrottledCueBusy) {
  Sfx().ColRowBreakerExplodeAudio();
  engine::Time::SetTimeScale(0.0f);
  // A second of frames goes by while game time stands still, so the release, which is timed on
  // game time, does not come due.
  engine->RunFor(1.0);
  EXPECT_TRUE(Sfx().playingColRowBreakerExplode);
  engine::Time::SetTimeScale(1.0f);
  engine->RunFor(0.35);
  EXPECT_FALSE(Sfx().playingColRowBreakerExplode);
}

}  // namespace
