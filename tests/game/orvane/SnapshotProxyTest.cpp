/*
 * Checks the proxy through which the Java host asks the game for its snapshots. Invoke takes a
 * method name and arguments, runs the matching provider method on the main thread and returns its
 * value or throws. ScriptedProvider answers from fields set by the tests and counts its calls.
 * CallFromHost steps frames while a host thread waits for the answer, whereas the timeout test
 * joins a plain thread without stepping any, so the dispatch cannot be served.
 */
#include "game/orvane/SnapshotProxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "game/orvane/InvalidOperationError.h"
#include "tests/game/orvane/HostThread.h"
#include "tests/game/orvane/OrvaneFixture.h"

namespace {

using engine::interop::Value;
using orvane_test::HostThread;

// The tests set the plain fields only between calls, while no host thread is running, so these
// need no lock.
struct ScriptedProvider : OrvaneSDK::OrvaneSdkSnapshotProvider {
  std::string BuildSnapshot() override {
    ++calls;
    // An empty failure text means no throw. The counter is raised before this, so a failing call
    // is counted too.
    if (!failure.empty()) throw std::runtime_error(failure);
    return snapshot;
  }
  void ApplySnapshot(const std::string& dataJson) override {
    ++calls;
    applied.push_back(dataJson);
  }
  std::string MigrateSnapshot(const std::string& dataJson) override {
    ++calls;
    // Empty means that the input is returned unchanged, so this provider cannot return an empty
    // migration of non-empty input.
    return migrated.empty() ? dataJson : migrated;
  }
  bool HasPersistableData(const std::string& dataJson) override {
    ++calls;
    return dataJson != "{}";
  }

  std::string snapshot = R"({"coins":120})";
  std::string migrated;
  std::string failure;
  std::vector<std::string> applied;
  std::atomic<int> calls{0};
};

class SnapshotProxyTest : public orvane_test::OrvaneFixture {
 protected:
  void SetUp() override {
    OrvaneFixture::SetUp();
    // These tests do not initialize the host class, so the dispatcher is set up here, on the
    // thread that will step the frames.
    ASSERT_TRUE(OrvaneSDK::MainThreadDispatcher::InitializeOnMainThread());
  }

  // Calls the proxy as the host does, from its own thread, while the main thread runs
  // frames; returns the result or the error message.
  std::string CallFromHost(OrvaneSDK::SnapshotProxy& proxy, const char* method, engine::interop::Arguments arguments) {
    // Declared before the host thread, so it outlives the thread that writes to it; the thread is
    // joined first on every way out.
    std::string outcome;
    HostThread host([&] {
      try {
        Value result = proxy.Invoke(method, arguments);
        if (const auto* text = std::get_if<std::string>(&result)) outcome = *text;
        if (const auto* flag = std::get_if<bool>(&result)) outcome = *flag ? "true" : "false";
        // A callback without a result returns the empty alternative, shown as "void" to tell it
        // from an empty string.
        if (std::holds_alternative<std::monostate>(result)) outcome = "void";
      } catch (const std::exception& error) {
        outcome = std::string("error: ") + error.what();
      }
    });
    // An ASSERT macro cannot be used here, because it returns without a value and this method
    // returns a string.
    EXPECT_TRUE(host.StepFramesUntilFinished(engine));
    return outcome;
  }

  std::shared_ptr<ScriptedProvider> provider = std::make_shared<ScriptedProvider>();
};

TEST_F(SnapshotProxyTest, EachCallbackRunsTheProviderOnTheMainThread) {
  OrvaneSDK::SnapshotProxy proxy(provider);
  EXPECT_EQ(CallFromHost(proxy, "buildSnapshot", {}), R"({"coins":120})");
  // No migration is scripted, so the provider hands its input back.
  EXPECT_EQ(CallFromHost(proxy, "migrateSnapshot", {std::string(R"({"v":1})")}), R"({"v":1})");
  EXPECT_EQ(CallFromHost(proxy, "hasPersistableData", {std::string("{}")}), "false");
  EXPECT_EQ(CallFromHost(proxy, "hasPersistableData", {std::string(R"({"coins":1})")}), "true");
  EXPECT_EQ(CallFromHost(proxy, "applySnapshot", {std::string(R"({"coins":7})")}), "void");
  EXPECT_EQ(provider->applied, std::vector<std::string>{R"({"coins":7})"});
}

TEST_F(SnapshotProxyTest, BlankSnapshotsAndProviderFailuresReachTheHostAsErrors) {
  OrvaneSDK::SnapshotProxy proxy(provider);
  // Whitespace alone counts as an empty snapshot, just like a text of length zero.
  for (const char* blank : {"   ", "", "\t\r\n"}) {
    provider->snapshot = blank;
    EXPECT_EQ(CallFromHost(proxy, "buildSnapshot", {}), "error: Snapshot provider returned an empty snapshot.");
    // For the empty case a space is used: an empty field would make the provider return "{}",
    // which is not blank and raises no error.
    provider->migrated = std::string(blank).empty() ? " " : blank;
    EXPECT_EQ(CallFromHost(proxy, "migrateSnapshot", {std::string("{}")}),
              "error: Snapshot migration returned an empty snapshot.");
  }
  provider->failure = "SNAPSHOT_TOO_LARGE";
  // The host sees the dispatcher's general message; the provider's own text is not part of it.
  EXPECT_EQ(CallFromHost(proxy, "buildSnapshot", {}), "error: Engine main-thread dispatch failed.");
}

TEST_F(SnapshotProxyTest, ACallbackThatTimesOutNeverRunsTheProvider) {
  struct Case {
    const char* method;
    engine::interop::Arguments arguments;
    const char* error;
  };
  // The arguments are valid for each method, so the timeout is the only thing that can fail, and
  // each method has its own message for it.
  const std::vector<Case> cases = {
      {"buildSnapshot", {}, "Engine main-thread snapshot build timed out."},
      {"migrateSnapshot", {std::string("{}")}, "Engine main-thread snapshot migration timed out."},
      {"hasPersistableData", {std::string("{}")}, "Engine main-thread snapshot data check timed out."},
      {"applySnapshot", {std::string("{}")}, "Engine main-thread snapshot apply timed out."},
  };
  // The second argument is the time limit, kept small because each case waits it out in full.
  OrvaneSDK::SnapshotProxy proxy(provider, 2);
  for (const Case& c : cases) {
    std::string message;
    // The main thread runs no frame while the host waits.
    std::thread([&] {
      try {
        (void)proxy.Invoke(c.method, c.arguments);
      } catch (const OrvaneSDK::InvalidOperationError& error) {
        message = error.what();
      }
    }).join();
    EXPECT_EQ(message, c.error) << c.method;
  }
  engine.StepFrames(2);
  // All four requests had timed out before these frames ran, so none may reach the provider late.
  // A late applySnapshot would change the game after the host was told that it failed.
  EXPECT_EQ(provider->calls.load(), 0);
}

TEST_F(SnapshotProxyTest, UnknownMethodsAndWrongArgumentsAreRefused) {
  OrvaneSDK::SnapshotProxy proxy(provider);
  EXPECT_THROW((void)proxy.Invoke("deleteSnapshot", {}), std::invalid_argument);
  EXPECT_THROW((void)proxy.Invoke("applySnapshot", {}), std::invalid_argument);
  // The argument count is right but the value is a bool and not a string, which is refused before
  // the provider is called.
  EXPECT_THROW((void)proxy.Invoke("applySnapshot", {true}), std::invalid_argument);
  // A missing provider is refused on construction and not at the first callback.
  EXPECT_THROW(OrvaneSDK::SnapshotProxy(nullptr), std::invalid_argument);
  EXPECT_EQ(provider->calls.load(), 0);
}

}  // namespace
