#pragma once

#include <cstdint>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "platform/screens/StandInPanels.h"
#include "platform/screens/StandInPrompt.h"

namespace engine {
class EventSystem;
class GameObject;
}  // namespace engine

namespace platform::screens {

// Shows the question a StandInPrompt holds, on a canvas above every game canvas, with one
// button per option; a press answers it. Lives on the object ObjectName, kept across scenes.
class StandInPromptScreen final : public engine::Component {
 public:
  static constexpr const char* ObjectName = "StandInPromptScreen";

  // Puts the screen in place for `prompt` once, when the engine draws a UI (headless runs
  // have none, and their stand-ins keep their scripted answers), and tells the prompt it is
  // shown. Main thread.
  static void InstallFor(const std::shared_ptr<StandInPrompt>& prompt);

  void Update() override;

 private:
  void Show(const std::optional<PromptQuestion>& question);

  std::weak_ptr<StandInPrompt> prompt_;
  std::uint64_t shownId_ = 0;
  engine::Ref<engine::GameObject> layer_;
  engine::Ref<engine::EventSystem> ownInput_;
};

}  // namespace platform::screens
