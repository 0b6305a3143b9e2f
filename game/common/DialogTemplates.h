#pragma once

#include <string_view>

#include "game/common/GameEnums.h"

namespace game {

// Template paths of the dialogs that more than one screen opens. A dialog opened from a
// template is named after the path's last segment with "(Clone)" appended
// ("SingleBoosterPopup(Clone)"), which is how the screens find and close it.

// The purchase dialogs of the boosters: the in-level ones open on the board, the start
// boosters' ones on the map's level dialog.
inline constexpr std::string_view kSingleBoosterPopup = "Prefabs/Play/Popups/SingleBoosterPopup";
inline constexpr std::string_view kColumnBoosterPopup = "Prefabs/Play/Popups/ColumnBoosterPopup";
inline constexpr std::string_view kRowBoosterPopup = "Prefabs/Play/Popups/RowBoosterPopup";
inline constexpr std::string_view kRainbowBoosterPopup = "Prefabs/Play/Popups/RainbowBoosterPopup";
inline constexpr std::string_view kOvenBoosterPopup = "Prefabs/Play/Popups/OvenBoosterPopup";
inline constexpr std::string_view kBeginBooster1Popup = "Prefabs/Map/Popups/BeginBooster1Popup";
inline constexpr std::string_view kBeginBooster2Popup = "Prefabs/Map/Popups/BeginBooster2Popup";
inline constexpr std::string_view kBeginBooster3Popup = "Prefabs/Map/Popups/BeginBooster3Popup";

// The coin shops: in a level (the lose popup, the booster dialogs) and on the map.
inline constexpr std::string_view kShopPopupPlay = "Prefabs/Play/Popups/ShopPopupPlay";
inline constexpr std::string_view kShopPopupMap = "Prefabs/Map/Popups/ShopPopupMap";

// The map's level dialog (the life dialog is LifePopup::TemplatePath).
inline constexpr std::string_view kLevelPopup = "Prefabs/Map/Popups/LevelPopup";

// The purchase dialog of a booster type; empty for NONE.
[[nodiscard]] constexpr std::string_view BoosterPurchaseTemplate(BOOSTER_TYPE type) noexcept {
  switch (type) {
    case BOOSTER_TYPE::SINGLE_BREAKER: return kSingleBoosterPopup;
    case BOOSTER_TYPE::COLUMN_BREAKER: return kColumnBoosterPopup;
    case BOOSTER_TYPE::ROW_BREAKER: return kRowBoosterPopup;
    case BOOSTER_TYPE::RAINBOW_BREAKER: return kRainbowBoosterPopup;
    case BOOSTER_TYPE::OVEN_BREAKER: return kOvenBoosterPopup;
    case BOOSTER_TYPE::BEGIN_FIVE_MOVES: return kBeginBooster1Popup;
    case BOOSTER_TYPE::BEGIN_RAINBOW_BREAKER: return kBeginBooster2Popup;
    case BOOSTER_TYPE::BEGIN_BOMB_BREAKER: return kBeginBooster3Popup;
    case BOOSTER_TYPE::NONE: break;
  }
  return {};
}

}  // namespace game
