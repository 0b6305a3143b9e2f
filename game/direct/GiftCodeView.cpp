/*
 * Builds, shows and runs the gift-code dialog. OpenView loads the template and stores the view and
 * its component in statics, which keep it to one dialog at a time. A claim passes the checks in
 * OnClickClaim, then RedeemRoutine locks the controls, waits for the redeem service and hands the
 * answer to ShowResult. Until that wait ends, isRedeeming holds off a second claim and keeps
 * CloseView from closing the dialog.
 */
#include "game/direct/GiftCodeView.h"

#include <memory>
#include <utility>

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/direct/GiftCodeRedeemService.h"
#include "game/direct/PaymentWaitingOverlay.h"
#include "game/direct/ProjectTexts.h"
#include "game/direct/ProjectUiBridge.h"
#include "game/direct/ProjectUiManager.h"
#include "game/direct/TextSet.h"
#include "game/direct/UIBlock.h"
#include "game/host/GoogleSdkRuntime.h"
#include "game/player/display/AnimatedButton.h"
#include "game/player/display/UiBuilding.h"
#include "game/player/sound/SFXManager.h"

namespace game {
namespace {

template <typename T>
T* ComponentAt(const engine::Component& root, std::string_view path) {
  // The path is relative to the component's own transform. A missing object gives nullptr, so
  // callers check the result before using it.
  engine::Transform* found = root.transform()->Find(path);
  return found != nullptr ? found->gameObject()->GetComponent<T>() : nullptr;
}

void ClickSound() { SFXManager::instance().PlaySingleSound("ButtonClickAudio"); }

// The dialog's face: a full-screen touch blocker and dimmer, then under "OpenAnim" the
// panel, the title, the code field "GiftCode" with its text "GiftCodeText" and prompt,
// and the claim and close buttons. The component binds the buttons when it wakes.
void BuildGiftCodeDialog(engine::GameObject& root) {
  engine::RectTransform::Of(&root)->StretchToParent();
  root.AddComponent<engine::Canvas>();
  auto* blocker = engine::GameObject::Create("Blocker", &root);
  engine::RectTransform::Of(blocker)->StretchToParent();
  blocker->AddComponent<UIBlock>();
  auto* dimmer = engine::GameObject::Create("Dimmer", &root);
  engine::RectTransform::Of(dimmer)->StretchToParent();
  auto* dim = dimmer->AddComponent<engine::Image>();
  dim->color = engine::Color(0.0f, 0.0f, 0.0f, 0.5f);
  // The dimmer is only a picture; touches are left to the Blocker created before it.
  dim->raycastTarget = false;

  engine::GameObject* open = ui::Element("OpenAnim", &root, {600.0f, 460.0f}, {0.0f, 60.0f})->gameObject();
  engine::Image* panel = ui::Picture("Panel", open, ui::UiSprite("panel"), {600.0f, 460.0f}, {0.0f, 0.0f});
  panel->preserveAspect = false;
  ui::Label("Title", open, "Gift", {420.0f, 70.0f}, {0.0f, 180.0f}, 46, ui::kInk)->gameObject()->AddComponent<TextSet>();

  engine::Image* field = ui::Picture("GiftCode", open, ui::UiSprite("target_panel"), {480.0f, 90.0f}, {0.0f, 40.0f});
  field->preserveAspect = false;
  engine::GameObject* fieldObject = field->gameObject();
  auto* prompt = ui::Label("Placeholder", fieldObject, "", {440.0f, 70.0f}, {0.0f, 0.0f}, 30,
                           engine::Color(0.29f, 0.14f, 0.45f, 0.5f), engine::TextAnchor::MiddleLeft);
  // The label is created empty and gets its words through this binding, by key.
  auto* promptText = prompt->gameObject()->AddComponent<TextSet>();
  promptText->text = prompt;
  promptText->StrKey = "giftCodePrompt";
  promptText->UseKey = true;
  auto* code = ui::Label("GiftCodeText", fieldObject, "", {440.0f, 70.0f}, {0.0f, 0.0f}, 32, ui::kInk,
                         engine::TextAnchor::MiddleLeft, ui::TextFit::Overflow);
  // PrepareInput makes this text the input field's targetGraphic, so it has to receive touches for
  // the field to be tapped.
  code->raycastTarget = true;

  ui::CaptionButton("ClaimBtn", open, "button_green", "Claim", {240.0f, 86.0f}, {0.0f, -120.0f}, 38, nullptr);
  ui::Button("CloseBtn", open, ui::UiSprite("button_close"), {80.0f, 80.0f}, {270.0f, 200.0f}, nullptr);
  // Added last, so that the children Awake looks up by path exist whenever it runs.
  root.AddComponent<GiftCodeView>();
}

}  // namespace

// ---- opening and closing -----------------------------------------------------------

void GiftCodeView::RegisterTemplate() {
  if (!engine::Resources::HasTemplate(TemplatePath)) {
    engine::Resources::RegisterTemplate(std::string(TemplatePath), BuildGiftCodeDialog);
  }
}

void GiftCodeView::OpenView() {
  HideTargetPointer();
  // An open dialog is raised instead of loaded again, which keeps the code typed so far.
  if (myView) {
    myView->transform()->SetAsLastSibling();
    if (instance != nullptr) instance->FocusInput();
    return;
  }
  RegisterTemplate();
  engine::GameObject* view = ProjectUiManager::LoadViewObj(TemplatePath, GiftCodeSortingOrder);
  GiftCodeView* component = view != nullptr ? view->GetComponent<GiftCodeView>() : nullptr;
  // The view may have loaded without its component. It is then closed here and the pointer brought
  // back, because nothing was stored in myView for a later CloseView to find.
  if (component == nullptr) {
    if (view != nullptr) ProjectUiManager::CloseView(view);
    RestoreTargetPointer();
    ProjectUiBridge::FloatingTextRaw(Unavailable);
    return;
  }
  myView = view;
  instance = component;
}

void GiftCodeView::CloseView() {
  if (myView && (instance == nullptr || !instance->isRedeeming)) {
    ProjectUiManager::CloseView(myView.get());
    // Both statics are cleared without waiting for OnDestroy, so an OpenView right after this
    // loads a new dialog.
    myView = nullptr;
    instance = nullptr;
  }
  RestoreTargetPointer();
}

void GiftCodeView::HideTargetPointer() {
  // Only the first call captures the state. A second capture could read the pointer after it was
  // hidden here and record false, and RestoreTargetPointer would then leave it hidden for good.
  if (targetPointerStateCaptured) return;
  engine::GameObject* pointer = engine::GameObject::Find(TargetPointerName);
  if (pointer == nullptr) return;
  hiddenTargetPointer = pointer;
  targetPointerWasActive = pointer->activeSelf();
  targetPointerStateCaptured = true;
  pointer->SetActive(false);
}

void GiftCodeView::RestoreTargetPointer() {
  if (!targetPointerStateCaptured) return;
  if (hiddenTargetPointer) hiddenTargetPointer->SetActive(targetPointerWasActive);
  hiddenTargetPointer = nullptr;
  targetPointerStateCaptured = false;
}

// ---- the dialog --------------------------------------------------------------------

void GiftCodeView::Awake() {
  claimButton = ComponentAt<AnimatedButton>(*this, ClaimButtonPath);
  // The listeners hold a Ref instead of a bare this and test it first, so a click that comes after
  // the component is gone does nothing.
  engine::Ref<GiftCodeView> self(this);
  if (claimButton != nullptr) {
    claimButton->onClick().AddListener([self] {
      if (self) self->OnClickClaim();
    });
  }
  if (auto* close = ComponentAt<AnimatedButton>(*this, CloseButtonPath)) {
    close->onClick().AddListener([self] {
      if (self) self->OnClickClose();
    });
  }
  PrepareInput();
}

void GiftCodeView::PrepareInput() {
  engine::Text* text = ComponentAt<engine::Text>(*this, CodeTextPath);
  if (text == nullptr) return;
  // The engine's field is always one line and shows its own edit line on a phone.
  giftCodeInput = text->gameObject()->AddComponent<engine::InputField>();
  giftCodeInput->textComponent = text;
  giftCodeInput->targetGraphic = text;
  giftCodeInput->placeholder = ComponentAt<engine::Text>(*this, "OpenAnim/GiftCode/Placeholder");
  giftCodeInput->contentType = engine::InputField::ContentType::Standard;
  // Length is judged in OnClickClaim, on the trimmed code.
  giftCodeInput->characterLimit = 0;
  giftCodeInput->caretColor = engine::Color::White();
  giftCodeInput->SetTextWithoutNotify("");
}

void GiftCodeView::OnEnable() {
  // The flag covers both steps below: when the dialog is enabled again, neither the title nor the
  // focus is set a second time.
  if (titleApplied_) return;
  titleApplied_ = true;
  ApplyTitle();
  FocusInput();
}

void GiftCodeView::ApplyTitle() {
  // The paths are tried in order and the first object found ends the search, even if it carries
  // neither a TextSet nor a Text.
  for (std::string_view path : TitlePaths) {
    engine::Transform* found = transform()->Find(path);
    if (found == nullptr) continue;
    if (auto* binding = found->gameObject()->GetComponent<TextSet>()) {
      binding->StrKey = std::string(ProjectTextKeys::GiftCodeTitle);
      binding->UseKey = true;
    }
    // The words are also written straight into the Text, so an object without a TextSet still gets
    // its title.
    if (auto* title = found->gameObject()->GetComponent<engine::Text>()) {
      title->text = GiftCodeRedeemService::GetLocalizedText(ProjectTextKeys::GiftCodeTitle, "Gift");
    }
    return;
  }
}

void GiftCodeView::FocusInput() {
  if (giftCodeInput != nullptr && giftCodeInput->gameObject()->activeInHierarchy()) giftCodeInput->ActivateInputField();
}

void GiftCodeView::Update() {
  // During a redemption the button belongs to SetControlsEnabled; without this return a frame
  // could switch it back on. At other times it follows CanRedeem frame by frame, which also
  // overrides the state RedeemRoutine leaves behind.
  if (isRedeeming || claimButton == nullptr) return;
  claimButton->SetInteractable(GoogleSdkRuntime::CanRedeem());
}

void GiftCodeView::OnDestroy() {
  // Covers a dialog destroyed in the middle of a redemption, so that the blocking overlay does not
  // depend on the routine reaching its own Hide.
  if (isRedeeming) PaymentWaitingOverlay::Hide();
  RestoreTargetPointer();
  // Only the dialog that still owns the statics clears them. After a close and a quick reopening
  // they already name the new dialog, and a late OnDestroy of the old one must not drop it.
  if (instance == this) {
    instance = nullptr;
    myView = nullptr;
  }
}

void GiftCodeView::SetControlsEnabled(bool enabled) {
  if (claimButton != nullptr) claimButton->SetInteractable(enabled);
  if (giftCodeInput != nullptr) giftCodeInput->SetInteractable(enabled);
}

void GiftCodeView::OnClickClaim() {
  if (isRedeeming) return;
  // A missing field counts as an empty code. The trimmed text is what gets counted and sent.
  const std::string code = GiftCodeRedeemService::TrimCode(giftCodeInput != nullptr ? giftCodeInput->text() : "");
  if (code.empty()) {
    ProjectUiBridge::FloatingText(ProjectTextKeys::GiftCodeEmpty);
    FocusInput();
    return;
  }
  if (GiftCodeRedeemService::CharacterCount(code) > GiftCodeRedeemService::MaxCodeLength) {
    ProjectUiBridge::FloatingTextRaw(TooLong);
    FocusInput();
    return;
  }
  // Asked again at the click, because the button's state dates from the last Update and may be out
  // of date.
  if (!GoogleSdkRuntime::CanRedeem()) {
    ProjectUiBridge::FloatingTextRaw(CannotRedeem);
    return;
  }
  ClickSound();
  StartRoutine(RedeemRoutine(code), "GiftCodeRedeem");
}

// The code is taken by value so that the coroutine frame owns it while suspended. The flag, the
// controls and the overlay are set before the wait and undone before ShowResult, so its FocusInput
// works on an enabled field.
engine::Routine GiftCodeView::RedeemRoutine(std::string code) {
  isRedeeming = true;
  SetControlsEnabled(false);
  PaymentWaitingOverlay::Show(Redeeming);
  // Filled by the flow's answer; shared so that a late answer after this dialog is gone
  // writes nowhere it should not.
  auto outcome = std::make_shared<std::optional<GiftCodeRedeemOutcome>>();
  // Built before the co_await: GCC destroys a temporary of a co_await expression twice.
  GiftCodeRedeemService::Callback keep = [outcome](const GiftCodeRedeemOutcome& answer) { *outcome = answer; };
  engine::Routine redeem = GiftCodeRedeemService::Redeem(std::move(code), &rewardAdapter, std::move(keep));
  co_await std::move(redeem);
  PaymentWaitingOverlay::Hide();
  isRedeeming = false;
  SetControlsEnabled(true);
  ShowResult(*outcome);
}

void GiftCodeView::ShowResult(const std::optional<GiftCodeRedeemOutcome>& outcome) {
  // No value means the routine ended without the callback ever being called; the player gets the
  // general retry text.
  if (!outcome) {
    ProjectUiBridge::FloatingText(ProjectTextKeys::GiftCodeFailedRetry);
    FocusInput();
    return;
  }
  if (outcome->IsSuccess) {
    // The service's own message wins over the stock text. With an empty message and the table's
    // texts the player reads "Redeemed successfully: Rewards have been delivered".
    const std::string detail =
        outcome->Message.empty()
            ? GiftCodeRedeemService::GetLocalizedText(ProjectTextKeys::GiftCodeRewardsReceived, "Rewards have been delivered")
            : outcome->Message;
    ProjectUiBridge::FloatingTextRaw(
        GiftCodeRedeemService::GetLocalizedText(ProjectTextKeys::GiftCodeSuccessPrefix, "Redeemed successfully: ") + detail);
    if (giftCodeInput != nullptr) giftCodeInput->SetText("");
    return;
  }
  ProjectUiBridge::FloatingTextRaw(
      outcome->Message.empty()
          ? GiftCodeRedeemService::GetLocalizedText(ProjectTextKeys::GiftCodeFailedRetry, "Redeem failed. Please try again later")
          : outcome->Message);
  // The code stays in the field after a failure, so it can be corrected and sent again; only a
  // success clears it.
  FocusInput();
}

void GiftCodeView::OnClickClose() {
  // Returns before CloseView because that call, made during a redemption, would keep the dialog
  // but still bring the target pointer back.
  if (isRedeeming) return;
  ClickSound();
  CloseView();
}

}  // namespace game
