/*
 * Checks the configuration in two stages: the validity rules on a config built in memory, then
 * Load, which reads the JSON resource, adds the secret and an optional server URL from the
 * environment, and applies the same rules. The load tests share process-wide state, namely the
 * resources root and two environment variables, so what a test changes there has to be put back.
 * An error text is returned through the reference argument, and an empty one means success.
 */
#include "game/server/GoogleSdkLocalConfig.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace {

using game::GoogleSdkLocalConfig;

// Passes all rules as it stands, so a test that breaks one field gets that field's error. The
// timeout is left at its default of 30, which is above zero.
GoogleSdkLocalConfig ValidConfig() {
  GoogleSdkLocalConfig config;
  config.gameServerBaseUrl = "https://games.example";
  config.appId = "app";
  config.appSecret = "secret";
  config.googleProjectId = "project";
  config.googleWebClientId = "web";
  config.googleAndroidClientId = "android";
  config.uploadKeySha1 = "aa";
  config.appSigningSha1 = "bb";
  return config;
}

// A resources folder holding one configuration text, with the deployment secret in a file.
class GoogleSdkLocalConfigLoadTest : public ::testing::Test {
 protected:
  // The old root is read in the initialiser, before the body replaces it. The secret file ends in
  // a newline that must not become part of the loaded secret.
  GoogleSdkLocalConfigLoadTest() : previousRoot_(engine::Resources::Root()) {
    std::filesystem::create_directories(folder_ / "Config");
    engine::Resources::SetRoot(folder_.Path().string());
    std::ofstream(folder_ / "secret") << "deployed-secret\n";
    setenv(GoogleSdkLocalConfig::kAppSecretFileVariable, (folder_ / "secret").c_str(), 1);
  }
  // The variable and the root belong to the whole process and would otherwise reach the tests that
  // run later.
  ~GoogleSdkLocalConfigLoadTest() override {
    unsetenv(GoogleSdkLocalConfig::kAppSecretFileVariable);
    engine::Resources::SetRoot(previousRoot_);
  }
  // The stream is a temporary, so the file is closed and complete when the statement ends and Load
  // can read it.
  void WriteConfig(const std::string& text) { std::ofstream(folder_ / "Config/GoogleSdkLocalConfig.json") << text; }

  testing_support::TemporaryFolder folder_;
  std::string previousRoot_;
  engine::log::Capture capture_;
};

TEST(GoogleSdkLocalConfigTest, ValidityRulesAreCheckedInOrder) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*breakIt)(GoogleSdkLocalConfig&);
    const char* error;
  };
  const Case cases[] = {
      {"valid", [](GoogleSdkLocalConfig&) {}, ""},
      {"ftp url", [](GoogleSdkLocalConfig& c) { c.gameServerBaseUrl = "ftp://games.example"; },
       "gameServerBaseUrl is missing or invalid."},
      {"relative url", [](GoogleSdkLocalConfig& c) { c.gameServerBaseUrl = "/api"; },
       "gameServerBaseUrl is missing or invalid."},
      {"blank url before blank id",
       [](GoogleSdkLocalConfig& c) {
         // Both fields are blank here, and the reported error shows that the URL is checked first.
         // Spaces alone count as blank.
         c.gameServerBaseUrl = "  ";
         c.appId = "";
       },
       "gameServerBaseUrl is missing or invalid."},
      {"blank fingerprint", [](GoogleSdkLocalConfig& c) { c.appSigningSha1 = " "; },
       "A required Google SDK configuration field is missing."},
      {"no secret", [](GoogleSdkLocalConfig& c) { c.appSecret.clear(); },
       "A required Google SDK configuration field is missing."},
      {"zero timeout", [](GoogleSdkLocalConfig& c) { c.timeoutSeconds = 0; }, "timeoutSeconds must be greater than zero."},
  };
  for (const Case& c : cases) {
    GoogleSdkLocalConfig config = ValidConfig();
    c.breakIt(config);
    // Starts non-empty, so the valid case proves that the error is cleared and not merely left
    // alone.
    std::string error = "stale";
    EXPECT_EQ(config.IsValid(error), std::string(c.error).empty()) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(GoogleSdkLocalConfigTest, DerivedValues) {
  GoogleSdkLocalConfig config = ValidConfig();
  EXPECT_TRUE(config.HasGameServerConfig());
  EXPECT_EQ(config.GetCloudSaveKey(), "com.vantaro.game.player_data");
  // Losing the secret alone is enough to leave the game server unconfigured.
  config.appSecret.clear();
  EXPECT_FALSE(config.HasGameServerConfig());
}

TEST_F(GoogleSdkLocalConfigLoadTest, LoadingErrorsGiveADefaultConfigAndAreLogged) {
  struct Case {
    const char* text;  // nullptr: no resource at all
    const char* errorPrefix;
  };
  // A secret in the packaged JSON is refused with the same error as a number for appId, so it
  // cannot be supplied by the resource.
  const Case cases[] = {
      {nullptr, "GoogleSdkLocalConfig is missing at Resources/Config/GoogleSdkLocalConfig."},
      {"null", "GoogleSdkLocalConfig JSON resolved to null."},
      {"{\"appId\": 5}", "GoogleSdkLocalConfig JSON parse failed: MEMBER_TYPE"},
      {"{\"appId\": \"a\", \"appId\": \"b\"}", "GoogleSdkLocalConfig JSON parse failed: DUPLICATE_MEMBER"},
      {"{\"appSecret\": \"packaged\"}", "GoogleSdkLocalConfig JSON parse failed: MEMBER_TYPE"},
  };
  for (const Case& c : cases) {
    // Removing a file that is not there is no error, so the first round passes here and then finds
    // no resource.
    std::filesystem::remove(folder_ / "Config/GoogleSdkLocalConfig.json");
    if (c.text != nullptr) WriteConfig(c.text);
    std::string error;
    const GoogleSdkLocalConfig config = GoogleSdkLocalConfig::Load(error);
    // Compared by prefix, because a parse error goes on with details after its code.
    EXPECT_TRUE(error.starts_with(c.errorPrefix)) << error;
    EXPECT_TRUE(capture_.Contains("GoogleSdkLocalConfig: " + error));
    // In the duplicate case appId was already given as "a" before the error; a failed load must
    // not hand back such a partly read config.
    EXPECT_TRUE(config.appId.empty());
    EXPECT_EQ(config.timeoutSeconds, 30);
  }
}

TEST_F(GoogleSdkLocalConfigLoadTest, ShippedResourceReadsAndTakesTheSecretFromTheDeploymentSetting) {
  // Goes back to the real resources, while the secret still comes from the file the fixture wrote.
  engine::Resources::SetRoot(previousRoot_);
  std::string error;
  const GoogleSdkLocalConfig config = GoogleSdkLocalConfig::Load(error);
  EXPECT_EQ(error, "") << "the shipped placeholders are complete";
  EXPECT_EQ(config.appSecret, "deployed-secret");
  // The secret must not show up in the log, even when loading succeeds.
  EXPECT_FALSE(capture_.Contains("deployed-secret"));

  // Without the variable the secret stays empty, which is reported as a missing field.
  unsetenv(GoogleSdkLocalConfig::kAppSecretFileVariable);
  const GoogleSdkLocalConfig undeployed = GoogleSdkLocalConfig::Load(error);
  EXPECT_EQ(error, "A required Google SDK configuration field is missing.");
  EXPECT_FALSE(undeployed.HasGameServerConfig());
}

TEST_F(GoogleSdkLocalConfigLoadTest, TheDeployedServerUrlReplacesThePackagedOneAndIsCheckedLikeIt) {
  engine::Resources::SetRoot(previousRoot_);
  std::string error;
  setenv(GoogleSdkLocalConfig::kGameServerUrlVariable, "http://127.0.0.1:8123", 1);
  EXPECT_EQ(GoogleSdkLocalConfig::Load(error).gameServerBaseUrl, "http://127.0.0.1:8123");
  EXPECT_EQ(error, "");

  // An address without a scheme is rejected by the same rule as a packaged one; it does not fall
  // back to the packaged URL.
  setenv(GoogleSdkLocalConfig::kGameServerUrlVariable, "127.0.0.1:8123", 1);
  (void)GoogleSdkLocalConfig::Load(error);
  EXPECT_EQ(error, "gameServerBaseUrl is missing or invalid.");

  // An empty variable counts as not set, so the packaged URL stands.
  setenv(GoogleSdkLocalConfig::kGameServerUrlVariable, "", 1);
  EXPECT_EQ(GoogleSdkLocalConfig::Load(error).gameServerBaseUrl, "https://game-server.invalid");
  // The fixture's destructor unsets the secret's variable but not this one.
  unsetenv(GoogleSdkLocalConfig::kGameServerUrlVariable);
}

}  // namespace
