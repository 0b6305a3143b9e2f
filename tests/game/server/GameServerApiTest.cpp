/*
 * Runs the API client over loopback HTTP against the reference server and checks the result, what
 * reached the server and when a new sign-in takes place. The fixture holds the server, the session
 * and the client. A test usually signs in, may script faults for a path, makes a call and waits
 * for its callback; a call that needs a session fails unsent without one. The server's request
 * counts tell a resent call from a single one. Tests that change the configuration build a new
 * api_ from it before they call.
 */
#include "game/server/GameServerApi.h"

#include <gtest/gtest.h>

#include "tests/game/server/ServerChannelFixture.h"

namespace {

using game::ServiceResult;
using gameserver::ScriptedFault;
using server_channel_testing::ServerChannelTest;

constexpr const char* kLoadPath = "/api/v1/gamedata/load";
constexpr const char* kRedeemPath = "/api/v1/redeem";

class GameServerApiTest : public ServerChannelTest {
 protected:
  // Uses api_ as it is at the time of the call, so it also works after a test has put a newly
  // configured client there.
  ServiceResult<game::CloudSaveLoadData> Load(const std::string& key) {
    return Await<game::CloudSaveLoadData>([&](auto callback) { api_->LoadCloudData(*runner_, key, callback); });
  }
  ServiceResult<game::IgnoredResponseData> Save(const std::string& key, const std::string& value) {
    game::CloudSaveRequest request;
    request.key = key;
    request.value = value;
    return Await<game::IgnoredResponseData>([&](auto callback) { api_->SaveCloudData(*runner_, request, callback); });
  }
  ServiceResult<game::RedeemResponseData> RedeemCode(const std::string& code) {
    game::RedeemRequest request;
    request.code = code;
    return Await<game::RedeemResponseData>([&](auto callback) { api_->Redeem(*runner_, request, callback); });
  }
  // The last field is the delay in milliseconds, 0 here; tests that need a slow answer call
  // ScriptFault themselves.
  void Fault(const char* path, ScriptedFault::Kind kind, int count = 1) {
    server_->ScriptFault({path, kind, count, 0});
  }
};

TEST_F(GameServerApiTest, SignedCallsReachTheServerThroughABaseUrlEndingInSlash) {
  ASSERT_TRUE(SignIn().Success);
  ASSERT_TRUE(Save("com.vantaro.game.player_data", R"({"coins":5})").Success);
  const auto loaded = Load("com.vantaro.game.player_data");
  ASSERT_TRUE(loaded.Success) << loaded.ErrorMessage;
  EXPECT_EQ(loaded.Data.value, R"({"coins":5})");
  EXPECT_FALSE(loaded.Data.updated_at.empty());
  // A successful result gives the value through Data but keeps no copy of the body, so logging the
  // result does not expose the save.
  EXPECT_EQ(loaded.RawBody, "<response body redacted>");
  EXPECT_EQ(server_->RequestCount(kLoadPath), 1);
}

TEST_F(GameServerApiTest, MissingRecordIsBusinessCode404) {
  ASSERT_TRUE(SignIn().Success);
  const auto loaded = Load("never-saved");
  EXPECT_FALSE(loaded.Success);
  EXPECT_TRUE(loaded.EnvelopeParsed);
  // A missing record has a parsed envelope with code 404, which sets it apart from a failed
  // transfer. The cloud save service relies on this to recognise an empty cloud.
  EXPECT_EQ(loaded.BusinessCode, 404);
  EXPECT_EQ(loaded.StatusCode, 404);
}

TEST_F(GameServerApiTest, TokenCloseToExpiryIsRefreshedFirstAndOneFurtherAwayIsNot) {
  struct Case {
    std::int64_t secondsLeft;
    int expectedReauthentications;
  };
  // The limit lies at 3600 s before expiry: one second less leads to a new sign-in, one second
  // more does not.
  for (const Case& c : {Case{3599, 1}, Case{3601, 0}}) {
    reauthenticationRuns_ = 0;
    ASSERT_TRUE(SignIn().Success);
    InstallReauthentication();
    // Set after SignIn, which installs a session of its own and would replace the value.
    session_->ExpiresAt = game::SdkTime::GetCurTimeStamp() + c.secondsLeft;
    const auto loaded = Load("k");
    // Nothing is saved under this key, so a 404 shows that the load itself went through, with or
    // without the refresh before it.
    EXPECT_EQ(loaded.BusinessCode, 404) << c.secondsLeft << " " << loaded.ErrorMessage;
    EXPECT_EQ(reauthenticationRuns_, c.expectedReauthentications) << c.secondsLeft;
  }
}

TEST_F(GameServerApiTest, WithoutSessionAndWithoutReauthenticationTheCallFailsUnsent) {
  const auto loaded = Load("k");
  EXPECT_FALSE(loaded.Success);
  // This 401 is made by the client, as the request count of 0 below shows.
  EXPECT_EQ(loaded.StatusCode, 401);
  EXPECT_EQ(loaded.ErrorMessage, "A valid authenticated session is required.");
  EXPECT_EQ(server_->RequestCount(kLoadPath), 0);
}

TEST_F(GameServerApiTest, PostAnswered401SignsInAgainButIsNotResent) {
  ASSERT_TRUE(SignIn().Success);
  InstallReauthentication();
  // A redemption changes state on the server, so a resend could apply it twice. The caller gets
  // the 401 although the session is valid again afterwards, and has to decide on a new attempt
  // itself.
  Fault(kRedeemPath, ScriptedFault::Kind::Unauthorized);
  const auto redeemed = RedeemCode("GIFT");
  EXPECT_EQ(redeemed.StatusCode, 401);
  EXPECT_EQ(redeemed.BusinessCode, 401);
  EXPECT_EQ(server_->RequestCount(kRedeemPath), 1);
  EXPECT_EQ(reauthenticationRuns_, 1);
  // The refused token is dropped before the new sign-in starts, so the sign-in does not run with
  // it still in place.
  EXPECT_TRUE(sessionClearedAtReauthentication_);
  EXPECT_TRUE(session_->HasValidToken()) << "the re-sign-in replaced the cleared session";
}

TEST_F(GameServerApiTest, GetAnswered401IsResentOnceAfterTheReSignIn) {
  struct Case {
    int faults;
    std::int64_t expectedStatus;
  };
  // With one fault the resent call reaches the store and gives 404, as no record exists. With two
  // the resent call is refused as well, and that 401 is final: there is no third request and no
  // second sign-in.
  for (const Case& c : {Case{1, 404}, Case{2, 401}}) {
    server_->ClearFaults();
    reauthenticationRuns_ = 0;
    // The server's count runs on through both cases, so each is measured from its own start.
    const int before = server_->RequestCount(kLoadPath);
    ASSERT_TRUE(SignIn().Success);
    InstallReauthentication();
    Fault(kLoadPath, ScriptedFault::Kind::Unauthorized, c.faults);
    const auto loaded = Load("k");
    EXPECT_EQ(loaded.StatusCode, c.expectedStatus) << c.faults;
    EXPECT_EQ(server_->RequestCount(kLoadPath) - before, 2) << c.faults;
    EXPECT_EQ(reauthenticationRuns_, 1) << c.faults;
  }
}

TEST_F(GameServerApiTest, ConcurrentUnauthorizedCallsShareOneReSignIn) {
  ASSERT_TRUE(SignIn().Success);
  InstallReauthentication(100);
  // The re-sign-in waits until both calls have been answered 401 (and some frames more for
  // the second answer to arrive), so the second call finds it running.
  reauthenticationGate_ = [this] { return server_->RequestCount(kLoadPath) >= 2; };
  Fault(kLoadPath, ScriptedFault::Kind::Unauthorized, 2);
  std::vector<ServiceResult<game::CloudSaveLoadData>> results;
  // Both calls are started before any frame is awaited here; Await would finish the first before
  // the second began, and they would never overlap.
  for (int i = 0; i < 2; ++i) {
    api_->LoadCloudData(*runner_, "k", [&](const auto& result) { results.push_back(result); });
  }
  ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
  EXPECT_EQ(reauthenticationRuns_, 1);
  for (const auto& result : results) EXPECT_EQ(result.BusinessCode, 404) << result.ErrorMessage;
  // Two refused requests and one resend for each call make 4.
  EXPECT_EQ(server_->RequestCount(kLoadPath), 4);
  EXPECT_FALSE(api_->IsReauthenticationInFlight());
}

TEST_F(GameServerApiTest, ServerErrorsAreParsedFromJsonAndRefusedAsHtml) {
  ASSERT_TRUE(SignIn().Success);
  // The status is 500 for both faults and the body makes the difference: a JSON envelope supplies
  // the code and message, while HTML leaves the code unknown and the error tells of the parsing.
  Fault(kLoadPath, ScriptedFault::Kind::ServerErrorJson);
  const auto json = Load("k");
  EXPECT_EQ(json.StatusCode, 500);
  EXPECT_TRUE(json.EnvelopeParsed);
  EXPECT_EQ(json.BusinessCode, 500);
  EXPECT_EQ(json.ErrorMessage, "internal_error");

  Fault(kLoadPath, ScriptedFault::Kind::ServerErrorHtml);
  const auto html = Load("k");
  EXPECT_EQ(html.StatusCode, 500);
  EXPECT_FALSE(html.EnvelopeParsed);
  EXPECT_EQ(html.BusinessCode, game::ServiceStatus::BusinessCodeUnknown);
  EXPECT_TRUE(html.ErrorMessage.starts_with("Response parse failed: MALFORMED_JSON")) << html.ErrorMessage;
}

TEST_F(GameServerApiTest, DroppedConnectionAndTimeoutAreTransportFailures) {
  ASSERT_TRUE(SignIn().Success);
  Fault(kLoadPath, ScriptedFault::Kind::DropConnection);
  const auto dropped = Load("k");
  EXPECT_FALSE(dropped.Success);
  EXPECT_FALSE(dropped.EnvelopeParsed);
  EXPECT_FALSE(dropped.ErrorMessage.empty());

  // The answer is held back for 2500 ms against a limit of 1 s, so the client gives up first. No
  // HTTP status has arrived by then, hence the 0 below.
  config_.timeoutSeconds = 1;
  api_ = std::make_unique<game::GameServerApi>(config_, *network_, *session_);
  server_->ScriptFault({kLoadPath, ScriptedFault::Kind::Slow, 1, 2500});
  const auto slow = Load("k");
  EXPECT_FALSE(slow.Success);
  EXPECT_EQ(slow.StatusCode, 0);
  EXPECT_NE(slow.ErrorMessage.find("timed out"), std::string::npos) << slow.ErrorMessage;
}

// A loop on a simulated clock waits for the wire between frames: a slow answer then
// arrives within the next frames instead of after as many frames as its delay lasts.
TEST_F(GameServerApiTest, WaitingForTheRunningTransfersLetsTheNextFramesDeliverASlowAnswer) {
  ASSERT_TRUE(SignIn().Success);
  server_->ScriptFault({kLoadPath, ScriptedFault::Kind::Slow, 1, 400});
  std::vector<ServiceResult<game::CloudSaveLoadData>> results;
  api_->LoadCloudData(*runner_, "never-saved", [&](const auto& result) { results.push_back(result); });
  // One frame gets the request under way; without it there would be no running transfer to wait
  // for.
  engine_.StepFrame();
  EXPECT_FALSE(game::WebRequestNetworkClient::WaitForRunningTransfers(std::chrono::milliseconds(50)))
      << "the answer is still 400 ms away";
  // The 10 s are an upper bound, since the wait ends when the transfer does. The callback still
  // needs a frame to be delivered, which the loop below allows for.
  EXPECT_TRUE(game::WebRequestNetworkClient::WaitForRunningTransfers(std::chrono::seconds(10)));
  for (int frame = 0; frame < 3 && results.empty(); ++frame) engine_.StepFrame();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].StatusCode, 404);
  EXPECT_TRUE(game::WebRequestNetworkClient::WaitForRunningTransfers(std::chrono::milliseconds(0)))
      << "nothing is under way";
}

// The legal bundle needs no session, so the signature is the one thing that can be refused. The
// 403 and its message come from the server.
TEST_F(GameServerApiTest, WrongSigningSecretIsRefusedByTheServer) {
  config_.appSecret = "not-the-secret";
  api_ = std::make_unique<game::GameServerApi>(config_, *network_, *session_);
  const auto bundle = Await<game::LoginLegalBundleResponseData>(
      [&](auto callback) { api_->GetLoginLegalBundle(*runner_, "en-US", callback); });
  EXPECT_FALSE(bundle.Success);
  EXPECT_EQ(bundle.StatusCode, 403);
  EXPECT_EQ(bundle.ErrorMessage, "invalid_signature");
}

TEST_F(GameServerApiTest, MissingConfigFailsWithoutSending) {
  // With a call that needs no sign-in, the empty secret alone stops it, before anything is sent.
  config_.appSecret.clear();
  api_ = std::make_unique<game::GameServerApi>(config_, *network_, *session_);
  const auto bundle = Await<game::LoginLegalBundleResponseData>(
      [&](auto callback) { api_->GetLoginLegalBundle(*runner_, "", callback); });
  EXPECT_EQ(bundle.ErrorMessage, "Game server config is missing.");
  EXPECT_EQ(bundle.StatusCode, 0);
  EXPECT_EQ(server_->RequestCount("/api/v1/legal/login-bundle"), 0);
}

TEST_F(GameServerApiTest, ExchangeLogLinesMaskTheRequest) {
  ASSERT_TRUE(SignIn().Success);
  ASSERT_TRUE(Save("k", "v").Success);
  // Keeps the test from passing when no line matches, since the checks inside the loop would then
  // never run.
  bool sawRequest = false;
  for (const std::string& line : capture_.Lines()) {
    // Picks out the line for the save request; the sign-in before it has logged exchanges of its
    // own.
    if (line.find("]: request method=POST url=http://127.0.0.1:" + std::to_string(port_) +
                  "/api/v1/gamedata/save requiresAuth=True") == std::string::npos) {
      continue;
    }
    sawRequest = true;
    EXPECT_NE(line.find("Authorization=Bearer <redacted>"), std::string::npos) << line;
    // The signature appears shortened, with its length of 32. The body on the same line stays
    // readable because key and value are not sensitive names.
    EXPECT_NE(line.find("...(32)"), std::string::npos) << line;
    EXPECT_NE(line.find(R"(body={"key":"k","value":"v"})"), std::string::npos) << line;
  }
  EXPECT_TRUE(sawRequest);
  // Comes from the sign-in request. The text stops before the closing brace, so further members
  // may follow the two masked ones.
  EXPECT_TRUE(capture_.Contains(R"(body={"id_token":"<redacted>","nonce":"<redacted>")"));
  EXPECT_TRUE(capture_.Contains("rawBody=<response body redacted>"));
}

}  // namespace
