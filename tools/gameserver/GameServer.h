#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/json/StrictJson.h"
#include "tools/gameserver/GameServerStore.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace gameserver {

enum class LegalBundleForm { Documents, Older };

struct GameServerOptions {
  std::string appId;
  std::string appSecret;          // the request signing secret
  std::string idTokenIssuerKey;   // HS256 key of development ID tokens
  std::string idTokenAudience;    // the Google web client id tokens must name
  std::string storeReceiptKey;    // key of development store receipts; "" refuses every receipt
  std::int64_t sessionLifetimeSeconds = 7200;
  std::int64_t timestampToleranceSeconds = 300;
  LegalBundleForm legalForm = LegalBundleForm::Documents;
  // Product id → reward object granted by a paid order ({} grants nothing extra).
  engine::Json products = engine::Json::object();
  bool enableTestControl = false;  // serves /test/faults
  std::function<std::int64_t()> now;  // Unix seconds; the system clock when empty
};

// A scripted misbehaviour for the next `count` requests to `path` ("*" for any API path).
struct ScriptedFault {
  enum class Kind { Unauthorized, ServerErrorJson, ServerErrorHtml, Slow, DropConnection };
  std::string path;
  Kind kind = Kind::ServerErrorJson;
  int count = 1;
  int delayMilliseconds = 0;  // Slow only; capped at 30000
};

// The reference game server: every endpoint of the client, on 127.0.0.1 only, state in
// the given store. Start() binds and serves on a background thread; Stop() (or the
// destructor) ends it. Request handlers run on the server's worker threads.
class GameServer {
 public:
  GameServer(GameServerOptions options, std::unique_ptr<GameServerStore> store);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Binds 127.0.0.1:`port` (0 picks a free port) and starts serving; returns the port.
  // Throws std::runtime_error when the port cannot be bound.
  int Start(int port);
  void Stop();
  [[nodiscard]] int Port() const noexcept { return port_; }

  void ScriptFault(ScriptedFault fault);
  void ClearFaults();
  // Requests that reached an API handler, by path (faulted ones included).
  [[nodiscard]] int RequestCount(const std::string& path) const;

  [[nodiscard]] GameServerStore& Store() noexcept { return *store_; }
  // The identity of the current legal documents, which sign-in consent is recorded against.
  [[nodiscard]] static std::string PolicySetId();

 private:
  using Handler = void (GameServer::*)(const httplib::Request&, httplib::Response&, const std::string& userId);
  void Route(const char* method, const char* path, Handler handler, bool bearer);
  // True when a fault answered the request.
  bool ApplyFault(const std::string& path, httplib::Response& response);
  bool CheckSignature(const httplib::Request& request, httplib::Response& response);
  bool ResolveUser(const httplib::Request& request, httplib::Response& response, std::string& userId);
  [[nodiscard]] std::int64_t Now() const;

  void HandleGoogleAuth(const httplib::Request&, httplib::Response&, const std::string&);
  void HandleRechargeCreate(const httplib::Request&, httplib::Response&, const std::string& userId);
  void HandleRechargeSubmit(const httplib::Request&, httplib::Response&, const std::string& userId);
  void HandleRechargeRecover(const httplib::Request&, httplib::Response&, const std::string& userId);
  void HandleRechargeQuery(const httplib::Request&, httplib::Response&, const std::string& userId);
  void HandleCloudSave(const httplib::Request&, httplib::Response&, const std::string& userId);
  void HandleCloudLoad(const httplib::Request&, httplib::Response&, const std::string& userId);
  void HandleRedeem(const httplib::Request&, httplib::Response&, const std::string& userId);
  void HandleLegalBundle(const httplib::Request&, httplib::Response&, const std::string&);
  void HandleTestFaults(const httplib::Request&, httplib::Response&);

  [[nodiscard]] engine::Json OrderReward(const OrderRecord& order) const;
  [[nodiscard]] engine::Json PaidOrderData(const OrderRecord& order) const;

  GameServerOptions options_;
  std::unique_ptr<GameServerStore> store_;
  std::unique_ptr<httplib::Server> http_;
  std::thread serving_;
  int port_ = 0;
  std::mutex ordersMutex_;  // one order change at a time, so a receipt pays only one order
  mutable std::mutex faultsMutex_;
  std::vector<ScriptedFault> faults_;
  std::vector<std::pair<std::string, int>> requestCounts_;
};

}  // namespace gameserver
