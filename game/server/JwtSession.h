#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Preferences;
class CredentialStore;
}  // namespace engine

namespace game {

struct AuthResponseData;

// The player's game-server session. The token is a credential and lives only in the
// protected credential store; the user id, name and expiry stay in the preference store.
// Both stores must outlive the session. Main thread only.
class JwtSession {
 public:
  static constexpr std::string_view kTokenKey = "auth_token";
  static constexpr std::string_view kUserIdKey = "auth_user_id";
  static constexpr std::string_view kDisplayNameKey = "auth_display_name";
  static constexpr std::string_view kExpiresAtKey = "auth_expires_at";

  JwtSession(engine::Preferences& preferences, engine::CredentialStore& credentials);

  std::string Token;
  std::string UserId;
  std::string DisplayName;
  std::int64_t ExpiresAt = 0;  // Unix seconds

  [[nodiscard]] bool HasValidToken() const;
  // No token, or it expires within `minRemainingSeconds`.
  [[nodiscard]] bool ShouldRefreshToken(std::int64_t minRemainingSeconds) const;
  void UpdateFromAuth(const AuthResponseData& auth);
  void Clear();
  // Writes both stores; throws engine::StorageError.
  void Save();

  // Reads the stores. A token an earlier version left under the plain preference key is
  // moved into the credential store once and deleted from the preferences.
  [[nodiscard]] static JwtSession Load(engine::Preferences& preferences, engine::CredentialStore& credentials);

 private:
  engine::Preferences* preferences_;
  engine::CredentialStore* credentials_;
};

}  // namespace game
