/*
 * Exercises the game's side of Google sign-in with no Java behind it. A provider call reaches
 * RecordingJavaClass, which notes the arguments and stays silent; the test then plays the Java
 * side by sending a payload through SendMessage and stepping a frame, after which the provider's
 * callback should have run. Because the answer is separate from the call, tests can send it late,
 * twice, malformed or after a cancel. The last two tests need no engine and check the nonce format
 * and the error-to-text table.
 */
#include "game/server/GoogleIdSignInBridge.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/interop/InProcessInterop.h"
#include "engine/scene/GameObject.h"
#include "game/server/GoogleLoginProvider.h"
#include "game/server/StartupErrorCategory.h"

namespace {

using engine::interop::Arguments;
using engine::interop::Value;

constexpr const char* kClass = "com.vantaro.googleauth.GoogleCredentialBridge";

// Records each call the game makes to the Java class and answers nothing by itself.
struct RecordingJavaClass final : engine::interop::InProcessObject {
  // Holds a pointer to the fixture's list because the registered factory makes a new object on
  // each use. A list inside the object would be lost with it.
  explicit RecordingJavaClass(std::vector<std::pair<std::string, Arguments>>* calls) : calls(calls) {}
  Value Invoke(std::string_view method, const Arguments& arguments) override {
    // The name is copied into a string, since a string_view may not outlive the call.
    calls->emplace_back(std::string(method), arguments);
    return std::monostate{};
  }
  std::vector<std::pair<std::string, Arguments>>* calls;
};

class GoogleSignInBridgeTest : public ::testing::Test {
 protected:
  GoogleSignInBridgeTest() {
    // The constructor body runs after the member initialisers, so interop_, calls_ and config_ are
    // ready here although they are declared further down.
    interop_->RegisterClass(kClass, [this](const Arguments&) { return std::make_shared<RecordingJavaClass>(&calls_); });
    engine::interop::InstallInterop(interop_);
    config_.googleWebClientId = "web-client-id-longer-than-twelve.apps.example";
    config_.googleCredentialBridgeClassName = kClass;
  }

  void Deliver(std::string_view method, const std::string& payload) {
    // A failed ASSERT leaves this helper but not the test that called it. The true result means
    // the object name was found; the last check of the cancel test shows false for an unknown one.
    ASSERT_TRUE(game::GoogleIdSignInBridge::SendMessage(game::GoogleIdSignInBridge::ObjectName, method, payload));
    engine_.StepFrame();
  }

  // Declared before the engine, so it is built first and destroyed last and can capture what the
  // engine logs while starting and stopping.
  engine::log::Capture capture_;
  engine::Engine engine_;
  struct Runner : engine::Component {};
  // Creating a game object needs a running engine, so this member has to stay below engine_.
  Runner* runner_ = engine::GameObject::Create("Runner")->AddComponent<Runner>();
  std::shared_ptr<engine::interop::InProcessInterop> interop_ = std::make_shared<engine::interop::InProcessInterop>();
  std::vector<std::pair<std::string, Arguments>> calls_;
  game::GoogleSdkLocalConfig config_;
};

TEST_F(GoogleSignInBridgeTest, SignInCallsTheJavaClassWithTheNonceAndCopiesTheAnswer) {
  game::GoogleLoginProvider provider(config_);
  std::vector<game::PlatformSignInResult> results;
  provider.TrySilentSignIn(*runner_, [&](const game::PlatformSignInResult& r) { results.push_back(r); });
  // No frame has been stepped yet: the Java call is made inside TrySilentSignIn itself.
  ASSERT_EQ(calls_.size(), 1u);
  // These names refer into calls_, so another recorded call could leave them dangling. The nonce
  // is therefore copied before use.
  const auto& [method, arguments] = calls_[0];
  EXPECT_EQ(method, "signIn");
  ASSERT_EQ(arguments.size(), 5u);
  EXPECT_EQ(std::get<std::string>(arguments[1]), "GoogleIdSignInBridge");
  EXPECT_EQ(std::get<std::string>(arguments[2]), config_.googleWebClientId);
  const std::string nonce = std::get<std::string>(arguments[3]);
  EXPECT_TRUE(std::get<bool>(arguments[4]));
  // The log shows the first twelve characters of the client id, "web-client-i", and the nonce's
  // length of 32 in place of its value. The configured id has to be longer than twelve for the cut
  // to show.
  EXPECT_TRUE(capture_.Contains("BeginSignIn silent=True webClientId=web-client-i nonceLength=32"));

  Deliver("OnGoogleSignInResult", R"({"success":true,"idToken":"id-token-value","displayName":"Ann"})");
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].Success);
  EXPECT_EQ(results[0].IdToken, "id-token-value");
  // The payload carries no nonce, so the one in the result must come from the request that was
  // sent.
  EXPECT_EQ(results[0].Nonce, nonce);
  EXPECT_FALSE(capture_.Contains("id-token-value"));
  EXPECT_FALSE(capture_.Contains(nonce));

  Deliver("OnGoogleSignInResult", R"({"success":true})");
  EXPECT_EQ(results.size(), 1u) << "a completed sign-in calls back once";
}

TEST_F(GoogleSignInBridgeTest, UnreadablePayloadsAndFailedCallsBecomeFailures) {
  game::GoogleLoginProvider provider(config_);
  std::vector<game::PlatformSignInResult> signIns;
  std::vector<game::PlatformSignOutResult> signOuts;
  // Three ways to be unreadable: text that is not JSON, an object whose success is a string
  // instead of a boolean, and valid JSON that is not an object. All three must give the same
  // message.
  for (const char* payload : {"not json", R"({"success":"yes"})", "[]"}) {
    SCOPED_TRACE(payload);
    signIns.clear();
    provider.SignInInteractively(*runner_, [&](const auto& r) { signIns.push_back(r); });
    Deliver("OnGoogleSignInResult", payload);
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_FALSE(signIns[0].Success);
    EXPECT_EQ(signIns[0].ErrorMessage, "Google sign-in returned an invalid payload.");
  }
  provider.SignOut(*runner_, [&](const auto& r) { signOuts.push_back(r); });
  Deliver("OnGoogleSignOutResult", "{");
  ASSERT_EQ(signOuts.size(), 1u);
  EXPECT_EQ(signOuts[0].ErrorMessage, "Google sign-out returned an invalid payload.");
  EXPECT_TRUE(capture_.Contains("GoogleIdSignInBridge: failed to parse payload. "));

  game::GoogleSdkLocalConfig missingClass = config_;
  missingClass.googleCredentialBridgeClassName = "com.example.Missing";
  game::GoogleLoginProvider broken(missingClass);
  signIns.clear();
  // No answer is delivered for this provider. The class name is not registered, so the failure has
  // to come from the call itself, and the message must name the class.
  broken.TrySilentSignIn(*runner_, [&](const auto& r) { signIns.push_back(r); });
  ASSERT_EQ(signIns.size(), 1u) << "a failed call completes the sign-in at once";
  EXPECT_FALSE(signIns[0].Success);
  EXPECT_NE(signIns[0].ErrorMessage.find("com.example.Missing"), std::string::npos);

  game::GoogleSdkLocalConfig noClient = config_;
  noClient.googleWebClientId.clear();
  game::GoogleLoginProvider unconfigured(noClient);
  signIns.clear();
  // An empty client id also ends in a callback without any delivery, so a caller waiting for the
  // result is not left hanging.
  unconfigured.TrySilentSignIn(*runner_, [&](const auto& r) { signIns.push_back(r); });
  ASSERT_EQ(signIns.size(), 1u);
  EXPECT_EQ(signIns[0].ErrorMessage, "Google Web Client ID is not configured.");
  EXPECT_FALSE(unconfigured.IsAvailable());
}

TEST_F(GoogleSignInBridgeTest, ANewerOrCancelledRequestDropsTheOlderAnswer) {
  game::GoogleLoginProvider provider(config_);
  int first = 0;
  int second = 0;
  provider.TrySilentSignIn(*runner_, [&](const auto&) { ++first; });
  provider.SignInInteractively(*runner_, [&](const auto&) { ++second; });
  EXPECT_TRUE(capture_.Contains("discarding previous sign-in request that never completed."));
  // The payload does not say which request it answers, so it goes to the newest one. A failure
  // completes that request just as a success would.
  Deliver("OnGoogleSignInResult", R"({"success":false})");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  provider.TrySilentSignIn(*runner_, [&](const auto&) { ++first; });
  provider.CancelPendingSignIn();
  // Deliver still expects SendMessage to return true here: the late answer is accepted by the
  // bridge object and then dropped, because no request is pending.
  Deliver("OnGoogleSignInResult", R"({"success":true})");
  EXPECT_EQ(first, 0) << "a cancelled sign-in never calls back";
  EXPECT_FALSE(game::GoogleIdSignInBridge::SendMessage("NoSuchObject", "OnGoogleSignInResult", "{}"));
}

TEST(SignInNonce, IsThirtyTwoUrlSafeCharactersAndFreshEachTime) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string nonce = game::CreateSignInNonce();
    ASSERT_EQ(nonce.size(), 32u);
    EXPECT_EQ(nonce.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    seen.insert(nonce);
  }
  // A set drops duplicates, so a single repeated nonce would leave 49 entries.
  EXPECT_EQ(seen.size(), 50u);
}

TEST(StartupErrorCopy, EachCategoryHasItsScreenKeysAndUnknownValuesTheGenericPair) {
  using game::StartupErrorCategory;
  // Categories are written as plain numbers so that the table can include 13 and -1, which must
  // fall back to the same pair as 0. It also pins the numeric values, so reordering the
  // enumerators would fail here.
  const std::tuple<int, const char*, const char*> table[] = {
      {0, "loadingErrorMessage", "loadingErrorTip"},
      {1, "googleServiceError", "googleLoginTimeoutTip"},
      {2, "googleServiceError", "googleLoginUnavailableTip"},
      {3, "googleServiceError", "googleLoginTimeoutTip"},
      {4, "userCenterError", "authErrorNetworkTip"},
      {5, "userCenterError", "authErrorServerTip"},
      {6, "userCenterError", "authErrorTokenExpiredTip"},
      {7, "userCenterError", "legalErrorLoadTip"},
      {8, "userCenterError", "legalErrorInvalidTip"},
      {9, "loadingErrorConnection", "loadingErrorConnectionTip"},
      {10, "loadingErrorStartupTimeout", "loadingErrorStartupTimeoutTip"},
      {11, "loadingErrorConfig", "loadingErrorConfigTip"},
      {12, "loadingErrorUiCreate", "loadingErrorUiCreateTip"},
      {13, "loadingErrorMessage", "loadingErrorTip"},
      {-1, "loadingErrorMessage", "loadingErrorTip"},
  };
  for (const auto& [value, text, tip] : table) {
    const auto category = static_cast<StartupErrorCategory>(value);
    EXPECT_EQ(game::StartupErrorCopy::GetErrorTextKey(category), text) << value;
    EXPECT_EQ(game::StartupErrorCopy::GetErrorTipKey(category), tip) << value;
  }
}

}  // namespace
