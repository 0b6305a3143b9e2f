#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

// The full-screen panel with one line of text that blocks the screen while a purchase or
// a gift-code redemption waits for an answer. Built in code under the scene's "Canvas" on
// first Show and destroyed on Hide, so at most one exists. Main thread only.
class PaymentWaitingOverlay final : public engine::Component {
 public:
  static constexpr std::string_view ObjectName = "PaymentWaitingOverlay";
  static constexpr std::string_view ParentName = "Canvas";
  static constexpr std::string_view DefaultMessage = "Processing payment...";
  // Above every dialog layer handed out for dialogs.
  static constexpr int SortingOrder = 3000;
  static constexpr float DimmerAlpha = 0.35f;
  static constexpr float PanelWidth = 440.0f;
  static constexpr float PanelHeight = 140.0f;
  static constexpr int MessageFontSize = 28;

  static inline PaymentWaitingOverlay* instance = nullptr;

  engine::Text* messageText = nullptr;
  std::string font = "Arial.ttf";

  // Creates the overlay when needed, sets the message (empty gives the default) and shows
  // it. Does nothing when there is no "Canvas" to put it on.
  static void Show(std::string_view message);
  // Destroys the overlay, when there is one.
  static void Hide();

  // The message that an empty or missing one is replaced by.
  [[nodiscard]] static std::string DefaultText();

 protected:
  void OnDestroy() override;

 private:
  static PaymentWaitingOverlay* Create();
  void BuildContent();
  void SetMessage(std::string_view message);
};

}  // namespace game
