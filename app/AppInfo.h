/*
 * Holds the game name used for window title and version.
 */
#pragma once

#include <string_view>

namespace app {

inline constexpr std::string_view kGameName = "Vantaro";

}  // namespace app
