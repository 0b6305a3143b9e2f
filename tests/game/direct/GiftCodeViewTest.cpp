// The gift-code dialog on the real flow, a scripted host and a root canvas.

#include "game/direct/GiftCodeView.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "game/direct/GiftCodeRedeemService.h"
#include "game/direct/PaymentWaitingOverlay.h"
#include "game/player/display/AnimatedButton.h"
#include "tests/game/direct/DirectPurchaseFlowFixture.h"

namespace game {
namespace {

// Runs the dialog on a scene with a root canvas and a TargetPointer object. The open dialog is
// reached through the static GiftCodeView::instance, so tests share it and have to leave it
// closed.
class GiftCodeViewTest : public testing_support::DirectPurchaseFlowTest {
 protected:
  void SetUp() override {
    DirectPurchaseFlowTest::SetUp();
    engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
    pointer = engine::GameObject::Create("TargetPointer");
  }
  // The dialog is closed before the base fixture is torn down, since its static pointers would
  // otherwise carry over into the next test.
  void TearDown() override {
    GiftCodeView::CloseView();
    DirectPurchaseFlowTest::TearDown();
  }

  // Needs a root canvas in the scene: without one no dialog is created and there is no instance to
  // return.
  GiftCodeView& Open() {
    GiftCodeView::OpenView();
    engine->StepFrame();
    EXPECT_NE(GiftCodeView::instance, nullptr);
    return *GiftCodeView::instance;
  }
  // Calls the click handler directly, not through the button. A claim can therefore be tried while
  // the button is disabled, which tests the refusal inside the handler itself.
  void Claim(GiftCodeView& view, std::string_view code) {
    view.giftCodeInput->SetText(code);
    view.OnClickClaim();
    engine->StepFrame();
  }

  engine::GameObject* pointer = nullptr;
};

TEST_F(GiftCodeViewTest, TheDialogOpensOnceAboveTheMapWithThePointerHiddenUntilItCloses) {
  Ready();
  GiftCodeView& view = Open();
  auto* canvas = view.GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder(), GiftCodeView::GiftCodeSortingOrder);
  EXPECT_FALSE(pointer->activeSelf());
  ASSERT_NE(view.claimButton, nullptr);
  ASSERT_NE(view.giftCodeInput, nullptr);
  EXPECT_TRUE(view.giftCodeInput->isFocused());
  EXPECT_EQ(view.transform()->Find("OpenAnim/Title")->gameObject()->GetComponent<engine::Text>()->text, "Gift");
  EXPECT_TRUE(view.claimButton->interactable);

  GiftCodeView::OpenView();
  engine->StepFrame();
  EXPECT_EQ(GiftCodeView::instance, &view) << "the open dialog is brought to the front, not opened again";
  EXPECT_FALSE(pointer->activeSelf());

  view.OnClickClose();
  engine->StepFrame();
  EXPECT_EQ(GiftCodeView::instance, nullptr);
  EXPECT_FALSE(GiftCodeView::myView);
  EXPECT_TRUE(pointer->activeSelf());
}

TEST_F(GiftCodeViewTest, WithoutARootCanvasThePlayerIsToldAndThePointerComesBack) {
  // Destroy takes effect with the next frame, so the step below is needed before the canvas is
  // really gone.
  engine::Destroy(engine::GameObject::Find("Canvas"));
  engine->StepFrame();
  GiftCodeView::OpenView();
  EXPECT_EQ(GiftCodeView::instance, nullptr);
  EXPECT_EQ(LastMessage(), GiftCodeView::Unavailable);
  EXPECT_TRUE(pointer->activeSelf());
}

// Blank and overlong codes get a message and leave the host's list empty. A usable code is sent
// without its surrounding spaces, and the dialog then stays locked until the answer arrives.
TEST_F(GiftCodeViewTest, CodesAreTrimmedAndCheckedBeforeTheyLeaveTheDialog) {
  Ready();
  GiftCodeView& view = Open();
  Claim(view, "   ");
  EXPECT_EQ(LastMessage(), "Please enter a redeem code first");
  Claim(view, std::string(129, 'Z'));
  EXPECT_EQ(LastMessage(), "This gift code is too long.");
  EXPECT_TRUE(host.redeemed.empty());
  EXPECT_TRUE(view.giftCodeInput->isFocused());

  Claim(view, "  GIFT-7  ");
  EXPECT_EQ(host.redeemed, (std::vector<std::string>{"GIFT-7"}));
  EXPECT_TRUE(view.isRedeeming);
  EXPECT_FALSE(view.claimButton->interactable);
  ASSERT_NE(PaymentWaitingOverlay::instance, nullptr);
  view.OnClickClose();
  EXPECT_EQ(GiftCodeView::instance, &view) << "not closed while redeeming";

  // rewardJson is JSON text inside a JSON string, hence the escaped quotes. Its 500 coins come
  // back in the message as "Coinsx500".
  Post("RedeemResult", R"({"ok":true,"transactionKey":"rd-7","authorityMode":"DIRECT_GAMECENTER","rewardJson":"{\"coins\":500}"})");
  engine->StepFrames(2);
  EXPECT_EQ(LastMessage(), "Redeemed successfully: Coinsx500");
  EXPECT_FALSE(view.isRedeeming);
  EXPECT_EQ(PaymentWaitingOverlay::instance, nullptr);
  EXPECT_EQ(view.giftCodeInput->text(), "");
  EXPECT_TRUE(view.claimButton->interactable);
}

// A timeout ends the waiting but not the request. Until the host answers, a second code is refused
// and never sent, so the host's count stays at 1. A late answer frees the flow even when it is a
// failure.
TEST_F(GiftCodeViewTest, AfterATimeoutClaimIsRefusedUntilTheHostAnswers) {
  DirectSdkBootstrapFlow& flow = Ready();
  GiftCodeView& view = Open();
  Claim(view, "SLOW");
  engine->RunFor(60.5);
  EXPECT_EQ(LastMessage(), "Redeem request timed out. The request is still pending.");
  EXPECT_FALSE(view.isRedeeming);
  EXPECT_FALSE(view.claimButton->interactable) << "the flow cannot redeem yet";
  Claim(view, "NEXT");
  EXPECT_EQ(LastMessage(), GiftCodeView::CannotRedeem);
  EXPECT_EQ(host.redeemed.size(), 1u);

  Post("RedeemResult", R"({"ok":false,"errorCode":"REDEEM_INVALID_CODE"})");
  engine->StepFrame();
  EXPECT_TRUE(flow.CanRedeem());
  EXPECT_TRUE(view.claimButton->interactable);
  Claim(view, "NEXT");
  EXPECT_EQ(host.redeemed.size(), 2u);
  Post("RedeemResult", R"({"ok":false,"errorCode":"REDEEM_INVALID_CODE"})");
  engine->StepFrames(2);
  EXPECT_EQ(LastMessage(), "This gift code is not valid.");
}

TEST_F(GiftCodeViewTest, TheMapsGiftButtonOpensTheDialog) {
  Ready();
  // Asserted because the next line calls the entry, and it must be installed for that.
  ASSERT_TRUE(MapOnlineEntries::Installed().openGiftCodes);
  MapOnlineEntries::Installed().openGiftCodes();
  engine->StepFrame();
  EXPECT_NE(GiftCodeView::instance, nullptr);
}

// Display names of the item catalogue.
class NamesOnly final : public IGiftCodeRewardAdapter {
 public:
  // The summary needs display names and nothing else, so both lookups find nothing and applying
  // does no work.
  std::optional<GiftCodeRewardItem> TryResolveNamedReward(std::string_view, int) const override { return {}; }
  std::optional<GiftCodeRewardItem> TryResolveItemReward(int, int) const override { return {}; }
  void ApplyReward(const GiftCodeRewardItem&) override {}
  std::string GetRewardDisplayName(int id) const override { return VantaroGiftCodeRewardAdapter().GetRewardDisplayName(id); }
  void OnRewardsApplied(const std::vector<GiftCodeRewardItem>&) override {}
};

// Amounts are summed by id: 1 and 4 of item 3 make "Row Breakerx5", placed first because item 3
// came first. Amounts of 0 or below are left out, and item 42, which has no name, is shown by its
// number. In the overflow row, adding 100 would pass 2147483647 and is skipped, while the
// following 47 still fits exactly.
TEST(GiftCodeRewardSummaryTest, ListsSummedPositiveAmountsInOrderOfFirstAppearance) {
  const NamesOnly names;
  const struct {
    std::vector<GiftCodeRewardItem> items;
    std::string summary;
  } cases[] = {
      {{{1, 500}, {3, 2}}, "Coinsx500, Row Breakerx2"},
      {{{3, 1}, {1, 5}, {3, 4}}, "Row Breakerx5, Coinsx5"},
      {{{2, 0}, {4, -3}, {9, 1}}, "Bomb Startx1"},
      {{{42, 7}}, "42x7"},
      {{{1, 2147483600}, {1, 100}, {1, 47}}, "Coinsx2147483647"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GiftCodeRedeemService::BuildRewardSummary(c.items, &names), c.summary);
  }
  // Without an adapter there are no names to show, so the summary is empty rather than an error.
  EXPECT_EQ(GiftCodeRedeemService::BuildRewardSummary({{1, 5}}, nullptr), "");

  // The capture has to exist before the call, or the overflow warning would be missed.
  engine::log::Capture log;
  (void)GiftCodeRedeemService::BuildRewardSummary({{1, 2147483647}, {1, 1}}, &names);
  EXPECT_TRUE(log.Contains("would overflow. itemId=1"));
}

}  // namespace
}  // namespace game
