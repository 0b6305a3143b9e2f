#pragma once

#include <string_view>

namespace game {

// Template paths of the dialogs the board and the in-level screens open.
inline constexpr std::string_view kTargetPopup = "Prefabs/Play/Popups/Target";
inline constexpr std::string_view kCompletedPopup = "Prefabs/Play/Popups/CompletedPopup";
inline constexpr std::string_view kWinPopup = "Prefabs/Play/Popups/WinPopup";
inline constexpr std::string_view kLosePopup = "Prefabs/Play/Popups/LosePopup";
inline constexpr std::string_view kNoMatchesPopup = "Prefabs/Play/Popups/NoMatchesdPopup";
inline constexpr std::string_view kPlus5MovesPopup = "Prefabs/Play/Popups/Plus5MovesPopup";
inline constexpr std::string_view kAmazingPopup = "Prefabs/Play/Popups/AmazingPopup";
inline constexpr std::string_view kExcellentPopup = "Prefabs/Play/Popups/ExcellentPopup";
inline constexpr std::string_view kGreatPopup = "Prefabs/Play/Popups/GreatPopup";
inline constexpr std::string_view kSettingsPopup = "Prefabs/Play/Popups/SettingsPopup";
// The scene the result and settings popups lead back to (the map lives there).
inline constexpr std::string_view kMapSceneName = "Menu";

// Registers the popup templates above and the transition's loading image, skipping those
// already registered, so calling it again is safe. Laid out for a 720 x 1280 canvas.
void RegisterPopupTemplates();

// Builds the in-level screen on a new canvas "Canvas": the top bar, the target panel
// (icons "Target1".."Target4") and the settings button; the bar and the panel follow the
// board's level events.
// The canvas matches the screen width on portrait screens and the height on wider ones,
// so that the 720 x 1280 layout always fits.
void BuildPlayHud();

}  // namespace game
