/*
 * Builds a blocking panel with one message and keeps it in the static instance. Show reuses that
 * overlay with a new message or has Create make one, and Hide destroys it. Calls to Show are not
 * counted, so a single Hide ends the wait however many came before.
 */
#include "game/direct/PaymentWaitingOverlay.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/direct/ProjectTexts.h"
#include "game/direct/UIBlock.h"

namespace game {
namespace {

engine::RectTransform* StretchedChild(engine::GameObject* parent, std::string name) {
  engine::GameObject* child = engine::GameObject::Create(std::move(name), parent);
  engine::RectTransform* rect = engine::RectTransform::Of(child);
  rect->StretchToParent();
  return rect;
}

// Turns a 0 to 255 channel into the 0 to 1 range of Color; Byte(235) is about 0.92.
constexpr float Byte(int value) { return static_cast<float>(value) / 255.0f; }

}  // namespace

void PaymentWaitingOverlay::Show(std::string_view message) {
  PaymentWaitingOverlay* overlay = instance != nullptr ? instance : Create();
  if (overlay == nullptr) return;
  overlay->SetMessage(message);
  overlay->gameObject()->SetActive(true);
}

void PaymentWaitingOverlay::Hide() {
  if (instance == nullptr) return;
  PaymentWaitingOverlay* overlay = instance;
  // Cleared before Destroy, so a Show that follows at once builds a new overlay instead of reusing
  // the one being destroyed.
  instance = nullptr;
  engine::Destroy(overlay->gameObject());
}

std::string PaymentWaitingOverlay::DefaultText() {
  const std::string text = ProjectTexts::GetStringByKey("paymentProcessing");
  // GetStringByKey answers an unknown key with the key itself, so that result counts as missing
  // just like an empty text.
  return text.empty() || text == "paymentProcessing" ? std::string(DefaultMessage) : text;
}

PaymentWaitingOverlay* PaymentWaitingOverlay::Create() {
  engine::GameObject* parent = engine::GameObject::Find(ParentName);
  if (parent == nullptr) return nullptr;
  engine::GameObject* root = engine::GameObject::Create(std::string(ObjectName));
  root->transform()->SetParent(parent->transform(), false);
  engine::RectTransform::Of(root)->StretchToParent();
  root->AddComponent<engine::Canvas>()->SetSortingOrder(SortingOrder);
  auto* overlay = root->AddComponent<PaymentWaitingOverlay>();
  instance = overlay;
  // Has to run before SetMessage, which does nothing while messageText is null.
  overlay->BuildContent();
  overlay->SetMessage({});
  return overlay;
}

void PaymentWaitingOverlay::BuildContent() {
  engine::GameObject* root = gameObject();
  StretchedChild(root, "Blocker")->gameObject()->AddComponent<UIBlock>();

  auto* dimmer = StretchedChild(root, "Dimmer")->gameObject()->AddComponent<engine::Image>();
  dimmer->color = engine::Color(0.0f, 0.0f, 0.0f, DimmerAlpha);

  engine::GameObject* panel = engine::GameObject::Create("Panel", root);
  engine::RectTransform* panelRect = engine::RectTransform::Of(panel);
  panelRect->anchorMin = {0.5f, 0.5f};
  panelRect->anchorMax = {0.5f, 0.5f};
  panelRect->sizeDelta = {PanelWidth, PanelHeight};
  panelRect->anchoredPosition = {0.0f, 0.0f};
  auto* panelImage = panel->AddComponent<engine::Image>();
  panelImage->color = engine::Color(Byte(20), Byte(30), Byte(45), Byte(235));
  panelImage->raycastTarget = false;

  engine::GameObject* message = engine::GameObject::Create("Message", panel);
  engine::RectTransform* messageRect = engine::RectTransform::Of(message);
  // The anchors span 10 to 90 percent of the panel's width and 20 to 80 percent of its height.
  // With a zero sizeDelta the text box is 352 by 84 in the 440 by 140 panel.
  messageRect->anchorMin = {0.1f, 0.2f};
  messageRect->anchorMax = {0.9f, 0.8f};
  messageRect->sizeDelta = {0.0f, 0.0f};
  messageRect->anchoredPosition = {0.0f, 0.0f};
  messageText = message->AddComponent<engine::Text>();
  messageText->font = font;
  messageText->fontSize = MessageFontSize;
  messageText->alignment = engine::TextAnchor::MiddleCenter;
  messageText->color = engine::Color::White();
  messageText->raycastTarget = false;
}

void PaymentWaitingOverlay::SetMessage(std::string_view message) {
  if (messageText == nullptr) return;
  messageText->text = message.empty() ? DefaultText() : std::string(message);
}

void PaymentWaitingOverlay::OnDestroy() {
  // After Hide the static is null or already names a newer overlay, which the old one must leave
  // alone.
  if (instance == this) instance = nullptr;
}

}  // namespace game
