/*
 * Plays the host's own screens on a headless UI by tapping their buttons, where the other tests
 * answer through the script. Two loops have to advance together: engine frames build the screens
 * and handle taps, while the session's pump serves the host's calls to the main thread. The wait
 * helper does both in each round. The test signs in, accepts the terms, buys once and then pays
 * later, checking after each of these stages that the screen has gone.
 */
#include <gtest/gtest.h>

#include "engine/storage/DataFolder.h"
#include "platform/host/HostStandInScreens.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/platform/host/HostSession.h"

namespace platform::host::testing {
namespace {

// The screens on a headless UI, answered by taps as a player would.
class HostStandInScreensTest : public enginetest::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    folder_ = engine::DataFolder::MakeTemporary("vantaro-host-screens");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Steps frames while serving the host until `path` (under the screens' root) is shown.
  engine::RectTransform* WaitForElement(HostSession& session, const std::string& path) {
    // Stays null if the wait runs out, which callers assert on before tapping. Each round looks
    // the element up afresh, so the result belongs to the frame just stepped.
    engine::RectTransform* found = nullptr;
    session.Pump([&] {
      engine_.StepFrame();
      engine::GameObject* root = engine::GameObject::Find(HostStandInScreens::ObjectName);
      engine::Transform* child = root != nullptr ? root->transform()->Find(path) : nullptr;
      found = child != nullptr ? engine::RectTransform::Of(child->gameObject()) : nullptr;
      return found != nullptr;
    });
    return found;
  }
  bool ScreenShown() {
    // A missing root counts as no screen. The root may also stay while its Screen child is gone,
    // so the child is what decides.
    engine::GameObject* root = engine::GameObject::Find(HostStandInScreens::ObjectName);
    return root != nullptr && root->transform()->Find("Screen") != nullptr;
  }

  std::filesystem::path folder_;
};

TEST_F(HostStandInScreensTest, ThePlayerSignsInAcceptsTheTermsAndBuysOnTheHostsOwnScreens) {
  HostSession session(folder_);
  session.Start();
  auto* canvas = engine::GameObject::Find(HostStandInScreens::ObjectName)->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder(), HostStandInScreens::SortingOrder);

  auto* account = WaitForElement(session, "Screen/Panel/Account bob");
  ASSERT_NE(account, nullptr);
  TapOn(account);
  auto* accept = WaitForElement(session, "Screen/Panel/Accept");
  ASSERT_NE(accept, nullptr);
  TapOn(accept);
  ASSERT_TRUE(session.PumpUntilEvent("BootstrapReady"));
  EXPECT_EQ(session.CallString("getUserId"), "bob");
  // The event can arrive before the UI has caught up, so frames are stepped before checking that
  // the screen is gone.
  engine_.StepFrames(2);
  EXPECT_FALSE(ScreenShown());

  session.Call("startPurchase", {std::string("coins.small")});
  auto* buy = WaitForElement(session, "Screen/Panel/Buy");
  ASSERT_NE(buy, nullptr);
  TapOn(buy);
  ASSERT_TRUE(session.PumpUntilEvent("PurchaseVerified"));
  engine_.StepFrames(2);
  EXPECT_FALSE(ScreenShown());

  // A payment that settles later is answered as pending, with nothing delivered.
  session.Call("startPurchase", {std::string("coins.small")});
  auto* payLater = WaitForElement(session, "Screen/Panel/PayLater");
  ASSERT_NE(payLater, nullptr);
  TapOn(payLater);
  ASSERT_TRUE(session.PumpUntilEvent("PurchasePending"));
  engine_.StepFrames(2);
  EXPECT_FALSE(ScreenShown());
}

}  // namespace
}  // namespace platform::host::testing
