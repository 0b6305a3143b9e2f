#include <benchmark/benchmark.h>

#include <atomic>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/interop/InProcessInterop.h"
#include "game/orvane/OrvaneSdkHost.h"
#include "game/orvane/SnapshotProxy.h"

namespace {

// A bridge that accepts every call and keeps the event listener the host class attaches.
class ListenerKeepingBridge final : public engine::interop::InProcessObject {
 public:
  engine::interop::Value Invoke(std::string_view method, const engine::interop::Arguments& arguments) override {
    if (method == "attachHost") listener = std::get<engine::interop::ObjectRef>(arguments.at(0));
    return std::monostate{};
  }
  engine::interop::ObjectRef listener;
};

// A running engine with the host class initialised against an in-process bridge; posting
// goes through the listener proxy exactly as a host thread's would.
class HostChannel {
 public:
  HostChannel() {
    interop_->RegisterClass(std::string(OrvaneSDK::OrvaneSdkHost::BridgeClass), [this](const auto&) {
      bridge_ = std::make_shared<ListenerKeepingBridge>();
      return bridge_;
    });
    interop_->RegisterStaticField(std::string(OrvaneSDK::OrvaneSdkHost::PlayerClass),
                                  std::string(OrvaneSDK::OrvaneSdkHost::CurrentActivityField), std::monostate{});
    engine::interop::InstallInterop(interop_);
    OrvaneSDK::OrvaneSdkHost::ResetForColdStart();
    if (!OrvaneSDK::OrvaneSdkHost::Initialize("{}")) throw std::runtime_error("host channel did not initialise");
  }
  ~HostChannel() {
    OrvaneSDK::OrvaneSdkHost::ResetForColdStart();
    engine::interop::InstallInterop(nullptr);
  }

  void Post(const std::string& payload) {
    interop_->CallVoid(bridge_->listener, "onHostEvent", {std::string("SdkLog"), payload});
  }

  engine::Engine engine;

 private:
  std::shared_ptr<engine::interop::InProcessInterop> interop_ = std::make_shared<engine::interop::InProcessInterop>();
  std::shared_ptr<ListenerKeepingBridge> bridge_;
};

// Host threads post events as fast as they can while the main thread runs frames, back to
// back (period 0) or one every `period` microseconds of real time, as a game loop does.
// The counters give events per second and, per event, the frames between posting and
// delivery (1 means delivered by the first frame that began after it was posted).
void BM_HostEventsThroughDispatcher(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const auto period = std::chrono::microseconds(state.range(1));
  constexpr int kEventsPerThread = 20'000;
  HostChannel channel;
  std::atomic<std::int64_t> completedFrames{0};
  std::int64_t delivered = 0;
  std::int64_t latencySum = 0;
  std::int64_t latencyMax = 0;
  const auto subscription =
      OrvaneSDK::OrvaneSdkHost::AddOnEvent([&](const std::string&, const std::string& payload) {
        std::int64_t postedAfter = 0;
        std::from_chars(payload.data(), payload.data() + payload.size(), postedAfter);
        const std::int64_t latency = completedFrames.load(std::memory_order_relaxed) + 1 - postedAfter;
        latencySum += latency;
        latencyMax = std::max(latencyMax, latency);
        ++delivered;
      });
  std::int64_t frames = 0;

  for (auto _ : state) {
    const std::int64_t target = delivered + std::int64_t{threads} * kEventsPerThread;
    std::vector<std::thread> hosts;
    for (int t = 0; t < threads; ++t) {
      hosts.emplace_back([&] {
        for (int i = 0; i < kEventsPerThread; ++i) {
          channel.Post(std::to_string(completedFrames.load(std::memory_order_relaxed)));
        }
      });
    }
    auto nextFrame = std::chrono::steady_clock::now();
    while (delivered < target) {
      while (std::chrono::steady_clock::now() < nextFrame) std::this_thread::yield();
      nextFrame += period;
      channel.engine.StepFrame();
      completedFrames.fetch_add(1, std::memory_order_relaxed);
      ++frames;
    }
    for (auto& host : hosts) host.join();
  }
  OrvaneSDK::OrvaneSdkHost::RemoveOnEvent(subscription);

  state.SetItemsProcessed(delivered);
  state.counters["events_per_frame"] = benchmark::Counter(static_cast<double>(delivered) / static_cast<double>(frames));
  state.counters["latency_frames_mean"] =
      benchmark::Counter(static_cast<double>(latencySum) / static_cast<double>(delivered));
  state.counters["latency_frames_max"] = benchmark::Counter(static_cast<double>(latencyMax));
}
BENCHMARK(BM_HostEventsThroughDispatcher)
    ->ArgsProduct({{1, 2, 4, 8}, {0, 1000}})
    ->ArgNames({"threads", "period_us"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The latency of events posted between frames, as the host does while the game idles:
// each batch is posted with no frame running, then one frame delivers it.
void BM_EventsPostedBetweenFrames(benchmark::State& state) {
  HostChannel channel;
  std::int64_t delivered = 0;
  std::int64_t framesToDeliver = 0;
  const auto subscription =
      OrvaneSDK::OrvaneSdkHost::AddOnEvent([&](const std::string&, const std::string&) { ++delivered; });
  const int batch = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const std::int64_t target = delivered + batch;
    for (int i = 0; i < batch; ++i) channel.Post("{}");
    while (delivered < target) {
      channel.engine.StepFrame();
      ++framesToDeliver;
    }
  }
  OrvaneSDK::OrvaneSdkHost::RemoveOnEvent(subscription);
  state.SetItemsProcessed(delivered);
  state.counters["frames_to_deliver"] =
      benchmark::Counter(static_cast<double>(framesToDeliver) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_EventsPostedBetweenFrames)->Arg(1)->Arg(100);

// A host thread's blocking snapshot call served by a main thread that runs frames
// back to back: the round trip per call.
void BM_BlockingSnapshotRoundTrip(benchmark::State& state) {
  struct Provider : OrvaneSDK::OrvaneSdkSnapshotProvider {
    std::string BuildSnapshot() override { return R"({"coins":1})"; }
    void ApplySnapshot(const std::string&) override {}
  };
  HostChannel channel;
  OrvaneSDK::SnapshotProxy proxy(std::make_shared<Provider>());
  std::atomic<bool> stop{false};
  std::atomic<bool> finished{false};
  std::int64_t frames = 0;
  std::int64_t calls = 0;
  std::atomic<std::int64_t> answered{0};
  std::thread host([&] {
    while (!stop.load()) {
      (void)proxy.BuildSnapshot();
      answered.fetch_add(1);
    }
    finished.store(true);
  });
  for (auto _ : state) {
    const std::int64_t target = answered.load() + 1;
    while (answered.load() < target) {
      channel.engine.StepFrame();
      ++frames;
    }
    ++calls;
  }
  stop.store(true);
  while (!finished.load()) channel.engine.StepFrame();
  host.join();
  state.counters["frames_per_call"] = benchmark::Counter(static_cast<double>(frames) / static_cast<double>(calls));
}
BENCHMARK(BM_BlockingSnapshotRoundTrip)->UseRealTime();

}  // namespace
