/*
 * Shows start-up progress from a template whose parts may be partly unset. Callers feed it through
 * SetProgress, SetStatusText and ShowError, which store a target, a base text and two callbacks;
 * Update then eases the shown value towards the target and steps the dots and tips on unscaled
 * time. The Redraw methods are what carry that state to the widgets. While the error panel is
 * active Update returns at once, so the panel's own active flag is the pause switch. Awake must
 * run first, as it finds the labels and binds the buttons.
 */
#include "game/login/LoadingView.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/login/LoadingProgress.h"
#include "game/login/LoginLegalText.h"
#include "game/login/LoginUiServices.h"

namespace game {

engine::Ref<engine::GameObject> LoadingView::myView;
engine::Ref<LoadingView> LoadingView::_instance;

namespace {

// Text keys, not display texts; _tipIndex wraps at this array's size, so adding a key here is
// enough to add a tip.
constexpr std::array<const char*, 3> kTipKeys{"loadingTip0", "loadingTip1", "loadingTip2"};

engine::Text* FindText(engine::GameObject& root, const char* path) {
  engine::Transform* found = root.transform()->Find(path);
  return found != nullptr ? found->gameObject()->GetComponent<engine::Text>() : nullptr;
}

// The first of the paths that holds a label, unless the template already set one.
void FindMissing(engine::Ref<engine::Text>& part, engine::GameObject& root, const char* path, const char* fallback) {
  // A label set by the template wins, so the path lookup can't replace it.
  if (part) return;
  part = FindText(root, path);
  if (!part && fallback != nullptr) part = FindText(root, fallback);
}

void SetLabel(const engine::Ref<engine::Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}

// A button's caption: the label on its first child.
void SetCaption(const engine::Ref<engine::Button>& button, std::string text) {
  // GetChild(0) needs at least one child, so a button without children simply gets no caption.
  if (!button || button->transform()->childCount() == 0) return;
  if (auto* label = button->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()) {
    label->text = std::move(text);
  }
}

}  // namespace

// Reuses the registered view if there is one. A template without the component is closed again
// before null is returned, so a failed open leaves nothing on screen.
LoadingView* LoadingView::OpenView() {
  if (_instance) return _instance.get();
  engine::GameObject* view = login_ui::OpenView(kTemplatePath, -1);
  if (view == nullptr) {
    engine::log::Error("LoadingView: could not open the loading template. path=" + std::string(kTemplatePath));
    return nullptr;
  }
  auto* component = view->GetComponentInChildren<LoadingView>(true);
  if (component == nullptr) {
    engine::log::Error("LoadingView: the template carries no LoadingView component. path=" +
                       std::string(kTemplatePath));
    login_ui::CloseView(view);
    return nullptr;
  }
  myView = view;
  _instance = component;
  return component;
}

// Closes the view whether it came from OpenView or registered itself in Awake, which sets
// _instance but not myView; the second case falls back to the component's own object. Both
// references are cleared before the close, so Instance() already answers null while the view is
// being torn down.
void LoadingView::CloseView() {
  engine::GameObject* view = myView.get();
  if (view == nullptr && _instance) view = _instance->gameObject();
  myView = nullptr;
  _instance = nullptr;
  if (view != nullptr) login_ui::CloseView(view);
}

// The labels must be found before any text is written, since SetLabel silently skips an empty one.
// The panel is hidden here because a template saved with it active would stop Update from its
// first frame.
void LoadingView::Awake() {
  _instance = this;
  FindMissingParts();
  ResetProgress();
  BindButtons();
  if (errorPanel) errorPanel->SetActive(false);
  FillStaticTexts();
  _status = login_ui::Text("loadingDefaultStatus");
  RedrawStatus();
  RedrawProgress();
}

void LoadingView::OnDestroy() {
  // A view destroyed after another has registered must not wipe the newer one's references.
  if (_instance.get() == this) {
    _instance = nullptr;
    myView = nullptr;
  }
}

// Looks up labels alone: the bar, the error panel and the buttons have no fallback path and stay
// unused if the template leaves them unset.
void LoadingView::FindMissingParts() {
  engine::GameObject& root = *gameObject();
  FindMissing(loadingText, root, "Card/LoadingText", "Content/LoadingText");
  FindMissing(statusText, root, "Card/StatusText", "Content/StatusText");
  FindMissing(percentText, root, "Card/PercentText", "Content/PercentText");
  FindMissing(tipText, root, "Card/TipText", "Content/TipText");
  FindMissing(errorText, root, "ErrorPanel/ErrorText", nullptr);
  FindMissing(errorTipText, root, "ErrorPanel/ErrorTipText", nullptr);
}

void LoadingView::BindButtons() {
  if (retryButton) retryButton->onClick.AddListener([this] { Retry(); });
  if (quitButton) quitButton->onClick.AddListener([this] { Quit(); });
}

void LoadingView::FillStaticTexts() {
  SetLabel(loadingText, login_ui::Text("loadingTitle"));
  SetLabel(errorTipText, login_ui::Text("loadingErrorTip"));
  SetCaption(retryButton, login_ui::Text("loadingRetryButton"));
  SetCaption(quitButton, login_ui::Text("loadingQuitButton"));
  RedrawTip();
}

void LoadingView::ResetProgress() {
  _targetProgress = 0.0f;
  _displayedProgress = 0.0f;
  _dotTimer = 0.0f;
  _dotCount = 0;
  _tipTimer = 0.0f;
  _tipIndex = 0;
}

void LoadingView::SetProgress(float progress) {
  // NaN needs its own test because every comparison with it is false. A reset drops both values
  // together, so the bar doesn't ease backwards; the tip rotation carries on.
  if (std::isnan(progress) || progress <= 0.0f) {
    _targetProgress = 0.0f;
    _displayedProgress = 0.0f;
    _dotCount = 0;
    _dotTimer = 0.0f;
    RedrawProgress();
    RedrawStatus();
    return;
  }
  // Late or out-of-order reports can't pull the bar back: after 0.6, a report of 0.4 keeps 0.6,
  // and 1.7 becomes 1.
  _targetProgress = std::max(_targetProgress, std::min(progress, 1.0f));
}

void LoadingView::SetStatusText(const std::string& text) {
  _status = text.empty() ? login_ui::Text("loadingDefaultStatus") : TrimLegalText(text);
  RedrawStatus();
}

void LoadingView::ShowError(const std::string& message, const std::string& tip, std::function<void()> onRetry,
                            std::function<void()> onQuit) {
  // Both callbacks are replaced on each call, so an empty one drops the handler of an earlier
  // error.
  _onRetry = std::move(onRetry);
  _onQuit = std::move(onQuit);
  if (errorPanel) {
    errorPanel->SetActive(true);
    errorPanel->transform()->SetAsLastSibling();
  }
  SetLabel(errorText, message.empty() ? login_ui::Text("loadingErrorMessage") : message);
  SetLabel(errorTipText, tip.empty() ? login_ui::Text("loadingErrorTip") : tip);
}

void LoadingView::ShowError(const std::string& message, std::function<void()> onRetry, std::function<void()> onQuit) {
  ShowError(message, login_ui::Text("loadingErrorTip"), std::move(onRetry), std::move(onQuit));
}

bool LoadingView::IsErrorShowing() const { return errorPanel && errorPanel->activeSelf(); }

void LoadingView::Update() {
  if (IsErrorShowing()) return;
  const float delta = engine::Time::unscaledDeltaTime();
  // With 0 shown, a target of 1 and a 0.1 s frame the step is 1.8 × 0.1 = 0.18; the next frame
  // adds 1.8 × 0.82 × 0.1, about 0.148, giving roughly 0.328.
  _displayedProgress = EaseLoadingProgress(_displayedProgress, _targetProgress, delta);
  RedrawProgress();
  _dotTimer += delta;
  if (_dotTimer >= kDotInterval) {
    // Subtracting keeps the remainder: a timer at 0.40 goes on from 0.05, so the average pace
    // holds at uneven frame rates. At most one step is taken per frame.
    _dotTimer -= kDotInterval;
    // Cycles through 0, 1, 2 and 3 dots; RedrawStatus appends them to _status, which itself never
    // holds the dots.
    _dotCount = (_dotCount + 1) % 4;
    RedrawStatus();
  }
  _tipTimer += delta;
  if (_tipTimer >= kTipInterval) {
    _tipTimer -= kTipInterval;
    _tipIndex = (_tipIndex + 1) % static_cast<int>(kTipKeys.size());
    RedrawTip();
  }
}

void LoadingView::RedrawProgress() {
  if (progressBar) progressBar->SetValueWithoutNotify(_displayedProgress);
  SetLabel(percentText, LoadingPercentText(_displayedProgress));
}

void LoadingView::RedrawStatus() {
  SetLabel(statusText, _status + std::string(static_cast<std::size_t>(_dotCount), '.'));
}

void LoadingView::RedrawTip() { SetLabel(tipText, login_ui::Text(kTipKeys[static_cast<std::size_t>(_tipIndex)])); }

void LoadingView::Retry() {
  // Hiding the panel lets Update run again. The progress is kept, so a retry that should start
  // from empty has to call SetProgress(0).
  if (errorPanel) errorPanel->SetActive(false);
  if (_onRetry) _onRetry();
}

void LoadingView::Quit() {
  // The callback runs before the quit is requested, while the application is still running
  // normally.
  if (_onQuit) _onQuit();
  if (engine::Engine* running = engine::Engine::Current()) running->RequestQuit();
}

}  // namespace game
