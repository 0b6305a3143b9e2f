/*
 * Serves the game's HTTP API and turns each request into a JSON envelope. Route wraps each API
 * handler in the same chain: scripted fault, request signature, bearer session where required,
 * then the handler. Handlers check their input, work through the shared store and answer with
 * Reply or ReplyOk. Sign-in creates the sessions that ResolveUser later looks up, and recharge
 * handlers move orders from "created" to "paid" while holding ordersMutex_. Faults and request
 * counters share faultsMutex_, because worker threads and outside callers touch both. Routes are
 * registered in the constructor, before Start begins serving.
 */
#include "tools/gameserver/GameServer.h"

#include <httplib.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <stdexcept>

#include "engine/crypto/Guid.h"
#include "engine/crypto/Hash.h"
#include "engine/crypto/SecureRandom.h"
#include "tools/gameserver/DevTokens.h"

namespace gameserver {
namespace {

// Business codes of this server; 0 is success.
enum Code : int {
  kInvalidRequest = 1001,
  kInvalidSignature = 1002,
  kTimestampOutOfRange = 1003,
  // This code and the next two repeat the HTTP status they are sent with. Other failures keep a
  // code of their own: a missing order is 2002 under HTTP 404, while missing cloud data is 404 in
  // both places.
  kUnauthorized = 401,
  kDataNotFound = 404,
  kInternalError = 500,
  kInvalidIdToken = 1101,
  kTermsNotAccepted = 1102,
  kUnknownProduct = 2001,
  kOrderNotFound = 2002,
  kReceiptRejected = 2003,
  kReceiptAlreadyUsed = 2004,
  kProductMismatch = 2005,
  kOrderAlreadyPaid = 2006,
  kInvalidCode = 3001,
  kCodeExpired = 3002,
  kCodeExhausted = 3003,
  kCodeAlreadyRedeemed = 3004,
};

// 1,048,576 bytes, measured on the decoded string and not on the JSON body. A value of exactly
// this size is still accepted.
constexpr std::size_t kMaxCloudValueBytes = 1 << 20;
// Bounds how long a slow fault can hold a worker thread, since the delay is slept on the thread
// that serves the request.
constexpr int kMaxFaultDelayMilliseconds = 30000;

// The HTTP status and the business code are set independently, so an oversized cloud value can be
// 413 with code 1001. The "data" member is present even on failures, where it is null.
void Reply(httplib::Response& response, int httpStatus, int code, const std::string& message,
           const engine::Json& data = nullptr) {
  engine::Json envelope = engine::Json::object();
  envelope["code"] = code;
  envelope["message"] = message;
  envelope["data"] = data;
  response.status = httpStatus;
  response.set_content(engine::WriteCompact(envelope), "application/json");
}

void ReplyOk(httplib::Response& response, const engine::Json& data) { Reply(response, 200, 0, "ok", data); }

// The request body as an object; throws engine::JsonError.
engine::Json Body(const httplib::Request& request) { return engine::ReadObject(request.body); }

// A required non-empty string member of at most `maxLength` bytes.
std::string RequireText(const engine::Json& body, const char* key, std::size_t maxLength = 512) {
  // The result is returned by value, so callers may pass a temporary body, as
  // RequireText(Body(request), ...) does.
  const std::string& value = engine::RequireString(body, key);
  if (value.empty() || value.size() > maxLength) {
    throw engine::JsonError("MEMBER_TYPE", std::string("member \"") + key + "\" must be a non-empty string");
  }
  return value;
}

// Formats Unix seconds in UTC, so 0 becomes "1970-01-01T00:00:00Z". gmtime_r fills a local struct,
// which matters because handlers run on several threads and gmtime shares one buffer.
std::string IsoUtc(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// Compares signatures and nonces without stopping at the first differing byte, so the time taken
// does not show how much matched. The size test must come first, because CRYPTO_memcmp reads
// a.size() bytes from both sides.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Builds one document both as raw text and as heading and paragraph blocks. With identity it also
// gets an id such as "terms_of_service_2026_12" and the MD5 of the raw text, so a text change
// changes the checksum without further edits.
engine::Json LegalDocument(const std::string& type, const std::string& title, const std::string& rawText,
                           bool withIdentity) {
  engine::Json document = engine::Json::object();
  document["document_type"] = type;
  if (withIdentity) document["document_id"] = type + "_2026_12";
  document["title"] = title;
  document["version"] = "2026.12";
  document["effective_at"] = "2026-12-01";
  if (withIdentity) document["checksum"] = engine::Md5Hex(rawText);
  document["raw_text"] = rawText;
  engine::Json heading = {{"type", "heading"}, {"level", 1}, {"text", title}};
  engine::Json paragraph = {{"type", "paragraph"}, {"text", rawText}};
  document["blocks"] = engine::Json::array({heading, paragraph});
  return document;
}

constexpr const char* kTermsText =
    "Vantaro is a puzzle game. You may play it for your own enjoyment. Purchases of coins are final once they are "
    "credited to your account.";
constexpr const char* kPrivacyText =
    "We keep your account id, your display name, your game progress and your purchase records to run the game. We "
    "do not sell them.";

// Maps the names accepted by /test/faults to fault kinds. An unknown name gives nullopt, which
// HandleTestFaults answers with 400.
std::optional<ScriptedFault::Kind> FaultKind(const std::string& name) {
  if (name == "unauthorized") return ScriptedFault::Kind::Unauthorized;
  if (name == "server_error_json") return ScriptedFault::Kind::ServerErrorJson;
  if (name == "server_error_html") return ScriptedFault::Kind::ServerErrorHtml;
  if (name == "slow") return ScriptedFault::Kind::Slow;
  if (name == "drop_connection") return ScriptedFault::Kind::DropConnection;
  return std::nullopt;
}

}  // namespace

GameServer::GameServer(GameServerOptions options, std::unique_ptr<GameServerStore> store)
    : options_(std::move(options)), store_(std::move(store)), http_(std::make_unique<httplib::Server>()) {
  // An empty id or secret stops construction, because CheckSignature builds its expected digest
  // from both.
  if (options_.appId.empty() || options_.appSecret.empty()) {
    throw std::invalid_argument("the game server needs an app id and an app secret");
  }
  // Each keep-alive connection holds a worker, so there are enough for many clients.
  http_->new_task_queue = [] { return new httplib::ThreadPool(64); };
  http_->set_keep_alive_max_count(100000);
  // Headers and body go out as separate writes; without this each answer waits for the
  // client's delayed acknowledgement (about 40 ms).
  http_->set_tcp_nodelay(true);
  // The last argument says whether a session is required. Sign-in and the legal bundle go without
  // one, since a client needs both before it can hold a token; they still pass the signature
  // check.
  Route("POST", "/api/v1/auth/google", &GameServer::HandleGoogleAuth, false);
  Route("POST", "/api/v1/recharge/create", &GameServer::HandleRechargeCreate, true);
  Route("POST", "/api/v1/recharge/submit", &GameServer::HandleRechargeSubmit, true);
  Route("POST", "/api/v1/recharge/recover", &GameServer::HandleRechargeRecover, true);
  Route("GET", "/api/v1/recharge/query", &GameServer::HandleRechargeQuery, true);
  Route("POST", "/api/v1/gamedata/save", &GameServer::HandleCloudSave, true);
  Route("GET", "/api/v1/gamedata/load", &GameServer::HandleCloudLoad, true);
  Route("POST", "/api/v1/redeem", &GameServer::HandleRedeem, true);
  Route("GET", "/api/v1/legal/login-bundle", &GameServer::HandleLegalBundle, false);
  if (options_.enableTestControl) {
    // Registered on the HTTP server directly instead of through Route, so control requests need no
    // signature, are not counted and cannot be hit by a "*" fault that they installed themselves.
    auto control = [this](const httplib::Request& request, httplib::Response& response) {
      HandleTestFaults(request, response);
    };
    http_->Post("/test/faults", control);
    http_->Delete("/test/faults", control);
  }
}

GameServer::~GameServer() { Stop(); }

int GameServer::Start(int port) {
  if (port < 0 || port > 65535) throw std::runtime_error("the port must be 0 to 65535");
  if (port == 0) {
    port_ = http_->bind_to_any_port("127.0.0.1");
  } else {
    port_ = http_->bind_to_port("127.0.0.1", port) ? port : -1;
  }
  // Both bind paths report failure as a value that is not positive, so this one test covers them.
  // It runs before the thread is created, so a failed bind leaves nothing to join.
  if (port_ <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
  serving_ = std::thread([this] { http_->listen_after_bind(); });
  // Until the accept loop runs, a stop request would be lost and the thread never end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!http_->is_running() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Throwing here leaves serving_ joinable; the destructor's Stop then has to end and join it.
  if (!http_->is_running()) throw std::runtime_error("the server did not start serving");
  return port_;
}

// May be called before Start or more than once: serving_ is joinable only between a start and its
// join. The join makes sure the listening thread has finished before the members it uses are
// destroyed.
void GameServer::Stop() {
  if (serving_.joinable()) {
    http_->stop();
    serving_.join();
  }
}

std::int64_t GameServer::Now() const {
  if (options_.now) return options_.now();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Sign-in compares this value with the one stored for each user. Changing it makes earlier
// acceptances stale, and those users get terms_not_accepted until they sign in with accepted_terms
// set.
std::string GameServer::PolicySetId() { return "vantaro-legal-2026-12"; }

void GameServer::ScriptFault(ScriptedFault fault) {
  // Clamped here as well as in HandleTestFaults, because callers can reach this method without
  // going through HTTP.
  fault.delayMilliseconds = std::clamp(fault.delayMilliseconds, 0, kMaxFaultDelayMilliseconds);
  std::lock_guard lock(faultsMutex_);
  faults_.push_back(std::move(fault));
}

void GameServer::ClearFaults() {
  std::lock_guard lock(faultsMutex_);
  faults_.clear();
}

// Reads the counters that ApplyFault raises, keyed by the registered route path. A path that was
// never requested has no entry and gives 0.
int GameServer::RequestCount(const std::string& path) const {
  std::lock_guard lock(faultsMutex_);
  for (const auto& [counted, count] : requestCounts_) {
    if (counted == path) return count;
  }
  return 0;
}

void GameServer::Route(const char* method, const char* path, Handler handler, bool bearer) {
  // The path is copied into the closure because the closure lives as long as the server, while the
  // pointer is only a parameter. Without bearer, the handler receives an empty userId.
  auto serve = [this, handler, bearer, route = std::string(path)](const httplib::Request& request,
                                                                  httplib::Response& response) {
    // Faults come first, so a scripted answer appears even for a request with a bad signature or
    // no session. Each step that returns early has already written the response.
    if (ApplyFault(route, response)) return;
    if (!CheckSignature(request, response)) return;
    std::string userId;
    if (bearer && !ResolveUser(request, response, userId)) return;
    try {
      (this->*handler)(request, response, userId);
    } catch (const engine::JsonError& e) {
      // Malformed input is reported with its reason so the client can correct it; other exceptions
      // become a plain 500 that does not reveal their text.
      Reply(response, 400, kInvalidRequest, std::string("invalid_request: ") + e.what());
    } catch (const std::exception&) {
      Reply(response, 500, kInternalError, "internal_error");
    }
  };
  if (std::string_view(method) == "GET") {
    http_->Get(path, serve);
  } else {
    http_->Post(path, serve);
  }
}

// Counts the request, then uses up one round of the first matching fault. Matches are taken in the
// order the faults were added, so an earlier "*" fault wins over a later one for the exact path.
bool GameServer::ApplyFault(const std::string& path, httplib::Response& response) {
  std::optional<ScriptedFault> fault;
  {
    std::lock_guard lock(faultsMutex_);
    auto counted = std::find_if(requestCounts_.begin(), requestCounts_.end(),
                                [&](const auto& entry) { return entry.first == path; });
    if (counted == requestCounts_.end()) {
      requestCounts_.emplace_back(path, 1);
    } else {
      ++counted->second;
    }
    auto found = std::find_if(faults_.begin(), faults_.end(),
                              [&](const ScriptedFault& f) { return f.path == path || f.path == "*"; });
    if (found != faults_.end()) {
      // Copied out so that the lock can be released before the fault is carried out; a slow fault
      // would otherwise block other requests at faultsMutex_ while it sleeps.
      fault = *found;
      // With a count of 2, the first request leaves 1 and the second reaches 0 and removes the
      // entry. The copy must be taken before this line, as erase invalidates the iterator.
      if (--found->count <= 0) faults_.erase(found);
    }
  }
  if (!fault) return false;
  switch (fault->kind) {
    case ScriptedFault::Kind::Unauthorized:
      Reply(response, 401, kUnauthorized, "unauthorized");
      return true;
    case ScriptedFault::Kind::ServerErrorJson:
      Reply(response, 500, kInternalError, "internal_error");
      return true;
    case ScriptedFault::Kind::ServerErrorHtml:
      response.status = 500;
      response.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html");
      return true;
    case ScriptedFault::Kind::Slow:
      std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMilliseconds));
      // A slow fault only delays: returning false lets the request go on to the signature check
      // and its handler.
      return false;
    case ScriptedFault::Kind::DropConnection:
      // Promises a body and closes the connection after its first bytes.
      response.set_content_provider(64, "application/json",
                                    [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      // Ten of the 64 promised bytes are sent, then returning
                                      // false aborts the transfer, so the client sees a truncated
                                      // body under a success status.
                                      if (offset == 0) sink.write("{\"code\":0,", 10);
                                      return false;
                                    });
      return true;
  }
  return false;
}

bool GameServer::CheckSignature(const httplib::Request& request, httplib::Response& response) {
  const std::string appId = request.get_header_value("X-App-Id");
  const std::string timestamp = request.get_header_value("X-Timestamp");
  const std::string sign = request.get_header_value("X-Sign");
  std::int64_t seconds = 0;
  auto [end, error] = std::from_chars(timestamp.data(), timestamp.data() + timestamp.size(), seconds);
  // The whole header must be one decimal number. "12x" parses as 12 but leaves end short of the
  // text, and is refused like a number out of range.
  if (timestamp.empty() || error != std::errc() || end != timestamp.data() + timestamp.size()) {
    Reply(response, 403, kTimestampOutOfRange, "timestamp_out_of_range");
    return false;
  }
  // The tolerance works both ways and includes its limits. With the default 300 and a clock at
  // 1000, timestamps from 700 to 1300 pass.
  if (std::llabs(Now() - seconds) > options_.timestampToleranceSeconds) {
    Reply(response, 403, kTimestampOutOfRange, "timestamp_out_of_range");
    return false;
  }
  // The digest covers the app id, the timestamp exactly as received and the secret, joined without
  // separators. Using the parsed number instead would break signatures of timestamps with leading
  // zeros. The path and body are not part of it.
  const std::string expected = engine::Md5Hex(options_.appId + timestamp + options_.appSecret);
  if (appId != options_.appId || !SameText(sign, expected)) {
    Reply(response, 403, kInvalidSignature, "invalid_signature");
    return false;
  }
  return true;
}

bool GameServer::ResolveUser(const httplib::Request& request, httplib::Response& response, std::string& userId) {
  const std::string authorization = request.get_header_value("Authorization");
  constexpr std::string_view kBearer = "Bearer ";
  if (authorization.size() > kBearer.size() && authorization.starts_with(kBearer)) {
    // Sessions are stored under the SHA-256 of the token, so the presented token is hashed before
    // the lookup. HandleGoogleAuth must use the same hash and hex form.
    const auto session = store_->FindSession(engine::Sha256Hex(authorization.substr(kBearer.size())));
    // A session ends at its expiry second: one with expiresAt 8200 works at 8199 and is refused at
    // 8200.
    if (session && session->expiresAt > Now()) {
      userId = session->userId;
      return true;
    }
  }
  Reply(response, 401, kUnauthorized, "unauthorized");
  return false;
}

void GameServer::HandleGoogleAuth(const httplib::Request& request, httplib::Response& response, const std::string&) {
  const engine::Json body = Body(request);
  const std::string idToken = RequireText(body, "id_token", 8192);
  const std::string nonce = engine::OptionalString(body, "nonce").value_or("");
  const std::string displayName = engine::OptionalString(body, "display_name").value_or("");
  const bool acceptedTerms = engine::OptionalBool(body, "accepted_terms").value_or(false);
  std::string why;
  const auto claims = VerifyDevIdToken(idToken, options_.idTokenIssuerKey, options_.idTokenAudience, Now(), why);
  // A valid token must also carry the nonce given in this request's body. The reason in why is not
  // sent; the client gets the same answer for each cause.
  if (!claims || !SameText(claims->nonce, nonce)) {
    Reply(response, 400, kInvalidIdToken, "invalid_id_token");
    return;
  }
  bool created = false;
  // A display name in the body takes precedence over the one in the token. The account is stored
  // before consent is checked, so a sign-in refused for missing terms still leaves a user record.
  UserRecord user = store_->FindOrCreateUser(claims->subject, displayName.empty() ? claims->name : displayName, Now(),
                                             created);
  // An account that has never accepted terms still counts as new, so the sign-in that follows a
  // terms_not_accepted answer reports is_new_user as true. The user copy was read before
  // SetAcceptedPolicy, which keeps this result stable.
  const bool newUser = created || user.acceptedPolicySetId.empty();
  if (acceptedTerms) {
    store_->SetAcceptedPolicy(user.userId, PolicySetId());
  } else if (user.acceptedPolicySetId != PolicySetId()) {
    Reply(response, 403, kTermsNotAccepted, "terms_not_accepted");
    return;
  }
  const auto bytes = engine::SecureRandomBytes(32);
  const std::string token = engine::ToHex(bytes);
  const std::int64_t expiresAt = Now() + options_.sessionLifetimeSeconds;
  // The client gets the token as 64 hex digits, while the store gets only its hash, so stored
  // sessions cannot be presented as tokens.
  store_->PutSession(engine::Sha256Hex(token), {user.userId, expiresAt});
  ReplyOk(response, {{"token", token},
                     {"user_id", user.userId},
                     {"display_name", user.displayName},
                     {"expires_at", expiresAt},
                     {"expires_in", options_.sessionLifetimeSeconds},
                     {"is_new_user", newUser}});
}

engine::Json GameServer::OrderReward(const OrderRecord& order) const {
  auto found = options_.products.find(order.productId);
  // A product that has since left the configuration gives an empty object, so an old paid order
  // can still be reported.
  return found == options_.products.end() ? engine::Json::object() : *found;
}

// Shared by submit, recover and query so they describe an order alike. The reward is null until
// the status is "paid".
engine::Json GameServer::PaidOrderData(const OrderRecord& order) const {
  const bool paid = order.status == "paid";
  return {{"verified", paid},
          {"order_no", order.orderNo},
          {"status", order.status},
          {"is_first_purchase", order.firstPurchase},
          {"reward", paid ? OrderReward(order) : engine::Json(nullptr)}};
}

void GameServer::HandleRechargeCreate(const httplib::Request& request, httplib::Response& response,
                                      const std::string& userId) {
  const std::string productId = RequireText(Body(request), "product_id", 128);
  if (!options_.products.contains(productId)) {
    Reply(response, 400, kUnknownProduct, "unknown_product");
    return;
  }
  OrderRecord order;
  // Twenty hex digits of a fresh GUID after the prefix, 22 characters in all.
  order.orderNo = "VO" + engine::NewGuidHex().substr(0, 20);
  order.userId = userId;
  order.productId = productId;
  order.status = "created";
  order.createdAt = Now();
  std::lock_guard lock(ordersMutex_);
  store_->PutOrder(order);
  ReplyOk(response, {{"order_no", order.orderNo}});
}

void GameServer::HandleRechargeSubmit(const httplib::Request& request, httplib::Response& response,
                                      const std::string& userId) {
  const engine::Json body = Body(request);
  const std::string orderNo = RequireText(body, "order_no", 128);
  const std::string productId = RequireText(body, "product_id", 128);
  const std::string purchaseToken = RequireText(body, "purchase_token", 4096);
  const std::string storeOrderId = engine::OptionalString(body, "order_id").value_or("");
  // Held until the order is written. Two submits with one receipt could otherwise both pass the
  // token lookup below, or both count zero earlier purchases.
  std::lock_guard lock(ordersMutex_);
  auto order = store_->FindOrder(orderNo);
  // An order of another user is answered like a missing one, so the reply does not tell whether
  // the number exists.
  if (!order || order->userId != userId) {
    Reply(response, 404, kOrderNotFound, "order_not_found");
    return;
  }
  if (order->productId != productId) {
    Reply(response, 400, kProductMismatch, "product_mismatch");
    return;
  }
  if (order->status == "paid") {
    // Repeating a submit with the same token returns the stored result and grants nothing new, so
    // a client that lost the answer can retry. A different token on a paid order is a conflict.
    if (order->purchaseToken == purchaseToken) {
      ReplyOk(response, PaidOrderData(*order));
    } else {
      Reply(response, 409, kOrderAlreadyPaid, "order_already_paid");
    }
    return;
  }
  if (store_->FindOrderByPurchaseToken(purchaseToken)) {
    Reply(response, 409, kReceiptAlreadyUsed, "receipt_already_used");
    return;
  }
  if (!VerifyDevStoreReceipt(purchaseToken, productId, storeOrderId, options_.storeReceiptKey)) {
    Reply(response, 400, kReceiptRejected, "receipt_rejected");
    return;
  }
  // Counted before this order is stored as paid; after PutOrder the count would include it and
  // never be zero.
  order->firstPurchase = store_->CountPaidOrders(userId) == 0;
  order->status = "paid";
  order->purchaseToken = purchaseToken;
  order->storeOrderId = storeOrderId;
  order->paidAt = Now();
  store_->PutOrder(*order);
  ReplyOk(response, PaidOrderData(*order));
}

// Turns a receipt into a paid order when the client has no order number to submit. A receipt
// already used by the same user returns its existing order, so recovery can be repeated; otherwise
// a new order is created directly as paid.
void GameServer::HandleRechargeRecover(const httplib::Request& request, httplib::Response& response,
                                       const std::string& userId) {
  const engine::Json body = Body(request);
  const std::string productId = RequireText(body, "product_id", 128);
  const std::string purchaseToken = RequireText(body, "purchase_token", 4096);
  const std::string storeOrderId = engine::OptionalString(body, "order_id").value_or("");
  std::lock_guard lock(ordersMutex_);
  // Looked up before the product check, so a receipt already credited is still answered after its
  // product has left the configuration.
  if (auto existing = store_->FindOrderByPurchaseToken(purchaseToken)) {
    if (existing->userId != userId) {
      Reply(response, 409, kReceiptAlreadyUsed, "receipt_already_used");
      return;
    }
    engine::Json data = PaidOrderData(*existing);
    data["recovery_mode"] = true;
    ReplyOk(response, data);
    return;
  }
  if (!options_.products.contains(productId)) {
    Reply(response, 400, kUnknownProduct, "unknown_product");
    return;
  }
  if (!VerifyDevStoreReceipt(purchaseToken, productId, storeOrderId, options_.storeReceiptKey)) {
    Reply(response, 400, kReceiptRejected, "receipt_rejected");
    return;
  }
  OrderRecord order;
  order.orderNo = "VO" + engine::NewGuidHex().substr(0, 20);
  order.userId = userId;
  order.productId = productId;
  order.status = "paid";
  order.purchaseToken = purchaseToken;
  order.storeOrderId = storeOrderId;
  order.firstPurchase = store_->CountPaidOrders(userId) == 0;
  order.createdAt = order.paidAt = Now();
  store_->PutOrder(order);
  engine::Json data = PaidOrderData(order);
  data["recovery_mode"] = true;
  ReplyOk(response, data);
}

void GameServer::HandleRechargeQuery(const httplib::Request& request, httplib::Response& response,
                                     const std::string& userId) {
  const std::string orderNo = request.get_param_value("order_no");
  const auto order = orderNo.empty() ? std::nullopt : store_->FindOrder(orderNo);
  if (!order || order->userId != userId) {
    Reply(response, 404, kOrderNotFound, "order_not_found");
    return;
  }
  const bool paid = order->status == "paid";
  // Beyond the shared data, the fields follow from the status alone. A "created" order gives
  // "not_paid", both states 0, can_retry true and a null reward.
  engine::Json data = PaidOrderData(*order);
  data.erase("order_no");
  data["grant_status"] = paid ? "granted" : "not_paid";
  data["acknowledgement_state"] = paid ? 1 : 0;
  data["consumption_state"] = paid ? 1 : 0;
  data["can_retry"] = !paid;
  ReplyOk(response, data);
}

void GameServer::HandleCloudSave(const httplib::Request& request, httplib::Response& response,
                                 const std::string& userId) {
  const engine::Json body = Body(request);
  const std::string key = RequireText(body, "key", 128);
  // Read without RequireText because an empty value is allowed here, and its size limit has its
  // own 413 answer. The reference points into body, which must outlive it.
  const std::string& value = engine::RequireString(body, "value");
  if (value.size() > kMaxCloudValueBytes) {
    Reply(response, 413, kInvalidRequest, "value_too_large");
    return;
  }
  store_->PutCloudRecord(userId, key, {value, IsoUtc(Now())});
  ReplyOk(response, nullptr);
}

void GameServer::HandleCloudLoad(const httplib::Request& request, httplib::Response& response,
                                 const std::string& userId) {
  const std::string key = request.get_param_value("key");
  // A missing parameter reads as an empty string and is answered as not found without asking the
  // store.
  const auto record = key.empty() ? std::nullopt : store_->FindCloudRecord(userId, key);
  if (!record) {
    Reply(response, 404, kDataNotFound, "data not found");
    return;
  }
  ReplyOk(response, {{"value", record->value}, {"updated_at", record->updatedAt}});
}

void GameServer::HandleRedeem(const httplib::Request& request, httplib::Response& response,
                              const std::string& userId) {
  const std::string code = RequireText(Body(request), "code", 64);
  std::string reward;
  // The store decides and records the redemption in one call, and reward is read only for
  // Redeemed. It holds JSON text, parsed here so the client receives an object and not a quoted
  // string.
  switch (store_->RedeemGiftCode(code, userId, Now(), reward)) {
    case RedeemOutcome::Redeemed:
      ReplyOk(response, {{"reward", engine::ReadJson(reward)}});
      return;
    case RedeemOutcome::UnknownCode:
      Reply(response, 404, kInvalidCode, "invalid_code");
      return;
    case RedeemOutcome::Expired:
      Reply(response, 410, kCodeExpired, "code_expired");
      return;
    case RedeemOutcome::Exhausted:
      Reply(response, 410, kCodeExhausted, "code_exhausted");
      return;
    case RedeemOutcome::AlreadyRedeemed:
      Reply(response, 409, kCodeAlreadyRedeemed, "code_already_redeemed");
      return;
  }
}

void GameServer::HandleLegalBundle(const httplib::Request&, httplib::Response& response, const std::string&) {
  // The Documents form lists both texts in an array with ids and checksums under a policy set id.
  // The other form puts them under two named members and leaves the identity fields out.
  const bool newer = options_.legalForm == LegalBundleForm::Documents;
  engine::Json terms = LegalDocument("terms_of_service", "Terms of Service", kTermsText, newer);
  engine::Json privacy = LegalDocument("privacy_policy", "Privacy Policy", kPrivacyText, newer);
  engine::Json data = engine::Json::object();
  if (newer) {
    data["policy_set_id"] = PolicySetId();
    data["require_checkbox"] = true;
    data["require_reconsent"] = false;
    data["documents"] = engine::Json::array({terms, privacy});
  } else {
    data["require_checkbox"] = true;
    data["terms_of_service"] = terms;
    data["privacy_policy"] = privacy;
  }
  ReplyOk(response, data);
}

void GameServer::HandleTestFaults(const httplib::Request& request, httplib::Response& response) {
  if (request.method == "DELETE") {
    ClearFaults();
    ReplyOk(response, nullptr);
    return;
  }
  // These routes bypass Route and its exception handling, so JSON errors are caught here to give
  // the same 400 answer.
  try {
    const engine::Json body = Body(request);
    const auto kind = FaultKind(engine::RequireString(body, "kind"));
    if (!kind) {
      Reply(response, 400, kInvalidRequest, "unknown fault kind");
      return;
    }
    ScriptedFault fault;
    fault.path = RequireText(body, "path", 256);
    fault.kind = *kind;
    // Clamped as a 64-bit value before narrowing, so a huge count becomes 1000 instead of wrapping
    // in the cast. A missing count means one request.
    fault.count = static_cast<int>(std::clamp<std::int64_t>(engine::OptionalInt(body, "count").value_or(1), 1, 1000));
    fault.delayMilliseconds = static_cast<int>(
        std::clamp<std::int64_t>(engine::OptionalInt(body, "delay_ms").value_or(0), 0, kMaxFaultDelayMilliseconds));
    ScriptFault(std::move(fault));
    ReplyOk(response, nullptr);
  } catch (const engine::JsonError& e) {
    Reply(response, 400, kInvalidRequest, std::string("invalid_request: ") + e.what());
  }
}

}  // namespace gameserver
