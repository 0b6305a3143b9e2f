#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// Why a start-up of the server channel stopped at the blocking error screen. The values
// are stable: they are logged and compared across attempts.
enum class StartupErrorCategory : std::int32_t {
  None = 0,
  GoogleSilentSignInTimeout = 1,
  GoogleInteractiveSignInFailed = 2,
  GoogleInteractiveSignInTimeout = 3,
  AuthNetwork = 4,
  AuthServer = 5,
  AuthTokenExpired = 6,
  LegalLoadFailed = 7,
  LegalInvalid = 8,
  NetworkUnavailable = 9,
  StartupTimeout = 10,
  ConfigMissing = 11,
  UiCreateFailed = 12,
};

// The text keys of the error screen for each category. None and values outside the
// enumeration give the generic pair.
class StartupErrorCopy {
 public:
  StartupErrorCopy() = delete;
  [[nodiscard]] static std::string_view GetErrorTextKey(StartupErrorCategory category);
  [[nodiscard]] static std::string_view GetErrorTipKey(StartupErrorCategory category);
};

}  // namespace game
