#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/login/LoginAgreementRule.h"
#include "game/login/LoginGatewayColors.h"
#include "game/server/LoginLegalBundle.h"

namespace engine {
class Button;
class GameObject;
class HorizontalLayoutGroup;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine

namespace game {

// The sign-in screen of the server channel: a card with a title, the "Continue with
// Google" button, a status line and, when the server sent legal documents, the agreement
// row (a check box, "I agree to", the terms link, "and", the privacy link). A link opens
// its document in a scrollable popup over the card. Consent is stored per policy set as
// soon as the box is ticked. It lives on the "UI/LoginGatewayView" template, opened once
// per run by EnsureInstance; every part is looked up by its path and may be missing.
// Main thread only.
class LoginGateway : public engine::Component, public LoginGatewayColors {
 public:
  static constexpr const char* kTemplatePath = "UI/LoginGatewayView";
  static constexpr int kCanvasLayer = 5000;
  static constexpr float kShakeSeconds = 0.36f;
  static constexpr float kShakeAmplitude = 14.0f;
  static constexpr const char* kCheckmark = "\xE2\x9C\x93";  // ✓

  // The gateway, opening its template the first time; null (logged) when it cannot be.
  static LoginGateway* EnsureInstance();
  [[nodiscard]] static LoginGateway* Instance() { return instance.get(); }

  void SetLegalBundle(std::optional<LoginLegalBundleResponseData> bundle);
  void SetClientPolicy(bool allowLoginWithoutDocument, bool requireCheckbox);
  // Shows the card, not busy; `onSignInRequested` runs on each accepted press of the
  // sign-in button. Without documents (and without leave to sign in without them) an
  // empty message shows the legal-documents failure text.
  void Show(std::function<void()> onSignInRequested, const std::string& legalStatusMessage = "");
  void Hide();
  [[nodiscard]] bool IsVisible() const;
  void SetBusy(bool busy);
  void SetStatus(const std::string& message);
  void SetStatusByKey(const std::string& key);
  [[nodiscard]] bool CanSignIn() const;
  [[nodiscard]] bool ShouldRequireAgreement() const;

  [[nodiscard]] bool IsAgreementAccepted() const noexcept { return agreementAccepted; }
  [[nodiscard]] bool IsBusy() const noexcept { return isBusy; }
  [[nodiscard]] bool IsPopupOpen() const;
  [[nodiscard]] bool IsShaking() const;
  [[nodiscard]] const std::optional<LoginLegalBundleResponseData>& LegalBundle() const noexcept { return legalBundle; }

  // The template's parts, as found on wake.
  engine::Ref<engine::RectTransform> card;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> descriptionText;
  engine::Ref<engine::Button> signInButton;
  engine::Ref<engine::Image> signInButtonImage;
  engine::Ref<engine::Text> signInButtonText;
  engine::Ref<engine::Text> statusText;
  engine::Ref<engine::RectTransform> agreementRow;
  engine::Ref<engine::Button> agreementToggle;
  engine::Ref<engine::Image> agreementToggleImage;
  engine::Ref<engine::Text> agreementCheckmark;
  engine::Ref<engine::Text> agreementPrefix;
  engine::Ref<engine::Text> agreementConnector;
  engine::Ref<engine::Button> termsLink;
  engine::Ref<engine::Text> termsLinkText;
  engine::Ref<engine::Button> privacyLink;
  engine::Ref<engine::Text> privacyLinkText;
  engine::Ref<engine::Button> legalPopupOverlay;
  engine::Ref<engine::Text> tapHintText;
  engine::Ref<engine::RectTransform> popupCard;
  engine::Ref<engine::Text> popupTitle;
  engine::Ref<engine::Text> popupMeta;
  engine::Ref<engine::ScrollRect> popupScrollView;
  engine::Ref<engine::RectTransform> popupContent;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void FindParts();
  void StyleParts();
  void StyleLink(const engine::Ref<engine::Button>& link);
  void FillStaticTexts();
  void BindButtons();
  void Refresh();
  void RefreshAgreementRow();
  void RefreshLink(const engine::Ref<engine::Button>& link, const engine::Ref<engine::Text>& label,
                   const LoginLegalDocumentData* document, const char* titleKey);
  void RefreshSignInButton();
  void PlaceLinks();
  [[nodiscard]] LoginAgreementState AgreementState() const;
  [[nodiscard]] const LoginLegalBundleResponseData* Bundle() const;

  void OnSignInPressed();
  void OnAgreementToggled();
  void OpenDocument(const LoginLegalDocumentData* document, bool privacy);
  void RenderContent(const LoginLegalDocumentData& document);
  void ClosePopup();
  void ShakeAgreementRow();
  engine::Routine ShakeRoutine(engine::Vec2 start);

  static engine::Ref<LoginGateway> instance;
  static engine::Ref<engine::GameObject> viewObject;

  std::optional<LoginLegalBundleResponseData> legalBundle;
  std::function<void()> signInRequested;
  bool agreementAccepted = false;
  bool isBusy = false;
  bool allowLoginWhenNoLegalDocument = false;
  bool requireAgreementCheckbox = true;
  engine::RoutineHandle agreementShakeRoutine;
  engine::Vec2 agreementRowRestPosition;
  engine::Vec2 termsLinkRestPosition;
  std::optional<engine::Vec2> privacyRestPosition;  // while the privacy link stands in the terms link's place
  std::string linkUnderlineSprite;
  std::string runtimeFont;
};

}  // namespace game
