// The client against a scripted transport: what it sends, and how it reads each answer.

#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/Preferences.h"
#include "game/server/GameServerApi.h"
#include "game/server/GameServerLogMask.h"
#include "game/server/RequestSigner.h"
#include "game/server/SdkTime.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace {

// An empty component is enough, as the api just needs something on a game object to run its
// routines on.
class Runner : public engine::Component {};

// Answers each request with the next scripted response after one frame; a missing script
// ends the send without any callback ("no response").
class ScriptedClient : public game::INetworkClient {
 public:
  engine::Routine Send(game::NetworkRequest request, Callback onCompleted) override {
    // Recorded before the wait, so a request is listed even when no answer follows.
    sent.push_back(request);
    co_await engine::NextFrame();
    // Stays empty in two cases, a script that has run out and a scripted nullopt. Both end the
    // routine without the callback.
    std::optional<game::NetworkResponse> next;
    if (!script.empty()) {
      next = script.front();
      script.pop_front();
    }
    if (next) onCompleted(*next);
  }

  std::deque<std::optional<game::NetworkResponse>> script;
  // Grows over the whole test and is not cleared between calls, so the second request of a test is
  // at index 1.
  std::vector<game::NetworkRequest> sent;
};

class GameServerApiScriptedTest : public ::testing::Test {
 protected:
  static game::GoogleSdkLocalConfig Config() {
    game::GoogleSdkLocalConfig config;
    // The two trailing slashes are deliberate: the URL checks below expect them to be reduced to
    // one.
    config.gameServerBaseUrl = "https://games.example//";
    config.appId = "app";
    config.appSecret = "secret";
    return config;
  }

  GameServerApiScriptedTest() {
    // The token is set directly, without a sign-in, and lasts 86400 s. That is far beyond the hour
    // before expiry in which the api would sign in again, so no extra request gets into the
    // script.
    session_.Token = "session-token";
    session_.ExpiresAt = game::SdkTime::GetCurTimeStamp() + 86400;
  }

  template <typename T, typename Start>
  game::ServiceResult<T> Run(Start start) {
    // Collects results in a vector so that a repeated callback in the same frame is noticed as
    // well as a missing one. The loop stops at the first result; ten frames are ample, as the
    // scripted client answers after one.
    std::vector<game::ServiceResult<T>> results;
    start([&](const game::ServiceResult<T>& r) { results.push_back(r); });
    for (int i = 0; i < 10 && results.empty(); ++i) engine_.StepFrame();
    EXPECT_EQ(results.size(), 1u);
    return results.empty() ? game::ServiceResult<T>::Fail("no callback", -1, "") : results.front();
  }

  game::ServiceResult<game::CloudSaveLoadData> LoadWith(std::optional<game::NetworkResponse> response) {
    // Replaces the whole script, so an answer left unused by one case cannot reach the next.
    client_.script = {response};
    return Run<game::CloudSaveLoadData>([&](auto cb) { api_.LoadCloudData(*runner_, "k", cb); });
  }

  // Members are built in the order they are declared and destroyed in reverse. The order matters:
  // the folder comes before the two stores, the stores before the session, and the client and
  // session before the api that refers to them.
  engine::Engine engine_;
  Runner* runner_ = engine::GameObject::Create("Runner")->AddComponent<Runner>();
  testing_support::TemporaryFolder folder_;
  engine::Preferences preferences_{folder_ / "preferences.json"};
  engine::CredentialStore credentials_{folder_.Path()};
  game::JwtSession session_{preferences_, credentials_};
  ScriptedClient client_;
  game::GameServerApi api_{Config(), client_, session_};
};

TEST_F(GameServerApiScriptedTest, AnswersAreReadIntoResults) {
  struct Case {
    const char* name;
    std::optional<game::NetworkResponse> response;
    bool success;
    std::int32_t businessCode;
    bool envelopeParsed;
    // Compared with starts_with because a parse error goes on with details after its kind. An
    // empty prefix matches any message, so the successful case checks nothing here.
    std::string errorPrefix;
  };
  // Code 7 counts as a parsed envelope: its code is kept and a default text replaces the empty
  // message. The other failures have no usable envelope and give -1, even the one with code 0
  // whose data has the wrong type. A body of null is valid JSON but is treated like an empty one.
  const std::vector<Case> cases = {
      {"ok", game::NetworkResponse{true, 200, R"({"code":0,"message":"","data":{"value":"v","updated_at":"t"}})", ""},
       true, 0, true, ""},
      {"code 7, empty message", game::NetworkResponse{true, 200, R"({"code":7,"message":"","data":null})", ""}, false,
       7, true, "Server returned a business error."},
      {"empty body", game::NetworkResponse{true, 200, "", ""}, false, -1, false, "Response payload is empty."},
      {"null body", game::NetworkResponse{true, 200, "null", ""}, false, -1, false, "Response payload is empty."},
      {"data of the wrong kind", game::NetworkResponse{true, 200, R"({"code":0,"data":{"value":3}})", ""}, false, -1,
       false, "Response parse failed: MEMBER_TYPE"},
      {"transport failure without text", game::NetworkResponse{false, 0, "", ""}, false, -1, false,
       "Network request failed."},
      {"transport failure", game::NetworkResponse{false, 0, "", "Connection refused"}, false, -1, false,
       "Connection refused"},
      {"no response", std::nullopt, false, -1, false, "Network layer returned no response."},
  };
  for (const Case& c : cases) {
    const auto result = LoadWith(c.response);
    EXPECT_EQ(result.Success, c.success) << c.name;
    EXPECT_EQ(result.BusinessCode, c.businessCode) << c.name;
    EXPECT_EQ(result.EnvelopeParsed, c.envelopeParsed) << c.name;
    EXPECT_TRUE(result.ErrorMessage.starts_with(c.errorPrefix)) << c.name << ": " << result.ErrorMessage;
    if (c.success) {
      EXPECT_EQ(result.Data.value, "v");
    }
  }
}

TEST_F(GameServerApiScriptedTest, HeadersAreSignedAndInOrder) {
  client_.script = {game::NetworkResponse{true, 200, R"({"code":0})", ""}};
  game::RedeemRequest request;
  request.code = "C";
  Run<game::RedeemResponseData>([&](auto cb) { api_.Redeem(*runner_, request, cb); });
  // Fatal, because the lines below index into the list.
  ASSERT_EQ(client_.sent.size(), 1u);
  const auto& sent = client_.sent[0];
  EXPECT_EQ(sent.Url, "https://games.example/api/v1/redeem");
  EXPECT_EQ(sent.Body, R"({"code":"C"})");
  ASSERT_EQ(sent.Headers.size(), 5u);
  const std::vector<std::string> names = {"X-App-Id", "X-Timestamp", "X-Sign", "Content-Type", "Authorization"};
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(sent.Headers[i].first, names[i]);
  // The api reads the clock itself, so the expected signature is worked out from the timestamp it
  // sent and not from a second reading that could differ.
  EXPECT_EQ(sent.Headers[2].second, game::RequestSigner::BuildSign("app", sent.Headers[1].second, "secret"));
  EXPECT_EQ(sent.Headers[4].second, "Bearer session-token");

  client_.script = {game::NetworkResponse{true, 200, R"({"code":0})", ""}};
  // An empty second argument must leave no query string behind, as the exact URL below shows. The
  // three headers left are the app id, the timestamp and the signature.
  Run<game::LoginLegalBundleResponseData>([&](auto cb) { api_.GetLoginLegalBundle(*runner_, "", cb); });
  EXPECT_EQ(client_.sent[1].Url, "https://games.example/api/v1/legal/login-bundle");
  EXPECT_EQ(client_.sent[1].Headers.size(), 3u) << "a GET without token has neither content type nor bearer";
  EXPECT_TRUE(client_.sent[1].Body.empty());
}

TEST_F(GameServerApiScriptedTest, QueryValuesArePercentEncoded) {
  client_.script = {game::NetworkResponse{true, 200, R"({"code":0})", ""}};
  Run<game::RechargeQueryResponseData>([&](auto cb) { api_.QueryRechargeOrder(*runner_, "VO/1+2 é~", cb); });
  ASSERT_EQ(client_.sent.size(), 1u);
  // The slash becomes %2F, the plus %2B and the space %20 rather than a plus. The é is two bytes
  // in UTF-8 and so gives %C3%A9, while the tilde is an unreserved character and stays.
  EXPECT_EQ(client_.sent[0].Url, "https://games.example/api/v1/recharge/query?order_no=VO%2F1%2B2%20%C3%A9~");
}

TEST(GameServerApiUrlTest, ExactlyOneSlashJoinsBaseAndPath) {
  // Covers no slash, one slash and several at the end of the base; the path brings its own leading
  // slash.
  for (const char* base : {"http://h:1", "http://h:1/", "http://h:1///"}) {
    EXPECT_EQ(game::GameServerApi::BuildUrl(base, "/api/v1/redeem"), "http://h:1/api/v1/redeem") << base;
  }
}

// The parts are joined without separators, here as app1700000000secret, and the digest is written
// as 32 lowercase hex digits.
TEST(RequestSignerTest, SignatureIsMd5OfTheJoinedParts) {
  // MD5("app" "1700000000" "secret"), computed independently with md5sum.
  EXPECT_EQ(game::RequestSigner::BuildSign("app", "1700000000", "secret"), "d10825e92156869632247dc75e166ace");
}

TEST(GameServerLogMaskTest, SensitiveMembersAreRedactedAtEveryDepth) {
  using game::GameServerLogMask;
  // Names match whatever their case, as Token and NONCE show, and the search goes through arrays
  // as well as objects. Other members, such as n, keep their value and place.
  EXPECT_EQ(GameServerLogMask::MaskBody(R"({"id_token":"a","list":[{"x":{"Token":"b"}},{"NONCE":"c"}],"n":1})"),
            R"({"id_token":"<redacted>","list":[{"x":{"Token":"<redacted>"}},{"NONCE":"<redacted>"}],"n":1})");
  EXPECT_EQ(GameServerLogMask::MaskBody(R"([{"purchase_token":"p","product_id":"q"}])"),
            R"([{"purchase_token":"<redacted>","product_id":"q"}])");
  EXPECT_EQ(GameServerLogMask::MaskBody(""), "<empty>");
  // A body that is not JSON has no members to mask, so none of its text is passed on to the log.
  EXPECT_EQ(GameServerLogMask::MaskBody("<html>"), "<non-json payload omitted>");
}

TEST(GameServerLogMaskTest, HeadersAreSummarisedWithCredentialsMasked) {
  using game::GameServerLogMask;
  EXPECT_EQ(GameServerLogMask::HeaderSummary({}), "{}");
  // A signature keeps its first six characters and its length, enough to compare two log lines.
  // The authorization name is matched in lower case too, and its scheme stays readable.
  EXPECT_EQ(GameServerLogMask::HeaderSummary({{"X-App-Id", "app"},
                                              {"X-Sign", "0123456789abcdef0123456789abcdef"},
                                              {"authorization", "Bearer abc"},
                                              {"X-Empty", ""}}),
            "{X-App-Id=app, X-Sign=012345...(32), authorization=Bearer <redacted>, X-Empty=<empty>}");
}

// The limit is inclusive: 1200 characters pass unchanged, while 1201 lose the last one and gain
// the 14-character marker, so a cut field is 1214 long.
TEST(GameServerLogMaskTest, LongFieldsAreCutAt1200Characters) {
  using game::GameServerLogMask;
  EXPECT_EQ(GameServerLogMask::Truncate(std::string(1200, 'a')), std::string(1200, 'a'));
  EXPECT_EQ(GameServerLogMask::Truncate(std::string(1201, 'a')), std::string(1200, 'a') + "...<truncated>");
}

}  // namespace
