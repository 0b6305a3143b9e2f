/*
 * Tries the script's faults one at a time: failing calls, events that are delayed, doubled, held
 * or swapped, a changed user and a lost network. The fixture signs alice in and empties the event
 * log before each test, so counts and positions start from zero. Most event faults are armed for
 * RedeemResult and then set off by redeeming codes, whose differing outcomes show which result
 * arrived when.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/platform/host/HostSession.h"
#include "tests/platform/host/HostTestFolder.h"

namespace platform::host::testing {
namespace {

using ::testing::ElementsAre;

// Each fault of the script, on a signed-in session whose event log starts empty.
class HostFaultTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    session_ = std::make_unique<HostSession>(folder_);
    // A fatal failure in SetUp keeps the test body from running, so the tests can count on a
    // signed-in session.
    ASSERT_TRUE(session_->SignInFresh("alice"));
    session_->Events().Clear();
  }
  void TearDown() override {
    // The session was built on the base fixture's folder, so it is destroyed before the base class
    // tears down.
    session_.reset();
    HostTest::TearDown();
  }
  // Three gift codes in a row: each gives one RedeemResult, in call order unless a fault
  // says otherwise; the codes tell the results apart.
  void RedeemThree() {
    for (const char* code : {"HELLO", "nope-1", "nope-2"}) session_->Call("redeemCode", {std::string(code)});
  }
  // Lists the results in order of arrival, not of call: "ok" for an accepted code, otherwise its
  // error code.
  [[nodiscard]] std::vector<std::string> ResultCodes() const {
    std::vector<std::string> codes;
    for (const Json& result : session_->Events().Payloads("RedeemResult")) {
      codes.push_back(result["ok"] == true ? "ok" : result["errorCode"].get<std::string>());
    }
    return codes;
  }

  std::unique_ptr<HostSession> session_;
};

TEST_F(HostFaultTest, AFailedCallThrowsAJavaExceptionTheGivenNumberOfTimes) {
  session_->Script().FailCall("getUserId", "host offline", 2);
  for (int i = 0; i < 2; ++i) {
    try {
      (void)session_->CallString("getUserId");
      ADD_FAILURE() << "no exception";
    } catch (const engine::interop::JavaException& error) {
      EXPECT_STREQ(error.what(), "host offline");
      EXPECT_EQ(error.JavaClass(), "java.lang.IllegalStateException");
    }
  }
  // Two failures were ordered and both are used up, so the third call gets the real answer.
  EXPECT_EQ(session_->CallString("getUserId"), "alice");
}

TEST_F(HostFaultTest, ADelayedEventIsOvertakenByTheOnesPostedAfterIt) {
  session_->Script().DelayEvent("RedeemResult", 500ms);
  session_->Call("redeemCode", {std::string("HELLO")});
  session_->Call("redeemCode", {std::string("nope")});
  ASSERT_TRUE(session_->PumpUntilEvent("RedeemResult", 2));
  // HELLO was redeemed first, yet its result comes last. The delay took hold of that one event
  // only; the second result was not held back.
  EXPECT_THAT(ResultCodes(), ElementsAre("REDEEM_INVALID_CODE", "ok"));
}

TEST_F(HostFaultTest, AnEventDeliveredTwiceCarriesTheSamePayloadBothTimes) {
  session_->Script().DeliverTwice("RedeemResult");
  session_->Call("redeemCode", {std::string("HELLO")});
  ASSERT_TRUE(session_->PumpUntilEvent("RedeemResult", 2));
  // Two results have already arrived; pumping on until quiet would bring out a third.
  ASSERT_TRUE(session_->PumpUntilQuiet());
  const auto results = session_->Events().Payloads("RedeemResult");
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], results[1]);
}

TEST_F(HostFaultTest, AHeldEventWaitsForReleaseWhileLaterOnesGoAhead) {
  session_->Script().HoldEvent("RedeemResult");
  RedeemThree();
  ASSERT_TRUE(session_->PumpUntilEvent("RedeemResult", 2));
  ASSERT_TRUE(session_->PumpUntilQuiet());
  EXPECT_THAT(ResultCodes(), ElementsAre("REDEEM_INVALID_CODE", "REDEEM_INVALID_CODE"));
  // The hold caught just the first result, the one for HELLO. The other two passed it and only one
  // event is waiting.
  EXPECT_EQ(session_->Host().Outbox().Held(), 1u);
  session_->Script().ReleaseHeldEvents();
  ASSERT_TRUE(session_->PumpUntilEvent("RedeemResult", 3));
  EXPECT_THAT(ResultCodes(), ElementsAre("REDEEM_INVALID_CODE", "REDEEM_INVALID_CODE", "ok"));
}

TEST_F(HostFaultTest, AnEventDeliveredOutOfOrderComesRightAfterTheNextOne) {
  session_->Script().DeliverAfterNext("RedeemResult");
  RedeemThree();
  ASSERT_TRUE(session_->PumpUntilEvent("RedeemResult", 3));
  // Called as HELLO, nope-1, nope-2 but delivered as nope-1, HELLO, nope-2: the first result swaps
  // places with the second, and the third is unaffected.
  EXPECT_THAT(ResultCodes(), ElementsAre("REDEEM_INVALID_CODE", "ok", "REDEEM_INVALID_CODE"));
}

TEST_F(HostFaultTest, AChangedUserIsAnnouncedAndAnsweredByTheAccountCalls) {
  session_->Script().ChangeSignedInUser("bob");
  ASSERT_TRUE(session_->PumpUntilEvent("LoginStateChanged"));
  EXPECT_EQ(session_->Events().Payloads("LoginStateChanged")[0], (Json{{"signedIn", true}, {"userId", "bob"}}));
  EXPECT_EQ(session_->CallString("getUserId"), "bob");
  EXPECT_EQ(session_->CallString("getDisplayName"), "Bob");
  // Not every name is accepted: bob can be switched to, while mallory is refused with an
  // exception.
  EXPECT_THROW(session_->Script().ChangeSignedInUser("mallory"), std::logic_error);
}

TEST_F(HostFaultTest, LosingTheNetworkReportsACloudErrorAndRegainingItSettlesTheCloud) {
  session_->Script().LoseNetwork();
  ASSERT_TRUE(session_->PumpUntilQuiet());
  EXPECT_FALSE(session_->CallBool("canUsePayments"));
  session_->Script().RegainNetwork();
  ASSERT_TRUE(session_->PumpUntilQuiet());
  // No save was waiting, so the cloud goes from ERROR straight to IDLE without a SAVING in
  // between.
  EXPECT_THAT(session_->Events().Trace(),
              ElementsAre("CloudSyncStateChanged:ERROR", "CloudSyncStateChanged:IDLE"));
  EXPECT_TRUE(session_->CallBool("canUsePayments"));
}

}  // namespace
}  // namespace platform::host::testing
