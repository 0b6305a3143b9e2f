/*
 * Drives the write gate through attempts, ready signals and cloud states, and compares the host
 * actions with the reasons left in the queue file. A request is recorded first; an open gate then
 * passes the queued reasons to markDirty and saveNow and acknowledges them if it is still open
 * afterwards. It opens once the current attempt is ready and has seen MERGING followed by IDLE or
 * DIRTY, while a pause, a suspension or a latched failure closes it. The last tests cover the
 * mapping of business reasons and the logout barrier.
 */
#include "game/direct/DirectCloudWriteGate.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/crypto/Hash.h"
#include "engine/storage/AtomicFile.h"
#include "game/direct/DirectCloudLogoutBarrier.h"
#include "game/direct/DirectCloudSaveError.h"
#include "tests/engine/storage/TemporaryFolder.h"
#include "tests/game/direct/ErrorCodes.h"

namespace game {
namespace {

using testing_support::CloudSaveErrorCode;
using Pending = DirectCloudPendingStore::Pending;
using Calls = std::vector<std::string>;

// A gate over this test's queue folder whose host actions are recorded; `duringSave` runs
// inside the host's saveNow, as a host that calls back would.
class WriteGateTest : public ::testing::Test {
 protected:
  [[nodiscard]] DirectCloudPendingStore Store() const { return DirectCloudPendingStore(folder / "orsdk-cloud-queue"); }

  testing_support::TemporaryFolder folder;  // before the gate, which is made over it
  // The lambdas use calls, duringSave and failHostStop, which are declared below and so built
  // after the gate. This works as long as no host action runs while the gate is being constructed
  // or destroyed.
  DirectCloudWriteGate gate{Store(), [this](const std::string& reasons) { calls.push_back("markDirty " + reasons); },
                            [this](const std::string& reasons) {
                              // The call is noted before the hook runs. std::exchange empties the
                              // hook before calling it, so a hook that causes another save runs
                              // once and does not recurse.
                              calls.push_back("saveNow " + reasons);
                              if (duringSave) std::exchange(duringSave, nullptr)();
                            },
                            [this] {
                              // Noted before the throw, so a failed stop still shows up in the
                              // calls.
                              calls.push_back("hostStop");
                              if (failHostStop) throw std::runtime_error("host stop failed");
                            }};

  // Bound to "acc-1" at `generation`, ready and merged.
  void OpenAt(std::int64_t generation) {
    gate.BeginAttempt("acc-1", generation);
    gate.OnReady(generation);
    // IDLE alone would not open the gate, so MERGING has to come first. Reasons already queued for
    // acc-1 are sent during the IDLE call.
    gate.OnCloudState("MERGING", generation);
    gate.OnCloudState("IDLE", generation);
  }

  // Reads through a separate store object, so the tests see what is on disk and not what the gate
  // remembers.
  [[nodiscard]] Pending Queued() const { return Store().Read("acc-1"); }

  Calls calls;
  std::function<void()> duringSave;
  bool failHostStop = false;
};

TEST_F(WriteGateTest, RequestsWaitForTheMergeAndLeaveInOnePass) {
  gate.BeginAttempt("acc-1", 1);
  gate.RequestBusinessSave("resource_change", 1);
  gate.OnReady(1);
  gate.RequestBusinessSave("level_complete", 1);
  gate.OnCloudState("LOADING", 1);
  gate.OnCloudState("MERGING", 1);
  gate.RequestMarkDirty("claim", 1);
  EXPECT_TRUE(calls.empty()) << "nothing goes out before the remote save is merged";
  EXPECT_FALSE(gate.IsOpen());

  // DIRTY after MERGING opens the gate just as IDLE does. The three waiting reasons leave as one
  // markDirty and one saveNow, joined in alphabetical order and not in the order of arrival.
  gate.OnCloudState("DIRTY", 1);
  EXPECT_TRUE(gate.IsOpen());
  EXPECT_EQ(calls, (Calls{"markDirty claim,level_complete,resource_change", "saveNow claim,level_complete,resource_change"}));
  EXPECT_TRUE(Queued().empty()) << "reasons the host took leave the queue";

  gate.RequestBusinessSave("payment", 1);
  EXPECT_EQ(calls.back(), "saveNow payment") << "an open gate sends at once";
}

TEST_F(WriteGateTest, IdleWithoutMergingDoesNotOpen) {
  gate.BeginAttempt("acc-1", 1);
  gate.OnReady(1);
  // Neither IDLE nor SAVING shows that a merge took place, so the claim stays in the file at
  // revision 1.
  gate.OnCloudState("IDLE", 1);
  gate.OnCloudState("SAVING", 1);
  gate.RequestBusinessSave("claim", 1);
  EXPECT_FALSE(gate.IsOpen());
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Queued(), (Pending{{"claim", 1}}));
}

TEST_F(WriteGateTest, NotReadyMeansClosedEvenAfterTheMerge) {
  gate.BeginAttempt("acc-1", 1);
  gate.RequestBusinessSave("claim", 1);
  // The merge is remembered although the attempt is not ready yet, so the two conditions may be
  // met in either order. OnReady is then the call that sends the claim.
  gate.OnCloudState("MERGING", 1);
  gate.OnCloudState("IDLE", 1);
  EXPECT_TRUE(calls.empty());
  gate.OnReady(1);
  EXPECT_EQ(calls, (Calls{"markDirty claim", "saveNow claim"}));
}

TEST_F(WriteGateTest, AFailureStateClosesUntilANewAttemptMergesAgain) {
  for (const char* failure : {"LOAD_UNCERTAIN", "ERROR"}) {
    calls.clear();
    // Both rounds use the same gate, and generations must keep rising. Each round takes two of
    // them: one that fails and one that recovers.
    const std::int64_t generation = gate.Generation() + 1;
    OpenAt(generation);
    gate.OnCloudState(failure, generation);
    EXPECT_TRUE(gate.FailureLatched()) << failure;
    gate.RequestBusinessSave("redeem", generation);
    gate.OnCloudState("MERGING", generation);
    gate.OnCloudState("IDLE", generation);
    EXPECT_TRUE(calls.empty()) << failure << ": a latched failure ignores a later merge";
    EXPECT_EQ(Queued().count("redeem"), 1u) << "requests are still queued in the file";

    // The new attempt clears the latch and sends the redeem that the failed attempt left in the
    // file.
    OpenAt(generation + 1);
    EXPECT_EQ(calls, (Calls{"markDirty redeem", "saveNow redeem"})) << failure;
  }
}

TEST_F(WriteGateTest, AnUnknownStateRaisesAndLatches) {
  OpenAt(1);
  // State names match by exact case, so idle is unknown although IDLE is valid. The latch closes a
  // gate that was open a moment before.
  EXPECT_EQ(CloudSaveErrorCode([&] { gate.OnCloudState("idle", 1); }), "CLOUD_STATE_UNKNOWN");
  EXPECT_TRUE(gate.FailureLatched());
  EXPECT_FALSE(gate.IsOpen());
}

TEST_F(WriteGateTest, CallsOfAnotherGenerationOrWithoutAccountDoNothing) {
  gate.RequestBusinessSave("claim", 0);
  gate.OnHostStop(0);
  EXPECT_TRUE(Queued().empty()) << "no account bound";
  OpenAt(3);
  // The current generation is 3, and both 2 and 4 are ignored, so only an equal number counts.
  // BOGUS at generation 2 does not even raise, which shows that the generation is checked before
  // the state name.
  gate.RequestBusinessSave("claim", 2);
  gate.OnCloudState("BOGUS", 2);
  gate.OnHostStop(4);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(Queued().empty());
  EXPECT_TRUE(gate.IsOpen());
  EXPECT_TRUE(gate.Accept(3));
  EXPECT_FALSE(gate.Accept(2));
}

TEST_F(WriteGateTest, AReasonRecordedWhileItIsBeingSentIsSentAgain) {
  OpenAt(1);
  // The first pass sends claim at revision 1. The hook records it again at revision 2 during
  // saveNow, so acknowledging revision 1 leaves the entry in place and a second pass sends it.
  duringSave = [this] { gate.RequestBusinessSave("claim", 1); };
  gate.RequestBusinessSave("claim", 1);
  EXPECT_EQ(calls, (Calls{"markDirty claim", "saveNow claim", "markDirty claim", "saveNow claim"}));
  EXPECT_TRUE(Queued().empty());
}

TEST_F(WriteGateTest, AHostThatClosesTheGateMidSubmissionKeepsTheReasonsQueued) {
  OpenAt(1);
  // The pause arrives while saveNow is still running. The gate finds itself closed when the host
  // returns and skips the acknowledgement, so payment goes out a second time on resume: a reason
  // may be sent twice, but it is not lost.
  duringSave = [this] { gate.PauseWrites(); };
  gate.RequestBusinessSave("payment", 1);
  EXPECT_EQ(Queued(), (Pending{{"payment", 1}})) << "not acknowledged once the gate closed";
  gate.ResumeWrites();
  EXPECT_EQ(calls.back(), "saveNow payment");
  EXPECT_TRUE(Queued().empty());
}

TEST_F(WriteGateTest, PausedWritesAreQueuedAndSentOnResume) {
  OpenAt(1);
  gate.PauseWrites();
  gate.RequestBusinessSave("level_complete", 1);
  EXPECT_FALSE(gate.IsOpen());
  EXPECT_TRUE(calls.empty());
  // Resuming sends what the pause held back, with no need for another request or cloud state.
  gate.ResumeWrites();
  EXPECT_EQ(calls, (Calls{"markDirty level_complete", "saveNow level_complete"}));
}

TEST_F(WriteGateTest, HostStopWithTheGateOpenStopsTheHostBeforeForgettingTheReason) {
  OpenAt(1);
  duringSave = nullptr;
  // With the gate open, the stop goes out through hostStop alone, without markDirty or saveNow.
  gate.OnHostStop(1);
  EXPECT_EQ(calls, (Calls{"hostStop"}));
  EXPECT_TRUE(Queued().empty());
}

TEST_F(WriteGateTest, HostStopWithTheGateClosedIsSentOnceItOpens) {
  gate.BeginAttempt("acc-1", 1);
  // A stop that finds the gate closed is only queued. It later leaves like any other reason,
  // through markDirty and saveNow, and hostStop is not called for it.
  gate.OnHostStop(1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Queued(), (Pending{{"host_stop", 1}}));
  gate.OnReady(1);
  gate.OnCloudState("MERGING", 1);
  gate.OnCloudState("IDLE", 1);
  EXPECT_EQ(calls, (Calls{"markDirty host_stop", "saveNow host_stop"}));
}

TEST_F(WriteGateTest, AFailingHostStopLatchesAndKeepsTheReason) {
  OpenAt(1);
  failHostStop = true;
  // The reason is in the file before the host is called and leaves it only after the host returns,
  // so the throw keeps it at revision 1. The host's own exception reaches the caller.
  EXPECT_THROW(gate.OnHostStop(1), std::runtime_error);
  EXPECT_TRUE(gate.FailureLatched());
  EXPECT_EQ(Queued(), (Pending{{"host_stop", 1}}));
  OpenAt(2);
  EXPECT_EQ(calls.back(), "saveNow host_stop") << "the submission mark was cleared, so a new attempt can begin";
}

TEST_F(WriteGateTest, SuspendClosesUntilTheNextAttempt) {
  OpenAt(1);
  // Suspending goes further than pausing: neither a new merge nor ResumeWrites reopens the gate
  // within generation 1. The request is still recorded, so attempt 2 can send it.
  gate.Suspend();
  gate.RequestBusinessSave("claim", 1);
  gate.OnCloudState("MERGING", 1);
  gate.OnCloudState("IDLE", 1);
  gate.ResumeWrites();
  EXPECT_TRUE(calls.empty());
  OpenAt(2);
  EXPECT_EQ(calls, (Calls{"markDirty claim", "saveNow claim"}));
}

TEST_F(WriteGateTest, AttemptsMustMoveForwardAndNotDuringASubmission) {
  OpenAt(5);
  EXPECT_EQ(CloudSaveErrorCode([&] { gate.BeginAttempt("acc-1", 5); }), "CLOUD_ATTEMPT_ORDER");
  EXPECT_EQ(CloudSaveErrorCode([&] { gate.BeginAttempt("acc-1", 4); }), "CLOUD_ATTEMPT_ORDER");
  std::string inside;
  // Generation 9 is high enough, so the refusal here comes from the submission in progress and not
  // from the number. The error is caught inside the hook, so saveNow returns normally and acc-1
  // stays bound.
  duringSave = [&] { inside = CloudSaveErrorCode([&] { gate.BeginAttempt("acc-2", 9); }); };
  gate.RequestBusinessSave("claim", 5);
  EXPECT_EQ(inside, "CLOUD_ATTEMPT_ORDER");
  EXPECT_EQ(gate.Account(), "acc-1");
}

TEST_F(WriteGateTest, AForeignQueueFileFailsTheAttemptAndIsKept) {
  const std::string foreign =
      R"({"version":1,"accountHash":")" + engine::Sha256Hex("acc-2") + R"(","revision":0,"pending":{}})";
  std::filesystem::create_directories(folder / "orsdk-cloud-queue");
  engine::AtomicFile::Replace(Store().FilePath("acc-1"), foreign);
  // The file lies at the path of acc-1 but carries the hash of acc-2. The store's refusal ends the
  // attempt with no account bound, so the request below does nothing and the file keeps its bytes.
  EXPECT_EQ(CloudSaveErrorCode([&] { gate.BeginAttempt("acc-1", 1); }), "CLOUD_QUEUE_STRUCTURE");
  EXPECT_TRUE(gate.FailureLatched());
  EXPECT_FALSE(gate.Account().has_value());
  gate.RequestBusinessSave("claim", 1);
  EXPECT_EQ(*engine::AtomicFile::ReadAll(Store().FilePath("acc-1")), foreign);
}

TEST_F(WriteGateTest, AStoreFailureWhileRecordingLatches) {
  OpenAt(1);
  // Requests take the queue's spelling and are not mapped on the way, so the business spelling
  // reaches the store and is refused there.
  EXPECT_EQ(CloudSaveErrorCode([&] { gate.RequestBusinessSave("level_completed", 1); }), "CLOUD_QUEUE_REASON");
  EXPECT_TRUE(gate.FailureLatched());
}

TEST_F(WriteGateTest, EveryOperationRefusesAnotherThread) {
  OpenAt(1);
  std::vector<std::string> codes;
  // Each error is caught inside the thread, because an exception that left the thread function
  // would terminate the process. The codes need no lock, since this thread looks at them only
  // after join.
  std::thread other([&] {
    codes.push_back(CloudSaveErrorCode([&] { gate.RequestBusinessSave("claim", 1); }));
    codes.push_back(CloudSaveErrorCode([&] { gate.OnCloudState("IDLE", 1); }));
    codes.push_back(CloudSaveErrorCode([&] { gate.OnHostStop(1); }));
    codes.push_back(CloudSaveErrorCode([&] { gate.BeginAttempt("acc-1", 2); }));
    codes.push_back(CloudSaveErrorCode([&] { gate.Suspend(); }));
    codes.push_back(CloudSaveErrorCode([&] { (void)gate.IsOpen(); }));
  });
  other.join();
  EXPECT_EQ(codes, std::vector<std::string>(6, "CLOUD_MAIN_THREAD_REQUIRED"));
  EXPECT_TRUE(gate.IsOpen()) << "a refused call changes nothing";
  EXPECT_TRUE(Queued().empty());
}

TEST(WriteGateReasonTest, BusinessReasonsMapToQueueReasons) {
  // Matching is exact, and unlisted reasons fall back to resource_change. Even the queue's own
  // level_complete does, because the business reason is spelled level_completed.
  const std::pair<const char*, const char*> cases[] = {
      {"local_data_changed", "resource_change"}, {"life_changed", "resource_change"},
      {"level_completed", "level_complete"},     {"finish_reward_claimed", "claim"},
      {"finish_life_reward", "claim"},           {"payment", "payment"},
      {"redeem", "redeem"},                      {"", "resource_change"},
      {"Reward", "resource_change"},             {"level_complete", "resource_change"},
  };
  for (const auto& [reason, queued] : cases) EXPECT_EQ(DirectCloudWriteGate::MapBusinessReason(reason), queued) << reason;
}

TEST(LogoutBarrierTest, CompletesOnlyOnIdleAfterSaving) {
  // Completion needs SAVING and a later IDLE. A DIRTY between them does no harm, but a DIRTY after
  // them takes the completion back. ERROR and LOADING fail the barrier, and a later SAVING and
  // IDLE do not repair it.
  const struct {
    std::vector<const char*> states;
    bool completed;
    bool failed;
  } cases[] = {
      {{"IDLE"}, false, false},
      {{"SAVING", "IDLE"}, true, false},
      {{"SAVING", "IDLE", "DIRTY"}, false, false},
      {{"SAVING", "DIRTY", "IDLE"}, true, false},
      {{"SAVING", "ERROR", "SAVING", "IDLE"}, false, true},
      {{"LOADING"}, false, true},
  };
  for (const auto& [states, completed, failed] : cases) {
    DirectCloudLogoutBarrier barrier;
    barrier.Begin();
    for (const char* state : states) barrier.OnCloudState(state);
    EXPECT_EQ(barrier.Completed(), completed) << states.size();
    EXPECT_EQ(barrier.Failed(), failed) << states.size();
  }
  DirectCloudLogoutBarrier barrier;
  barrier.OnCloudState("MERGING");
  barrier.Begin();
  EXPECT_FALSE(barrier.Failed()) << "Begin clears a failure";
}

}  // namespace
}  // namespace game
