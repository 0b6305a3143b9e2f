#pragma once

#include <memory>
#include <functional>
#include <optional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "platform/host/HostStandIn.h"
#include "platform/screens/StandInPanels.h"

namespace engine {
class EventSystem;
}

namespace platform::host {

// The stand-in's own screens, drawn with the engine's UI on a canvas above every game
// canvas: the account picker, the terms screen and the store dialog. Each frame it shows
// the screen the host is waiting on and nothing otherwise; its buttons answer the host as
// HostStandInScript does. Lives on the object "OrvaneSdkHostScreens", kept across scenes.
class HostStandInScreens final : public engine::Component {
 public:
  static constexpr const char* ObjectName = "OrvaneSdkHostScreens";
  static constexpr int SortingOrder = screens::kScreensSortingOrder;

  // Puts the screens in place for `host` once, when the engine draws a UI (headless runs
  // have none, and their scripts answer the host instead). Main thread.
  static void InstallFor(const std::shared_ptr<HostStandIn>& host);

  void Update() override;

 private:
  enum class Screen { None, AccountPicker, Terms, Store };

  // `host` null hides every screen.
  void Show(Screen screen, HostStandIn* host);
  void BuildAccountPicker(engine::GameObject* panel, HostStandIn& host);
  void BuildTerms(engine::GameObject* panel);
  void BuildStore(engine::GameObject* panel, HostStandIn& host, const std::string& productId);
  void AddButton(engine::GameObject* panel, const std::string& name, const std::string& caption, float y,
                 std::function<void(HostStandIn&)> answer);

  std::weak_ptr<HostStandIn> host_;
  Screen shown_ = Screen::None;
  engine::Ref<engine::GameObject> panel_;
  engine::Ref<engine::EventSystem> ownInput_;
};

}  // namespace platform::host
