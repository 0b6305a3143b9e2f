/*
 * Carries out scenario steps one at a time against the running engine, as touches, typed text,
 * host actions or waits. Perform picks the handler, and the handlers move the game on through
 * StepOneFrame, which also lets the host catch up after every frame. An empty result means the
 * step was done; otherwise the text says what went wrong, and the caller stops there.
 */
#include "app/ScenarioPlayer.h"

#include "app/ScenarioHost.h"
#include "engine/core/CrashPoints.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "game/board/Node.h"
#include "game/board/itemGrid.h"

namespace app {
namespace {

// Game time a press or a tap is given to take effect (a button's press animation, a
// dialog opening) before the next step.
constexpr double kAfterTouchSeconds = 0.3;
// Real time the host may take for what one frame asked of it. Generous: it only bounds a
// host that has hung, and a healthy stand-in answers in milliseconds.
constexpr double kHostPaceWallSeconds = 5.0;

// The active object at "Root/Child/...", or null.
engine::GameObject* FindActive(const std::string& path) {
  // For "Canvas/Panel/Ok" the object "Canvas" is looked up by name and "Panel/Ok" is resolved
  // below it. Without a slash, substr takes the whole path as the root's name.
  const auto slash = path.find('/');
  engine::GameObject* object = engine::GameObject::Find(path.substr(0, slash));
  if (object == nullptr) return nullptr;
  if (slash != std::string::npos) {
    engine::Transform* found = object->transform()->Find(path.substr(slash + 1));
    if (found == nullptr) return nullptr;
    object = found->gameObject();
  }
  // An object that exists but is inactive counts as absent, so waiting for it goes on and pressing
  // it fails.
  return object->activeInHierarchy() ? object : nullptr;
}

std::string At(const ScenarioStep& step) { return "step " + std::to_string(step.position) + ": "; }

}  // namespace

ScenarioPlayer::ScenarioPlayer(engine::Engine& engine, ScenarioHost* host) : engine_(engine), host_(host) {}

std::optional<std::string> ScenarioPlayer::Perform(const ScenarioStep& step) {
  using Kind = ScenarioStep::Kind;
  switch (step.kind) {
    case Kind::Host: {
      if (host_ == nullptr) return At(step) + "this build has no host stand-in";
      if (auto fault = host_->Act(step.action, step.arguments)) return At(step) + *fault;
      // One frame lets the game run on what the host just did before the next step looks at it.
      return StepOneFrame();
    }
    case Kind::Press: return Press(step);
    case Kind::Type: return Type(step);
    case Kind::TapCell: return TapCell(step);
    case Kind::Wait: return Advance(step.seconds);
    case Kind::WaitForScene:
      return WaitFor(
          step, [&] { return engine::SceneManager::ActiveSceneName() == step.scene; }, "scene \"" + step.scene + "\"");
    case Kind::WaitForObject:
      return WaitFor(step, [&] { return FindActive(step.target) != nullptr; }, "\"" + step.target + "\"");
    case Kind::KillAt:
      // This only arms the point and steps no frame; the process dies when a later step, or the
      // quit, reaches it.
      engine::ArmCrashPoint(step.point);
      return std::nullopt;
    case Kind::Restart: return At(step) + "a restart is handled between lives";
  }
  return At(step) + "unknown step";
}

std::optional<std::string> ScenarioPlayer::Press(const ScenarioStep& step) {
  engine::GameObject* object = FindActive(step.target);
  if (object == nullptr) return At(step) + "\"" + step.target + "\" is not on screen";
  engine::RectTransform* rect = engine::RectTransform::Of(object);
  if (rect == nullptr) return At(step) + "\"" + step.target + "\" is not a UI object";
  const engine::PixelRect area = rect->ScreenRect();
  // The tap goes to the middle of the rectangle: x 100 with width 80 gives 140.
  engine::Input::InjectTap({area.x + area.width * 0.5f, area.y + area.height * 0.5f});
  return Advance(kAfterTouchSeconds);
}

std::optional<std::string> ScenarioPlayer::Type(const ScenarioStep& step) {
  engine::GameObject* object = FindActive(step.target);
  auto* field = object != nullptr ? object->GetComponent<engine::InputField>() : nullptr;
  // One test covers both a missing object and one without an InputField.
  if (field == nullptr) return At(step) + "\"" + step.target + "\" is not an input field on screen";
  // As a player who clears the field first: the text typed replaces what it held.
  field->ActivateInputField();
  field->SetText("");
  engine::InputField::SubmitTextInput(step.text);
  return StepOneFrame();
}

std::optional<std::string> ScenarioPlayer::TapCell(const ScenarioStep& step) {
  game::itemGrid* grid = game::itemGrid::instance;
  if (grid == nullptr) return At(step) + "no board is being played";
  game::Node* node = grid->GetNode(step.row, step.column);
  engine::Camera* camera = engine::Camera::main();
  if (node == nullptr || camera == nullptr) {
    return At(step) + "the board has no cell " + std::to_string(step.row) + "," + std::to_string(step.column);
  }
  // A cell lies in the world rather than in the UI, so its position goes through the camera to
  // become the screen point a tap needs.
  engine::Input::InjectTap(camera->WorldToScreenPoint(node->transform()->position()));
  return Advance(kAfterTouchSeconds);
}

// Steps frames until the condition holds or step.seconds of game time have passed. The condition
// is tested before the deadline, so one that already holds costs no frame, and one met by the last
// frame still counts.
template <typename Condition>
std::optional<std::string> ScenarioPlayer::WaitFor(const ScenarioStep& step, Condition condition,
                                                   const std::string& what) {
  const double until = engine_.clock().Now() + step.seconds;
  while (!condition()) {
    if (engine_.clock().Now() >= until) {
      return At(step) + what + " did not come within " + std::to_string(static_cast<int>(step.seconds)) + " s";
    }
    if (auto fault = StepOneFrame()) return fault;
  }
  return std::nullopt;
}

// Whole frames are stepped, so the clock may end slightly past the target; zero seconds step none.
std::optional<std::string> ScenarioPlayer::Advance(double seconds) {
  const double until = engine_.clock().Now() + seconds;
  while (engine_.clock().Now() < until) {
    if (auto fault = StepOneFrame()) return fault;
  }
  return std::nullopt;
}

// The simulated clock does not wait for the host's threads, so each frame is followed by a wait in
// real time. Without it, game time could run far ahead of an answer the game is waiting for. With
// no host there is nothing to wait for.
std::optional<std::string> ScenarioPlayer::StepOneFrame() {
  engine_.StepFrame();
  if (host_ != nullptr && !host_->WaitUntilIdle(kHostPaceWallSeconds)) {
    return std::string("the host stand-in stayed busy for ") + std::to_string(static_cast<int>(kHostPaceWallSeconds)) +
           " s of real time";
  }
  return std::nullopt;
}

}  // namespace app
