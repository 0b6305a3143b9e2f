#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/orvane/MainThreadDispatcher.h"
#include "game/orvane/OrvaneSdkHost.h"
#include "game/orvane/SnapshotProxy.h"
#include "tests/game/orvane/OrvaneFixture.h"

namespace {

constexpr int kHostThreads = 8;
constexpr int kEventsPerThread = 100'000 / kHostThreads;
constexpr int kEventsPerSnapshotCall = 250;
constexpr long kMaxFrames = 50'000'000;

// Answers with the number of events the main thread has seen, so a host thread can check
// that its own earlier events were all delivered before its snapshot call was served.
struct CountingProvider : OrvaneSDK::OrvaneSdkSnapshotProvider {
  explicit CountingProvider(const std::vector<int>& seenPerThread) : seen(seenPerThread) {}
  std::string BuildSnapshot() override {
    Check();
    int total = 0;
    for (int count : seen) total += count;
    return std::to_string(total);
  }
  // The events seen from the host thread named by dataJson.
  std::string MigrateSnapshot(const std::string& dataJson) override {
    Check();
    return std::to_string(seen[static_cast<std::size_t>(std::stoi(dataJson))]);
  }
  void ApplySnapshot(const std::string&) override {}
  void Check() { offMainThread += OrvaneSDK::MainThreadDispatcher::IsMainThread() ? 0 : 1; }

  const std::vector<int>& seen;
  int offMainThread = 0;
};

class DispatcherStressTest : public orvane_test::OrvaneFixture {};

// Host threads post events and make blocking snapshot calls while the main thread runs
// frames: no event may be lost, duplicated or reordered within its thread, and no call
// may deadlock.
TEST_F(DispatcherStressTest, EightHostThreadsPostingEventsAndBlockingOnSnapshots) {
  InitializeHost();
  auto listener = EventListener();
  ASSERT_NE(listener, nullptr);

  std::vector<int> seen(kHostThreads, 0);
  int outOfOrder = 0;
  const auto subscriber = OrvaneSDK::OrvaneSdkHost::AddOnEvent([&](const std::string&, const std::string& payload) {
    int thread = 0;
    int sequence = 0;
    const char* end = payload.data() + payload.size();
    auto [colon, error] = std::from_chars(payload.data(), end, thread);
    (void)error;
    std::from_chars(colon + 1, end, sequence);
    if (sequence != seen[static_cast<std::size_t>(thread)]) ++outOfOrder;
    seen[static_cast<std::size_t>(thread)] = sequence + 1;
  });
  auto provider = std::make_shared<CountingProvider>(seen);
  OrvaneSDK::SnapshotProxy proxy(provider);

  std::atomic<int> finishedThreads{0};
  std::atomic<int> staleSnapshots{0};
  std::atomic<int> failedCalls{0};
  std::vector<std::thread> hosts;
  for (int t = 0; t < kHostThreads; ++t) {
    hosts.emplace_back([&, t] {
      for (int sequence = 0; sequence < kEventsPerThread; ++sequence) {
        const std::string payload = std::to_string(t) + ":" + std::to_string(sequence);
        (void)listener->Invoke("onHostEvent", {std::string("SdkLog"), payload});
        if ((sequence + 1) % kEventsPerSnapshotCall != 0) continue;
        try {
          // Served after every event this thread queued before it.
          const auto seenByMain = proxy.Invoke("migrateSnapshot", {std::to_string(t)});
          if (std::stoi(std::get<std::string>(seenByMain)) != sequence + 1) ++staleSnapshots;
          if (std::stoi(proxy.BuildSnapshot()) < sequence + 1) ++staleSnapshots;
        } catch (const std::exception&) {
          ++failedCalls;
        }
      }
      ++finishedThreads;
    });
  }

  long frames = 0;
  while (finishedThreads.load() < kHostThreads && frames < kMaxFrames) {
    engine.StepFrame();
    ++frames;
  }
  engine.StepFrame();
  for (auto& host : hosts) host.join();
  OrvaneSDK::OrvaneSdkHost::RemoveOnEvent(subscriber);

  ASSERT_LT(frames, kMaxFrames) << "host threads did not finish";
  EXPECT_EQ(outOfOrder, 0);
  EXPECT_EQ(seen, std::vector<int>(kHostThreads, kEventsPerThread));
  EXPECT_EQ(failedCalls.load(), 0);
  EXPECT_EQ(staleSnapshots.load(), 0);
  EXPECT_EQ(provider->offMainThread, 0);
}

}  // namespace
