#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The server channel's configuration, read once from the text resource
// "Config/GoogleSdkLocalConfig". The packaged resource never carries the signing secret:
// `appSecret` comes from the deployment setting (kAppSecretFileVariable names a file
// outside the package holding it; kAppSecretVariable holds it directly) and is never logged.
// A deployment may also point the game at another server: kGameServerUrlVariable, when set
// and not empty, replaces the packaged `gameServerBaseUrl` (it is checked like it).
struct GoogleSdkLocalConfig {
  static constexpr std::string_view kResourcePath = "Config/GoogleSdkLocalConfig";
  static constexpr const char* kAppSecretFileVariable = "VANTARO_GAME_SERVER_APP_SECRET_FILE";
  static constexpr const char* kAppSecretVariable = "VANTARO_GAME_SERVER_APP_SECRET";
  static constexpr const char* kGameServerUrlVariable = "VANTARO_GAME_SERVER_URL";
  // The app's package identifier, the prefix of the cloud save record name.
  static constexpr std::string_view kPackageIdentifier = "com.vantaro.game";

  std::string gameServerBaseUrl;
  std::string appId;
  std::string appSecret;
  std::int32_t timeoutSeconds = 30;
  std::string cloudSaveDataKey = "player_data";
  std::string googleProjectId;
  std::string googleWebClientId;
  std::string googleAndroidClientId;
  std::string uploadKeySha1;
  std::string appSigningSha1;
  bool editorUseLegacyPurchase = false;
  std::string editorFakeIdToken;
  std::string editorFakeDisplayName = "Editor Player";
  bool allowLoginWhenNoLegalDocument = false;
  bool requireAgreementCheckbox = true;
  std::string googleCredentialBridgeClassName = "com.vantaro.googleauth.GoogleCredentialBridge";

  [[nodiscard]] bool HasGameServerConfig() const;
  [[nodiscard]] bool HasGoogleClientConfig() const;
  [[nodiscard]] std::string GetCloudSaveKey() const;

  // Sets `error` to the first rule broken, or "" when the config is valid.
  bool IsValid(std::string& error) const;

  // Reads the resource and the deployment secret. Every error is logged and left in
  // `error`; a config that reads but is invalid is returned all the same.
  [[nodiscard]] static GoogleSdkLocalConfig Load(std::string& error);
  // The config of a JSON text, without the secret; throws engine::JsonError.
  [[nodiscard]] static GoogleSdkLocalConfig FromJsonText(std::string_view text, bool& resolvedToNull);
  // The deployment secret, or "" when neither setting is present. A named file that cannot
  // be read is an error (std::runtime_error naming the file, never its content).
  [[nodiscard]] static std::string ReadDeploymentSecret();
};

}  // namespace game
