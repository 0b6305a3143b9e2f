// What each endpoint answers, through the client, from the reference server.

#include <gtest/gtest.h>

#include "tests/game/server/ServerChannelFixture.h"

namespace {

using game::ServiceResult;
using server_channel_testing::ServerChannelTest;

// Each helper turns a callback-style client call into a returned ServiceResult: Await supplies a
// callback, the lambda starts the request on runner_ with it, and the answer comes back as the
// return value. Tests can then assert on one answer before sending the next, which matters because
// the server remembers consent, orders and used codes between calls.
class GameServerEndpointsTest : public ServerChannelTest {
 protected:
  ServiceResult<game::AuthResponseData> Authenticate(const game::GoogleAuthRequest& request) {
    return Await<game::AuthResponseData>(
        [&](auto callback) { api_->AuthenticateWithGoogle(*runner_, request, callback); });
  }
  ServiceResult<game::LoginLegalBundleResponseData> Bundle() {
    return Await<game::LoginLegalBundleResponseData>(
        [&](auto callback) { api_->GetLoginLegalBundle(*runner_, "en-US", callback); });
  }
  // The four parameters are strings, so swapped arguments still compile. orderNo is the number
  // CreateOrder gave out, while storeOrder is the store's own id and travels in order_id.
  ServiceResult<game::RechargeSubmitResponseData> Submit(const std::string& orderNo, const std::string& productId,
                                                         const std::string& purchaseToken, const std::string& storeOrder) {
    game::RechargeSubmitRequest request;
    request.order_no = orderNo;
    request.product_id = productId;
    request.purchase_token = purchaseToken;
    request.order_id = storeOrder;
    return Await<game::RechargeSubmitResponseData>(
        [&](auto callback) { api_->SubmitRechargePurchase(*runner_, request, callback); });
  }
  ServiceResult<game::RechargeQueryResponseData> Query(const std::string& orderNo) {
    return Await<game::RechargeQueryResponseData>(
        [&](auto callback) { api_->QueryRechargeOrder(*runner_, orderNo, callback); });
  }
  ServiceResult<game::RedeemResponseData> Redeem(const std::string& code) {
    game::RedeemRequest request;
    request.code = code;
    return Await<game::RedeemResponseData>([&](auto callback) { api_->Redeem(*runner_, request, callback); });
  }
};

TEST_F(GameServerEndpointsTest, SignInNeedsConsentOnceAndSignedIdTokens) {
  // This refusal has to come before the accepting call. Once consent is recorded for new-player,
  // the same false flag signs in successfully, as the third request shows.
  const auto refused = Authenticate(AuthRequest("new-player", false));
  EXPECT_FALSE(refused.Success);
  EXPECT_EQ(refused.ErrorMessage, "terms_not_accepted");

  const auto first = Authenticate(AuthRequest("new-player", true));
  ASSERT_TRUE(first.Success) << first.ErrorMessage;
  Sensitive(first.Data.token);
  EXPECT_TRUE(first.Data.is_new_user);
  EXPECT_EQ(first.Data.expires_in, 7200);
  // expires_at is an absolute time. With a lifetime of 7200 seconds, comparing against now + 7000
  // leaves 200 seconds of slack between the server's stamp and this check.
  EXPECT_GT(first.Data.expires_at, game::SdkTime::GetCurTimeStamp() + 7000);

  const auto again = Authenticate(AuthRequest("new-player", false));
  ASSERT_TRUE(again.Success) << "consent was recorded";
  Sensitive(again.Data.token);
  EXPECT_FALSE(again.Data.is_new_user);
  EXPECT_EQ(again.Data.user_id, first.Data.user_id);

  game::GoogleAuthRequest forged = AuthRequest("new-player");
  // The nonce is replaced after the request was built, so the id token still carries the first one
  // and the two disagree.
  forged.nonce = Sensitive("another-nonce-value");
  EXPECT_EQ(Authenticate(forged).ErrorMessage, "invalid_id_token") << "the token names another nonce";
  game::GoogleAuthRequest tampered = AuthRequest("new-player");
  // The token keeps its length and everything but its last two characters, so the refusal cannot
  // come from a change in size.
  tampered.id_token = Sensitive(tampered.id_token->substr(0, tampered.id_token->size() - 2) + "AA");
  EXPECT_EQ(Authenticate(tampered).ErrorMessage, "invalid_id_token");
}

TEST_F(GameServerEndpointsTest, ExpiredBearerTokenIsAnswered401AndClearsTheSession) {
  std::int64_t serverNow = game::SdkTime::GetCurTimeStamp();
  gameserver::GameServerOptions options;
  options.sessionLifetimeSeconds = 100;
  // The clock is captured by reference, so adding to serverNow later moves the server's time while
  // the client's own clock stays put.
  options.now = [&serverNow] { return serverNow; };
  // Sign-in has to follow this call, so that the session is issued under the 100-second lifetime
  // and the controlled clock.
  StartServer(options);
  ASSERT_TRUE(SignIn().Success);
  session_->ExpiresAt = game::SdkTime::GetCurTimeStamp() + 86400;  // the client believes it is fresh
  // One second past the 100-second lifetime is enough for the server to treat the token as
  // expired.
  serverNow += 101;
  // This test stores no gift code named ANY, yet the expected answer is 401 and not invalid_code:
  // the bearer token is judged before the code is looked up.
  const auto redeemed = Redeem("ANY");
  EXPECT_EQ(redeemed.StatusCode, 401);
  EXPECT_TRUE(session_->Token.empty());
}

TEST_F(GameServerEndpointsTest, LegalBundleInBothFormsIsNormalised) {
  // This call uses the options the server already runs with. The second half restarts it with the
  // older form and expects the same client call to yield the same document structure.
  const auto newer = Bundle();
  ASSERT_TRUE(newer.Success) << newer.ErrorMessage;
  EXPECT_EQ(newer.Data.policy_set_id, gameserver::GameServer::PolicySetId());
  ASSERT_EQ(newer.Data.documents.size(), 2u);

  gameserver::GameServerOptions options;
  options.legalForm = gameserver::LegalBundleForm::Older;
  StartServer(options);
  const auto older = Bundle();
  ASSERT_TRUE(older.Success) << older.ErrorMessage;
  ASSERT_EQ(older.Data.documents.size(), 2u);
  EXPECT_EQ(older.Data.documents[0].document_type, "terms_of_service");
  EXPECT_EQ(older.Data.documents[0].document_id, "terms_of_service");
  // The expected checksum is computed from the received document itself, which ties the client to
  // that derivation and not to a fixed text that would change with the document.
  EXPECT_EQ(older.Data.documents[0].checksum, game::DerivedLegalChecksum(older.Data.documents[0]));
  EXPECT_EQ(older.Data.documents[1].document_type, "privacy_policy");
  EXPECT_TRUE(older.Data.policy_set_id.starts_with("compat_")) << older.Data.policy_set_id;
  // The prefix compat_ takes 7 characters and 32 more follow it, 39 in total.
  EXPECT_EQ(older.Data.policy_set_id.size(), 7u + 32u);
}

TEST_F(GameServerEndpointsTest, PaidOrderNeedsAValidReceiptAndPaysOnce) {
  ASSERT_TRUE(SignIn().Success);
  const std::string orderNo = CreateOrder("coins_small");
  ASSERT_FALSE(orderNo.empty());
  EXPECT_EQ(Query(orderNo).Data.status, "created");

  // Both refused receipts target the order that is paid further down, so a rejection must leave
  // the order open for a later valid receipt.
  const auto forged = Submit(orderNo, "coins_small", Sensitive("dev.forged.receipt"), "GPA.1");
  EXPECT_EQ(forged.ErrorMessage, "receipt_rejected");
  // The receipt is properly issued and its store order matches. The product is what disagrees: it
  // was bought as coins_big and is submitted as coins_small.
  const auto otherProduct = Submit(orderNo, "coins_small", StoreReceipt("coins_big", "GPA.1"), "GPA.1");
  EXPECT_EQ(otherProduct.ErrorMessage, "receipt_rejected");

  const std::string receipt = StoreReceipt("coins_small", "GPA.1");
  const auto paid = Submit(orderNo, "coins_small", receipt, "GPA.1");
  ASSERT_TRUE(paid.Success) << paid.ErrorMessage;
  EXPECT_TRUE(paid.Data.verified);
  EXPECT_EQ(paid.Data.status, "paid");
  EXPECT_TRUE(paid.Data.is_first_purchase);
  // The nested braces build the object {"rewards":{"2":1}}.
  EXPECT_EQ(paid.Data.reward, engine::Json({{"rewards", {{"2", 1}}}}));
  EXPECT_TRUE(Submit(orderNo, "coins_small", receipt, "GPA.1").Success) << "a resubmission answers the same";

  // A receipt stays tied to the order it paid. Sending the same pair again succeeds, but the same
  // receipt on a second order is refused, so one purchase cannot pay for two.
  const std::string second = CreateOrder("coins_small");
  EXPECT_EQ(Submit(second, "coins_small", receipt, "GPA.1").ErrorMessage, "receipt_already_used");

  const auto queried = Query(orderNo);
  EXPECT_EQ(queried.Data.grant_status, "granted");
  EXPECT_FALSE(queried.Data.can_retry);
  // The slash and the plus have special meanings in URLs, so an order number has to survive the
  // trip as plain data and still come back as a business error.
  EXPECT_EQ(Query("VO/unknown+1").BusinessCode, 2002);
}

TEST_F(GameServerEndpointsTest, RecoveryFindsOrMakesThePaidOrderOfAReceipt) {
  ASSERT_TRUE(SignIn().Success);
  const std::string orderNo = CreateOrder("coins_big");
  const std::string receipt = StoreReceipt("coins_big", "GPA.7");
  ASSERT_TRUE(Submit(orderNo, "coins_big", receipt, "GPA.7").Success);

  // Recovery sends no game order number. The server has to find or make the order from the
  // product, the receipt and the store order alone.
  const auto recover = [&](const std::string& productId, const std::string& token, const std::string& storeOrder) {
    game::RechargeRecoverRequest request;
    request.product_id = productId;
    request.purchase_token = token;
    request.order_id = storeOrder;
    request.client_trace_id = "trace-1";
    return Await<game::RechargeRecoverResponseData>(
        [&](auto callback) { api_->RecoverRechargeOrder(*runner_, request, callback); });
  };
  const auto known = recover("coins_big", receipt, "GPA.7");
  ASSERT_TRUE(known.Success) << known.ErrorMessage;
  EXPECT_EQ(known.Data.order_no, orderNo);
  EXPECT_TRUE(known.Data.recovery_mode);
  EXPECT_TRUE(known.Data.is_first_purchase) << "it was the player's first paid order";

  // This receipt was not submitted before, so recovery creates a separate order that is already
  // paid. It is not a first purchase, because the GPA.7 order came earlier.
  const auto unseen = recover("coins_small", StoreReceipt("coins_small", "GPA.8"), "GPA.8");
  ASSERT_TRUE(unseen.Success) << unseen.ErrorMessage;
  EXPECT_NE(unseen.Data.order_no, orderNo);
  EXPECT_EQ(unseen.Data.status, "paid");
  EXPECT_FALSE(unseen.Data.is_first_purchase);
}

TEST_F(GameServerEndpointsTest, GiftCodesHaveUsageLimitsAndExpiry) {
  const std::int64_t now = game::SdkTime::GetCurTimeStamp();
  // The last two fields are the use limit and the expiry time. ONCE allows one use, and its expiry
  // of 0 does not count as expired. OLD has ten uses left but ended a second ago, so its refusal
  // can come from the expiry alone.
  server_->Store().PutGiftCode({"ONCE", R"({"rewards":{"1":50}})", 1, 0});
  server_->Store().PutGiftCode({"OLD", R"({"rewards":{"1":50}})", 10, now - 1});
  server_->Store().PutGiftCode({"MANY", R"({"rewards":{"3":2}})", 10, now + 3600});
  ASSERT_TRUE(SignIn("player-a").Success);
  const auto redeemed = Redeem("ONCE");
  ASSERT_TRUE(redeemed.Success) << redeemed.ErrorMessage;
  EXPECT_EQ(redeemed.Data.reward, engine::Json({{"rewards", {{"1", 50}}}}));
  EXPECT_FALSE(redeemed.Data.locallyHandled);
  // The single use is spent by now as well, yet the answer names the player's own redemption: that
  // check comes before the one for exhausted codes.
  EXPECT_EQ(Redeem("ONCE").ErrorMessage, "code_already_redeemed");
  EXPECT_EQ(Redeem("OLD").ErrorMessage, "code_expired");
  EXPECT_EQ(Redeem("NOPE").ErrorMessage, "invalid_code");
  EXPECT_TRUE(Redeem("MANY").Success);

  // A second player has not redeemed ONCE, so the spent limit shows through, while MANY has used
  // one of its ten and still works.
  ASSERT_TRUE(SignIn("player-b").Success);
  EXPECT_EQ(Redeem("ONCE").ErrorMessage, "code_exhausted");
  EXPECT_TRUE(Redeem("MANY").Success);
}

TEST_F(GameServerEndpointsTest, CloudRecordsBelongToTheirPlayer) {
  ASSERT_TRUE(SignIn("player-a").Success);
  game::CloudSaveRequest save;
  save.key = "com.vantaro.game.player_data";
  save.value = R"({"coins":12})";
  ASSERT_TRUE(Await<game::IgnoredResponseData>([&](auto cb) { api_->SaveCloudData(*runner_, save, cb); }).Success);
  // Signing in again switches the client to another player. Loading the same key must then find
  // nothing, which shows that records are kept per player and not per key.
  ASSERT_TRUE(SignIn("player-b").Success);
  const auto other = Await<game::CloudSaveLoadData>(
      [&](auto cb) { api_->LoadCloudData(*runner_, "com.vantaro.game.player_data", cb); });
  EXPECT_EQ(other.BusinessCode, 404);
}

}  // namespace
