/*
 * Checks how a player's save travels between the game and a per-account cloud file on disk.
 * Sessions opened one after another on the same folder act as successive runs, so what one stores
 * the next can load. A test drives a session through host calls and scripted faults, then pumps it
 * until a state or event arrives. The outcome is read from three places: the cloud file, the calls
 * and snapshots recorded by the session's save object, and the order of the CloudSyncStateChanged
 * events.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/storage/AtomicFile.h"
#include "tests/platform/host/HostSession.h"
#include "tests/platform/host/HostTestFolder.h"

namespace platform::host::testing {
namespace {

using ::testing::ElementsAre;

class HostCloudTest : public HostTest {
 protected:
  // Reads the file from disk instead of asking the session, so it shows what was really stored. A
  // file that cannot be read gives nullopt, which the tests take as an empty cloud.
  [[nodiscard]] std::optional<Json> Cloud(const std::string& userId) const {
    auto text = engine::AtomicFile::ReadAll(folder_ / "orsdk_host" / "cloud" / (userId + ".json"));
    if (!text) return std::nullopt;
    return engine::ReadObject(*text);
  }
  // Needs a signed-in session, because the user id is dereferenced. A failed ASSERT in here ends
  // only this helper; the calling test carries on.
  void SaveNow(HostSession& session, int level) {
    session.Save().level = level;
    session.Call("markCloudDirty", {std::string("level_complete")});
    session.Call("saveCloudNow", {std::string("level_complete")});
    // The wait compares the whole content and not just that a file exists: when 9 is saved over 7,
    // the old file does not end it.
    ASSERT_TRUE(session.Pump([&] { return Cloud(*session.Host().GetUserId()) == Json{{"owner", *session.Host().GetUserId()}, {"level", level}}; }));
    ASSERT_TRUE(session.PumpUntilQuiet());
  }
};

TEST_F(HostCloudTest, ASaveGoesToItsAccountsCloudAndComesBackAtTheNextStartOfThatAccount) {
  {
    HostSession alice(folder_);
    ASSERT_TRUE(alice.SignInFresh("alice"));
    // Drops the start-up events, so the trace below holds just what the save causes.
    alice.Events().Clear();
    SaveNow(alice, 7);
    EXPECT_THAT(alice.Events().Trace(), ElementsAre("CloudSyncStateChanged:DIRTY", "CloudSyncStateChanged:SAVING",
                                                    "CloudSyncStateChanged:IDLE"));
    EXPECT_EQ(alice.CallString("getCachedRemoteSnapshot"), R"({"owner":"alice","level":7})");
    ASSERT_TRUE(alice.CallBool("signOut"));
  }
  {
    HostSession bob(folder_);
    ASSERT_TRUE(bob.SignInFresh("bob"));
    // Alice's file already lies in the same folder; nothing of it may be applied to bob.
    EXPECT_TRUE(bob.Save().applied.empty());
    SaveNow(bob, 3);
    // Signing out makes the next start stop at the account choice, where the script can pick
    // alice. Sessions that end without it come back signed in, as the later tests rely on.
    ASSERT_TRUE(bob.CallBool("signOut"));
  }
  HostSession aliceAgain(folder_);
  aliceAgain.Start();
  ASSERT_TRUE(aliceAgain.Pump([&] { return aliceAgain.Host().Phase() == HostBootstrapPhase::ChoosingAccount; }));
  aliceAgain.Script().ChooseAccount("alice");
  ASSERT_TRUE(aliceAgain.PumpUntilEvent("BootstrapReady"));
  EXPECT_THAT(aliceAgain.Save().calls, ElementsAre("hasPersistableData", "migrateSnapshot", "applySnapshot"));
  EXPECT_THAT(aliceAgain.Save().applied, ElementsAre(R"({"owner":"alice","level":7})"));
  EXPECT_EQ(aliceAgain.Save().level, 7);
  EXPECT_EQ(Cloud("bob"), (Json{{"owner", "bob"}, {"level", 3}}));
}

// A real host may deliver its merge late: the script applies the snapshot this start-up
// loaded once more, even though the cloud has been saved over since.
TEST_F(HostCloudTest, TheLoadedSnapshotCanBeAppliedAgainLateButOnlyOnceStartUpIsOverWithOneLoaded) {
  {
    HostSession first(folder_);
    ASSERT_TRUE(first.SignInFresh("alice"));
    EXPECT_THROW(first.Script().ApplyLoadedSnapshotAgain(), std::logic_error) << "the cloud was empty at the load";
    SaveNow(first, 7);
  }
  HostSession session(folder_);
  EXPECT_THROW(session.Script().ApplyLoadedSnapshotAgain(), std::logic_error) << "before start-up";
  session.Start();
  ASSERT_TRUE(session.PumpUntilEvent("BootstrapReady"));
  // The cloud now holds 9 while the snapshot loaded at start-up holds 7, so the checks can tell
  // which of the two is applied.
  SaveNow(session, 9);
  session.Save().calls.clear();
  session.Script().ApplyLoadedSnapshotAgain();
  // Only the calls were cleared above. The applied list still has its entry from start-up, so the
  // late one makes two.
  ASSERT_TRUE(session.Pump([&] { return session.Save().applied.size() == 2; }));
  EXPECT_THAT(session.Save().calls, ElementsAre("migrateSnapshot", "applySnapshot"));
  EXPECT_EQ(session.Save().applied.back(), R"({"owner":"alice","level":7})");
  EXPECT_EQ(session.Save().level, 7);
  EXPECT_EQ(Cloud("alice"), (Json{{"owner", "alice"}, {"level", 9}})) << "the cloud itself is left as saved";
}

TEST_F(HostCloudTest, LocalProgressWithAnEmptyCloudIsUploadedDuringTheMerge) {
  HostSession session(folder_);
  // Set before sign-in, so the progress is already there when start-up merges it with the empty
  // cloud.
  session.Save().level = 4;
  ASSERT_TRUE(session.SignInFresh("alice"));
  EXPECT_EQ(Cloud("alice"), (Json{{"owner", "alice"}, {"level", 4}}));
  const auto trace = session.Events().Trace();
  // Cuts off the events before the first LOADING. If LOADING never came, the list would be empty
  // and the match would fail. BootstrapReady in last place shows that the upload ends before the
  // game is told it can go on.
  const std::vector<std::string> cloud(std::find(trace.begin(), trace.end(), "CloudSyncStateChanged:LOADING"),
                                       trace.end());
  EXPECT_THAT(cloud, ElementsAre("CloudSyncStateChanged:LOADING", "CloudSyncStateChanged:MERGING",
                                 "CloudSyncStateChanged:SAVING", "CloudSyncStateChanged:IDLE", "BootstrapReady"));
}

TEST_F(HostCloudTest, ASnapshotCallThatFailsOrOutlastsItsLimitLeavesTheLoadUncertainButStillReady) {
  {
    HostSession seed(folder_);
    ASSERT_TRUE(seed.SignInFresh("alice"));
    SaveNow(seed, 5);
  }
  struct Case {
    const char* name;
    std::function<void(HostSession&)> fault;
    std::vector<std::string> served;
  };
  const std::vector<Case> cases = {
      // The host gives up on its own limit; the call never reaches the game.
      {"stalled apply", [](HostSession& s) { s.Script().TimeOutSnapshotCall("applySnapshot"); },
       {"hasPersistableData", "migrateSnapshot"}},
      // The game's main loop is paused: the proxy's wait runs out and it throws.
      {"paused main thread", [](HostSession& s) { s.StopServing(true); }, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    HostSession session(folder_, TestConfig(), 100ms);
    // The fault has to be in place before Start, because the snapshot calls are made during
    // start-up.
    test.fault(session);
    session.Start();
    ASSERT_TRUE(session.PumpUntilEvent("BootstrapReady"));
    // Serving resumes before the checks, so a call that was merely late would still get through
    // and show up in the recorded calls.
    session.StopServing(false);
    ASSERT_TRUE(session.PumpUntilQuiet());
    const auto states = session.Events().Payloads("CloudSyncStateChanged");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back()["state"], "LOAD_UNCERTAIN");
    // The cloud holds 5 from the seed session, so a level still at 1 means the snapshot did not
    // reach the game.
    EXPECT_EQ(session.Save().level, 1);
    EXPECT_TRUE(session.Save().applied.empty());
    EXPECT_EQ(session.Save().calls, test.served);
  }
}

TEST_F(HostCloudTest, AnUncertainLoadRefusesSavesSoTheCloudIsNeverOverwrittenBlind) {
  {
    HostSession seed(folder_);
    ASSERT_TRUE(seed.SignInFresh("alice"));
    SaveNow(seed, 5);
  }
  HostSession session(folder_);
  session.Script().TimeOutSnapshotCall("hasPersistableData");
  session.Start();
  ASSERT_TRUE(session.PumpUntilEvent("BootstrapReady"));
  session.Save().level = 1;
  session.Call("saveCloudNow", {std::string("level_complete")});
  // The save should change nothing, so there is no result to wait for. Pumping until quiet gives a
  // wrongly accepted save time to reach the file.
  ASSERT_TRUE(session.PumpUntilQuiet());
  EXPECT_EQ(Cloud("alice"), (Json{{"owner", "alice"}, {"level", 5}}));
}

TEST_F(HostCloudTest, ASaveWithoutNetworkIsKeptAndSentWhenTheNetworkReturns) {
  HostSession session(folder_);
  ASSERT_TRUE(session.SignInFresh("alice"));
  session.Events().Clear();
  session.Script().LoseNetwork();
  session.Save().level = 9;
  session.Call("saveCloudNow", {std::string("payment")});
  ASSERT_TRUE(session.PumpUntilQuiet());
  EXPECT_EQ(Cloud("alice"), std::nullopt);
  session.Script().RegainNetwork();
  // No second saveCloudNow is made: the save asked for while offline goes out by itself.
  ASSERT_TRUE(session.Pump([&] { return Cloud("alice").has_value(); }));
  ASSERT_TRUE(session.PumpUntilQuiet());
  EXPECT_EQ(Cloud("alice"), (Json{{"owner", "alice"}, {"level", 9}}));
  // The first ERROR comes from losing the network, the second from the save tried without it.
  // SAVING appears only after the network is back.
  EXPECT_THAT(session.Events().Trace(),
              ElementsAre("CloudSyncStateChanged:ERROR", "CloudSyncStateChanged:ERROR",
                          "CloudSyncStateChanged:SAVING", "CloudSyncStateChanged:IDLE"));
}

TEST_F(HostCloudTest, ASnapshotAboveTheConfiguredSizeIsNotStored) {
  Json small = TestConfig();
  // The snapshot {"owner":"alice","level":2} is 27 bytes long, which is over this limit of 20.
  small["cloudSaveMaxBytes"] = 20;
  HostSession session(folder_, small);
  ASSERT_TRUE(session.SignInFresh("alice"));
  session.Events().Clear();
  session.Save().level = 2;
  session.Call("saveCloudNow", {std::string("claim")});
  ASSERT_TRUE(session.PumpUntilQuiet());
  EXPECT_EQ(Cloud("alice"), std::nullopt);
  EXPECT_THAT(session.Events().Trace(), ElementsAre("CloudSyncStateChanged:SAVING", "CloudSyncStateChanged:ERROR"));
}

}  // namespace
}  // namespace platform::host::testing
