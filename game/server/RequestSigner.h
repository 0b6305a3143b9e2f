#pragma once

#include <string>
#include <string_view>

namespace game {

// The request signature the game server checks. MD5 is weak, but it is what the server
// speaks; the secret never leaves this process and the timestamp limits replays.
class RequestSigner {
 public:
  // MD5 of appId + timestamp + appSecret (no separators), 32 lowercase hex digits.
  [[nodiscard]] static std::string BuildSign(std::string_view appId, std::string_view timestamp,
                                             std::string_view appSecret);
  [[nodiscard]] static std::string ComputeMd5(std::string_view content);
};

}  // namespace game
