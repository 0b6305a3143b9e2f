/*
 * Runs the sign-in screen: a card with the sign-in button and agreement row, and a popup that
 * renders a legal document. Setters and presses change a few fields (bundle, policy, tick, busy
 * flag) and then call Refresh, which derives the widgets' state from them through the rules in
 * LoginAgreementRule. Awake finds and styles the parts, then leaves the object inactive until Show
 * supplies the sign-in callback. A permitted press marks the gateway busy before calling back, and
 * it stays so until SetBusy(false) or the next Show.
 */
#include "game/login/LoginGateway.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/storage/StorageError.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/login/LoginLegalConsentStore.h"
#include "game/login/LoginLegalDocuments.h"
#include "game/login/LoginLegalRendering.h"
#include "game/login/LoginLegalText.h"
#include "game/login/LoginUiServices.h"

namespace game {

engine::Ref<LoginGateway> LoginGateway::instance;
engine::Ref<engine::GameObject> LoginGateway::viewObject;

namespace {

constexpr const char* kFallbackFont = "Arial.ttf";
// A hairline across the middle of the divider's box; the box keeps the space around it.
constexpr const char* kDividerSprite = "sprites/login/divider.svg";
constexpr float kScrollSensitivity = 18.0f;
constexpr float kDocumentLineSpacing = 1.24f;
constexpr float kLinkMinHeight = 28.0f;
constexpr float kLinkWidthPadding = 4.0f;

engine::GameObject* FindObject(engine::GameObject& root, const char* path) {
  engine::Transform* found = root.transform()->Find(path);
  return found != nullptr ? found->gameObject() : nullptr;
}

// Answers null both when the path leads nowhere and when the object there lacks a T. The parts
// filled from it are tested before use, so a template may leave some of them out.
template <typename T>
T* FindPart(engine::GameObject& root, const char* path) {
  engine::GameObject* object = FindObject(root, path);
  return object != nullptr ? object->GetComponent<T>() : nullptr;
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
  if (label) label->text = std::move(text);
}

// Without an event system the buttons would get no presses. The one made here survives scene
// loads, since the gateway isn't tied to a particular scene's own.
void EnsureEventSystem() {
  if (engine::EventSystem::current() != nullptr) return;
  engine::GameObject* object = engine::GameObject::Create("EventSystem");
  object->AddComponent<engine::EventSystem>();
  engine::DontDestroyOnLoad(object);
}

engine::Text::FontStyle FontStyleOf(LegalTextPiece::Style style) {
  switch (style) {
    case LegalTextPiece::Style::Bold: return engine::Text::FontStyle::Bold;
    case LegalTextPiece::Style::Italic: return engine::Text::FontStyle::Italic;
    case LegalTextPiece::Style::Normal: break;
  }
  return engine::Text::FontStyle::Normal;
}

// A full-width child of the content column.
engine::RectTransform* ContentElement(const char* name, engine::RectTransform& content, float height) {
  engine::GameObject* object = engine::GameObject::Create(name, content.gameObject());
  auto* rect = engine::RectTransform::Of(object);
  rect->anchorMin = {0.0f, 1.0f};
  rect->anchorMax = {1.0f, 1.0f};
  rect->pivot = {0.5f, 1.0f};
  // The anchors already span the parent's width, so a zero x means exactly that width, while y is
  // the height itself because both anchors sit on the top edge.
  rect->sizeDelta = {0.0f, height};
  return rect;
}

}  // namespace

// Returns the registered gateway or opens the template once. Opening doesn't show the screen,
// because Awake deactivates the object; callers still need Show. A null answer has been logged,
// and a template without the component has been closed again.
LoginGateway* LoginGateway::EnsureInstance() {
  if (instance) return instance.get();
  EnsureEventSystem();
  engine::GameObject* view = login_ui::OpenView(kTemplatePath, kCanvasLayer);
  if (view == nullptr) {
    engine::log::Error("LoginGateway: could not open the gateway template. path=" + std::string(kTemplatePath));
    return nullptr;
  }
  auto* gateway = view->GetComponentInChildren<LoginGateway>(true);
  if (gateway == nullptr) {
    engine::log::Error("LoginGateway: the template carries no LoginGateway component. path=" +
                       std::string(kTemplatePath));
    login_ui::CloseView(view);
    return nullptr;
  }
  viewObject = view;
  instance = gateway;
  return gateway;
}

// The order matters: FindParts records the rest positions that PlaceLinks relies on, and
// StyleParts creates the underlines that Refresh then colours. Deactivation comes last, once the
// whole screen has been prepared.
void LoginGateway::Awake() {
  instance = this;
  FindParts();
  StyleParts();
  FillStaticTexts();
  BindButtons();
  Refresh();
  ClosePopup();
  gameObject()->SetActive(false);
}

void LoginGateway::OnDestroy() {
  // Clears the shared references only if they still belong to this object, so a late destruction
  // can't unregister a newer gateway.
  if (instance.get() == this) {
    instance = nullptr;
    viewObject = nullptr;
  }
}

void LoginGateway::FindParts() {
  engine::GameObject& root = *gameObject();
  card = engine::RectTransform::Of(FindObject(root, "Card"));
  titleText = FindPart<engine::Text>(root, "Card/Title");
  descriptionText = FindPart<engine::Text>(root, "Card/Description");
  signInButton = FindPart<engine::Button>(root, "Card/GoogleSignInButton");
  signInButtonImage = FindPart<engine::Image>(root, "Card/GoogleSignInButton");
  signInButtonText = FindPart<engine::Text>(root, "Card/GoogleSignInButton/ButtonText");
  statusText = FindPart<engine::Text>(root, "Card/Status");
  agreementRow = engine::RectTransform::Of(FindObject(root, "Card/AgreementRow"));
  agreementToggle = FindPart<engine::Button>(root, "Card/AgreementRow/AgreementToggle");
  agreementToggleImage = FindPart<engine::Image>(root, "Card/AgreementRow/AgreementToggle");
  agreementCheckmark = FindPart<engine::Text>(root, "Card/AgreementRow/AgreementToggle/Checkmark");
  agreementPrefix = FindPart<engine::Text>(root, "Card/AgreementRow/AgreementPrefix");
  agreementConnector = FindPart<engine::Text>(root, "Card/AgreementRow/AgreementConnector");
  termsLink = FindPart<engine::Button>(root, "Card/AgreementRow/TermsLink");
  termsLinkText = FindPart<engine::Text>(root, "Card/AgreementRow/TermsLink/Text");
  privacyLink = FindPart<engine::Button>(root, "Card/AgreementRow/PrivacyLink");
  privacyLinkText = FindPart<engine::Text>(root, "Card/AgreementRow/PrivacyLink/Text");
  legalPopupOverlay = FindPart<engine::Button>(root, "LegalPopupOverlay");
  tapHintText = FindPart<engine::Text>(root, "LegalPopupOverlay/TapHint");
  popupCard = engine::RectTransform::Of(FindObject(root, "LegalPopupOverlay/PopupCard"));
  popupTitle = FindPart<engine::Text>(root, "LegalPopupOverlay/PopupCard/Header/Title");
  popupMeta = FindPart<engine::Text>(root, "LegalPopupOverlay/PopupCard/Header/Meta");
  popupScrollView = FindPart<engine::ScrollRect>(root, "LegalPopupOverlay/PopupCard/ScrollView");
  popupContent = engine::RectTransform::Of(FindObject(root, "LegalPopupOverlay/PopupCard/ScrollView/Viewport/Content"));
  // Document text is created at run time and has no template label to copy from, so it borrows the
  // title's font.
  runtimeFont = titleText ? titleText->font : kFallbackFont;
  // Rest positions are read before anything moves the row or the links; the shake and PlaceLinks
  // return to them.
  if (agreementRow) agreementRowRestPosition = agreementRow->anchoredPosition;
  if (termsLink) termsLinkRestPosition = engine::RectTransform::Of(termsLink->gameObject())->anchoredPosition;
}

void LoginGateway::StyleParts() {
  if (signInButtonText) signInButtonText->resizeTextForBestFit = false;
  if (popupScrollView) popupScrollView->scrollSensitivity = kScrollSensitivity;
  if (agreementCheckmark) agreementCheckmark->fontStyle = engine::Text::FontStyle::Bold;
  StyleLink(termsLink);
  StyleLink(privacyLink);
}

// The link's own image becomes a transparent touch target; the sprite it carried is the
// underline's.
void LoginGateway::StyleLink(const engine::Ref<engine::Button>& link) {
  if (!link) return;
  engine::GameObject* object = link->gameObject();
  if (auto* image = object->GetComponent<engine::Image>()) {
    // The sprite is shared by both links. An empty one is not taken over, so a link without a
    // sprite still gets the underline sprite found on the link styled before it.
    if (!image->sprite.empty()) linkUnderlineSprite = image->sprite;
    image->sprite.clear();
    image->color = engine::Color::Clear();
    image->raycastTarget = true;
  }
  engine::Transform* found = object->transform()->Find("Underline");
  engine::GameObject* underline =
      found != nullptr ? found->gameObject() : engine::GameObject::Create("Underline", object);
  // First among the siblings, so the line lies behind the label rather than over it.
  underline->transform()->SetAsFirstSibling();
  auto* rect = engine::RectTransform::Of(underline);
  rect->anchorMin = {0.0f, 0.0f};
  rect->anchorMax = {1.0f, 0.0f};
  rect->pivot = {0.5f, 0.5f};
  rect->sizeDelta = {0.0f, 1.0f};
  // With a height of 1 and a centred pivot, -0.5 makes the line span from 0 down to -1, directly
  // under the link's bottom edge.
  rect->anchoredPosition = {0.0f, -0.5f};
  auto* image = underline->GetComponent<engine::Image>();
  if (image == nullptr) image = underline->AddComponent<engine::Image>();
  image->sprite = linkUnderlineSprite;
  // Leaves presses to the link's transparent image.
  image->raycastTarget = false;
}

void LoginGateway::FillStaticTexts() {
  SetText(titleText, login_ui::Text("googleLoginTitle"));
  SetText(descriptionText, login_ui::Text("googleLoginDescription"));
  SetText(signInButtonText, login_ui::Text("googleLoginButton"));
  SetText(agreementPrefix, login_ui::Text("googleLoginAgreementPrefix"));
  SetText(agreementConnector, login_ui::Text("googleLoginAgreementConnector"));
  SetText(tapHintText, login_ui::Text("googleLoginTapToClose"));
}

// Call once per gateway: each call adds another set of listeners, and a second agreement listener
// would undo the first one's toggle. The link handlers look their document up at the press, so
// they follow a bundle that arrives after Awake.
void LoginGateway::BindButtons() {
  if (signInButton) signInButton->onClick.AddListener([this] { OnSignInPressed(); });
  if (agreementToggle) agreementToggle->onClick.AddListener([this] { OnAgreementToggled(); });
  if (termsLink) termsLink->onClick.AddListener([this] { OpenDocument(FindTermsDocument(Bundle()), false); });
  if (privacyLink) privacyLink->onClick.AddListener([this] { OpenDocument(FindPrivacyDocument(Bundle()), true); });
  if (legalPopupOverlay) legalPopupOverlay->onClick.AddListener([this] { ClosePopup(); });
}

// Null while no bundle is set. The pointer leads into legalBundle itself, so it and the documents
// found through it must not be kept across SetLegalBundle.
const LoginLegalBundleResponseData* LoginGateway::Bundle() const { return legalBundle ? &*legalBundle : nullptr; }

LoginAgreementState LoginGateway::AgreementState() const {
  const LoginLegalBundleResponseData* bundle = Bundle();
  // Filled by position: the order must match the fields of LoginAgreementState. All six are bools,
  // so a swapped pair would still compile.
  return {HasAnyLegalDocument(bundle), allowLoginWhenNoLegalDocument, requireAgreementCheckbox,
          bundle != nullptr && bundle->require_checkbox, agreementAccepted, isBusy};
}

// The game:: prefix is needed because the member of the same name hides the free function.
bool LoginGateway::CanSignIn() const { return game::CanSignIn(AgreementState()); }

bool LoginGateway::ShouldRequireAgreement() const { return game::ShouldRequireAgreement(AgreementState()); }

// The tick is read back from the store for the new bundle, so it must follow the move and precede
// Refresh, which draws it. The popup closes because it may still show a document of the bundle
// just replaced.
void LoginGateway::SetLegalBundle(std::optional<LoginLegalBundleResponseData> bundle) {
  legalBundle = std::move(bundle);
  agreementAccepted = LoginLegalConsentStore::IsAccepted(Bundle());
  ClosePopup();
  Refresh();
  FillStaticTexts();
}

void LoginGateway::SetClientPolicy(bool allowLoginWithoutDocument, bool requireCheckbox) {
  allowLoginWhenNoLegalDocument = allowLoginWithoutDocument;
  requireAgreementCheckbox = requireCheckbox;
  Refresh();
}

// Prepares the screen for a new attempt: it replaces the callback, closes a popup left open and
// clears the busy flag that an earlier press may have left set. The bundle and the tick are kept
// from before.
void LoginGateway::Show(std::function<void()> onSignInRequested, const std::string& legalStatusMessage) {
  signInRequested = std::move(onSignInRequested);
  Refresh();
  gameObject()->SetActive(true);
  ClosePopup();
  SetBusy(false);
  // A given message wins. The failure text appears when there is no message, no document and no
  // permission to go on without one, which is also when the button is disabled. In the remaining
  // cases an empty message clears the old status.
  if (!HasAnyLegalDocument(Bundle()) && !allowLoginWhenNoLegalDocument && legalStatusMessage.empty()) {
    SetStatusByKey("googleLoginLegalFailed");
  } else {
    SetStatus(legalStatusMessage);
  }
}

// Just deactivates: bundle, tick and callback survive for the next Show. The popup is closed first
// so that it doesn't come back with the card.
void LoginGateway::Hide() {
  ClosePopup();
  gameObject()->SetActive(false);
}

bool LoginGateway::IsVisible() const { return gameObject()->activeSelf(); }

// Locks the sign-in button and the agreement toggle through Refresh. The document links don't
// depend on the flag, so the texts can still be opened while a sign-in is running.
void LoginGateway::SetBusy(bool busy) {
  isBusy = busy;
  SetText(signInButtonText, login_ui::Text("googleLoginButton"));
  Refresh();
}

void LoginGateway::SetStatus(const std::string& message) { SetText(statusText, message); }

void LoginGateway::SetStatusByKey(const std::string& key) { SetStatus(login_ui::Text(key)); }

bool LoginGateway::IsPopupOpen() const { return legalPopupOverlay && legalPopupOverlay->gameObject()->activeSelf(); }

bool LoginGateway::IsShaking() const { return IsRoutineRunning(agreementShakeRoutine); }

// Has to follow any change to the bundle, policy, tick or busy flag, since the widgets don't watch
// these fields themselves.
void LoginGateway::Refresh() {
  RefreshAgreementRow();
  RefreshSignInButton();
}

void LoginGateway::RefreshAgreementRow() {
  const LoginLegalBundleResponseData* bundle = Bundle();
  const bool hasDocument = HasAnyLegalDocument(bundle);
  if (agreementRow) agreementRow->gameObject()->SetActive(hasDocument);
  if (agreementCheckmark) {
    agreementCheckmark->text = agreementAccepted ? kCheckmark : "";
    agreementCheckmark->color = agreementAccepted ? AgreementCheckmarkColor : AgreementCheckmarkIdleColor;
  }
  if (agreementToggleImage) {
    agreementToggleImage->color = agreementAccepted ? AgreementCheckedColor : AgreementUncheckedColor;
  }
  // The tick can't change during a running sign-in, so the consent the press was checked against
  // stays as it was.
  if (agreementToggle) agreementToggle->SetInteractable(hasDocument && !isBusy);
  RefreshLink(termsLink, termsLinkText, FindTermsDocument(bundle), "googleLoginTermsTitle");
  RefreshLink(privacyLink, privacyLinkText, FindPrivacyDocument(bundle), "googleLoginPrivacyTitle");
  // Comes after both RefreshLink calls because it reads the active flags they set.
  PlaceLinks();
}

void LoginGateway::RefreshLink(const engine::Ref<engine::Button>& link, const engine::Ref<engine::Text>& label,
                               const LoginLegalDocumentData* document, const char* titleKey) {
  // The translated title comes first and the document's own is the fallback; OpenDocument chooses
  // the other way round, so the link and the popup heading can differ.
  std::string title = login_ui::Text(titleKey);
  if (title.empty() && document != nullptr) title = SanitizeDisplayText(document->title);
  const bool enabled = document != nullptr;
  const engine::Color color = enabled ? LinkActiveColor : LinkDisabledColor;
  if (label) {
    label->text = title;
    // The title may come from the bundle, so markup in it is shown as plain characters.
    label->supportRichText = false;
    label->horizontalOverflow = engine::Text::HorizontalWrapMode::Overflow;
    label->resizeTextForBestFit = false;
    label->fontStyle = enabled ? engine::Text::FontStyle::Bold : engine::Text::FontStyle::Normal;
    label->color = color;
  }
  if (!link) return;
  link->SetInteractable(enabled);
  link->gameObject()->SetActive(link->interactable());
  if (label) {
    auto* rect = engine::RectTransform::Of(link->gameObject());
    // Measured after the text and style are set, because bold text is wider. A label of 61.3 by
    // 19.2 gives a link of 62 + 4 = 66 by 28: the width is rounded up and padded, the height
    // raised to the minimum.
    rect->sizeDelta = {std::ceil(label->preferredWidth()) + kLinkWidthPadding,
                       std::max(std::ceil(label->preferredHeight()), kLinkMinHeight)};
  }
  if (engine::Transform* underline = link->transform()->Find("Underline")) {
    // A link without a title would otherwise show a bare line.
    underline->gameObject()->SetActive(enabled && !title.empty());
    if (auto* image = underline->gameObject()->GetComponent<engine::Image>()) image->color = color;
  }
}

// The connector stands only between two links; a lone privacy link takes the terms
// link's place (a layout group over the row does the same by itself).
void LoginGateway::PlaceLinks() {
  const bool termsShown = termsLink && termsLink->gameObject()->activeSelf();
  const bool privacyShown = privacyLink && privacyLink->gameObject()->activeSelf();
  if (agreementConnector) agreementConnector->gameObject()->SetActive(termsShown && privacyShown);
  if (!privacyLink) return;
  auto* privacy = engine::RectTransform::Of(privacyLink->gameObject());
  if (privacyShown && !termsShown) {
    // Saved on the first move alone. Refresh runs often, and saving again while the link stands in
    // the terms link's place would record that place as its home, so it could never move back.
    if (!privacyRestPosition) privacyRestPosition = privacy->anchoredPosition;
    privacy->anchoredPosition = termsLinkRestPosition;
  } else if (privacyRestPosition) {
    privacy->anchoredPosition = *privacyRestPosition;
    // Emptied after the return, so the next move records the position afresh.
    privacyRestPosition.reset();
  }
}

void LoginGateway::RefreshSignInButton() {
  // The missing tick plays no part here: the button stays enabled so that a press can explain what
  // is needed.
  const bool enabled = IsSignInButtonInteractable(AgreementState());
  const LoginButtonColorStates states = SignInButtonColorStates(enabled);
  if (signInButton) {
    signInButton->SetInteractable(enabled);
    signInButton->colors.normalColor = states.normalColor;
    signInButton->colors.pressedColor = states.pressedColor;
    signInButton->colors.disabledColor = states.disabledColor;
  }
  // The colour states tint the image, so its own colour stays white under them.
  if (signInButtonImage) signInButtonImage->color = engine::Color::White();
  if (signInButtonText) signInButtonText->color = enabled ? PrimaryButtonTextColor : PrimaryButtonTextDisabledColor;
}

// Repeats the rule at the press instead of relying on the button's state. If the tick is missing,
// the player gets a hint and a shake, the gateway doesn't turn busy and the callback isn't called.
void LoginGateway::OnSignInPressed() {
  const LoginAgreementState state = AgreementState();
  if (!IsSignInButtonInteractable(state)) return;
  if (IsAgreementBlockingSignIn(state)) {
    login_ui::FloatingText("googleLoginAgreementRequired");
    ShakeAgreementRow();
    return;
  }
  SetStatusByKey("googleLoginStatusOpening");
  // Status and busy flag are set before the callback, so a callback that fails at once can call
  // SetStatus and SetBusy(false) without being overwritten here. The flag also stops a second
  // press.
  SetBusy(true);
  if (signInRequested) signInRequested();
}

void LoginGateway::OnAgreementToggled() {
  if (!HasAnyLegalDocument(Bundle())) return;
  agreementAccepted = !agreementAccepted;
  // A failed save is logged and the new tick still counts for this gateway; it just may not be
  // there when the bundle is set again. Refresh therefore runs in both cases.
  try {
    LoginLegalConsentStore::SetAccepted(Bundle(), agreementAccepted);
  } catch (const engine::StorageError& error) {
    engine::log::Error(std::string("LoginGateway: the agreement could not be saved: ") + error.what());
  }
  Refresh();
}

void LoginGateway::ShakeAgreementRow() {
  if (!agreementRow) return;
  // A second press may come in the middle of a shake, while the row is displaced. It goes back to
  // its rest position before that is read again; otherwise the offset would become the new rest
  // position and the row would drift with repeated presses.
  if (IsRoutineRunning(agreementShakeRoutine)) {
    StopRoutine(agreementShakeRoutine);
    agreementRow->anchoredPosition = agreementRowRestPosition;
  }
  agreementRowRestPosition = agreementRow->anchoredPosition;
  agreementShakeRoutine = StartRoutine(ShakeRoutine(agreementRowRestPosition), "AgreementShake");
}

// Swings the row sideways around `start` and leaves it there. Unscaled time keeps it moving while
// the game is paused.
engine::Routine LoginGateway::ShakeRoutine(engine::Vec2 start) {
  float elapsed = 0.0f;
  while (elapsed < kShakeSeconds) {
    co_await engine::NextFrame();
    elapsed += engine::Time::unscaledDeltaTime();
    // The last frame usually overshoots the duration; the clamp stops the fade factor from going
    // negative.
    const float t = std::clamp(elapsed / kShakeSeconds, 0.0f, 1.0f);
    // Four full swings that fade out linearly. At t = 1/16 the sine is 1 and the offset 0.9375 of
    // the amplitude; at t = 3/16 the sine is -1 and the offset -0.8125 of it; at t = 1 the factor
    // is 0.
    const float offset = (1.0f - t) * std::sin(t * 8.0f * std::numbers::pi_v<float>) * kShakeAmplitude;
    if (agreementRow) agreementRow->anchoredPosition = {start.x + offset, start.y};
  }
  if (agreementRow) agreementRow->anchoredPosition = start;
}

// Does nothing without a document or the popup's main parts. `privacy` merely chooses the heading
// used when the document has no title of its own.
void LoginGateway::OpenDocument(const LoginLegalDocumentData* document, bool privacy) {
  if (document == nullptr || !legalPopupOverlay || !popupContent) return;
  legalPopupOverlay->gameObject()->SetActive(true);
  std::string title = SanitizeDisplayText(document->title);
  if (title.empty()) title = login_ui::Text(privacy ? "googleLoginPrivacyTitle" : "googleLoginTermsTitle");
  SetText(popupTitle, title);
  const std::string version = document->version.empty() ? "" : "v" + document->version;
  const std::string& effective = document->effective_at;
  // The separator appears when both parts exist: version 3 with an effective text E reads "v3 |
  // E". If one is missing, the plain sum is just the other one, and with neither the line is
  // empty.
  SetText(popupMeta, version.empty() || effective.empty() ? version + effective : version + " | " + effective);
  RenderContent(*document);
  if (popupScrollView) {
    // Leftover scroll movement from the previous document would otherwise carry the new one away
    // from its top.
    popupScrollView->StopMovement();
    popupScrollView->SetVerticalNormalizedPosition(1.0f);
  }
  if (popupContent) popupContent->anchoredPosition = {popupContent->anchoredPosition.x, 0.0f};
}

void LoginGateway::RenderContent(const LoginLegalDocumentData& document) {
  engine::Transform* content = popupContent->transform();
  // Runs backwards because detaching a child shortens the list; going forwards would skip every
  // second one.
  for (int i = content->childCount() - 1; i >= 0; --i) {
    engine::GameObject* child = content->GetChild(i)->gameObject();
    // Detached first, so the old blocks leave the column at once and aren't laid out among the new
    // ones, whenever the destruction itself takes effect.
    child->transform()->SetParent(nullptr);
    engine::Destroy(child);
  }
  // Pieces are added in document order, which is their order down the column. A divider is an
  // image whose height is the piece's bottomSpacing; the others become text blocks.
  for (const LegalTextPiece& piece : RenderLegalDocument(document)) {
    if (piece.kind == LegalTextPiece::Kind::Divider) {
      engine::RectTransform* rect = ContentElement("Divider", *popupContent, piece.bottomSpacing);
      auto* image = rect->gameObject()->AddComponent<engine::Image>();
      image->sprite = kDividerSprite;
      image->color = piece.color;
      image->raycastTarget = false;
      rect->gameObject()->AddComponent<engine::LayoutElement>()->minHeight = piece.bottomSpacing;
      continue;
    }
    // The font size is just a starting height; the fitter below takes the height from the wrapped
    // text.
    engine::RectTransform* rect = ContentElement("TextBlock", *popupContent, static_cast<float>(piece.fontSize));
    auto* text = rect->gameObject()->AddComponent<engine::Text>();
    text->text = piece.text;
    text->font = runtimeFont.empty() ? kFallbackFont : runtimeFont;
    text->fontSize = piece.fontSize;
    text->fontStyle = FontStyleOf(piece.style);
    text->color = piece.color;
    // Unlike the link titles, the rendered pieces may carry inline markup that is to be applied.
    text->supportRichText = true;
    text->alignment = engine::TextAnchor::UpperLeft;
    text->horizontalOverflow = engine::Text::HorizontalWrapMode::Wrap;
    text->verticalOverflow = engine::Text::VerticalWrapMode::Overflow;
    text->lineSpacing = kDocumentLineSpacing;
    text->raycastTarget = false;
    rect->gameObject()->AddComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    rect->gameObject()->AddComponent<engine::LayoutElement>()->minHeight =
        static_cast<float>(piece.fontSize) + piece.bottomSpacing;
  }
}

// Hides the overlay and keeps its content; RenderContent clears that when the next document opens.
void LoginGateway::ClosePopup() {
  if (legalPopupOverlay) legalPopupOverlay->gameObject()->SetActive(false);
}

}  // namespace game
