#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Engine.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"
#include "game/orvane/OrvaneSdkHost.h"
#include "tests/platform/host/HostSession.h"

namespace platform::host::testing {
namespace {

// The game's own save reduced to a level, served by the real bridge on the main thread.
class LevelProvider final : public OrvaneSDK::OrvaneSdkSnapshotProvider {
 public:
  std::string BuildSnapshot() override {
    // Once false, the flag stays false, so a single build on the wrong thread is still visible
    // when the test checks it at the end.
    builtOnMain = builtOnMain && std::this_thread::get_id() == mainThread;
    return engine::WriteCompact(Json{{"owner", OrvaneSDK::OrvaneSdkHost::GetUserId()}, {"level", level}});
  }
  void ApplySnapshot(const std::string& dataJson) override { level = engine::ReadObject(dataJson).at("level"); }
  bool HasPersistableData(const std::string& dataJson) override {
    Json snapshot = engine::ReadObject(dataJson);
    return !snapshot.empty() && snapshot.at("level").get<int>() > 1;
  }

  // Taken when the provider is constructed, which the fixture does on the test's own thread, the
  // one that steps the frames.
  std::thread::id mainThread = std::this_thread::get_id();
  bool builtOnMain = true;
  int level = 1;
};

// The real OrvaneSdkHost and its dispatcher, driven by engine frames, against the stand-in
// registered as the app registers it.
class OrvaneSdkHostOnStandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = engine::DataFolder::MakeTemporary("vantaro-host-bridge");
    host_ = RegisterHostStandIn(interop_, folder_);
    // Initialize receives only the configuration text, so the bridge has to find the current
    // activity through this static field.
    interop_->RegisterStaticField(std::string(OrvaneSDK::OrvaneSdkHost::PlayerClass),
                                  std::string(OrvaneSDK::OrvaneSdkHost::CurrentActivityField),
                                  ObjectRef(std::make_shared<DesktopActivity>()));
    engine::interop::InstallInterop(interop_);
    OrvaneSDK::OrvaneSdkHost::ResetForColdStart();
    // The callback captures the fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    subscription_ = OrvaneSDK::OrvaneSdkHost::AddOnEvent([this](const std::string& event, const std::string& payload) {
      onMain_ = onMain_ && std::this_thread::get_id() == provider_->mainThread;
      events_.push_back({event, engine::ReadObject(payload)});
    });
  }
  void TearDown() override {
    OrvaneSDK::OrvaneSdkHost::RemoveOnEvent(subscription_);
    OrvaneSDK::OrvaneSdkHost::ResetForColdStart();
    engine::interop::InstallInterop(nullptr);
    // The fixture lets go of the host before the folder is deleted, since the host keeps its files
    // in there.
    host_.reset();
    std::filesystem::remove_all(folder_);
  }

  bool FramesUntil(const std::function<bool()>& condition) {
    return HostStandInScript::WaitUntil(
        [&] {
          // The bridge's queued work moves only with the frames, so a wait that merely slept would
          // never see an event.
          engine_.StepFrame();
          return condition();
        },
        kWait);
  }
  bool FramesUntilEvent(const std::string& name) {
    return FramesUntil([&] {
      // The search covers everything since set-up, so an event that came earlier ends the wait at
      // once. Use it for names that have not occurred yet.
      for (const auto& [event, payload] : events_) {
        if (event == name) return true;
      }
      return false;
    });
  }
  [[nodiscard]] Json Last(const std::string& name) const {
    // Searches from the newest event back, and gives a null value if the name never came.
    for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
      if (it->first == name) return it->second;
    }
    return nullptr;
  }

  engine::Engine engine_;
  std::filesystem::path folder_;
  std::shared_ptr<engine::interop::InProcessInterop> interop_ = std::make_shared<engine::interop::InProcessInterop>();
  std::shared_ptr<HostStandIn> host_;
  std::shared_ptr<LevelProvider> provider_ = std::make_shared<LevelProvider>();
  std::vector<std::pair<std::string, Json>> events_;
  bool onMain_ = true;
  OrvaneSDK::OrvaneSdkHost::SubscriptionId subscription_ = 0;
};

TEST_F(OrvaneSdkHostOnStandInTest, TheBridgeStartsSavesAndBuysThroughTheStandIn) {
  ASSERT_TRUE(OrvaneSDK::OrvaneSdkHost::Initialize(engine::WriteCompact(TestConfig())));
  ASSERT_TRUE(OrvaneSDK::OrvaneSdkHost::InstallBuiltinUi());
  OrvaneSDK::OrvaneSdkHost::SetSnapshotProvider(provider_);
  OrvaneSDK::OrvaneSdkHost::Bootstrap();
  HostStandInScript script(host_);
  ASSERT_TRUE(FramesUntil([&] { return host_->Phase() == HostBootstrapPhase::ChoosingAccount; }));
  script.ChooseAccount("alice");
  ASSERT_TRUE(FramesUntilEvent("TermsRequired"));
  OrvaneSDK::OrvaneSdkHost::AcceptLegalDocuments();
  ASSERT_TRUE(FramesUntilEvent("BootstrapReady"));
  EXPECT_EQ(OrvaneSDK::OrvaneSdkHost::GetUserId(), "alice");
  EXPECT_EQ(Last("CloudSyncStateChanged"), (Json{{"state", "IDLE"}}));

  // Level 6 counts as data worth keeping (6 > 1), while the level 1 held during sign-in does not.
  provider_->level = 6;
  OrvaneSDK::OrvaneSdkHost::MarkCloudDirty("level_complete");
  OrvaneSDK::OrvaneSdkHost::SaveCloudNow("level_complete");
  // The save is done when the host reports the cloud idle again after saving.
  ASSERT_TRUE(FramesUntil([&] {
    // Sign-in has already left an IDLE in the log, so IDLE alone proves nothing. In LOADING,
    // MERGING, IDLE, SAVING, IDLE the first IDLE is passed over and the last one ends the wait.
    bool saving = false;
    for (const auto& [event, payload] : events_) {
      if (event != "CloudSyncStateChanged") continue;
      if (payload["state"] == "SAVING") saving = true;
      if (saving && payload["state"] == "IDLE") return true;
    }
    return false;
  }));
  const auto cloud = folder_ / "orsdk_host" / "cloud" / "alice.json";
  ASSERT_TRUE(engine::AtomicFile::ReadAll(cloud).has_value());
  EXPECT_EQ(engine::ReadObject(*engine::AtomicFile::ReadAll(cloud)), (Json{{"owner", "alice"}, {"level", 6}}));
  EXPECT_TRUE(provider_->builtOnMain);
  // Compared as text, so the cached copy must keep the provider's compact form and its key order.
  EXPECT_EQ(OrvaneSDK::OrvaneSdkHost::GetCachedRemoteSnapshot(), R"({"owner":"alice","level":6})");

  ASSERT_TRUE(OrvaneSDK::OrvaneSdkHost::CanUsePayments());
  OrvaneSDK::OrvaneSdkHost::StartPurchase("coins.big");
  // The purchase can be approved only once the store dialog is open, and the host opens it some
  // time after StartPurchase returns.
  ASSERT_TRUE(FramesUntil([&] { return host_->StoreDialogProduct().has_value(); }));
  script.ApprovePurchase();
  ASSERT_TRUE(FramesUntilEvent("PurchaseVerified"));
  // Finishing needs the key from the verified event; it tells the host which purchase is meant.
  const std::string key = Last("PurchaseVerified")["transactionKey"];
  OrvaneSDK::OrvaneSdkHost::FinishPurchase(key, true);
  ASSERT_TRUE(FramesUntilEvent("PurchaseFinished"));
  EXPECT_EQ(Last("PurchaseFinished")["finalizationState"], "FINALIZED");
  EXPECT_TRUE(onMain_) << "every event reaches the subscribers on the main thread";
}

}  // namespace
}  // namespace platform::host::testing
