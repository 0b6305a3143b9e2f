#pragma once

#include <string>
#include <string_view>

#include "engine/json/StrictJson.h"

namespace testing_support {

// A snapshot that passes every check, owned by `owner`: nothing played yet, five lives.
inline engine::Json ValidSnapshot(std::string_view owner = "player-1") {
  engine::Json root = engine::ReadObject(R"({
    "schemaVersion": 1, "ownerUserId": "", "baselineEpoch": "legacy-v1",
    "wallet": {"savedAt": 0, "coins": 0},
    "inventory": {"savedAt": 0, "singleBreaker": 0, "rowBreaker": 0, "columnBreaker": 0, "rainbowBreaker": 0,
                  "ovenBreaker": 0, "beginFiveMoves": 0, "beginRainbow": 0, "beginBombBreaker": 0},
    "life": {"savedAt": 0, "value": 5, "timer": 0.0, "exitDateTime": ""},
    "progress": {"openedLevel": 1, "levelStatistics": {}},
    "settings": {"soundEnabled": true, "musicEnabled": true},
    "processedTransactions": [], "processedRedeems": [], "facts": []})");
  root["ownerUserId"] = std::string(owner);
  return root;
}

// `root` with the value at the JSON pointer `path` replaced by `value` (parsed as JSON).
inline engine::Json With(engine::Json root, const std::string& path, std::string_view value) {
  root[engine::Json::json_pointer(path)] = engine::ReadJson(value);
  return root;
}

// `root` without the member at the JSON pointer `path`.
inline engine::Json Without(engine::Json root, const std::string& path) {
  const engine::Json::json_pointer pointer(path);
  root[pointer.parent_pointer()].erase(pointer.back());
  return root;
}

}  // namespace testing_support
