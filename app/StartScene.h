#pragma once

#include <functional>
#include <string_view>


namespace app {

inline constexpr std::string_view kStartSceneName = "Start";

// The first scene holds the host channel's GameStart, which enters "Menu" only once the
// host is ready with a signed-in user. The game cannot be entered without the host: with
// no host installed, start-up fails on its retry panel. With the server channel selected
// (--channel server, or Config/OnlineChannel) the scene starts that channel's bootstrap
// instead, which enters "Menu" when it releases the game.
void BuildStartScene();

// What the start scene makes sure exists before the host starts: the player's runtime
// (configuration, save data), which a sign-out destroys with every kept object and the
// reloaded start scene must make again, over the same store. The shell installs it.
void SetStartRuntime(std::function<void()> ensureRuntime);

// Puts the selected online channel behind the facade and the map's sign-out button on it.
void InstallOnlineChannel();
// Tells the online channel that the app is closing.
void QuitOnlineChannel();

}  // namespace app
