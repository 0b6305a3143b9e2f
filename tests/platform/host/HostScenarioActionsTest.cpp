#include <gtest/gtest.h>

#include "platform/host/HostScenarioActions.h"
#include "tests/platform/host/HostSession.h"
#include "tests/platform/host/HostTestFolder.h"

namespace platform::host::testing {
namespace {

class HostScenarioActionsTest : public HostTest {};

TEST_F(HostScenarioActionsTest, ActionsDriveTheScreensAndRefuseWhatCannotBeDoneWithAReason) {
  HostSession session(folder_);
  HostScenarioActions actions(session.Script().SharedHost());
  session.Start();
  ASSERT_TRUE(session.Pump([&] { return session.Host().Phase() == HostBootstrapPhase::ChoosingAccount; }));
  struct Refusal {
    const char* action;
    nlohmann::json step;
    const char* says;
  };
  // These refusals count on the host still being at the account picker: accept-terms fails because
  // the terms are not up yet. A refused step must leave the phase alone, or choosing bob
  // afterwards would not work.
  const std::vector<Refusal> refusals = {
      {"dance", {}, "unknown host action \"dance\""},
      {"choose-account", {}, "needs \"account\""},
      {"choose-account", {{"account", "mallory"}}, "no account mallory"},
      {"accept-terms", {}, "the terms screen is not showing"},
      {"delay-event", {{"event", "BootstrapReady"}}, "needs \"ms\""},
      {"fail-call", {{"method", "bootstrap"}, {"times", 0}}, "\"times\""},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.action);
    auto said = actions.Act(refusal.action, refusal.step);
    ASSERT_TRUE(said.has_value());
    EXPECT_NE(said->find(refusal.says), std::string::npos) << *said;
  }
  EXPECT_EQ(actions.Act("choose-account", {{"account", "bob"}}), std::nullopt);
  ASSERT_TRUE(session.Pump([&] { return session.Host().Phase() == HostBootstrapPhase::AcceptingTerms; }));
  EXPECT_EQ(actions.Act("accept-terms", {}), std::nullopt);
  ASSERT_TRUE(session.PumpUntilEvent("BootstrapReady"));
  // Both configured accounts are listed even without a save. Bob's is still null because a level 1
  // game has no progress to upload.
  EXPECT_EQ(actions.CloudSaves(), (nlohmann::json{{"alice", nullptr}, {"bob", nullptr}}));
}

TEST_F(HostScenarioActionsTest, WaitingForIdleDoesNotWaitOnASnapshotCallOnlyTheCallerCanAnswer) {
  HostSession session(folder_);
  HostScenarioActions actions(session.Script().SharedHost());
  ASSERT_TRUE(session.SignInFresh("alice"));
  session.Save().level = 3;
  session.Call("saveCloudNow", {std::string("claim")});
  // The save now waits in buildSnapshot for this thread; idle must say so at once.
  EXPECT_TRUE(actions.WaitUntilIdle(2.0));
  // Pumping runs the queued buildSnapshot on this thread, which lets the save finish; before that
  // there is no cloud save to compare.
  ASSERT_TRUE(session.PumpUntilQuiet());
  EXPECT_EQ(actions.CloudSaves()["alice"], (nlohmann::json{{"owner", "alice"}, {"level", 3}}));
}

}  // namespace
}  // namespace platform::host::testing
