/*
 * Maps a channel name to the enum, settles which source names it, and holds the selection for the
 * process. Resolving does not select: the caller passes the result to SelectOnlineChannel, and
 * until then the host channel is in force.
 */
#include "app/OnlineChannel.h"

#include <stdexcept>

#include "engine/json/StrictJson.h"
#include "engine/resources/Resources.h"

namespace app {

namespace {

OnlineChannel selectedChannel = OnlineChannel::Host;

}  // namespace

std::optional<OnlineChannel> ParseOnlineChannel(std::string_view name) {
  if (name == "host") return OnlineChannel::Host;
  if (name == "server") return OnlineChannel::Server;
  return std::nullopt;
}

OnlineChannel ResolveOnlineChannel(const std::optional<std::string>& commandLineChannel) {
  if (commandLineChannel) {
    // A wrong name on the command line is an error and does not fall back to the resource.
    if (auto channel = ParseOnlineChannel(*commandLineChannel)) return *channel;
    throw std::runtime_error("unknown online channel '" + *commandLineChannel + "'");
  }
  const engine::TextResource resource = engine::Resources::LoadText(kOnlineChannelResource);
  if (!resource) return OnlineChannel::Host;
  std::string name;
  // JSON errors are rethrown as std::runtime_error with the resource's name, so callers handle one
  // exception type.
  try {
    name = engine::RequireString(engine::ReadObject(*resource.text), "channel");
  } catch (const engine::JsonError& error) {
    throw std::runtime_error(std::string(kOnlineChannelResource) + " cannot be read: " + error.what());
  }
  if (auto channel = ParseOnlineChannel(name)) return *channel;
  throw std::runtime_error(std::string(kOnlineChannelResource) + " names an unknown channel '" + name + "'");
}

void SelectOnlineChannel(OnlineChannel channel) { selectedChannel = channel; }

OnlineChannel SelectedOnlineChannel() { return selectedChannel; }

}  // namespace app
