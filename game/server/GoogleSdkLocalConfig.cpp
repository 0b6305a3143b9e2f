/*
 * Turns packaged JSON and environment variables into one checked settings object. Load drives the
 * path: it reads the text, hands it to FromJsonText, lays the server address and the signing
 * secret from the environment over the result, then runs IsValid on the whole. The check has to
 * come last, because appSecret is required and FromJsonText never fills it. Text that is missing,
 * null or unparsable yields a default config, while one that parses but breaks a rule goes back
 * with its values.
 */
#include "game/server/GoogleSdkLocalConfig.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/json/StrictJson.h"
#include "engine/resources/Resources.h"
#include "engine/storage/SecretFile.h"
#include "engine/text/AsciiText.h"

namespace game {
namespace {

// An absolute http or https URI with a host.
bool IsHttpUrl(std::string_view url) {
  std::string lower(url);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (lower.starts_with(scheme)) {
      std::string_view rest = std::string_view(url).substr(scheme.size());
      // The host ends at the first "/", "?" or "#", or at the end of the text. A scheme followed
      // directly by "/" leaves an empty host and is refused.
      std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
      return !host.empty() && host.find_first_of(" \t") == std::string_view::npos;
    }
  }
  return false;
}

// A key that yields no value leaves the field as it was, which is how the struct's defaults
// survive parsing.
void ReadString(const engine::Json& object, std::string_view key, std::string& field) {
  if (auto value = engine::OptionalString(object, key)) field = *value;
}

void ReadBool(const engine::Json& object, std::string_view key, bool& field) {
  if (auto value = engine::OptionalBool(object, key)) field = *value;
}

void LogError(const std::string& error) { engine::log::Error("GoogleSdkLocalConfig: " + error); }

}  // namespace

// Tests only for emptiness, so a field of spaces passes here although IsValid refuses it.
bool GoogleSdkLocalConfig::HasGameServerConfig() const {
  return !gameServerBaseUrl.empty() && !appId.empty() && !appSecret.empty();
}

bool GoogleSdkLocalConfig::HasGoogleClientConfig() const { return !googleWebClientId.empty(); }

// With the default key the result is "com.vantaro.game.player_data". A change to either part names
// a different record.
std::string GoogleSdkLocalConfig::GetCloudSaveKey() const {
  return std::string(kPackageIdentifier) + "." + cloudSaveDataKey;
}

bool GoogleSdkLocalConfig::IsValid(std::string& error) const {
  error.clear();
  if (engine::IsAsciiBlank(gameServerBaseUrl) || !IsHttpUrl(gameServerBaseUrl)) {
    error = "gameServerBaseUrl is missing or invalid.";
    return false;
  }
  // These fields share one message that does not say which of them is blank. appSecret is in the
  // list, so a deployment without a secret fails here even when the packaged JSON is complete.
  for (const std::string* field : {&appId, &appSecret, &cloudSaveDataKey, &googleProjectId, &googleWebClientId,
                                   &googleAndroidClientId, &uploadKeySha1, &appSigningSha1,
                                   &googleCredentialBridgeClassName}) {
    if (engine::IsAsciiBlank(*field)) {
      error = "A required Google SDK configuration field is missing.";
      return false;
    }
  }
  if (timeoutSeconds <= 0) {
    error = "timeoutSeconds must be greater than zero.";
    return false;
  }
  return true;
}

// Blank text and a JSON null both set resolvedToNull and return the defaults, so the caller must
// test the flag before using the config. Other non-object values throw.
GoogleSdkLocalConfig GoogleSdkLocalConfig::FromJsonText(std::string_view text, bool& resolvedToNull) {
  resolvedToNull = false;
  GoogleSdkLocalConfig config;
  if (engine::IsAsciiBlank(text)) {
    resolvedToNull = true;
    return config;
  }
  const engine::Json json = engine::ReadJson(text);
  if (json.is_null()) {
    resolvedToNull = true;
    return config;
  }
  if (!json.is_object()) throw engine::JsonError("OBJECT_REQUIRED", "the configuration is not a JSON object");
  ReadString(json, "gameServerBaseUrl", config.gameServerBaseUrl);
  ReadString(json, "appId", config.appId);
  if (auto timeout = engine::OptionalInt(json, "timeoutSeconds")) {
    // The range is checked before the cast, which would turn 3000000000 into -1294967296. Zero and
    // negative values pass here and are refused later by IsValid.
    if (*timeout < INT32_MIN || *timeout > INT32_MAX) {
      throw engine::JsonError("MEMBER_TYPE", "timeoutSeconds is out of range");
    }
    config.timeoutSeconds = static_cast<std::int32_t>(*timeout);
  }
  ReadString(json, "cloudSaveDataKey", config.cloudSaveDataKey);
  ReadString(json, "googleProjectId", config.googleProjectId);
  ReadString(json, "googleWebClientId", config.googleWebClientId);
  ReadString(json, "googleAndroidClientId", config.googleAndroidClientId);
  ReadString(json, "uploadKeySha1", config.uploadKeySha1);
  ReadString(json, "appSigningSha1", config.appSigningSha1);
  ReadBool(json, "editorUseLegacyPurchase", config.editorUseLegacyPurchase);
  ReadString(json, "editorFakeIdToken", config.editorFakeIdToken);
  ReadString(json, "editorFakeDisplayName", config.editorFakeDisplayName);
  ReadBool(json, "allowLoginWhenNoLegalDocument", config.allowLoginWhenNoLegalDocument);
  ReadBool(json, "requireAgreementCheckbox", config.requireAgreementCheckbox);
  ReadString(json, "googleCredentialBridgeClassName", config.googleCredentialBridgeClassName);
  // A secret in the package would ship to every player: it is refused, not used.
  if (auto packaged = engine::OptionalString(json, "appSecret"); packaged && !packaged->empty()) {
    // An empty appSecret member is tolerated. A non-empty one costs the whole config, since Load
    // catches this error and returns the defaults.
    throw engine::JsonError("MEMBER_TYPE",
                            "appSecret must not be packaged; it comes from the deployment setting");
  }
  return config;
}

std::string GoogleSdkLocalConfig::ReadDeploymentSecret() {
  // The file setting wins over the direct one, and an empty file name counts as not set. Once a
  // file is named, failing to read it throws and does not fall back to the direct variable.
  if (const char* file = std::getenv(kAppSecretFileVariable); file != nullptr && *file != '\0') {
    std::optional<std::string> secret = engine::ReadSecretFile(file);
    if (!secret) throw std::runtime_error(std::string("the signing secret file cannot be read: ") + file);
    return *secret;
  }
  if (const char* secret = std::getenv(kAppSecretVariable); secret != nullptr) return secret;
  return "";
}

GoogleSdkLocalConfig GoogleSdkLocalConfig::Load(std::string& error) {
  error.clear();
  const engine::TextResource resource = engine::Resources::LoadText(kResourcePath);
  if (!resource) {
    error = "GoogleSdkLocalConfig is missing at Resources/Config/GoogleSdkLocalConfig.";
    LogError(error);
    return {};
  }
  GoogleSdkLocalConfig config;
  try {
    bool resolvedToNull = false;
    config = FromJsonText(*resource.text, resolvedToNull);
    if (resolvedToNull) {
      error = "GoogleSdkLocalConfig JSON resolved to null.";
      LogError(error);
      return {};
    }
  } catch (const engine::JsonError& e) {
    error = std::string("GoogleSdkLocalConfig JSON parse failed: ") + e.what();
    LogError(error);
    return {};
  }
  if (const char* url = std::getenv(kGameServerUrlVariable); url != nullptr && *url != '\0') {
    config.gameServerBaseUrl = url;
  }
  try {
    // If this throws, appSecret is still empty, so the IsValid call below also fails and the
    // caller gets an error.
    config.appSecret = ReadDeploymentSecret();
  } catch (const std::runtime_error& e) {
    engine::log::Error(std::string("GoogleSdkLocalConfig: ") + e.what());
  }
  if (!config.IsValid(error)) LogError(error);
  return config;
}

}  // namespace game
