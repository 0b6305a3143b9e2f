/*
 * Checks how the static facade GoogleSdkRuntime passes save and sign-out requests to an installed
 * channel, drops saves while they are suppressed, and keeps one registered bootstrap flow.
 * RecordingChannel takes the place of the online service and answers its callbacks before
 * returning, so a test can assert the outcome right after the call. The facade's state is static
 * and outlives a test, so the fixture's TearDown removes the channel and resets the host state.
 */
#include "game/host/GoogleSdkRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

// A channel that records what the facade hands it.
class RecordingChannel final : public GoogleSdkRuntime::OnlineChannel {
 public:
  bool ready = false;
  std::vector<std::string> saves;
  int signOuts = 0;

  bool IsReady() const override { return ready; }
  bool CanUsePayments() const override { return ready; }
  void StartPurchase(const RechargeProductDefinition&) override {}
  void Redeem(const std::string&, GoogleSdkRuntime::ResultCallback callback) override { callback(true, ""); }
  void RequestSave(const std::string& reason) override { saves.push_back(reason); }
  void SignOut(GoogleSdkRuntime::ResultCallback callback) override {
    ++signOuts;
    callback(true, "");
  }
};

class GoogleSdkRuntimeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The installed functions capture a test's locals by reference, so they must be taken out
    // before another test calls the facade.
    GoogleSdkRuntime::InstallChannel({});
    GoogleSdkRuntime::ResetHostState();
  }
};

TEST_F(GoogleSdkRuntimeTest, RequestsGoToTheLiveChannelUnlessSuppressed) {
  RecordingChannel channel;
  bool live = false;
  // The first function only looks and may give null; the second makes the channel live on demand.
  // Saves go through the first, sign-outs may use the second.
  GoogleSdkRuntime::InstallChannel({[&]() -> GoogleSdkRuntime::OnlineChannel* { return live ? &channel : nullptr; },
                                    [&]() -> GoogleSdkRuntime::OnlineChannel& {
                                      live = true;
                                      return channel;
                                    }});
  GoogleSdkRuntime::MarkCloudSaveDirty("local_data_changed");
  EXPECT_TRUE(channel.saves.empty()) << "no live channel yet: nothing is made for a save";
  EXPECT_FALSE(GoogleSdkRuntime::CanUseOnlineFeatures());

  GoogleSdkRuntime::SwitchAccount([](bool, const std::string&) {});
  EXPECT_EQ(channel.signOuts, 1) << "a sign-out makes the channel when needed";
  channel.ready = true;
  EXPECT_TRUE(GoogleSdkRuntime::IsBootstrapCompleted());

  GoogleSdkRuntime::SuppressCloudSaveNotifications(true);
  // This request is dropped, not queued: once suppression ends, only "life_changed" is in the
  // list.
  GoogleSdkRuntime::SaveCloudSaveNow("level_completed");
  GoogleSdkRuntime::SuppressCloudSaveNotifications(false);
  GoogleSdkRuntime::SaveCloudSaveNow("life_changed");
  EXPECT_EQ(channel.saves, std::vector<std::string>{"life_changed"});
}

TEST_F(GoogleSdkRuntimeTest, TheSuppressionDepthNeverGoesBelowZero) {
  GoogleSdkRuntime::SuppressCloudSaveNotifications(false);
  EXPECT_EQ(GoogleSdkRuntime::SuppressionDepth(), 0);
  GoogleSdkRuntime::SuppressCloudSaveNotifications(true);
  GoogleSdkRuntime::SuppressCloudSaveNotifications(true);
  // Two suppressions are still open here, and one reset clears both.
  EXPECT_TRUE(GoogleSdkRuntime::IsCloudProjection());
  GoogleSdkRuntime::ResetHostState();
  EXPECT_EQ(GoogleSdkRuntime::SuppressionDepth(), 0);
}

TEST_F(GoogleSdkRuntimeTest, WithoutAChannelASignOutFailsWithTheScreensOwnMessage) {
  bool answered = false;
  GoogleSdkRuntime::SignOut([&](bool success, const std::string& message) {
    answered = true;
    EXPECT_FALSE(success);
    EXPECT_EQ(message, "");
  });
  EXPECT_TRUE(answered);
}

TEST_F(GoogleSdkRuntimeTest, UnregisterClearsTheSlotOnlyForItsOwnFlow) {
  // These pointers lead to no object, so the test holds only while the facade stores and compares
  // them without dereferencing them.
  auto* mine = reinterpret_cast<GoogleSdkBootstrapFlow*>(0x10);
  auto* other = reinterpret_cast<GoogleSdkBootstrapFlow*>(0x20);
  GoogleSdkRuntime::Register(mine);
  GoogleSdkRuntime::Unregister(other);
  EXPECT_EQ(GoogleSdkRuntime::BootstrapFlow(), mine);
  GoogleSdkRuntime::Unregister(mine);
  EXPECT_EQ(GoogleSdkRuntime::BootstrapFlow(), nullptr);
}

}  // namespace
}  // namespace game
