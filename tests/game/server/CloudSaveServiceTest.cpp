// The cloud save service against the reference server on loopback, with an in-memory
// adapter standing in for the game's save.

#include "game/server/CloudSaveService.h"

#include <gtest/gtest.h>

#include "engine/time/Time.h"
#include "game/server/CloudSaveMerger.h"
#include "tests/game/server/ServerChannelFixture.h"

namespace {

using game::CloudSaveService;
using game::GameCloudSaveData;
using gameserver::ScriptedFault;
using server_channel_testing::ServerChannelTest;

// The "live game" is one record; merges use the real merger.
class MemoryCloudSaveAdapter : public game::ICloudSaveAdapter {
 public:
  // The time goes on the copy, so live.saved_at keeps what the test or the last applied snapshot
  // gave it.
  GameCloudSaveData BuildSnapshot() override {
    GameCloudSaveData snapshot = live;
    snapshot.saved_at = game::SdkTime::GetCurTimeStamp();
    return snapshot;
  }
  // The choice between the two sides is left to the real merger, called with the same fixed
  // settings each time, so a result here depends on the two records and not on a test double's
  // idea of merging.
  std::optional<GameCloudSaveData> Merge(const std::optional<GameCloudSaveData>& local,
                                         const std::optional<GameCloudSaveData>& remote) override {
    return game::CloudSaveMerger::Merge(local, remote, 5, 1800, true);
  }
  // An empty snapshot leaves live as it was but is still counted, so applied tells how often the
  // service called, not how often the data changed.
  void ApplySnapshot(const std::optional<GameCloudSaveData>& snapshot) override {
    if (snapshot) live = *snapshot;
    ++applied;
  }
  std::string Serialize(const GameCloudSaveData& snapshot) override { return game::SerializeCloudSave(snapshot); }
  std::optional<GameCloudSaveData> Deserialize(std::string_view json) override {
    return game::DeserializeCloudSave(json);
  }
  // Counts the call and leaves live alone, so a test can check that a new player was recognised
  // without its own coins being altered.
  void ApplyNewPlayerDefaults() override { ++newPlayerDefaults; }

  // This state, with nothing but opened_level set, is what the service treats as an empty save, as
  // AnEmptyLocalSaveNeverCreatesARecord relies on. A test that wants a first record created has to
  // change a field such as coins beforehand.
  GameCloudSaveData live = [] {
    GameCloudSaveData data;
    data.opened_level = 1;
    return data;
  }();
  int applied = 0;
  int newPlayerDefaults = 0;
};

class CloudSaveServiceTest : public ServerChannelTest {
 protected:
  static constexpr const char* kLoadPath = "/api/v1/gamedata/load";

  // Loading and saving need a session. A fatal failure here keeps the test body from running, so a
  // broken sign-in does not show up as a cloud save failure.
  void SetUp() override {
    ServerChannelTest::SetUp();
    ASSERT_TRUE(SignIn().Success);
  }

  // Services made in one test share the adapter and the preferences, so a second one stands for
  // the next run of the game: it starts with no state of its own but finds the stored flags.
  std::unique_ptr<CloudSaveService> NewService() {
    return std::make_unique<CloudSaveService>(*api_, adapter_, config_, *preferences_);
  }

  // Runs the initial sync to its end.
  void Sync(CloudSaveService& service) {
    bool done = false;
    // The callback marks the end of the sync, not its success. It also comes after a suspicious
    // 404 and after an unreadable record, so tests look at InitialSyncCompleted themselves.
    service.TryInitialSync(*runner_, [&done] { done = true; });
    ASSERT_TRUE(RunUntil([&] { return done; }));
  }

  // What the server holds for the record, or nothing for a 404.
  std::optional<GameCloudSaveData> ServerRecord() {
    // Reads through the api rather than through the service, so the service's own state and log
    // counts stay untouched. Any failed load gives nullopt, and so does a value that does not
    // parse.
    const auto loaded = Await<game::CloudSaveLoadData>(
        [&](auto callback) { api_->LoadCloudData(*runner_, config_.GetCloudSaveKey(), callback); });
    if (!loaded.Success) return std::nullopt;
    return game::DeserializeCloudSave(loaded.Data.value);
  }
  // Bypasses the service, so Uploads() stays at 0 and the service learns of the record at its next
  // sync.
  void PutServerRecord(const GameCloudSaveData& record) {
    game::CloudSaveRequest request;
    request.key = config_.GetCloudSaveKey();
    request.value = game::SerializeCloudSave(record);
    ASSERT_TRUE(Await<game::IgnoredResponseData>(
                    [&](auto callback) { api_->SaveCloudData(*runner_, request, callback); })
                    .Success);
  }

  // Counts by log text, so the wording in the service is part of these tests: changing the message
  // there changes the counts here without a compile error.
  int Uploads() const { return Count("[CloudSave] 上传快照"); }
  // Steps frames for `seconds` of simulated time.
  void Advance(double seconds) {
    // The end is fixed before the first step and the loop stops at the first frame at or past it,
    // so a wait can overrun by part of a frame. Tests leave a margin for that.
    const double until = engine::Time::realtimeSinceStartup() + seconds;
    RunUntil([&] { return engine::Time::realtimeSinceStartup() >= until; });
  }

  MemoryCloudSaveAdapter adapter_;
};

TEST_F(CloudSaveServiceTest, AFreshAccountOpensTheGateAndBatchesChangesIntoOneUpload) {
  auto service = NewService();
  Sync(*service);
  EXPECT_TRUE(service->InitialSyncCompleted()) << "a 404 on a fresh install is an empty cloud";
  EXPECT_FALSE(service->CloudRecordExists());

  adapter_.live.coins = 500;
  service->MarkDirty(runner_, "local_data_changed", true);
  Advance(3.0);
  adapter_.live.coins = 600;
  service->MarkDirty(runner_, "local_data_changed", true);
  // The notices come at about 0 s and 3 s, and 3.0 + 6.5 puts this check at about 9.5 s, just
  // short of the 10 s limit.
  Advance(6.5);
  EXPECT_EQ(Uploads(), 0) << "nothing goes up before 10 s have passed since the first notice";
  ASSERT_TRUE(RunUntil([&] { return !service->IsDirty() && !service->IsUploading(); }));
  EXPECT_EQ(Uploads(), 1);
  EXPECT_EQ(adapter_.newPlayerDefaults, 1) << "the confirmation found no record: a new player";
  ASSERT_TRUE(ServerRecord());
  // 600 and not 500 shows that the snapshot is built when the upload starts, not when the first
  // notice arrives.
  EXPECT_EQ(ServerRecord()->coins, 600);
  EXPECT_TRUE(service->CloudRecordExists());
  EXPECT_EQ(preferences_->GetInt(CloudSaveService::CloudRecordSeenKey), 1);
  // After a successful upload the dirty key is removed rather than set to 0, hence HasKey and not
  // GetInt.
  EXPECT_FALSE(preferences_->HasKey(CloudSaveService::CloudDirtyKey));
}

TEST_F(CloudSaveServiceTest, AnEmptyLocalSaveNeverCreatesARecord) {
  auto service = NewService();
  Sync(*service);
  service->SaveNow(runner_, "local_data_changed", true);
  ASSERT_TRUE(RunUntil([&] { return !service->IsUploading(); }));
  EXPECT_EQ(Uploads(), 0);
  // Shows that the upload was skipped on purpose; a count of 0 uploads alone would also fit a save
  // that never got that far.
  EXPECT_EQ(Count("跳过首次建档"), 1);
  EXPECT_FALSE(ServerRecord());
}

TEST_F(CloudSaveServiceTest, AnExistingRecordIsMergedAndAppliedButNotUploaded) {
  GameCloudSaveData remote;
  remote.coins = 0;
  remote.opened_level = 7;
  remote.row_breaker = 5;
  remote.level_statistics = {{6, 100, 2}};
  PutServerRecord(remote);
  // The two sides differ, local ahead in coins and the record ahead in progress, so the asserts
  // below can tell a merged result from the untouched local save.
  adapter_.live.coins = 40;
  adapter_.live.saved_at = 0;

  auto service = NewService();
  Sync(*service);
  EXPECT_TRUE(service->InitialSyncCompleted());
  EXPECT_TRUE(service->CloudRecordExists());
  EXPECT_FALSE(preferences_->GetString(CloudSaveService::CloudRecordUpdatedAtKey).empty());
  EXPECT_EQ(adapter_.applied, 1);
  EXPECT_EQ(adapter_.live.opened_level, 7);
  EXPECT_EQ(adapter_.live.row_breaker, 5);
  EXPECT_EQ(Uploads(), 0);

  // The record is known now: a change goes up without a second read.
  service->SaveNow(runner_, "level_completed", true);
  ASSERT_TRUE(RunUntil([&] { return !service->IsUploading(); }));
  EXPECT_EQ(Uploads(), 1);
  EXPECT_EQ(Count("首次建档前二次确认"), 0);
  // Level 7 shows that the upload carried the merged data; a snapshot from before the merge would
  // have put level 1 on the server.
  EXPECT_EQ(ServerRecord()->opened_level, 7);
}

TEST_F(CloudSaveServiceTest, A404AfterARecordWasSeenKeepsTheGateClosedAndTheDataDirty) {
  // Stands for an earlier run that saw a record. The server has none, so the load gives a 404 that
  // contradicts the mark and must not be taken for an empty cloud.
  preferences_->SetInt(CloudSaveService::CloudRecordSeenKey, 1);
  auto service = NewService();
  Sync(*service);
  EXPECT_FALSE(service->InitialSyncCompleted());
  adapter_.live.coins = 900;
  service->SaveNow(runner_, "local_data_changed", true);
  service->MarkDirty(runner_, "local_data_changed", true);
  // With the gate closed neither request uploads or starts the timer; the change survives as the
  // stored dirty flag alone.
  EXPECT_FALSE(service->IsUploading());
  EXPECT_FALSE(service->IsBatchTimerRunning());
  EXPECT_EQ(preferences_->GetInt(CloudSaveService::CloudDirtyKey), 1);
  EXPECT_FALSE(ServerRecord());

  // The next run reads the dirty flag back and resumes once the cloud is known.
  service->ResetSyncState();
  // The next sync meets the same 404 but ends in an upload, which needs the seen mark to be gone
  // after the reset. The dirty flag is set by hand so that the new service finds one.
  preferences_->SetInt(CloudSaveService::CloudDirtyKey, 1);
  auto next = NewService();
  EXPECT_TRUE(next->IsDirty());
  Sync(*next);
  // No SaveNow or MarkDirty is called on the new service: the stored flag alone sets off the
  // upload.
  ASSERT_TRUE(RunUntil([&] { return !next->IsUploading() && !next->IsDirty(); }));
  EXPECT_EQ(ServerRecord()->coins, 900);
}

TEST_F(CloudSaveServiceTest, AnUnreadableRecordIsALoadFailure) {
  game::CloudSaveRequest request;
  request.key = config_.GetCloudSaveKey();
  request.value = "not a record";
  ASSERT_TRUE(Await<game::IgnoredResponseData>([&](auto callback) { api_->SaveCloudData(*runner_, request, callback); })
                  .Success);
  auto service = NewService();
  Sync(*service);
  // The request itself succeeds here and the parsing fails. The gate stays closed and nothing is
  // applied, so the local save is kept and the record is not overwritten.
  EXPECT_FALSE(service->InitialSyncCompleted());
  EXPECT_EQ(adapter_.applied, 0);
  EXPECT_EQ(Count("云端数据解析失败"), 1);
}

TEST_F(CloudSaveServiceTest, AFailedConfirmationIsNotRepeatedFor30Seconds) {
  auto service = NewService();
  Sync(*service);
  adapter_.live.coins = 10;
  // Scripted after the sync, so the fault hits the confirming read and not the initial load. With
  // a count of 1 the next read gets a normal answer.
  server_->ScriptFault({kLoadPath, ScriptedFault::Kind::ServerErrorHtml, 1, 0});
  service->SaveNow(runner_, "local_data_changed", true);
  ASSERT_TRUE(RunUntil([&] { return !service->IsUploading(); }));
  EXPECT_EQ(Count("首次建档二次确认失败"), 1);
  EXPECT_TRUE(service->IsDirty());

  const int readsBefore = Count("首次建档前二次确认");
  Advance(20.0);
  service->SaveNow(runner_, "local_data_changed", true);
  ASSERT_TRUE(RunUntil([&] { return !service->IsUploading(); }));
  EXPECT_EQ(Count("首次建档前二次确认"), readsBefore) << "inside the back-off no read is made";
  EXPECT_EQ(Uploads(), 0);

  // 20 + 11 gives about 31 s since the failed read, just past the 30 s. The SaveNow at 20 s must
  // not restart the wait, or only 11 s would have passed here.
  Advance(11.0);
  service->SaveNow(runner_, "local_data_changed", true);
  ASSERT_TRUE(RunUntil([&] { return !service->IsUploading(); }));
  EXPECT_EQ(Uploads(), 1);
  EXPECT_EQ(ServerRecord()->coins, 10);
}

TEST_F(CloudSaveServiceTest, AFailedUploadStaysDirtyUntilTheNextRequest) {
  // With a record in place the service needs no confirming read, so the upload is the one step
  // that can fail.
  PutServerRecord(adapter_.live);
  auto service = NewService();
  Sync(*service);
  adapter_.live.coins = 77;
  server_->ScriptFault({"/api/v1/gamedata/save", ScriptedFault::Kind::ServerErrorJson, 1, 0});
  service->SaveNow(runner_, "local_data_changed", true);
  ASSERT_TRUE(RunUntil([&] { return !service->IsUploading(); }));
  EXPECT_EQ(Count("上传失败"), 1);
  EXPECT_TRUE(service->IsDirty());
  EXPECT_EQ(preferences_->GetInt(CloudSaveService::CloudDirtyKey), 1);
  // The retry follows at once and succeeds: a failed upload starts no back-off, unlike a failed
  // confirmation.
  service->SaveNow(runner_, "local_data_changed", true);
  ASSERT_TRUE(RunUntil([&] { return !service->IsUploading(); }));
  EXPECT_EQ(ServerRecord()->coins, 77);
  EXPECT_FALSE(service->IsDirty());
}

}  // namespace
