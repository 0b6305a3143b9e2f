#pragma once

#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/time/Time.h"
#include "game/player/sound/SFXManager.h"
#include "tests/game/player/PlayerSceneTestSupport.h"

namespace testing_support {

// The persistent runtime over this test's store, with the silent audio backend
// recording every sound on the game's clock and the effects player's records and
// throttles cleared.
class SoundTest : public PlayerSceneTest {
 protected:
  void SetUp() override {
    PlayerSceneTest::SetUp();
    auto device = std::make_unique<engine::SilentAudioDevice>([] { return engine::Time::time(); });
    silent = device.get();
    engine::AudioSystem::SetDevice(std::move(device));
    StartRuntime();
    game::SFXManager::instance().ClearPlayed();
    game::SFXManager::instance().ReleaseThrottles();
  }
  void TearDown() override {
    PlayerSceneTest::TearDown();
    game::SFXManager::instance().ReleaseThrottles();
    engine::AudioSystem::Shutdown();
  }

  [[nodiscard]] static game::SFXManager& Sfx() { return game::SFXManager::instance(); }

  engine::SilentAudioDevice* silent = nullptr;
};

}  // namespace testing_support
