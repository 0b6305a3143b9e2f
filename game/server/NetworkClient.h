#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/routine/Routine.h"

namespace game {

// Headers in the order they are sent.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct NetworkRequest {
  std::string Url;
  std::string Method;  // "GET" or "POST"
  std::string Body;
  std::int32_t TimeoutSeconds = 30;
  HeaderList Headers;
};

struct NetworkResponse {
  bool Success = false;      // transport level: an HTTP error status is still a success
  std::int64_t StatusCode = 0;  // 0 when no status arrived
  std::string Body;
  std::string ErrorMessage;
};

// The transport of the server channel. Send returns a routine that sends the request and
// calls `onCompleted` exactly once, on the main thread, before the routine ends.
class INetworkClient {
 public:
  using Callback = std::function<void(const NetworkResponse&)>;
  virtual ~INetworkClient() = default;
  [[nodiscard]] virtual engine::Routine Send(NetworkRequest request, Callback onCompleted) = 0;
};

}  // namespace game
