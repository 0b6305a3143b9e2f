#include "platform/host/HostStandInScreens.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGraphics.h"

namespace platform::host {
namespace {

constexpr float kPanelWidth = 600.0f;
constexpr float kPanelHeight = 640.0f;

engine::RectTransform* Place(engine::GameObject* object, engine::Vec2 size, engine::Vec2 at) {
  auto* rect = engine::RectTransform::Of(object);
  rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
  rect->sizeDelta = size;
  rect->anchoredPosition = at;
  return rect;
}

engine::Text* Caption(engine::GameObject* parent, const std::string& name, const std::string& text, engine::Vec2 size,
                      engine::Vec2 at, int fontSize) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  Place(object, size, at);
  auto* label = object->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = {0.15f, 0.15f, 0.2f, 1.0f};
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->raycastTarget = false;
  return label;
}

}  // namespace

void HostStandInScreens::InstallFor(const std::shared_ptr<HostStandIn>& host) {
  if (engine::UiGraphics::text() == nullptr) return;
  if (engine::GameObject::Find(ObjectName) != nullptr) return;
  engine::GameObject* root = engine::GameObject::Create(ObjectName);
  engine::DontDestroyOnLoad(root);
  root->AddComponent<engine::Canvas>()->SetSortingOrder(SortingOrder);
  root->AddComponent<engine::CanvasScaler>();
  root->AddComponent<HostStandInScreens>()->host_ = host;
}

// The host's screens can come before any scene of the game has set up its input (the start
// scene has none): then they bring an event system of their own, and give it up as soon as
// the game has one, so that a press is never handled twice.
void HostStandInScreens::KeepPointerInput() {
  engine::EventSystem* own = ownInput_.get();
  const std::size_t others = engine::EventSystem::EnabledCount() - (own != nullptr ? 1 : 0);
  if (own == nullptr && others == 0) {
    ownInput_ = engine::GameObject::Create("EventSystem", gameObject())->AddComponent<engine::EventSystem>();
  } else if (own != nullptr && others > 0) {
    engine::Destroy(own->gameObject());
    ownInput_ = {};
  }
}

void HostStandInScreens::Update() {
  KeepPointerInput();
  auto host = host_.lock();
  if (!host) return Show(Screen::None, nullptr);
  Screen wanted = Screen::None;
  if (host->StoreDialogProduct()) {
    wanted = Screen::Store;
  } else if (host->Phase() == HostBootstrapPhase::ChoosingAccount) {
    wanted = Screen::AccountPicker;
  } else if (host->Phase() == HostBootstrapPhase::AcceptingTerms) {
    wanted = Screen::Terms;
  }
  if (wanted != shown_) Show(wanted, host.get());
}

void HostStandInScreens::Show(Screen screen, HostStandIn* host) {
  if (panel_) engine::Destroy(panel_.get());
  panel_ = {};
  shown_ = screen;
  if (screen == Screen::None || host == nullptr) return;
  // A dimming layer over the whole screen takes every touch meant for the game.
  engine::GameObject* screenObject = engine::GameObject::Create("Screen", gameObject());
  panel_ = engine::Ref<engine::GameObject>(screenObject);
  auto* dim = engine::RectTransform::Of(screenObject);
  dim->anchorMin = {0.0f, 0.0f};
  dim->anchorMax = {1.0f, 1.0f};
  dim->sizeDelta = {0.0f, 0.0f};
  screenObject->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.6f};
  engine::GameObject* face = engine::GameObject::Create("Panel", screenObject);
  Place(face, {kPanelWidth, kPanelHeight}, {0.0f, 0.0f});
  face->AddComponent<engine::Image>()->color = {0.97f, 0.97f, 0.95f, 1.0f};
  switch (screen) {
    case Screen::AccountPicker: return BuildAccountPicker(face, *host);
    case Screen::Terms: return BuildTerms(face);
    case Screen::Store: return BuildStore(face, *host, host->StoreDialogProduct().value_or(""));
    case Screen::None: return;
  }
}

void HostStandInScreens::AddButton(engine::GameObject* panel, const std::string& name, const std::string& caption,
                                   float y, std::function<void(HostStandIn&)> answer) {
  engine::GameObject* object = engine::GameObject::Create(name, panel);
  Place(object, {kPanelWidth - 80.0f, 90.0f}, {0.0f, y});
  auto* face = object->AddComponent<engine::Image>();
  face->color = {0.25f, 0.55f, 0.85f, 1.0f};
  Caption(object, "Text", caption, {kPanelWidth - 100.0f, 80.0f}, {0.0f, 0.0f}, 34)->color = engine::Color::White();
  auto* button = object->AddComponent<engine::Button>();
  button->targetGraphic = face;
  std::weak_ptr<HostStandIn> weak = host_;
  button->onClick.AddListener([weak, answer = std::move(answer)] {
    auto host = weak.lock();
    if (!host) return;
    try {
      answer(*host);
    } catch (const std::logic_error& error) {
      // The host moved on between the frame that drew the screen and the press.
      engine::log::Warning(std::string("[OrvaneSdkHost stand-in] screen answer ignored: ") + error.what());
    }
  });
}

void HostStandInScreens::BuildAccountPicker(engine::GameObject* panel, HostStandIn& host) {
  Caption(panel, "Title", "<b>Sign in</b>", {kPanelWidth - 40.0f, 80.0f}, {0.0f, kPanelHeight * 0.5f - 60.0f}, 44);
  float y = kPanelHeight * 0.5f - 170.0f;
  for (const HostAccount& account : host.Accounts()) {
    const std::string userId = account.userId;
    AddButton(panel, "Account " + userId, account.displayName, y,
              [userId](HostStandIn& h) { h.ChooseAccount(userId); });
    y -= 110.0f;
  }
}

void HostStandInScreens::BuildTerms(engine::GameObject* panel) {
  Caption(panel, "Title", "<b>Terms of service</b>", {kPanelWidth - 40.0f, 80.0f},
          {0.0f, kPanelHeight * 0.5f - 60.0f}, 44);
  Caption(panel, "Message", "Please read and accept the terms of service and the privacy policy to play online.",
          {kPanelWidth - 80.0f, 260.0f}, {0.0f, 40.0f}, 30);
  AddButton(panel, "Accept", "Accept", -kPanelHeight * 0.5f + 90.0f, [](HostStandIn& h) { h.AcceptTerms(); });
}

void HostStandInScreens::BuildStore(engine::GameObject* panel, HostStandIn& host, const std::string& productId) {
  Caption(panel, "Title", "<b>Store</b>", {kPanelWidth - 40.0f, 80.0f}, {0.0f, kPanelHeight * 0.5f - 60.0f}, 44);
  const std::string price = host.GetLocalizedProductPrice(productId).value_or("");
  Caption(panel, "Product", productId + "\n" + price, {kPanelWidth - 80.0f, 140.0f}, {0.0f, 150.0f}, 32);
  AddButton(panel, "Buy", "Buy", -kPanelHeight * 0.5f + 310.0f,
            [](HostStandIn& h) { h.DecideStorePurchase(HostStoreDecision::Approve); });
  // A payment method that settles later (cash at a shop, a bank transfer): the store answers
  // "pending" and no reward is delivered now.
  AddButton(panel, "PayLater", "Pay later", -kPanelHeight * 0.5f + 200.0f,
            [](HostStandIn& h) { h.DecideStorePurchase(HostStoreDecision::Pend); });
  AddButton(panel, "Cancel", "Cancel", -kPanelHeight * 0.5f + 90.0f,
            [](HostStandIn& h) { h.DecideStorePurchase(HostStoreDecision::Cancel); });
}

}  // namespace platform::host
