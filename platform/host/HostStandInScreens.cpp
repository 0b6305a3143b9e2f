/*
 * Shows the account picker, the terms or the store dialog, whichever the host is waiting on.
 * Update polls the host and rebuilds the panel only when the wanted screen changes. A button press
 * calls the host directly and leaves the panel alone; the host's new state makes a later Update
 * remove it. The host is held weakly, so the screens never decide how long it lives.
 */
#include "platform/host/HostStandInScreens.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGraphics.h"
#include "platform/screens/StandInPanels.h"

namespace platform::host {

using screens::Caption;
using screens::kPanelHeight;
using screens::kPanelWidth;

// Does nothing without a text service or when an object of this name already exists. In the second
// case the existing screens keep the host they were given, and `host` is ignored.
void HostStandInScreens::InstallFor(const std::shared_ptr<HostStandIn>& host) {
  if (engine::UiGraphics::text() == nullptr) return;
  if (engine::GameObject::Find(ObjectName) != nullptr) return;
  screens::CreateScreensRoot(ObjectName)->AddComponent<HostStandInScreens>()->host_ = host;
}

void HostStandInScreens::Update() {
  screens::KeepPointerInput(gameObject(), ownInput_);
  // The locked pointer keeps the host alive until Update returns, which covers the raw pointer
  // passed to Show.
  auto host = host_.lock();
  if (!host) return Show(Screen::None, nullptr);
  Screen wanted = Screen::None;
  // An open store dialog wins over the start-up screens, as only one panel is shown at a time.
  if (host->StoreDialogOpen()) {
    wanted = Screen::Store;
  } else if (host->Phase() == HostBootstrapPhase::ChoosingAccount) {
    wanted = Screen::AccountPicker;
  } else if (host->Phase() == HostBootstrapPhase::AcceptingTerms) {
    wanted = Screen::Terms;
  }
  // Without this test the panel would be destroyed and rebuilt on every Update.
  if (wanted != shown_) Show(wanted, host.get());
}

void HostStandInScreens::Show(Screen screen, HostStandIn* host) {
  if (panel_) engine::Destroy(panel_.get());
  panel_ = {};
  shown_ = screen;
  if (screen == Screen::None || host == nullptr) return;
  const screens::DimmedPanel opened = screens::OpenDimmedPanel(gameObject());
  // The layer is kept because it is what the next Show destroys; the builders fill the panel that
  // came with it.
  panel_ = engine::Ref<engine::GameObject>(opened.layer);
  engine::GameObject* face = opened.panel;
  switch (screen) {
    case Screen::AccountPicker: return BuildAccountPicker(face, *host);
    case Screen::Terms: return BuildTerms(face);
    // The dialog may have closed since Update asked, so a missing product is tolerated and the
    // next Update corrects the screen.
    case Screen::Store: return BuildStore(face, *host, host->StoreDialogProduct().value_or(""));
    case Screen::None: return;
  }
}

void HostStandInScreens::AddButton(engine::GameObject* panel, const std::string& name, const std::string& caption,
                                   float y, std::function<void(HostStandIn&)> answer) {
  // The callback captures a weak copy of the host and not `this`, so a press neither depends on
  // this component nor extends the host's life.
  std::weak_ptr<HostStandIn> weak = host_;
  screens::PanelButton(panel, name, caption, y, [weak, answer = std::move(answer)] {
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
    // Copied because `account` belongs to the temporary list from Accounts(), which is gone by the
    // time the button is pressed.
    const std::string userId = account.userId;
    AddButton(panel, "Account " + userId, account.displayName, y,
              [userId](HostStandIn& h) { h.ChooseAccount(userId); });
    // Rows are 110 apart: the first lies 170 below the panel's top edge, the next 280, then 390.
    y -= 110.0f;
  }
}

void HostStandInScreens::BuildTerms(engine::GameObject* panel) {
  Caption(panel, "Title", "<b>Terms of service</b>", {kPanelWidth - 40.0f, 80.0f},
          {0.0f, kPanelHeight * 0.5f - 60.0f}, 44);
  Caption(panel, "Message", "Please read and accept the terms of service and the privacy policy to play online.",
          {kPanelWidth - 80.0f, 260.0f}, {0.0f, 40.0f}, 30);
  // Buttons here are placed from the bottom edge, this one 90 above it. There is no decline
  // button, so the screen stays until the host leaves AcceptingTerms or a store dialog opens.
  AddButton(panel, "Accept", "Accept", -kPanelHeight * 0.5f + 90.0f, [](HostStandIn& h) { h.AcceptTerms(); });
}

void HostStandInScreens::BuildStore(engine::GameObject* panel, HostStandIn& host, const std::string& productId) {
  Caption(panel, "Title", "<b>Store</b>", {kPanelWidth - 40.0f, 80.0f}, {0.0f, kPanelHeight * 0.5f - 60.0f}, 44);
  // A product without a known price gets an empty price line.
  const std::string price = host.GetLocalizedProductPrice(productId).value_or("");
  Caption(panel, "Product", productId + "\n" + price, {kPanelWidth - 80.0f, 140.0f}, {0.0f, 150.0f}, 32);
  AddButton(panel, "Buy", "Buy", -kPanelHeight * 0.5f + 310.0f,
            [](HostStandIn& h) { h.DecideStorePurchase(HostStoreDecision::Approve); });
  // A payment method that settles later (cash at a shop, a bank transfer): the store answers
  // "pending" and no reward is delivered now.
  AddButton(panel, "PayLater", "Pay later", -kPanelHeight * 0.5f + 200.0f,
            [](HostStandIn& h) { h.DecideStorePurchase(HostStoreDecision::Pend); });
  // The three buttons sit 310, 200 and 90 above the bottom edge. HostStoreDecision::Fail has no
  // button on this screen.
  AddButton(panel, "Cancel", "Cancel", -kPanelHeight * 0.5f + 90.0f,
            [](HostStandIn& h) { h.DecideStorePurchase(HostStoreDecision::Cancel); });
}

}  // namespace platform::host
