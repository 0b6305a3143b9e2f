#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace game {

// The start-up loading screen: an eased progress bar with its percent, a status line with
// animated dots, rotating tips, and a blocking error panel with Retry and Quit. It lives on
// the "UI/LoadingView" template; OpenView opens it once through the dialog layers and
// CloseView closes it. Progress runs on unscaled time, so it moves while the game is
// paused. Main thread only.
class LoadingView : public engine::Component {
 public:
  static constexpr const char* kTemplatePath = "UI/LoadingView";
  static constexpr float kDotInterval = 0.35f;  // seconds per dot step
  static constexpr float kTipInterval = 2.2f;   // seconds per tip

  // The open view, opening the template when none is open; null (logged) when it cannot be.
  static LoadingView* OpenView();
  static void CloseView();
  [[nodiscard]] static LoadingView* Instance() { return _instance.get(); }

  // Set by the template.
  engine::Ref<engine::Slider> progressBar;
  engine::Ref<engine::Text> loadingText;
  engine::Ref<engine::Text> statusText;
  engine::Ref<engine::Text> percentText;
  engine::Ref<engine::Text> tipText;
  engine::Ref<engine::GameObject> errorPanel;
  engine::Ref<engine::Text> errorText;
  engine::Ref<engine::Text> errorTipText;
  engine::Ref<engine::Button> retryButton;
  engine::Ref<engine::Button> quitButton;

  // 0 or less (or not a number) resets the bar to empty at once; otherwise the target only
  // rises (values above 1 count as 1).
  void SetProgress(float progress);
  // Empty: the default status text; otherwise the text trimmed.
  void SetStatusText(const std::string& text);
  // Shows the error panel (an empty message or tip uses the default one) and freezes the
  // progress, dots and tips. Retry hides the panel and calls onRetry; Quit calls onQuit and
  // then quits the application.
  void ShowError(const std::string& message, const std::string& tip, std::function<void()> onRetry,
                 std::function<void()> onQuit);
  void ShowError(const std::string& message, std::function<void()> onRetry, std::function<void()> onQuit);

  [[nodiscard]] bool IsErrorShowing() const;
  [[nodiscard]] float targetProgress() const noexcept { return _targetProgress; }
  [[nodiscard]] float displayedProgress() const noexcept { return _displayedProgress; }
  [[nodiscard]] int dotCount() const noexcept { return _dotCount; }
  [[nodiscard]] int tipIndex() const noexcept { return _tipIndex; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FindMissingParts();
  void BindButtons();
  void FillStaticTexts();
  void ResetProgress();
  void RedrawProgress();
  void RedrawStatus();
  void RedrawTip();
  void Retry();
  void Quit();

  static engine::Ref<engine::GameObject> myView;
  static engine::Ref<LoadingView> _instance;

  std::function<void()> _onRetry;
  std::function<void()> _onQuit;
  float _targetProgress = 0.0f;
  float _displayedProgress = 0.0f;
  float _dotTimer = 0.0f;
  float _tipTimer = 0.0f;
  int _dotCount = 0;
  int _tipIndex = 0;
  std::string _status;
};

}  // namespace game
