/*
 * Turns each server call into a signed HTTP exchange that ends in one typed result. The public
 * methods build an endpoint (method, URL, JSON body and two flags) and hand it to Start, which
 * wraps the callback and runs CallRoutine. CallRoutine signs in again when the token is close to
 * expiry, sends through SendOnce, and reacts to a 401 on a bearer call. SendOnce waits for the
 * network client, and ParseResponse reduces transport errors, malformed JSON and business codes to
 * one ServiceStatus. Calls share the session and the two reauthentication flags, so overlapping
 * calls join one sign-in instead of starting several.
 */
#include "game/server/GameServerApi.h"

#include <cctype>
#include <exception>

#include "engine/core/Log.h"
#include "engine/crypto/Guid.h"
#include "engine/routine/Wait.h"
#include "game/server/GameServerLogMask.h"
#include "game/server/RequestSigner.h"
#include "game/server/SdkTime.h"

namespace game {
namespace {

// Applied to each log field of variable length, so one long URL or body cannot crowd out the rest
// of the line.
std::string Field(std::string text) { return GameServerLogMask::Truncate(std::move(text)); }

constexpr auto BoolText = &GameServerLogMask::FlagText;

}  // namespace

GameServerApi::GameServerApi(GoogleSdkLocalConfig config, INetworkClient& networkClient, JwtSession& jwtSession)
    : config(std::move(config)), networkClient(&networkClient), jwtSession(&jwtSession) {}

void GameServerApi::SetReauthenticationRoutine(ReauthenticationRoutine routine) {
  reauthenticationRoutine = std::move(routine);
}

// Strips every trailing slash, so "host//" and "/api/v1/redeem" give "host/api/v1/redeem". The
// path must bring its own leading slash, because none is added here.
std::string GameServerApi::BuildUrl(std::string_view baseUrl, std::string_view path) {
  while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.remove_suffix(1);
  return std::string(baseUrl) + std::string(path);
}

// Works byte by byte, so one UTF-8 character may become several escapes: a space (0x20) gives
// "%20", and the two bytes 0xC3 0xA9 give "%C3%A9".
std::string GameServerApi::EscapeDataString(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  // The unsigned type keeps bytes from 0x80 up non-negative, as std::isalnum and the kHex index
  // below both require.
  for (unsigned char c : value) {
    if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      escaped += static_cast<char>(c);
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 0x0F];
    }
  }
  return escaped;
}

// Sent without a bearer token, so this call never enters Reauthenticate and can itself run as part
// of a reauthentication routine without waiting on its own completion.
engine::RoutineHandle GameServerApi::AuthenticateWithGoogle(engine::Component& runner, const GoogleAuthRequest& request,
                                                            Callback<AuthResponseData> callback) {
  return Start<AuthResponseData>(runner, {"POST", BuildUrl(config.gameServerBaseUrl, "/api/v1/auth/google"),
                                          engine::WriteCompact(ToJson(request)), false, false},
                                 std::move(callback));
}

engine::RoutineHandle GameServerApi::CreateRechargeOrder(engine::Component& runner, const RechargeCreateRequest& request,
                                                         Callback<RechargeCreateResponseData> callback) {
  return Start<RechargeCreateResponseData>(
      runner, {"POST", BuildUrl(config.gameServerBaseUrl, "/api/v1/recharge/create"),
               engine::WriteCompact(ToJson(request)), true, false},
      std::move(callback));
}

engine::RoutineHandle GameServerApi::SubmitRechargePurchase(engine::Component& runner,
                                                            const RechargeSubmitRequest& request,
                                                            Callback<RechargeSubmitResponseData> callback) {
  return Start<RechargeSubmitResponseData>(
      runner, {"POST", BuildUrl(config.gameServerBaseUrl, "/api/v1/recharge/submit"),
               engine::WriteCompact(ToJson(request)), true, false},
      std::move(callback));
}

engine::RoutineHandle GameServerApi::RecoverRechargeOrder(engine::Component& runner,
                                                          const RechargeRecoverRequest& request,
                                                          Callback<RechargeRecoverResponseData> callback) {
  return Start<RechargeRecoverResponseData>(
      runner, {"POST", BuildUrl(config.gameServerBaseUrl, "/api/v1/recharge/recover"),
               engine::WriteCompact(ToJson(request)), true, false},
      std::move(callback));
}

// The order number is escaped into the URL before the routine starts, so the caller's view need
// not outlive this call. As a GET it is marked for resending after a fresh sign-in; the bearer
// POST calls are not, and hand their 401 back to the caller.
engine::RoutineHandle GameServerApi::QueryRechargeOrder(engine::Component& runner, std::string_view orderNo,
                                                        Callback<RechargeQueryResponseData> callback) {
  return Start<RechargeQueryResponseData>(
      runner, {"GET", BuildUrl(config.gameServerBaseUrl, "/api/v1/recharge/query?order_no=" + EscapeDataString(orderNo)),
               "", true, true},
      std::move(callback));
}

engine::RoutineHandle GameServerApi::SaveCloudData(engine::Component& runner, const CloudSaveRequest& request,
                                                   Callback<IgnoredResponseData> callback) {
  return Start<IgnoredResponseData>(runner, {"POST", BuildUrl(config.gameServerBaseUrl, "/api/v1/gamedata/save"),
                                             engine::WriteCompact(ToJson(request)), true, false},
                                    std::move(callback));
}

engine::RoutineHandle GameServerApi::LoadCloudData(engine::Component& runner, std::string_view key,
                                                   Callback<CloudSaveLoadData> callback) {
  return Start<CloudSaveLoadData>(
      runner, {"GET", BuildUrl(config.gameServerBaseUrl, "/api/v1/gamedata/load?key=" + EscapeDataString(key)), "",
               true, true},
      std::move(callback));
}

engine::RoutineHandle GameServerApi::Redeem(engine::Component& runner, const RedeemRequest& request,
                                            Callback<RedeemResponseData> callback) {
  return Start<RedeemResponseData>(runner, {"POST", BuildUrl(config.gameServerBaseUrl, "/api/v1/redeem"),
                                            engine::WriteCompact(ToJson(request)), true, false},
                                   std::move(callback));
}

// Needs no session, so it also works before the first sign-in. The last argument runs on a
// successful result just before the callback, which therefore sees the bundle already normalized.
engine::RoutineHandle GameServerApi::GetLoginLegalBundle(engine::Component& runner, std::string_view locale,
                                                         Callback<LoginLegalBundleResponseData> callback) {
  std::string path = "/api/v1/legal/login-bundle";
  if (!locale.empty()) path += "?locale=" + EscapeDataString(locale);
  return Start<LoginLegalBundleResponseData>(runner, {"GET", BuildUrl(config.gameServerBaseUrl, path), "", false, false},
                                             std::move(callback),
                                             [](LoginLegalBundleResponseData& bundle) { NormalizeLoginLegalBundle(bundle); });
}

// Takes the endpoint and reader by value, so they live in this routine's frame while SendOnce uses
// them by reference across its waits. Each path through the routine reaches done once.
engine::Routine GameServerApi::CallRoutine(engine::Component* runner, Endpoint endpoint, DataReader reader,
                                           StatusCallback done) {
  if (!config.HasGameServerConfig()) {
    done(ServiceResult<IgnoredResponseData>::Fail("Game server config is missing.", 0, ""));
    co_return;
  }
  // Refreshes before sending, since a POST rejected with 401 would not be repeated. With a window
  // of 3600 seconds this asks for a new sign-in while the old token may still have up to an hour
  // left. A failed sign-in ends the call here with a local 401, and nothing is sent.
  if (endpoint.bearer && jwtSession->ShouldRefreshToken(JwtRefreshWindowSeconds)) {
    bool signedIn = false;
    co_await Reauthenticate(runner, &signedIn);
    if (!signedIn || !jwtSession->HasValidToken()) {
      done(ServiceResult<IgnoredResponseData>::Fail("A valid authenticated session is required.", 401, ""));
      co_return;
    }
  }
  ServiceStatus result;
  co_await SendOnce(endpoint, reader, &result);
  // ParseResponse has already called ClearSession by now. Signing in again benefits later calls
  // even when this one is not resent; in that case, or if the sign-in fails, the first 401 result
  // is delivered. There is no loop, so a call is sent at most twice.
  if (endpoint.bearer && result.StatusCode == 401) {
    bool signedIn = false;
    co_await Reauthenticate(runner, &signedIn);
    if (signedIn && endpoint.resendAfterReauthentication) co_await SendOnce(endpoint, reader, &result);
  }
  done(result);
}

// Built anew for each send, so a resend carries a current timestamp, a matching signature and the
// token from the new sign-in. The timestamp text that is signed must be the same one sent in
// X-Timestamp.
HeaderList GameServerApi::BuildHeaders(const Endpoint& endpoint) const {
  const std::string timestamp = std::to_string(SdkTime::GetCurTimeStamp());
  HeaderList headers;
  headers.emplace_back("X-App-Id", config.appId);
  headers.emplace_back("X-Timestamp", timestamp);
  headers.emplace_back("X-Sign", RequestSigner::BuildSign(config.appId, timestamp, config.appSecret));
  if (endpoint.method == "POST") headers.emplace_back("Content-Type", "application/json");
  if (endpoint.bearer) headers.emplace_back("Authorization", "Bearer " + jwtSession->Token);
  return headers;
}

// Writes its outcome to *result, overwriting any earlier attempt. The endpoint, reader and result
// must stay alive until the routine ends, which CallRoutine ensures by awaiting it.
engine::Routine GameServerApi::SendOnce(const Endpoint& endpoint, const DataReader& reader, ServiceStatus* result) {
  std::string requestId;
  try {
    // The id only ties the request and response log lines together, so failing to create one falls
    // back to a fixed text rather than failing the call.
    requestId = engine::NewGuidHex().substr(0, 8);
  } catch (const std::exception&) {
    requestId = "00000000";
  }
  NetworkRequest request;
  request.Url = endpoint.url;
  request.Method = endpoint.method;
  request.Body = endpoint.method == "POST" ? endpoint.body : "";
  request.TimeoutSeconds = config.timeoutSeconds;
  request.Headers = BuildHeaders(endpoint);
  engine::log::Info("GameServerApi[" + requestId + "]: request method=" + request.Method + " url=" + Field(request.Url) +
                    " requiresAuth=" + BoolText(endpoint.bearer) + " timeout=" + std::to_string(request.TimeoutSeconds) +
                    " headers=" + Field(GameServerLogMask::HeaderSummary(request.Headers)) +
                    " body=" + Field(GameServerLogMask::MaskBody(request.Body)));

  // Stays empty if the client finishes without calling back, which ParseResponse reports as a
  // failure with status 0.
  std::optional<NetworkResponse> response;
  try {
    co_await networkClient->Send(request, [&response](const NetworkResponse& r) { response = r; });
  } catch (const std::exception& e) {
    // Drops a response that was delivered before the exception, so a client that threw counts as
    // having given no response.
    response.reset();
    engine::log::Error(std::string("GameServerApi: network client failed: ") + e.what());
  }
  *result = ParseResponse(response, reader);
  engine::log::Info("GameServerApi[" + requestId + "]: response method=" + request.Method + " url=" + Field(request.Url) +
                    " transportSuccess=" + BoolText(response && response->Success) +
                    " statusCode=" + std::to_string(response ? response->StatusCode : 0) +
                    " networkError=" + Field(GameServerLogMask::OrEmptyMarker(response ? response->ErrorMessage : "")) +
                    " businessSuccess=" + BoolText(result->Success) +
                    " businessError=" + Field(GameServerLogMask::OrEmptyMarker(result->ErrorMessage)) +
                    " rawBody=" + Field(GameServerLogMask::OrEmptyMarker(result->RawBody)));
}

// The session in memory is cleared first. A failure to store that is logged and not passed on, so
// the caller still gets its result.
void GameServerApi::ClearSession() {
  jwtSession->Clear();
  try {
    jwtSession->Save();
  } catch (const std::exception& e) {
    engine::log::Error(std::string("GameServerApi: clearing the stored session failed: ") + e.what());
  }
}

// Checks in order: no response, transport failure, unreadable payload, business code. The raw body
// field always holds the fixed marker, so neither the log nor the callback receives the server's
// text through it.
ServiceStatus GameServerApi::ParseResponse(const std::optional<NetworkResponse>& response, const DataReader& reader) {
  using Result = ServiceResult<IgnoredResponseData>;
  if (!response) return Result::Fail("Network layer returned no response.", 0, "");
  // Done before the other checks, so a 401 drops the session whether the client reports it as a
  // success or a failure, and also for calls without a bearer token.
  if (response->StatusCode == 401) ClearSession();
  const std::string raw(RedactedResponseBody);
  const std::int64_t status = response->StatusCode;
  if (!response->Success) {
    return Result::Fail(response->ErrorMessage.empty() ? "Network request failed." : response->ErrorMessage, status,
                        raw);
  }
  std::int32_t code = 0;
  std::string message;
  try {
    // A body of nothing but whitespace is treated like a JSON null and reported as an empty
    // payload, not as a parse error.
    const bool blank = response->Body.find_first_not_of(" \t\r\n") == std::string::npos;
    const engine::Json envelope = blank ? engine::Json(nullptr) : engine::ReadJson(response->Body);
    if (envelope.is_null()) return Result::Fail("Response payload is empty.", status, raw);
    if (!envelope.is_object()) throw engine::JsonError("OBJECT_REQUIRED", "the envelope must be a JSON object");
    // A missing code leaves 0, which counts as success below; a missing message leaves the text
    // empty.
    response_fields::Read(envelope, "code", code);
    response_fields::Read(envelope, "message", message);
    auto data = envelope.find("data");
    // Runs before the code is examined, so data of the wrong kind gives a parse failure even when
    // the server also sent a business error. Missing data reaches the reader as null, which the
    // readers in GameServerTypes.cpp take as all defaults.
    reader(data == envelope.end() ? engine::Json(nullptr) : *data);
  } catch (const engine::JsonError& e) {
    return Result::Fail(std::string("Response parse failed: ") + e.what(), status, raw);
  }
  if (code == 0) return Result::Ok({}, status, raw);
  return Result::BusinessFail(code, message.empty() ? "Server returned a business error." : message, status, raw);
}

// The first caller runs the sign-in; callers arriving meanwhile wait for the flag to fall and then
// read the same outcome. Success also requires a valid token in the session, so a completion
// reporting true is not enough by itself.
engine::Routine GameServerApi::Reauthenticate(engine::Component* runner, bool* succeeded) {
  *succeeded = false;
  if (!reauthenticationRoutine) co_return;
  if (reauthenticationInFlight) {
    co_await engine::WaitWhile([this] { return reauthenticationInFlight; });
  } else {
    co_await RunReauthentication(runner);
  }
  *succeeded = lastReauthenticationSuccess && jwtSession->HasValidToken();
}

engine::Routine GameServerApi::RunReauthentication(engine::Component* runner) {
  // Raised before the first wait, so any call that arrives while this one is suspended takes the
  // waiting branch in Reauthenticate.
  reauthenticationInFlight = true;
  lastReauthenticationSuccess = false;
  // Shared with the completion callback, which may still be held by the sign-in code after this
  // routine has gone.
  const auto completed = std::make_shared<bool>(false);
  std::string failure;
  engine::Routine routine = StartReauthenticationRoutine(*runner, completed, failure);
  if (routine.valid()) co_await GuardedRoutine(std::move(routine), &failure);
  if (!failure.empty()) {
    engine::log::Error("GameServerApi: reauthentication routine failed: " + failure);
    // A failure before any completion counts as a failed sign-in and releases the wait below. If
    // the completion came first, its outcome stands and the exception is only logged.
    if (!*completed) {
      lastReauthenticationSuccess = false;
      *completed = true;
    }
  }
  // The predicate captures a plain pointer: this compiler may destroy a co_await
  // temporary twice, which must not release anything.
  const bool* done = completed.get();
  // The sign-in routine may end before its completion is called, so its end alone does not settle
  // the outcome.
  co_await engine::WaitUntil([done] { return *done; });
  // Lowered last, once the outcome is stored, because the waiting calls read that outcome as soon
  // as they resume.
  reauthenticationInFlight = false;
}

// A plain function, not a coroutine: it catches what the call throws while creating the routine.
// Exceptions raised later, inside the routine, are caught by GuardedRoutine. On failure it returns
// an empty routine, which the caller checks with valid().
engine::Routine GameServerApi::StartReauthenticationRoutine(engine::Component& runner,
                                                            const std::shared_ptr<bool>& completed,
                                                            std::string& failure) {
  // The completion may outlive this call; it records only the first outcome.
  auto onCompleted = [this, completed](bool success) {
    // Ignores a second or late completion. For example, true after an exception already recorded a
    // failure does not turn it into a success.
    if (*completed) return;
    lastReauthenticationSuccess = success;
    *completed = true;
  };
  try {
    return reauthenticationRoutine(runner, onCompleted);
  } catch (const std::exception& e) {
    failure = e.what();
    return {};
  }
}

// Takes ownership of the routine and turns its exception into text, so RunReauthentication can go
// on to lower the in-flight flag.
engine::Routine GameServerApi::GuardedRoutine(engine::Routine routine, std::string* failure) {
  try {
    co_await std::move(routine);
  } catch (const std::exception& e) {
    *failure = e.what();
  }
}

}  // namespace game
