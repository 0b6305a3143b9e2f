// Two devices, each with its own data folder, signed in to one account on the reference
// server on loopback. Each run of a device is a child process over the live save (CoreData
// and Configuration of its folder), so nothing but the disk and the server carries state
// from one run to the next. The wall clock is stood at fixed seconds per run, so which
// snapshot is the later one is known.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/WallClock.h"
#include "game/common/Configuration.h"
#include "game/common/LocalDateTimeText.h"
#include "game/player/save/CoreData.h"
#include "game/player/save/PersistentRuntime.h"
#include "game/server/CloudSaveAdapter.h"
#include "game/server/CloudSaveService.h"
#include "game/server/GameCloudSaveData.h"
#include "tests/game/server/ForkingServerChannelTest.h"

namespace {

using game::Configuration;
using game::CoreData;
using game::GameCloudSaveData;
using game::LevelStatData;
using server_channel_testing::ForkingServerChannelTest;

constexpr const char* kAccount = "shared-player";

class TwoDevicesCloudSyncTest : public ForkingServerChannelTest {
 protected:
  static constexpr int kChildFailed = 21;

  void SetUp() override {
    ForkingServerChannelTest::SetUp();
    base_ = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    std::filesystem::create_directories(folderA_);
    std::filesystem::create_directories(folderB_);
  }

  // Runs `body` in a child and asserts that it ended cleanly.
  static void InChildChecked(const char* what, const std::function<int()>& body) {
    const int status = InChild(body);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << " ended with status " << status;
  }

  // One run of the game on `folder` at `second` seconds after the test's start: what is on
  // disk is loaded, `offline` is played before signing in, then the sign-in and the first
  // sync, then `online` is played and saved to the cloud.
  int Run(const std::filesystem::path& folder, int second, const std::function<void(Configuration&, CoreData&)>& offline,
          const std::function<void(Configuration&, CoreData&)>& online) {
    engine::WallClock::Override(base_ + std::chrono::seconds(second));
    engine::Preferences preferences(folder / "preferences.json");
    engine::CredentialStore credentials(folder);
    game::JwtSession session = game::JwtSession::Load(preferences, credentials);
    game::WebRequestNetworkClient network;
    game::GameServerApi api(config_, network, session);
    const auto live = game::PersistentRuntime::CreateOnce(preferences, folder);
    if (offline) offline(*live.configuration, *live.coreData);

    if (!session.HasValidToken()) {
      bool answered = false;
      api.AuthenticateWithGoogle(*runner_, AuthRequest(kAccount), [&](const auto& result) {
        if (result.Success) {
          session.UpdateFromAuth(result.Data);
          session.Save();
        }
        answered = true;
      });
      if (!RunUntil([&] { return answered; }) || !session.HasValidToken()) return kChildFailed;
    }
    game::VantaroCloudSaveAdapter adapter;
    game::CloudSaveService cloud(api, adapter, config_, preferences);
    bool synced = false;
    cloud.TryInitialSync(*runner_, [&synced] { synced = true; });
    if (!RunUntil([&] { return synced; }) || !cloud.InitialSyncCompleted()) return kChildFailed;
    const auto uploaded = [&] { return !cloud.IsUploading() && !cloud.IsDirty() && cloud.CloudRecordExists(); };
    // The first save of this run: the merged state (or, for a new account, its record).
    cloud.SaveNow(runner_, "test_sync", true);
    if (!RunUntil(uploaded)) return kChildFailed;
    if (online) {
      online(*live.configuration, *live.coreData);
      cloud.SaveNow(runner_, "test_play", true);
      if (!RunUntil(uploaded)) return kChildFailed;
    }
    return 0;
  }

  // The local save as a fresh start of the game reads it from `folder`.
  GameCloudSaveData LocalSave(const std::filesystem::path& folder) {
    const std::filesystem::path out = folder / "inspected.json";
    InChildChecked("the inspection", [&] {
      engine::Preferences preferences(folder / "preferences.json");
      game::PersistentRuntime::CreateOnce(preferences, folder);
      std::ofstream(out) << game::SerializeCloudSave(game::VantaroCloudSaveAdapter().BuildSnapshot());
      return 0;
    });
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return game::DeserializeCloudSave(text).value_or(GameCloudSaveData{});
  }

  std::optional<GameCloudSaveData> ServerRecord() {
    EXPECT_TRUE(SignIn(kAccount).Success);
    const auto loaded = Await<game::CloudSaveLoadData>(
        [&](auto callback) { api_->LoadCloudData(*runner_, config_.GetCloudSaveKey(), callback); });
    if (!loaded.Success) return std::nullopt;
    return game::DeserializeCloudSave(loaded.Data.value);
  }

  static void SetLives(Configuration& configuration, int lives) {
    configuration.LifeInitialized = true;
    configuration.life = lives;
    configuration.timer = 1700.0f;  // far from the next life, however many frames run
    configuration.exitDateTime = game::LocalDateTimeText::Now();
    configuration.SaveLifeInfo();
  }
  static void SetSound(Configuration& configuration, bool sound, bool music) {
    configuration.sound = sound;
    configuration.music = music;
    configuration.preferenceStore().SetInt(Configuration::SoundPreference, sound ? 1 : 0);
    configuration.preferenceStore().SetInt(Configuration::MusicPreference, music ? 1 : 0);
    configuration.preferenceStore().Save();
  }

  std::chrono::system_clock::time_point base_;
  std::filesystem::path folderA_ = clientData_ / "device-a";
  std::filesystem::path folderB_ = clientData_ / "device-b";
};

TEST_F(TwoDevicesCloudSyncTest, PlayOnBothDevicesEndsInTheRecordTheMergeRulesGive) {
  // Device A plays online first.
  InChildChecked("device A's first run", [&] {
    return Run(folderA_, 0, nullptr, [](Configuration& configuration, CoreData& data) {
      data.SavePlayerCoin(500);
      data.SaveOpendedLevel(6);
      data.SaveLevelStatistics(1, 100, 3);
      data.SaveLevelStatistics(2, 50, 1);
      data.SaveSingleBreaker(5);
      SetLives(configuration, 3);
      SetSound(configuration, false, true);
    });
  });
  if (HasFatalFailure()) return;
  // Device B played offline, then signs in to the same account.
  InChildChecked("device B's run", [&] {
    return Run(
        folderB_, 10,
        [](Configuration& configuration, CoreData& data) {
          data.SavePlayerCoin(800);
          data.SaveOpendedLevel(4);
          data.SaveLevelStatistics(2, 80, 0);
          data.SaveLevelStatistics(3, 10, 1);
          data.SaveRowBreaker(7);
          SetLives(configuration, 1);
          SetSound(configuration, true, false);
        },
        nullptr);
  });
  if (HasFatalFailure()) return;
  // Device A starts again and syncs.
  InChildChecked("device A's second run", [&] { return Run(folderA_, 20, nullptr, nullptr); });
  if (HasFatalFailure()) return;

  const GameCloudSaveData a = LocalSave(folderA_);
  const GameCloudSaveData b = LocalSave(folderB_);
  const std::optional<GameCloudSaveData> server = ServerRecord();
  ASSERT_TRUE(server.has_value());

  // Both had progress, so each merge took the coins of the later snapshot: B's own at its
  // sync (later than A's record), A's own at its second sync (later than B's record).
  EXPECT_EQ(b.coins, 800);
  EXPECT_EQ(a.coins, 500);
  // Levels and boosters are the larger of each; the levels a union by level, in order of
  // first appearance, local first, each score and star raised independently.
  for (const GameCloudSaveData* device : {&a, &b}) {
    EXPECT_EQ(device->opened_level, 6);
    EXPECT_EQ(device->single_breaker, 5);
    EXPECT_EQ(device->row_breaker, 7);
    EXPECT_EQ(device->column_breaker, 2) << "untouched boosters keep the starting count";
    EXPECT_EQ(device->life, 3) << "the larger of the lives";
  }
  EXPECT_EQ(b.level_statistics, (std::vector<LevelStatData>{{2, 80, 1}, {3, 10, 1}, {1, 100, 3}}));
  EXPECT_EQ(a.level_statistics, (std::vector<LevelStatData>{{1, 100, 3}, {2, 80, 1}, {3, 10, 1}}));
  // The settings come whole from the later snapshot: each device's own.
  EXPECT_TRUE(b.sound_enabled);
  EXPECT_FALSE(b.music_enabled);
  EXPECT_FALSE(a.sound_enabled);
  EXPECT_TRUE(a.music_enabled);

  // The server holds what A uploaded last: its merged state.
  EXPECT_EQ(server->coins, a.coins);
  EXPECT_EQ(server->opened_level, a.opened_level);
  EXPECT_EQ(server->single_breaker, a.single_breaker);
  EXPECT_EQ(server->row_breaker, a.row_breaker);
  EXPECT_EQ(server->level_statistics, a.level_statistics);
  EXPECT_EQ(server->life, a.life);
  EXPECT_EQ(server->sound_enabled, a.sound_enabled);
  EXPECT_EQ(server->music_enabled, a.music_enabled);
  EXPECT_EQ(server->saved_at, std::chrono::system_clock::to_time_t(base_) + 20);
}

}  // namespace
