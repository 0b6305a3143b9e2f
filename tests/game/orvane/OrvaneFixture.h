#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/interop/JavaInterop.h"
#include "game/orvane/MainThreadDispatcher.h"
#include "game/orvane/OrvaneSdkHost.h"
#include "tests/game/orvane/FakeJavaInterop.h"

namespace orvane_test {

// A running engine, a fresh host class, the fake Java side installed and a subscriber
// recording every event.
class OrvaneFixture : public ::testing::Test {
 protected:
  struct Delivered {
    std::string event;
    std::string payload;
    bool operator==(const Delivered&) const = default;
  };

  void SetUp() override {
    OrvaneSDK::OrvaneSdkHost::ResetForColdStart();
    engine::interop::InstallInterop(java);
    subscription = OrvaneSDK::OrvaneSdkHost::AddOnEvent(
        [this](const std::string& event, const std::string& payload) { delivered.push_back({event, payload}); });
  }

  void TearDown() override {
    OrvaneSDK::OrvaneSdkHost::RemoveOnEvent(subscription);
    // Nothing queued by one test may run in the next one.
    engine.StepFrame();
    OrvaneSDK::OrvaneSdkHost::ResetForColdStart();
    engine::interop::InstallInterop(nullptr);
  }

  void InitializeHost() {
    ASSERT_TRUE(OrvaneSDK::OrvaneSdkHost::Initialize("{\"appId\":\"vantaro\"}"));
  }

  // The handler the host class attached as its event listener.
  std::shared_ptr<engine::interop::InvocationHandler> EventListener() {
    for (const auto& call : java->calls) {
      if (call.method == "attachHost") return java->HandlerOf(call.arguments.at(0));
    }
    return nullptr;
  }

  engine::Engine engine;
  std::shared_ptr<FakeJavaInterop> java = std::make_shared<FakeJavaInterop>();
  std::vector<Delivered> delivered;
  OrvaneSDK::OrvaneSdkHost::SubscriptionId subscription = 0;
};

}  // namespace orvane_test
