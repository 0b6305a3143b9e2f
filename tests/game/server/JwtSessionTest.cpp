/*
 * Checks that a session saved from an authentication answer can be loaded again, with its token
 * absent from the preferences file. The two loading tests write in an inner scope and then open
 * new stores over the same folder, so what they check has passed through the disk. The last test
 * sets the session's fields directly and probes the edges of refresh and validity.
 */
#include "game/server/JwtSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/storage/CredentialStore.h"
#include "engine/storage/Preferences.h"
#include "game/server/GameServerTypes.h"
#include "game/server/SdkTime.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace {

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class JwtSessionTest : public ::testing::Test {
 protected:
  testing_support::TemporaryFolder folder_;
  std::filesystem::path preferencesFile_ = folder_ / "preferences.json";
};

TEST_F(JwtSessionTest, TokenIsKeptInTheCredentialStoreOnly) {
  {
    engine::Preferences preferences(preferencesFile_);
    engine::CredentialStore credentials(folder_.Path());
    game::JwtSession session(preferences, credentials);
    game::AuthResponseData auth;
    auth.token = "tok-secret-value";
    auth.user_id = "u1";
    auth.display_name = "Ann";
    auth.expires_in = 100;
    session.UpdateFromAuth(auth);
    EXPECT_EQ(session.ExpiresAt, game::SdkTime::GetCurTimeStamp() + 100);
    session.Save();
  }
  // The search runs over the whole file text, so the token would be found under any key.
  EXPECT_EQ(FileText(preferencesFile_).find("tok-secret-value"), std::string::npos);
  engine::Preferences preferences(preferencesFile_);
  engine::CredentialStore credentials(folder_.Path());
  const game::JwtSession loaded = game::JwtSession::Load(preferences, credentials);
  EXPECT_EQ(loaded.Token, "tok-secret-value");
  EXPECT_EQ(loaded.UserId, "u1");
  EXPECT_EQ(loaded.DisplayName, "Ann");
  EXPECT_TRUE(loaded.HasValidToken());
}

TEST_F(JwtSessionTest, PlainTokenOfAnEarlierVersionMovesOnce) {
  {
    engine::Preferences preferences(preferencesFile_);
    preferences.SetString("auth_token", "old-plain-token");
    // An expiry that does not parse must load as 0 and must not stop the token from being taken
    // over.
    preferences.SetString("auth_expires_at", "not a number");
    preferences.Save();
  }
  engine::Preferences preferences(preferencesFile_);
  engine::CredentialStore credentials(folder_.Path());
  const game::JwtSession session = game::JwtSession::Load(preferences, credentials);
  EXPECT_EQ(session.Token, "old-plain-token");
  EXPECT_EQ(session.ExpiresAt, 0);
  EXPECT_FALSE(preferences.HasKey("auth_token"));
  EXPECT_EQ(FileText(preferencesFile_).find("old-plain-token"), std::string::npos);
  EXPECT_EQ(credentials.Get("auth_token").value_or(""), "old-plain-token");
}

TEST_F(JwtSessionTest, RefreshWindowAndValidity) {
  engine::Preferences preferences(preferencesFile_);
  engine::CredentialStore credentials(folder_.Path());
  game::JwtSession session(preferences, credentials);
  EXPECT_TRUE(session.ShouldRefreshToken(0)) << "no token";
  session.Token = "t";
  const std::int64_t now = game::SdkTime::GetCurTimeStamp();
  session.ExpiresAt = now + 3600;
  // The refresh window is inclusive: with 3600 left, a window of 3600 asks for a refresh and one
  // of 3599 does not.
  EXPECT_TRUE(session.ShouldRefreshToken(3600));
  EXPECT_FALSE(session.ShouldRefreshToken(3599));
  EXPECT_TRUE(session.HasValidToken());
  // Validity excludes its end, so a token that expires at the current time no longer counts.
  session.ExpiresAt = now;
  EXPECT_FALSE(session.HasValidToken());
  session.Clear();
  EXPECT_TRUE(session.Token.empty());
  EXPECT_EQ(session.ExpiresAt, 0);
}

}  // namespace
