/*
 * Holds the signed-in session in memory and moves it between two stores, the token through the
 * credential store and the rest through preferences. UpdateFromAuth and Clear change memory alone,
 * so Save must follow for either to last. An expiry of 0 counts as expired, so unreadable expiry
 * text leads to a refresh.
 */
#include "game/server/JwtSession.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/Preferences.h"
#include "game/server/GameServerTypes.h"
#include "game/server/SdkTime.h"

namespace game {
namespace {

// Accepts the text when all of it is a number that fits: "1700" gives 1700, while "", "17x" and an
// overflowing value give 0.
std::int64_t ParseExpiry(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  return (error == std::errc() && at == end) ? value : 0;
}

}  // namespace

JwtSession::JwtSession(engine::Preferences& preferences, engine::CredentialStore& credentials)
    : preferences_(&preferences), credentials_(&credentials) {}

bool JwtSession::HasValidToken() const { return !Token.empty() && ExpiresAt > SdkTime::GetCurTimeStamp(); }

// With ExpiresAt 1000 at time 940, 60 seconds remain: a minimum of 60 asks for a refresh, 59 does
// not.
bool JwtSession::ShouldRefreshToken(std::int64_t minRemainingSeconds) const {
  return Token.empty() || ExpiresAt - SdkTime::GetCurTimeStamp() <= minRemainingSeconds;
}

void JwtSession::UpdateFromAuth(const AuthResponseData& auth) {
  Token = auth.token;
  UserId = auth.user_id;
  DisplayName = auth.display_name;
  // An absolute expiry wins; otherwise the lifetime counts from now, so expires_in 3600 at time
  // 1000 gives 4600.
  ExpiresAt = auth.expires_at > 0 ? auth.expires_at : SdkTime::GetCurTimeStamp() + auth.expires_in;
}

void JwtSession::Clear() {
  Token.clear();
  UserId.clear();
  DisplayName.clear();
  ExpiresAt = 0;
}

void JwtSession::Save() {
  // After Clear the token is empty, and saving then removes the stored credential.
  if (Token.empty()) {
    credentials_->Delete(kTokenKey);
  } else {
    credentials_->Set(kTokenKey, Token);
  }
  preferences_->SetString(kUserIdKey, UserId);
  preferences_->SetString(kDisplayNameKey, DisplayName);
  preferences_->SetString(kExpiresAtKey, std::to_string(ExpiresAt));
  preferences_->Save();
}

JwtSession JwtSession::Load(engine::Preferences& preferences, engine::CredentialStore& credentials) {
  JwtSession session(preferences, credentials);
  if (preferences.HasKey(kTokenKey)) {
    const std::string legacy = preferences.GetString(kTokenKey);
    // Written before the old key is deleted, so a throw here leaves the token in place for the
    // next Load.
    if (!legacy.empty()) credentials.Set(kTokenKey, legacy);
    preferences.DeleteKey(kTokenKey);
    preferences.Save();
    engine::log::Info("JwtSession: moved the stored session token into the credential store.");
  }
  session.Token = credentials.Get(kTokenKey).value_or("");
  session.UserId = preferences.GetString(kUserIdKey);
  session.DisplayName = preferences.GetString(kDisplayNameKey);
  session.ExpiresAt = ParseExpiry(preferences.GetString(kExpiresAtKey, "0"));
  return session;
}

}  // namespace game
