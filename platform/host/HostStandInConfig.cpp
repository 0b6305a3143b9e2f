/*
 * Turns the configuration text into typed accounts, products and gift codes, and stops at the
 * first fault with a HostConfigError. The text is parsed once, then the game's own members are
 * read, then the "host" object, so that order decides which error code is reported. The small
 * readers turn JSON errors into host refusals that carry the member's path. Lookups hand out
 * pointers into the config's own vectors, valid only while that config lives unchanged.
 */
#include "platform/host/HostStandInConfig.h"

#include <set>

#include "engine/json/StrictJson.h"

namespace platform::host {
namespace {

using engine::Json;

constexpr int kDefaultSnapshotCallTimeoutMs = 12000;

// [[noreturn]] lets the readers end in a catch block that calls this without returning a value
// after it.
[[noreturn]] void RefuseHost(const std::string& detail) { throw HostConfigError("CONFIG_HOST", detail); }

// Blank means nothing but spaces, tabs, CR and LF. Other text is returned untrimmed, so " a "
// keeps its spaces. The blank refusal is thrown inside the try but is no JsonError, so it passes
// the catch unchanged.
std::string RequireText(const Json& object, const char* key, const std::string& where) {
  try {
    const std::string& text = engine::RequireString(object, key);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) RefuseHost(where + "." + key + " is blank");
    return text;
  } catch (const engine::JsonError& error) {
    RefuseHost(where + ": " + error.what());
  }
}

// A reward text must itself be a JSON object, since the host hands it on as it stands.
std::string RequireRewardJson(const Json& object, const std::string& where) {
  std::string reward = RequireText(object, "rewardJson", where);
  try {
    (void)engine::ReadObject(reward);
  } catch (const engine::JsonError& error) {
    RefuseHost(where + ".rewardJson: " + error.what());
  }
  // The parsed object served only as a check; the text goes back exactly as configured.
  return reward;
}

int RequireCount(const Json& object, const char* key, const std::string& where, int minimum) {
  std::int64_t value = 0;
  try {
    value = engine::RequireInt(object, key);
  } catch (const engine::JsonError& error) {
    RefuseHost(where + ": " + error.what());
  }
  // Checked while still 64-bit: 4294967297 would narrow to 1, but here it is refused. The upper
  // limit of 1,000,000,000 fits a 32-bit int, so the cast below loses nothing.
  if (value < minimum || value > 1'000'000'000) RefuseHost(where + "." + key + " is out of range");
  return static_cast<int>(value);
}

const Json& RequireArrayOf(const Json& host, const char* key) {
  try {
    return engine::RequireArray(host, key);
  } catch (const engine::JsonError& error) {
    RefuseHost(std::string("host: ") + error.what());
  }
}

std::vector<HostAccount> ReadAccounts(const Json& host) {
  std::vector<HostAccount> accounts;
  std::set<std::string> seen;
  for (const Json& entry : RequireArrayOf(host, "accounts")) {
    // Each accepted entry adds one account, so the size is also the index of the entry being read:
    // the third is reported as host.accounts[2].
    const std::string where = "host.accounts[" + std::to_string(accounts.size()) + "]";
    HostAccount account{RequireText(entry, "userId", where), RequireText(entry, "displayName", where)};
    if (!IsValidUserId(account.userId)) RefuseHost(where + ".userId is not a valid user id");
    if (!seen.insert(account.userId).second) RefuseHost(where + ".userId repeats " + account.userId);
    accounts.push_back(std::move(account));
  }
  // Sign-in needs at least one account. Products and gift codes have no such check, so their
  // arrays may be empty.
  if (accounts.empty()) RefuseHost("host.accounts is empty");
  return accounts;
}

std::vector<HostProduct> ReadProducts(const Json& host) {
  std::vector<HostProduct> products;
  std::set<std::string> seen;
  for (const Json& entry : RequireArrayOf(host, "products")) {
    const std::string where = "host.products[" + std::to_string(products.size()) + "]";
    // Braced initialisers run left to right, so with several bad members the first in this order
    // is the one reported.
    HostProduct product{RequireText(entry, "productId", where), RequireText(entry, "price", where),
                        RequireRewardJson(entry, where)};
    if (!seen.insert(product.productId).second) RefuseHost(where + ".productId repeats " + product.productId);
    products.push_back(std::move(product));
  }
  return products;
}

std::vector<HostGiftCode> ReadGiftCodes(const Json& host) {
  std::vector<HostGiftCode> codes;
  std::set<std::string> seen;
  for (const Json& entry : RequireArrayOf(host, "giftCodes")) {
    const std::string where = "host.giftCodes[" + std::to_string(codes.size()) + "]";
    HostGiftCode code{RequireText(entry, "code", where), RequireRewardJson(entry, where),
                      RequireCount(entry, "maxUses", where, 1), RequireCount(entry, "usesPerAccount", where, 1), std::nullopt};
    // Leaving the member out means no expiry. A JSON null is present but not an integer, so it is
    // refused.
    if (auto expires = entry.find("expiresAtMs"); expires != entry.end()) {
      if (!expires->is_number_integer()) RefuseHost(where + ".expiresAtMs must be Unix milliseconds");
      code.expiresAtMs = expires->get<std::int64_t>();
    }
    if (!seen.insert(code.code).second) RefuseHost(where + ".code repeats " + code.code);
    codes.push_back(std::move(code));
  }
  return codes;
}

// cloudSaveMaxBytes is required, while a missing telemetry object or "enabled" member leaves
// telemetry at its default, off. A member that is present with the wrong type is refused and never
// treated as missing.
void ReadGameMembers(const Json& root, HostStandInConfig& config) {
  auto maxBytes = root.find("cloudSaveMaxBytes");
  if (maxBytes == root.end()) throw HostConfigError("CONFIG_MAX_BYTES", "cloudSaveMaxBytes is missing");
  // The type test must come first, because reading a number out of a string would throw the JSON
  // library's own error instead of HostConfigError.
  if (!maxBytes->is_number_integer() || maxBytes->get<std::int64_t>() <= 0) {
    throw HostConfigError("CONFIG_MAX_BYTES", "cloudSaveMaxBytes must be an integer above 0");
  }
  config.cloudSaveMaxBytes = maxBytes->get<std::int64_t>();
  auto telemetry = root.find("telemetry");
  if (telemetry == root.end()) return;
  if (!telemetry->is_object()) throw HostConfigError("CONFIG_TELEMETRY", "telemetry must be an object");
  auto enabled = telemetry->find("enabled");
  if (enabled == telemetry->end()) return;
  if (!enabled->is_boolean()) throw HostConfigError("CONFIG_TELEMETRY", "telemetry.enabled must be a boolean");
  config.telemetryEnabled = enabled->get<bool>();
}

}  // namespace

// Spelled-out ASCII ranges keep the answer independent of the locale. Dots and slashes are
// refused, so an id such as "../x" cannot lead CloudPath out of its folder.
bool IsValidUserId(const std::string& userId) noexcept {
  if (userId.empty() || userId.size() > 64) return false;
  for (char c : userId) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                         c == '-';
    if (!allowed) return false;
  }
  return true;
}

HostStandInConfig ParseHostStandInConfig(const std::string& text) {
  Json root;
  try {
    root = engine::ReadObject(text);
  } catch (const engine::JsonError& error) {
    throw HostConfigError("CONFIG_INVALID", error.what());
  }
  HostStandInConfig config;
  // Runs before the host checks: a text with neither cloudSaveMaxBytes nor "host" reports
  // CONFIG_MAX_BYTES, not CONFIG_HOST.
  ReadGameMembers(root, config);
  auto host = root.find("host");
  if (host == root.end() || !host->is_object()) RefuseHost("host must be an object");
  config.termsVersion = RequireText(*host, "termsVersion", "host");
  config.accounts = ReadAccounts(*host);
  config.products = ReadProducts(*host);
  config.giftCodes = ReadGiftCodes(*host);
  // The default applies only when the member is absent; a present but unusable value is refused.
  config.snapshotCallTimeoutMs =
      host->contains("snapshotCallTimeoutMs") ? RequireCount(*host, "snapshotCallTimeoutMs", "host", 1)
                                              : kDefaultSnapshotCallTimeoutMs;
  return config;
}

const HostAccount* HostStandInConfig::FindAccount(const std::string& userId) const {
  for (const HostAccount& account : accounts) {
    if (account.userId == userId) return &account;
  }
  return nullptr;
}

const HostProduct* HostStandInConfig::FindProduct(const std::string& productId) const {
  for (const HostProduct& product : products) {
    if (product.productId == productId) return &product;
  }
  return nullptr;
}

// Matches the code byte for byte, so case counts. Expiry and use limits are not looked at here.
const HostGiftCode* HostStandInConfig::FindGiftCode(const std::string& code) const {
  for (const HostGiftCode& gift : giftCodes) {
    if (gift.code == code) return &gift;
  }
  return nullptr;
}

}  // namespace platform::host
