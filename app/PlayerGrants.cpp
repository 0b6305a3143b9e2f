/*
 * Checks the text of --grant and --start-boosters and turns it into values, or into a message fit
 * to show the user. Nothing is applied here; the callers store the results.
 */
#include "app/PlayerGrants.h"

#include <algorithm>
#include <charconv>

#include "game/common/Configuration.h"

namespace app {
namespace {

constexpr std::string_view kStartBoosterNames[] = {"five", "rainbow", "bomb"};

bool Contains(const auto& names, std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

}  // namespace

// The order matters: ApplyGrants uses a key's position here as its index into the player data's
// resource values.
const std::vector<std::string_view>& GrantKeys() {
  using game::Configuration;
  static const std::vector<std::string_view> keys{
      Configuration::player_coin,      Configuration::single_breaker,  Configuration::row_breaker,
      Configuration::column_breaker,   Configuration::rainbow_breaker, Configuration::oven_breaker,
      Configuration::begin_five_moves, Configuration::begin_rainbow,   Configuration::begin_bomb_breaker};
  return keys;
}

std::variant<Grant, std::string> ParseGrant(const std::string& text) {
  const auto equals = text.find('=');
  // "=5" is refused here for its missing key, while "player_coin=" passes and fails below on its
  // empty count.
  if (equals == std::string::npos || equals == 0) return "--grant needs KEY=COUNT, got '" + text + "'";
  const std::string key = text.substr(0, equals);
  if (!Contains(GrantKeys(), key)) {
    std::string keys;
    for (std::string_view known : GrantKeys()) keys += (keys.empty() ? "" : ", ") + std::string(known);
    return "--grant: unknown key '" + key + "' (one of " + keys + ")";
  }
  const std::string count = text.substr(equals + 1);
  int value = 0;
  const char* end = count.data() + count.size();
  const bool digits =
      !count.empty() && std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; });
  // The two checks complement each other: from_chars would accept "-5", which the digit test
  // refuses, and "2147483648" is all digits but overflows int and sets the error.
  const auto [rest, error] = std::from_chars(count.data(), end, value);
  if (!digits || error != std::errc() || rest != end) {
    return "--grant " + key + ": the count must be a whole decimal number from 0 to 2147483647, got '" + count + "'";
  }
  return Grant{key, value};
}

std::variant<std::vector<std::string>, std::string> ParseStartBoosters(const std::string& text) {
  std::vector<std::string> chosen;
  std::size_t at = 0;
  while (true) {
    // For "five,bomb" the comma at 4 gives "five" and the next name starts at 5. Empty text or a
    // trailing comma gives an empty name, which is refused.
    const std::size_t comma = text.find(',', at);
    std::string name = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    if (!Contains(kStartBoosterNames, name)) {
      return "--start-boosters takes five, rainbow and bomb separated by commas; '" + name + "' is not one of them";
    }
    if (Contains(chosen, name)) return "--start-boosters names '" + name + "' twice";
    chosen.push_back(std::move(name));
    if (comma == std::string::npos) return chosen;
    at = comma + 1;
  }
}

}  // namespace app
