/*
 * Checks what a signed-in host does as a session winds down: writing telemetry, signing out,
 * signing in again and asking for an exit. Calls go in through the session's bridge object, and
 * results are read from the event log, from return values or from the telemetry file on disk.
 * Because the host posts its events from another thread, each test waits for an event or for quiet
 * before it looks at a result. Several tests clear the log first, so that index 0 belongs to the
 * step under test and not to the sign-in before it.
 */
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/host/HostSession.h"
#include "tests/platform/host/HostTestFolder.h"

namespace platform::host::testing {
namespace {

using ::testing::ElementsAre;

class HostTelemetryTest : public HostTest {
 protected:
  // Reads one JSON object per line. A file that was not created gives an empty list, just as an
  // empty file does, so wait for the host to finish writing before calling this.
  [[nodiscard]] std::vector<Json> TelemetryLines() const {
    std::vector<Json> lines;
    std::ifstream file(folder_ / "orsdk_host" / "telemetry.jsonl");
    for (std::string line; std::getline(file, line);) lines.push_back(engine::ReadObject(line));
    return lines;
  }
};

TEST_F(HostTelemetryTest, TrackedEventsAreAppendedToTheFileWhenFlushedAndOnStop) {
  HostSession session(folder_);
  ASSERT_TRUE(session.SignInFresh("alice"));
  session.Call("trackEvent", {std::string("host_startup"), std::string(R"({"phase":"startup","reason":"failed","schema":1})")});
  session.Call("flushTelemetry", {});
  ASSERT_TRUE(session.PumpUntilEvent("TelemetryStateChanged"));
  // This event is left without a flush, so onHostStop is what has to write it.
  session.Call("trackEvent", {std::string("host_init"), std::string(R"({"schema":1})")});
  session.Call("onHostStop", {});
  // The log is not cleared in between, so the count runs on: the flush gives the first event and
  // the stop the second.
  ASSERT_TRUE(session.PumpUntilEvent("TelemetryStateChanged", 2));
  const auto lines = TelemetryLines();
  ASSERT_EQ(lines.size(), 2u);
  // The caller passed only a name and properties; the host added the user id. The properties are
  // stored as an object, not as the text that was handed in.
  EXPECT_EQ(lines[0], (Json{{"name", "host_startup"},
                            {"properties", {{"phase", "startup"}, {"reason", "failed"}, {"schema", 1}}},
                            {"userId", "alice"}}));
  EXPECT_EQ(lines[1]["name"], "host_init");
}

TEST_F(HostTelemetryTest, DisabledTelemetryWritesNothingAndBadPropertiesAreRefused) {
  Json off = TestConfig();
  off["telemetry"]["enabled"] = false;
  HostSession session(folder_, off);
  ASSERT_TRUE(session.SignInFresh("alice"));
  session.Call("trackEvent", {std::string("host_init"), std::string("{}")});
  session.Call("flushTelemetry", {});
  // Waiting for quiet gives a write still in progress time to land, so an empty file means that
  // nothing was written.
  ASSERT_TRUE(session.PumpUntilQuiet());
  EXPECT_TRUE(TelemetryLines().empty());
  // Arguments are checked even while telemetry is off: an array is not a set of properties, and a
  // blank name is refused although its properties are valid.
  EXPECT_THROW(session.Call("trackEvent", {std::string("host_init"), std::string("[1]")}),
               engine::interop::JavaException);
  EXPECT_THROW(session.Call("trackEvent", {std::string(" "), std::string("{}")}), engine::interop::JavaException);
}

class HostSignOutTest : public HostTest {};

TEST_F(HostSignOutTest, SignOutForgetsTheAccountSoTheNextStartAsksAgain) {
  {
    // The inner scope ends this session before the next one opens the same folder, like one run of
    // the game following another.
    HostSession session(folder_);
    ASSERT_TRUE(session.SignInFresh("alice"));
    session.Events().Clear();
    EXPECT_TRUE(session.CallBool("signOut"));
    EXPECT_FALSE(session.CallBool("isSignedIn"));
    EXPECT_EQ(session.CallString("getUserId"), std::nullopt);
    EXPECT_EQ(session.CallString("getCachedRemoteSnapshot"), std::nullopt);
    EXPECT_FALSE(session.CallBool("canUsePayments"));
    ASSERT_TRUE(session.PumpUntilEvent("LoginStateChanged"));
    EXPECT_EQ(session.Events().Payloads("LoginStateChanged")[0], (Json{{"signedIn", false}, {"userId", ""}}));
    // With nobody signed in there is nothing to sign out, so both calls answer false.
    EXPECT_FALSE(session.CallBool("signOut"));
    EXPECT_FALSE(session.CallBool("signOutAndRestart"));
  }
  HostSession next(folder_);
  next.Start();
  ASSERT_TRUE(next.Pump([&] { return next.Host().Phase() == HostBootstrapPhase::ChoosingAccount; }));
  // Terms stay accepted for the account: choosing it again goes straight to the cloud.
  next.Script().ChooseAccount("alice");
  ASSERT_TRUE(next.PumpUntilEvent("BootstrapReady"));
  EXPECT_EQ(next.Events().Count("TermsRequired"), 0);
}

TEST_F(HostSignOutTest, SignOutAndRestartSignsOutButCannotRestartTheDesktopProcess) {
  HostSession session(folder_);
  ASSERT_TRUE(session.SignInFresh("alice"));
  // False speaks only for the restart; the sign-out has still taken place, as the next line shows.
  EXPECT_FALSE(session.CallBool("signOutAndRestart"));
  EXPECT_FALSE(session.CallBool("isSignedIn"));
}

TEST_F(HostSignOutTest, LoginInteractiveShowsThePickerAndSignsInThroughTermsAndCloud) {
  HostSession session(folder_);
  ASSERT_TRUE(session.SignInFresh("alice"));
  ASSERT_TRUE(session.CallBool("signOut"));
  // Events of the sign-out must have arrived before the log is cleared, or they would turn up
  // among those of the new login.
  ASSERT_TRUE(session.PumpUntilQuiet());
  session.Events().Clear();
  session.Call("loginInteractive", {});
  ASSERT_TRUE(session.Pump([&] { return session.Host().Phase() == HostBootstrapPhase::ChoosingAccount; }));
  session.Script().ChooseAccount("bob");
  ASSERT_TRUE(session.Pump([&] { return session.Host().Phase() == HostBootstrapPhase::AcceptingTerms; }));
  session.Script().AcceptTerms();
  ASSERT_TRUE(session.PumpUntilEvent("BootstrapReady"));
  EXPECT_EQ(session.Events().Payloads("BootstrapReady")[0]["userId"], "bob");
  // Once the host is ready no picker is open, and a choice made then throws instead of being
  // ignored.
  EXPECT_THROW(session.Script().ChooseAccount("alice"), std::logic_error);
}

TEST_F(HostSignOutTest, BootstrapExitIsPostedWithItsReason) {
  HostSession session(folder_);
  ASSERT_TRUE(session.SignInFresh("alice"));
  session.Call("requestBootstrapExit", {std::string("player_quit")});
  ASSERT_TRUE(session.PumpUntilEvent("BootstrapExitRequested"));
  EXPECT_EQ(session.Events().Payloads("BootstrapExitRequested")[0], (Json{{"reason", "player_quit"}}));
}

}  // namespace
}  // namespace platform::host::testing
