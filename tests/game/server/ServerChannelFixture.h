#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/Preferences.h"
#include "game/server/BillingProductDefinition.h"
#include "game/server/GameServerApi.h"
#include "game/server/PlatformPurchaseRecord.h"
#include "game/server/SdkTime.h"
#include "game/server/WebRequestNetworkClient.h"
#include "tests/engine/storage/TemporaryFolder.h"
#include "tools/gameserver/DevTokens.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/SqliteGameServerStore.h"

namespace server_channel_testing {

class Runner : public engine::Component {};

// The client against a reference server started in-process on a free loopback port. Every
// line logged during a test is captured and, at the end, scanned for the signing secret,
// the bearer tokens, the nonces and the purchase tokens the test used: none may appear.
class ServerChannelTest : public ::testing::Test {
 protected:
  static constexpr const char* kAppId = "vantaro-test-app";
  static constexpr const char* kAudience = "test-web-client.apps.example";
  static constexpr int kMaxFrames = 20000;
  static constexpr std::chrono::seconds kMaxWait{15};

  ServerChannelTest() {
    secret_ = "sig-" + engine::NewGuidHex();
    issuerKey_ = "iss-" + engine::NewGuidHex();
    storeKey_ = "store-" + engine::NewGuidHex();
    Sensitive(secret_);
  }

  void SetUp() override { StartServer(gameserver::GameServerOptions{}); }

  void TearDown() override {
    runner_->StopAllRoutines();
    api_.reset();
    network_.reset();  // closes the keep-alive connections, so the server stops at once
    server_.reset();
    if (session_) Sensitive(session_->Token);
    for (const std::string& line : capture_.Lines()) {
      for (const std::string& value : sensitive_) {
        EXPECT_EQ(line.find(value), std::string::npos) << "a sensitive value reached the log: " << line;
      }
    }
  }

  // The app identity and the keys this fixture's client and stand-ins use.
  void FillServerIdentity(gameserver::GameServerOptions& options) const {
    options.appId = kAppId;
    options.appSecret = secret_;
    options.idTokenIssuerKey = issuerKey_;
    options.idTokenAudience = kAudience;
    options.storeReceiptKey = storeKey_;
  }

  // Restarts the server with `options` (the app identity and keys are filled in).
  void StartServer(gameserver::GameServerOptions options) {
    api_.reset();
    network_ = std::make_unique<game::WebRequestNetworkClient>();
    server_.reset();
    FillServerIdentity(options);
    if (options.products.empty()) options.products = {{"coins_small", {{"rewards", {{"2", 1}}}}}, {"coins_big", {}}};
    server_ = std::make_unique<gameserver::GameServer>(
        std::move(options), std::make_unique<gameserver::SqliteGameServerStore>(serverData_.Path()));
    ConnectClient(server_->Start(0));
  }

  // Points this fixture's client at the server listening on loopback `port`.
  void ConnectClient(int port) {
    port_ = port;
    config_.gameServerBaseUrl = "http://127.0.0.1:" + std::to_string(port_) + "/";
    config_.appId = kAppId;
    config_.appSecret = secret_;
    config_.timeoutSeconds = 5;
    session_ = std::make_unique<game::JwtSession>(*preferences_, *credentials_);
    api_ = std::make_unique<game::GameServerApi>(config_, *network_, *session_);
  }

  // Steps frames until `done` holds, bounded by frames and real time.
  bool RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kMaxWait;
    for (int frame = 0; frame < kMaxFrames && std::chrono::steady_clock::now() < deadline; ++frame) {
      if (done()) return true;
      engine_.StepFrame();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }

  // Starts a call through `start` and waits for its one result.
  template <typename T, typename Start>
  game::ServiceResult<T> Await(Start start) {
    std::vector<game::ServiceResult<T>> results;
    start([&results](const game::ServiceResult<T>& result) { results.push_back(result); });
    EXPECT_TRUE(RunUntil([&] { return !results.empty(); })) << "the call never called back";
    EXPECT_LE(results.size(), 1u);
    return results.empty() ? game::ServiceResult<T>::Fail("no callback", -1, "") : results.front();
  }

  std::string MintIdToken(const std::string& subject, const std::string& nonce) {
    gameserver::DevIdTokenClaims claims;
    claims.subject = subject;
    claims.name = "Tester";
    claims.nonce = nonce;
    claims.audience = kAudience;
    claims.issuedAt = game::SdkTime::GetCurTimeStamp();
    claims.expiresAt = claims.issuedAt + 600;
    return Sensitive(gameserver::MintDevIdToken(claims, issuerKey_));
  }

  game::GoogleAuthRequest AuthRequest(const std::string& subject, bool acceptedTerms = true) {
    game::GoogleAuthRequest request;
    request.nonce = Sensitive("nonce-" + engine::NewGuidHex());
    request.id_token = MintIdToken(subject, *request.nonce);
    request.display_name = "Tester";
    request.accepted_terms = acceptedTerms;
    return request;
  }

  // Signs `subject` in and keeps the session.
  game::ServiceResult<game::AuthResponseData> SignIn(const std::string& subject = "player-1") {
    auto result = Await<game::AuthResponseData>([&](auto callback) {
      api_->AuthenticateWithGoogle(*runner_, AuthRequest(subject), callback);
    });
    if (result.Success) {
      Sensitive(result.Data.token);
      session_->UpdateFromAuth(result.Data);
    }
    return result;
  }

  // A re-sign-in that waits `frames` frames and then signs `subject` in again; counts its
  // runs and remembers whether the session had been cleared when it started.
  void InstallReauthentication(int frames = 3, std::string subject = "player-1") {
    api_->SetReauthenticationRoutine([this, frames, subject](engine::Component& runner,
                                                             std::function<void(bool)> done) {
      ++reauthenticationRuns_;
      sessionClearedAtReauthentication_ = session_->Token.empty();
      return Reauthenticate(&runner, frames, subject, std::move(done));
    });
  }

  engine::Routine Reauthenticate(engine::Component* runner, int frames, std::string subject,
                                 std::function<void(bool)> done) {
    co_await engine::WaitUntil([this] { return !reauthenticationGate_ || reauthenticationGate_(); });
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
    bool finished = false;
    api_->AuthenticateWithGoogle(*runner, AuthRequest(subject),
                                 [this, &finished, done](const game::ServiceResult<game::AuthResponseData>& result) {
                                   if (result.Success) {
                                     Sensitive(result.Data.token);
                                     session_->UpdateFromAuth(result.Data);
                                   }
                                   finished = true;
                                   done(result.Success);
                                 });
    co_await engine::WaitUntil([&finished] { return finished; });
  }

  const std::string& Sensitive(const std::string& value) {
    if (!value.empty()) sensitive_.push_back(value);
    return value;
  }

  std::string StoreReceipt(const std::string& productId, const std::string& storeOrderId) {
    return Sensitive(gameserver::MintDevStoreReceipt(productId, storeOrderId, storeKey_));
  }

  // A paid store purchase of `productId` carrying `accountId` (the order number), with a
  // fresh store order and a receipt the server accepts.
  game::PlatformPurchaseRecord StorePurchase(const std::string& productId, const std::string& accountId) {
    const std::string storeOrder = "GPA." + engine::NewGuidHex().substr(0, 12);
    return {productId, StoreReceipt(productId, storeOrder), storeOrder, "PURCHASED", accountId};
  }

  // Creates a server order for `productId` and gives its number.
  std::string CreateOrder(const std::string& productId) {
    game::RechargeCreateRequest request;
    request.product_id = productId;
    const auto created = Await<game::RechargeCreateResponseData>(
        [&](auto callback) { api_->CreateRechargeOrder(*runner_, request, callback); });
    EXPECT_TRUE(created.Success) << created.ErrorMessage;
    return created.Data.order_no;
  }

  // How many captured log lines contain `text`.
  int Count(std::string_view text) const {
    int count = 0;
    for (const std::string& line : capture_.Lines()) count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
  }

  // The client's definitions of the two products the server sells.
  const game::BillingProductDefinition small_{"small", 0, 1, "coins_small"};
  const game::BillingProductDefinition big_{"big", 0, 2, "coins_big"};
  engine::log::Capture capture_;
  engine::Engine engine_;
  Runner* runner_ = engine::GameObject::Create("Runner")->AddComponent<Runner>();
  testing_support::TemporaryFolder clientData_;
  testing_support::TemporaryFolder serverData_;
  std::unique_ptr<engine::Preferences> preferences_ =
      std::make_unique<engine::Preferences>(clientData_ / "preferences.json");
  std::unique_ptr<engine::CredentialStore> credentials_ = std::make_unique<engine::CredentialStore>(clientData_.Path());
  std::unique_ptr<game::WebRequestNetworkClient> network_ = std::make_unique<game::WebRequestNetworkClient>();
  std::string secret_;
  std::string issuerKey_;
  std::string storeKey_;
  std::vector<std::string> sensitive_;
  std::unique_ptr<gameserver::GameServer> server_;
  int port_ = 0;
  game::GoogleSdkLocalConfig config_;
  std::unique_ptr<game::JwtSession> session_;
  std::unique_ptr<game::GameServerApi> api_;
  int reauthenticationRuns_ = 0;
  // When set, a re-sign-in does not finish before it holds.
  std::function<bool()> reauthenticationGate_;
  bool sessionClearedAtReauthentication_ = false;
};

}  // namespace server_channel_testing
