#pragma once

#include <string_view>

#include "engine/scene/Component.h"

namespace app {

inline constexpr std::string_view kStartSceneName = "Start";

// The first scene. With the server channel selected (--channel server, or the setting in
// Config/OnlineChannel) StartScene hands control to that channel's bootstrap, which enters
// "Menu" when it releases the game. Otherwise, built with VANTARO_START_THROUGH_HOST it
// holds the host channel's GameStart, which enters "Menu" only once the host is ready with
// a signed-in user; else (the desktop build until the stand-in host exists) StartScene goes
// straight on to the map.
class StartScene final : public engine::Component {
 protected:
  void Start() override;
};

void BuildStartScene();

// Puts the online channel behind the facade and the map's sign-out button on it.
void InstallOnlineChannel();
// Tells the online channel that the app is closing.
void QuitOnlineChannel();

}  // namespace app
