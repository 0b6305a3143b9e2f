#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// Which online stack the start-up runs: the host SDK channel (the shipped default) or
// the server channel against the configured game server.
enum class OnlineChannel { Host, Server };

inline constexpr std::string_view kOnlineChannelResource = "Config/OnlineChannel";

// "host" or "server"; anything else is nothing.
[[nodiscard]] std::optional<OnlineChannel> ParseOnlineChannel(std::string_view name);

// The command line's --channel when given, else the member "channel" of the resource.
// A missing resource means the host channel; a resource that is unreadable or names
// no channel is refused with std::runtime_error naming the problem.
[[nodiscard]] OnlineChannel ResolveOnlineChannel(const std::optional<std::string>& commandLineChannel);

// The channel the "Start" scene hands control to; set once by the app at start-up.
void SelectOnlineChannel(OnlineChannel channel);
[[nodiscard]] OnlineChannel SelectedOnlineChannel();

}  // namespace app
