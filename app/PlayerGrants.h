#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace app {

// The counts `play --grant KEY=COUNT` may set, by their save file key, in the order of
// the player data's resource values: "player_coin", "single_breaker", "row_breaker",
// "column_breaker", "rainbow_breaker", "oven_breaker", "begin_five_moves",
// "begin_rainbow", "begin_bomb_breaker".
[[nodiscard]] const std::vector<std::string_view>& GrantKeys();

struct Grant {
  std::string key;
  int count = 0;
};

// "KEY=COUNT" with a known key and a decimal count of at least 0; an error says which
// part is wrong.
[[nodiscard]] std::variant<Grant, std::string> ParseGrant(const std::string& text);

// "five,rainbow,bomb" or any subset, each named once; an error names the bad word.
[[nodiscard]] std::variant<std::vector<std::string>, std::string> ParseStartBoosters(const std::string& text);

}  // namespace app
