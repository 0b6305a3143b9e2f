/*
 * Loads the server's secrets, products and gift codes from disk and checks them before use.
 * Product and gift code files are read whole and parsed as JSON objects; secrets go through the
 * engine's own reader. Bad content throws, so no partial result is returned.
 */
#include "tools/gameserver/GameServerConfigFiles.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/storage/SecretFile.h"

namespace gameserver {
namespace {

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

std::string ReadSecretFile(const std::filesystem::path& file) {
  const std::optional<std::string> read = engine::ReadSecretFile(file);
  if (!read) throw std::runtime_error("cannot read " + file.string());
  const std::string& secret = *read;
  // An empty file is refused here, so callers never receive an empty key.
  if (secret.empty()) throw std::runtime_error("the secret file " + file.string() + " is empty");
  return secret;
}

engine::Json ReadProductsFile(const std::filesystem::path& file) {
  const engine::Json json = engine::ReadObject(ReadFile(file));
  const engine::Json& products = engine::RequireObject(json, "products");
  // Checked up front because a paid order hands its reward to the client as it stands.
  for (const auto& [productId, reward] : products.items()) {
    if (!reward.is_object()) throw std::runtime_error("the reward of product " + productId + " is not an object");
  }
  return products;
}

std::vector<GiftCodeRecord> ReadGiftCodesFile(const std::filesystem::path& file) {
  const engine::Json json = engine::ReadObject(ReadFile(file));
  std::vector<GiftCodeRecord> codes;
  for (const auto& entry : engine::RequireArray(json, "gift_codes")) {
    GiftCodeRecord code;
    code.code = engine::RequireString(entry, "code");
    code.rewardJson = engine::WriteCompact(engine::RequireObject(entry, "reward"));
    // A code without max_uses works once.
    code.maxUses = engine::OptionalInt(entry, "max_uses").value_or(1);
    code.expiresAt = engine::OptionalInt(entry, "expires_at").value_or(0);
    // One bad entry rejects the whole file, including codes already collected.
    if (code.code.empty() || code.maxUses < 1) {
      throw std::runtime_error("a gift code needs a code and max_uses of at least 1");
    }
    codes.push_back(std::move(code));
  }
  return codes;
}

}  // namespace gameserver
