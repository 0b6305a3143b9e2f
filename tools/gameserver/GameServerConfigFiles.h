#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/json/StrictJson.h"
#include "tools/gameserver/GameServerStore.h"

namespace gameserver {

// A secret kept in a file (trailing line breaks and blanks dropped). Throws
// std::runtime_error naming the file, never its content, when it is unreadable or empty.
[[nodiscard]] std::string ReadSecretFile(const std::filesystem::path& file);

// {"products": {"<product id>": <reward object>, ...}}; throws engine::JsonError or
// std::runtime_error.
[[nodiscard]] engine::Json ReadProductsFile(const std::filesystem::path& file);

// {"gift_codes": [{"code": "...", "reward": {...}, "max_uses": 1, "expires_at": 0}, ...]}.
[[nodiscard]] std::vector<GiftCodeRecord> ReadGiftCodesFile(const std::filesystem::path& file);

}  // namespace gameserver
