/*
 * Gives purchase tests a running scene with the bootstrap flow, a scripted host and a gate that
 * only notes save reasons. SetUp fills the global seams and installs the flow, Ready brings it to
 * BootstrapReady, and a test then sends events through Post and looks at host, saveReasons and the
 * last floating message. Much of this state is global, so TearDown has to clear it for the next
 * test.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/interop/JavaInterop.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "game/common/FloatingTextManager.h"
#include "game/direct/DirectFlowSeams.h"
#include "game/direct/DirectSdkBootstrapFlow.h"
#include "game/direct/RechargeProductCatalog.h"
#include "game/map/CoinShops.h"
#include "game/map/MapScene.h"
#include "game/orvane/OrvaneSdkHost.h"
#include "tests/game/direct/DirectHostScript.h"
#include "tests/game/player/PlayerSceneTestSupport.h"

namespace testing_support {

// A gate that only records the save reasons the flow hands it.
class RecordingGate final : public game::DirectCloudGate {
 public:
  explicit RecordingGate(std::vector<std::string>& reasons) : reasons_(reasons) {}
  void BeginAttempt(const std::string&, std::int64_t) override {}
  void OnReady(std::int64_t) override {}
  void OnCloudState(const std::string&, std::int64_t) override {}
  void RequestBusinessSave(const std::string& reason, std::int64_t) override { reasons_.push_back(reason); }
  void OnHostStop(std::int64_t) override {}
  void Suspend() override {}

 private:
  // Belongs to the fixture, because the gate itself is handed over to the flow as a unique_ptr.
  std::vector<std::string>& reasons_;
};

// The live save and tunables over this test's folder, the real bootstrap flow with the
// purchase and gift-code handling installed, a scripted host, and a flow made ready for
// the account "player-1".
class DirectPurchaseFlowTest : public PlayerSceneTest {
 protected:
  void SetUp() override {
    PlayerSceneTest::SetUp();
    StartRuntime();
    engine::DataFolder::SetCommandLineFolder(folder.Path());
    InstallScriptedHost(host);
    auto& seams = game::DirectFlowSeams::Installed();
    // Cleared before the install calls below, so nothing from an earlier test stays and nothing
    // they set is wiped.
    seams = {};
    seams.openConfig = [](std::string_view, double) { return std::make_unique<FixtureConfig>(); };
    seams.createCloudGate = [this](const std::string&, game::DirectCloudHostActions) {
      return std::make_unique<RecordingGate>(saveReasons);
    };
    game::DirectSdkBootstrapFlow::InstallPurchasesAndRedeem();
    game::DirectSdkBootstrapFlow::InstallAsRuntimeChannel();
    (void)game::RechargeProductCatalog::Reload();
  }

  void TearDown() override {
    // The gate factory captures this fixture, so it must go before the fixture does; a gate made
    // later would write into a destroyed vector.
    game::DirectFlowSeams::Installed() = {};
    game::ShopPurchaseHandler::ResetPurchase();
    game::MapOnlineEntries::Reset();
    // The runtime goes while the interop is still installed, so a scene object that calls the host
    // during its destruction still finds the bridge.
    engine.reset();
    OrvaneSDK::OrvaneSdkHost::ResetForColdStart();
    // The registered factory refers to the host member, so the interop is removed before the
    // fixture is destroyed.
    engine::interop::InstallInterop(nullptr);
    engine::DataFolder::ClearCommandLineFolder();
    PlayerSceneTest::TearDown();
  }

  // Runs one frame between the start and the event, so the flow can pick up the configuration
  // before BootstrapReady arrives.
  game::DirectSdkBootstrapFlow& Ready() {
    game::DirectSdkBootstrapFlow& flow = game::DirectSdkBootstrapFlow::EnsureInstance();
    flow.BeginBootstrap([] {});
    engine->StepFrame();
    Post("BootstrapReady", "{}");
    return flow;
  }

  static void Post(std::string_view event, std::string_view payload) {
    OrvaneSDK::OrvaneSdkHost::Emit(std::string(event), std::string(payload));
  }

  // Inserts its arguments without escaping. rewardJson is JSON text inside a JSON string, so the
  // caller must escape its quotes: {"a":1} has to be passed as {\"a\":1}.
  static std::string Verified(std::string_view key, std::string_view productId,
                              std::string_view authority = "DIRECT_GAMECENTER", std::string_view rewardJson = "") {
    return R"({"transactionKey":")" + std::string(key) + R"(","productId":")" + std::string(productId) +
           R"(","authorityMode":")" + std::string(authority) + R"(","rewardJson":")" + std::string(rewardJson) + "\"}";
  }

  // With no message yet, the result is an empty string, since calling back on an empty vector is
  // undefined.
  static std::string LastMessage() {
    const auto messages = game::FloatingTextManager::RecentMessages();
    return messages.empty() ? std::string() : messages.back();
  }

  HostScript host;
  std::vector<std::string> saveReasons;
};

}  // namespace testing_support
