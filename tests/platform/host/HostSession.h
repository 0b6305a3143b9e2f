#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/interop/InProcessInterop.h"
#include "engine/json/StrictJson.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "platform/host/DesktopActivity.h"
#include "platform/host/HostStandInScript.h"
#include "platform/host/OrvaneSdkHostBridgeStandIn.h"

namespace platform::host::testing {

using namespace std::chrono_literals;
using engine::Json;
using engine::interop::Arguments;
using engine::interop::ObjectRef;
using engine::interop::Value;

inline constexpr auto kWait = 5000ms;

// The stand-in's configuration as the tests use it: two accounts, two products, three gift
// codes, and a short snapshot limit so that a stalled call gives up quickly.
inline Json TestConfig() {
  return Json::parse(R"({
    "cloudSaveMaxBytes": 4096,
    "telemetry": {"enabled": true},
    "host": {
      "termsVersion": "terms-1",
      "snapshotCallTimeoutMs": 150,
      "accounts": [{"userId": "alice", "displayName": "Alice"}, {"userId": "bob", "displayName": "Bob"}],
      "products": [{"productId": "coins.small", "price": "$0.99", "rewardJson": "{}"},
                   {"productId": "coins.big", "price": "$4.99", "rewardJson": "{\"coins\":50}"}],
      "giftCodes": [{"code": "HELLO", "rewardJson": "{\"coins\":100}", "maxUses": 100, "usesPerAccount": 1},
                    {"code": "ONCE", "rewardJson": "{\"coins\":5}", "maxUses": 1, "usesPerAccount": 1},
                    {"code": "OLD", "rewardJson": "{\"coins\":5}", "maxUses": 9, "usesPerAccount": 1,
                     "expiresAtMs": 946684800000},
                    {"code": "TWICE", "rewardJson": "{\"coins\":5}", "maxUses": 10, "usesPerAccount": 2}]
    }
  })");
}

// The events the host delivered, with the thread each came on.
class EventLog final : public engine::interop::InvocationHandler {
 public:
  struct Event {
    std::string name;
    Json payload;
    std::thread::id thread;
  };

  Value Invoke(std::string_view method, const Arguments& arguments) override {
    if (method != "onHostEvent" || arguments.size() != 2) throw std::runtime_error("unexpected listener call");
    std::lock_guard lock(mutex_);
    events_.push_back({std::get<std::string>(arguments[0]), engine::ReadObject(std::get<std::string>(arguments[1])),
                       std::this_thread::get_id()});
    return std::monostate{};
  }

  [[nodiscard]] std::vector<Event> All() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  [[nodiscard]] std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Event& event : All()) names.push_back(event.name);
    return names;
  }
  // Names with the stage or state of progress and cloud events: "BootstrapProgress:signing_in".
  [[nodiscard]] std::vector<std::string> Trace() const {
    std::vector<std::string> trace;
    for (const Event& event : All()) {
      std::string entry = event.name;
      if (event.payload.contains("stage")) entry += ":" + event.payload["stage"].get<std::string>();
      if (event.payload.contains("state")) entry += ":" + event.payload["state"].get<std::string>();
      trace.push_back(entry);
    }
    return trace;
  }
  [[nodiscard]] std::vector<Json> Payloads(const std::string& name) const {
    std::vector<Json> payloads;
    for (const Event& event : All()) {
      if (event.name == name) payloads.push_back(event.payload);
    }
    return payloads;
  }
  [[nodiscard]] int Count(const std::string& name) const { return static_cast<int>(Payloads(name).size()); }
  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Event> events_;
};

// The game's side of the snapshot calls, reduced to a level number: a snapshot is
// {"owner": user, "level": n}, and progress worth keeping is a level above 1.
struct TestSave {
  int level = 1;
  std::vector<std::string> calls;      // proxy methods served, in order
  std::vector<std::string> applied;    // texts handed to applySnapshot
};

// Plays the game's bridge around the stand-in: a listener proxy, and a snapshot proxy whose
// calls block the host's thread until this test thread serves them, with a limit like the
// bridge's. Everything that runs "on the main thread" runs inside Pump.
class HostSession {
 public:
  HostSession(const std::filesystem::path& dataFolder, const Json& config = TestConfig(),
              std::chrono::milliseconds snapshotLimit = 2000ms)
      : snapshotLimit_(snapshotLimit),
        config_(config),
        interop_(std::make_shared<engine::interop::InProcessInterop>()),
        host_(RegisterHostStandIn(interop_, dataFolder)),
        script_(host_),
        events_(std::make_shared<EventLog>()) {}

  ~HostSession() {
    // The host's thread may be waiting in a snapshot call; serve it so that it can stop.
    closing_ = true;
    mainThread_.Drain();
  }

  // What the bridge does at start-up: create the bridge object, attach, initialize,
  // install the screens, register the snapshot proxy, bootstrap.
  void Start() {
    Create();
    Call("attachHost", {interop_->NewProxy("com.orvane.sdk.host.OrvaneSdkHostBridge$HostEventListener", events_)});
    Call("initialize", {ObjectRef(std::make_shared<DesktopActivity>()), engine::WriteCompact(config_)});
    EXPECT_TRUE(interop_->CallBool(bridge_, "installBuiltinUi", {}));
    Call("setSnapshotProvider",
         {interop_->NewProxy("com.orvane.sdk.host.OrvaneSdkHostBridge$HostSnapshotProvider",
                             std::make_shared<SnapshotProxy>(*this))});
    Call("bootstrap", {});
  }

  void Create() { bridge_ = interop_->NewObject(OrvaneSdkHostBridgeStandIn::ClassName, {}); }
  void Call(std::string_view method, const Arguments& arguments) { interop_->CallVoid(bridge_, method, arguments); }
  [[nodiscard]] bool CallBool(std::string_view method, const Arguments& arguments = {}) {
    return interop_->CallBool(bridge_, method, arguments);
  }
  [[nodiscard]] std::optional<std::string> CallString(std::string_view method, const Arguments& arguments = {}) {
    return interop_->CallString(bridge_, method, arguments);
  }

  // Serves main-thread work until `condition` holds or the limit passes.
  bool Pump(const std::function<bool()>& condition, std::chrono::milliseconds limit = kWait) {
    return HostStandInScript::WaitUntil(
        [&] {
          // A paused main loop reaches queued work only after the callers have given up.
          if (!notServing_) mainThread_.Drain();
          return condition();
        },
        limit);
  }
  bool PumpUntilEvent(const std::string& name, int count = 1) {
    return Pump([&] { return events_->Count(name) >= count; });
  }
  bool PumpUntilQuiet() {
    return Pump([&] { return host_->Quiet() && mainThread_.Pending() == 0; });
  }
  // A first start-up on a fresh data folder, through the account picker and the terms.
  bool SignInFresh(const std::string& userId) {
    Start();
    if (!Pump([&] { return host_->Phase() == HostBootstrapPhase::ChoosingAccount; })) return false;
    script_.ChooseAccount(userId);
    if (!Pump([&] { return host_->Phase() == HostBootstrapPhase::AcceptingTerms; })) return false;
    script_.AcceptTerms();
    return PumpUntilEvent("BootstrapReady") && PumpUntilQuiet();
  }

  [[nodiscard]] HostStandIn& Host() { return *host_; }
  [[nodiscard]] HostStandInScript& Script() { return script_; }
  [[nodiscard]] EventLog& Events() { return *events_; }
  [[nodiscard]] TestSave& Save() { return save_; }
  // Stops serving snapshot calls, as a paused main loop would.
  void StopServing(bool stop) { notServing_ = stop; }

 private:
  class SnapshotProxy final : public engine::interop::InvocationHandler {
   public:
    explicit SnapshotProxy(HostSession& session) : session_(session) {}
    Value Invoke(std::string_view method, const Arguments& arguments) override {
      return session_.ServeBlocking(std::string(method), arguments);
    }

   private:
    HostSession& session_;
  };

  struct Work {
    std::atomic<bool> canceled{false};
    std::promise<Value> answer;
  };

  Value ServeBlocking(const std::string& method, const Arguments& arguments) {
    auto work = std::make_shared<Work>();
    std::future<Value> answer = work->answer.get_future();
    mainThread_.Enqueue([this, work, method, arguments] {
      if (work->canceled.exchange(true)) return;
      try {
        work->answer.set_value(Provide(method, arguments));
      } catch (...) {
        work->answer.set_exception(std::current_exception());
      }
    });
    if (answer.wait_for(snapshotLimit_) == std::future_status::timeout && !work->canceled.exchange(true)) {
      throw std::runtime_error("main-thread snapshot call timed out");
    }
    return answer.get();
  }

  Value Provide(const std::string& method, const Arguments& arguments) {
    if (closing_) throw std::runtime_error("session closing");
    save_.calls.push_back(method);
    const std::string owner = host_->GetUserId().value_or("");
    auto read = [&] { return engine::ReadObject(std::get<std::string>(arguments.at(0))); };
    if (method == "buildSnapshot") return engine::WriteCompact(Json{{"owner", owner}, {"level", save_.level}});
    if (method == "hasPersistableData") {
      Json snapshot = read();
      return !snapshot.empty() && snapshot.at("level").get<int>() > 1;
    }
    if (method == "migrateSnapshot") {
      Json snapshot = read();
      if (snapshot.empty()) snapshot = {{"owner", owner}, {"level", 1}};
      if (snapshot.at("owner") != owner) throw std::runtime_error("SNAPSHOT_OWNER");
      return engine::WriteCompact(snapshot);
    }
    if (method == "applySnapshot") {
      save_.applied.push_back(std::get<std::string>(arguments.at(0)));
      save_.level = read().at("level").get<int>();
      return std::monostate{};
    }
    throw std::runtime_error("no snapshot method " + method);
  }

  // Declared first so that they outlive the stand-in, whose thread may still be inside a
  // snapshot call while the session closes.
  engine::MainThreadDispatcher mainThread_;
  std::chrono::milliseconds snapshotLimit_;
  Json config_;
  TestSave save_;
  std::atomic<bool> notServing_{false};
  std::atomic<bool> closing_{false};
  std::shared_ptr<engine::interop::InProcessInterop> interop_;
  std::shared_ptr<HostStandIn> host_;
  HostStandInScript script_;
  std::shared_ptr<EventLog> events_;
  ObjectRef bridge_;
};

}  // namespace platform::host::testing
