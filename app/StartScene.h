#pragma once

#include <string_view>


namespace app {

inline constexpr std::string_view kStartSceneName = "Start";

// The first scene holds the host channel's GameStart, which enters "Menu" only once the
// host is ready with a signed-in user. The game cannot be entered without the host: with
// no host installed, start-up fails on its retry panel.
void BuildStartScene();

// Puts the online channel behind the facade and the map's sign-out button on it.
void InstallOnlineChannel();
// Tells the online channel that the app is closing.
void QuitOnlineChannel();

}  // namespace app
