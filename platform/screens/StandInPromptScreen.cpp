/*
 * Draws the prompt's current question and sends the pressed button's index back to it. Update
 * compares the prompt's question id with the one on screen each frame and rebuilds the panel only
 * when they differ. The screen holds the prompt weakly, so it never keeps it alive.
 */
#include "platform/screens/StandInPromptScreen.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiGraphics.h"

namespace platform::screens {

void StandInPromptScreen::InstallFor(const std::shared_ptr<StandInPrompt>& prompt) {
  if (!prompt || engine::UiGraphics::text() == nullptr) return;
  if (engine::GameObject::Find(ObjectName) != nullptr) return;
  CreateScreensRoot(ObjectName)->AddComponent<StandInPromptScreen>()->prompt_ = prompt;
  // Comes last, because from here on askers may block on an answer that only this screen can give.
  prompt->AttachScreen();
}

void StandInPromptScreen::Update() {
  KeepPointerInput(gameObject(), ownInput_);
  auto prompt = prompt_.lock();
  // When question 3 is answered, CurrentId turns to 0, which differs from 3, so Show runs with
  // nothing and clears the panel. A prompt that has gone away counts as 0 too.
  if ((prompt ? prompt->CurrentId() : 0) != shownId_) Show(prompt ? prompt->Current() : std::nullopt);
}

void StandInPromptScreen::Show(const std::optional<PromptQuestion>& question) {
  if (layer_) engine::Destroy(layer_.get());
  layer_ = {};
  shownId_ = question ? question->id : 0;
  if (!question) return;
  const DimmedPanel opened = OpenDimmedPanel(gameObject());
  layer_ = engine::Ref<engine::GameObject>(opened.layer);
  Caption(opened.panel, "Title", "<b>" + question->title + "</b>", {kPanelWidth - 40.0f, 80.0f},
          {0.0f, kPanelHeight * 0.5f - 60.0f}, 44);
  Caption(opened.panel, "Message", question->message, {kPanelWidth - 80.0f, 140.0f}, {0.0f, 150.0f}, 32);
  // The options from the bottom up, the last one (a cancel, by habit) at the bottom.
  float y = -kPanelHeight * 0.5f + 90.0f;
  // The test comes before the decrement, so the unsigned index ends cleanly after 0. Three options
  // sit at -230, -120 and -10 for indexes 2, 1 and 0.
  for (std::size_t index = question->options.size(); index-- > 0;) {
    const std::uint64_t id = question->id;
    std::weak_ptr<StandInPrompt> weak = prompt_;
    // The button carries the id it was drawn for, so a press can never answer a newer question.
    PanelButton(opened.panel, "Option " + std::to_string(index), question->options[index], y, [weak, id, index] {
      if (auto prompt = weak.lock()) (void)prompt->Answer(id, index);
    });
    y += 110.0f;
  }
}

}  // namespace platform::screens
