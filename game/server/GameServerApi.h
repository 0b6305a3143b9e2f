#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/scene/Component.h"
#include "game/server/GameServerTypes.h"
#include "game/server/GoogleSdkLocalConfig.h"
#include "game/server/JwtSession.h"
#include "game/server/LoginLegalBundle.h"
#include "game/server/NetworkClient.h"
#include "game/server/ServiceResult.h"

namespace game {

// The server channel's HTTP client. Every call is a routine started on `runner`; it signs
// the request, attaches the bearer token where the call needs one (signing in again first
// when the token expires within the refresh window), unwraps the envelope and delivers
// exactly one ServiceResult to its callback, on the main thread, unless the runner is
// destroyed first (then the call is abandoned without a callback). Nothing throws to the
// callers. The network client and the session are borrowed and must outlive every call.
class GameServerApi {
 public:
  static constexpr std::size_t MaxLogFieldLength = 1200;
  static constexpr std::string_view RedactedResponseBody = "<response body redacted>";
  static constexpr std::int64_t JwtRefreshWindowSeconds = 3600;

  template <typename T>
  using Callback = std::function<void(const ServiceResult<T>&)>;
  // Signs the player in again; calls its completion once with the outcome. It may finish
  // before calling it (the completion may come from a later main-thread callback).
  using ReauthenticationRoutine =
      std::function<engine::Routine(engine::Component& runner, std::function<void(bool)> onCompleted)>;

  GameServerApi(GoogleSdkLocalConfig config, INetworkClient& networkClient, JwtSession& jwtSession);
  GameServerApi(const GameServerApi&) = delete;
  GameServerApi& operator=(const GameServerApi&) = delete;

  void SetReauthenticationRoutine(ReauthenticationRoutine routine);

  engine::RoutineHandle AuthenticateWithGoogle(engine::Component& runner, const GoogleAuthRequest& request,
                                               Callback<AuthResponseData> callback);
  engine::RoutineHandle CreateRechargeOrder(engine::Component& runner, const RechargeCreateRequest& request,
                                            Callback<RechargeCreateResponseData> callback);
  engine::RoutineHandle SubmitRechargePurchase(engine::Component& runner, const RechargeSubmitRequest& request,
                                               Callback<RechargeSubmitResponseData> callback);
  engine::RoutineHandle RecoverRechargeOrder(engine::Component& runner, const RechargeRecoverRequest& request,
                                             Callback<RechargeRecoverResponseData> callback);
  engine::RoutineHandle QueryRechargeOrder(engine::Component& runner, std::string_view orderNo,
                                           Callback<RechargeQueryResponseData> callback);
  engine::RoutineHandle SaveCloudData(engine::Component& runner, const CloudSaveRequest& request,
                                      Callback<IgnoredResponseData> callback);
  engine::RoutineHandle LoadCloudData(engine::Component& runner, std::string_view key,
                                      Callback<CloudSaveLoadData> callback);
  engine::RoutineHandle Redeem(engine::Component& runner, const RedeemRequest& request,
                               Callback<RedeemResponseData> callback);
  // An empty locale asks for the server's default.
  engine::RoutineHandle GetLoginLegalBundle(engine::Component& runner, std::string_view locale,
                                            Callback<LoginLegalBundleResponseData> callback);

  [[nodiscard]] const GoogleSdkLocalConfig& Config() const noexcept { return config; }
  [[nodiscard]] bool IsReauthenticationInFlight() const noexcept { return reauthenticationInFlight; }

  // base with its trailing "/" removed + path.
  [[nodiscard]] static std::string BuildUrl(std::string_view baseUrl, std::string_view path);
  // RFC 3986 data-string encoding: everything but ALPHA, DIGIT, "-", ".", "_", "~".
  [[nodiscard]] static std::string EscapeDataString(std::string_view value);

 private:
  struct Endpoint {
    std::string method;
    std::string url;
    std::string body;
    bool bearer = false;
    bool resendAfterReauthentication = false;
  };
  // Reads the envelope's data into the call's typed result; throws engine::JsonError.
  using DataReader = std::function<void(const engine::Json& data)>;
  using StatusCallback = std::function<void(const ServiceStatus&)>;

  template <typename T>
  engine::RoutineHandle Start(engine::Component& runner, Endpoint endpoint, Callback<T> callback,
                              std::function<void(T&)> afterSuccess = {});

  engine::Routine CallRoutine(engine::Component* runner, Endpoint endpoint, DataReader reader, StatusCallback done);
  engine::Routine SendOnce(const Endpoint& endpoint, const DataReader& reader, ServiceStatus* result);
  engine::Routine Reauthenticate(engine::Component* runner, bool* succeeded);
  engine::Routine RunReauthentication(engine::Component* runner);
  engine::Routine StartReauthenticationRoutine(engine::Component& runner, const std::shared_ptr<bool>& completed,
                                               std::string& failure);
  // Runs `routine` to its end; an exception thrown inside it is kept in *failure.
  static engine::Routine GuardedRoutine(engine::Routine routine, std::string* failure);
  [[nodiscard]] HeaderList BuildHeaders(const Endpoint& endpoint) const;
  ServiceStatus ParseResponse(const std::optional<NetworkResponse>& response, const DataReader& reader);
  void ClearSession();

  GoogleSdkLocalConfig config;
  INetworkClient* networkClient;
  JwtSession* jwtSession;
  ReauthenticationRoutine reauthenticationRoutine;
  bool reauthenticationInFlight = false;
  bool lastReauthenticationSuccess = false;
};

template <typename T>
engine::RoutineHandle GameServerApi::Start(engine::Component& runner, Endpoint endpoint, Callback<T> callback,
                                           std::function<void(T&)> afterSuccess) {
  auto data = std::make_shared<T>();
  DataReader reader = [data](const engine::Json& json) {
    *data = T{};
    ReadData(json, *data);
  };
  StatusCallback done = [data, callback = std::move(callback), afterSuccess = std::move(afterSuccess)](
                            const ServiceStatus& status) {
    ServiceResult<T> result;
    static_cast<ServiceStatus&>(result) = status;
    if (status.Success) {
      result.Data = std::move(*data);
      if (afterSuccess) afterSuccess(result.Data);
    }
    if (callback) callback(result);
  };
  return runner.StartRoutine(CallRoutine(&runner, std::move(endpoint), std::move(reader), std::move(done)),
                             "GameServerApi");
}

}  // namespace game
