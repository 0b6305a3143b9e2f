/*
 * Turns a line of text into a list of actions and plays them on a headless level. ParseActions
 * splits at whitespace and yields either cell touches or booster names; RunActions sends touches
 * to the level and boosters through PressBooster, which goes by way of the real pointer input and
 * so needs frames to be stepped. Refusals are counted, not thrown, and a purchase dialog ends the
 * useful part of the run.
 */
#include "app/PlayActions.h"

#include <cctype>
#include <charconv>
#include <optional>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "game/board/LevelSession.h"
#include "game/boosters/Booster.h"
#include "game/boosters/BoosterKinds.h"
#include "game/level/HeadlessLevel.h"
#include "game/player/save/LevelResultSaver.h"

namespace app {
namespace {

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  // The number must fill the whole text: "3x" leaves a rest, "+3" and an empty text are refused,
  // and a value too large for int is an error. "-1" does parse, so the range is not checked here.
  if (error != std::errc() || rest != end || text.empty()) return std::nullopt;
  return value;
}

enum class BoosterPress { Pressed, Refused, OpenedPurchase };

// Game seconds a booster press waits for a dialog over its button to go.
constexpr double kUncoverSeconds = 5.0;

// An object counts as lying within itself, so a hit on the button's own graphic is accepted as
// well as one on a child.
bool Within(const engine::GameObject* object, const engine::GameObject* ancestor) {
  const engine::Transform* at = object != nullptr ? object->transform() : nullptr;
  for (; at != nullptr; at = at->parent()) {
    if (at->gameObject() == ancestor) return true;
  }
  return false;
}

bool WaitUntilUncovered(game::HeadlessLevel& level, const engine::GameObject* button, engine::Vec2 point) {
  const double limit = engine::Time::time() + kUncoverSeconds;
  while (true) {
    // Looks before checking the time, so a free button is accepted without stepping a frame, and
    // one that comes free on the last frame still counts.
    const engine::Graphic* top = engine::EventSystem::RaycastTopmost(point);
    if (top != nullptr && Within(top->gameObject(), button)) return true;
    if (engine::Time::time() >= limit) return false;
    level.StepFrames(1);
  }
}

// Game seconds given to a button press: its click fires 0.1 s after the press.
constexpr double kPressSeconds = 0.25;

// Presses the booster's button as a player would: a pointer press and release at its
// screen point, once the board takes input.
BoosterPress PressBooster(game::HeadlessLevel& level, game::BOOSTER_TYPE type) {
  (void)level.WaitForTouch();
  const game::Booster* bar = game::Booster::instance;
  if (bar == nullptr || level.session().TouchRefusal().has_value()) return BoosterPress::Refused;
  const auto point = bar->PressablePoint(type);
  if (!point) return BoosterPress::Refused;
  // A dialog over the bar (the level start's banners) takes the press as it would a
  // finger's; the run waits for it to go, as a player would.
  if (!WaitUntilUncovered(level, bar->ButtonOf(type), *point)) return BoosterPress::Refused;
  // The dialog is recognised by this count going up across the press, so dialogs opened by earlier
  // presses do not matter.
  const int openedBefore = bar->PurchaseDialogsOpened();
  engine::Input::InjectPointer({engine::PointerPhase::Press, point->x, point->y, 0});
  // Puts the press and the release into different frames.
  level.StepFrames(1);
  engine::Input::InjectPointer({engine::PointerPhase::Release, point->x, point->y, 0});
  level.RunFor(kPressSeconds);
  // Fetched again because the frames run since the press may have removed or replaced the booster
  // bar.
  const game::Booster* after = game::Booster::instance;
  return after != nullptr && after->PurchaseDialogsOpened() > openedBefore ? BoosterPress::OpenedPurchase
                                                                           : BoosterPress::Pressed;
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
    // Booster names are tried first; they carry no cell, so row and column stay 0 and the
    // non-empty name marks the kind of action.
    if (game::InLevelBoosterNamed(token)) {
      actions.push_back({0, 0, std::string(token)});
      at = end;
      continue;
    }
    // "3,4" is row 3, column 4. Whitespace always separates actions, so "3, 4" becomes two tokens
    // and the first, with nothing after its comma, is refused.
    const std::size_t comma = token.find(',');
    const auto row = comma == std::string_view::npos ? std::nullopt : ParseInt(token.substr(0, comma));
    const auto column = comma == std::string_view::npos ? std::nullopt : ParseInt(token.substr(comma + 1));
    // One bad token discards the actions read so far and returns the message instead; the number
    // in it counts from 1.
    if (!row || !column) {
      return "action " + std::to_string(actions.size() + 1) + " \"" + std::string(token) +
             "\" is not ROW,COLUMN (two decimal integers joined by a comma) nor a booster "
             "(single, row, column, rainbow, oven)";
    }
    actions.push_back({*row, *column, {}});
    at = end;
  }
  return actions;
}

PlayOutcome RunActions(game::HeadlessLevel& level, const std::vector<PlayAction>& actions) {
  PlayOutcome outcome;
  bool purchaseOpened = false;
  for (const PlayAction& action : actions) {
    // Once a purchase dialog has opened, the remaining actions are rejected untried. If the second
    // of five opens it, that press itself is not a rejection but the last three are.
    if (purchaseOpened) {
      ++outcome.rejected;
    } else if (!action.booster.empty()) {
      // The lookup is dereferenced unchecked: a name from ParseActions has already passed it, and
      // a list built by hand must hold known names too.
      const BoosterPress press = PressBooster(level, *game::InLevelBoosterNamed(action.booster));
      if (press == BoosterPress::Refused) ++outcome.rejected;
      purchaseOpened = press == BoosterPress::OpenedPurchase;
    } else if (!level.Play(game::Touch{action.row, action.column}).accepted()) {
      ++outcome.rejected;
    }
  }
  (void)level.Settle(kSettledSeconds);
  // Read after the level was given time to settle, since what the last action set off can still
  // change the result.
  outcome.result = std::string(game::LevelResultName(level.session().Outcome().result));
  if (const game::LevelResultSaver* saver = level.saver(); saver != nullptr && saver->lastError()) {
    outcome.saveError = *saver->lastError();
  }
  return outcome;
}

}  // namespace app
