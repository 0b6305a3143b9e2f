#include "app/PlayActions.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "game/board/LevelSession.h"
#include "game/level/HeadlessLevel.h"
#include "game/player/save/LevelResultSaver.h"

namespace app {
namespace {

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || rest != end || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::variant<std::vector<PlayAction>, std::string> ParseActions(std::string_view text) {
  std::vector<PlayAction> actions;
  std::size_t at = 0;
  while (at < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[at]))) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    const std::string_view token = text.substr(at, end - at);
    const std::size_t comma = token.find(',');
    const auto row = comma == std::string_view::npos ? std::nullopt : ParseInt(token.substr(0, comma));
    const auto column = comma == std::string_view::npos ? std::nullopt : ParseInt(token.substr(comma + 1));
    if (!row || !column) {
      return "action " + std::to_string(actions.size() + 1) + " \"" + std::string(token) +
             "\" is not ROW,COLUMN (two decimal integers joined by a comma)";
    }
    actions.push_back({*row, *column});
    at = end;
  }
  return actions;
}

PlayOutcome RunActions(game::HeadlessLevel& level, const std::vector<PlayAction>& actions) {
  PlayOutcome outcome;
  for (const PlayAction& action : actions) {
    if (!level.Play(game::Touch{action.row, action.column}).accepted()) ++outcome.rejected;
  }
  (void)level.Settle(kSettledSeconds);
  outcome.result = std::string(game::LevelResultName(level.session().Outcome().result));
  if (const game::LevelResultSaver* saver = level.saver(); saver != nullptr && saver->lastError()) {
    outcome.saveError = *saver->lastError();
  }
  return outcome;
}

}  // namespace app
