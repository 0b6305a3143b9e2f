/*
 * Looks up the coin displays that exist at the moment of the call and asks them to redraw
 * themselves. The map is found through MapScene, the two popups by searching the active canvases.
 * Nothing is cached between calls, so no pointer to a closed screen is kept.
 */
#include "game/direct/ProjectUiRefresh.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/map/CoinShops.h"
#include "game/map/MapScene.h"
#include "game/player/display/UILosePopup.h"

namespace game {
namespace {

// Dialogs live on canvases; the first open one of its kind is the one on screen.
template <typename T>
T* FindOnOpenCanvases() {
  // Stops at the first match in draw order; the canvases after it are not searched.
  for (engine::Canvas* canvas : engine::Canvas::ActiveInDrawOrder()) {
    if (T* found = canvas->gameObject()->GetComponentInChildren<T>()) return found;
  }
  return nullptr;
}

}  // namespace

void ProjectUiRefresh::RefreshCoinAndPlayerInfo() {
  RefreshMapScene();
  RefreshShopPopupPlay();
  RefreshLosePopup();
}

void ProjectUiRefresh::RefreshMapScene() {
  if (MapScene* map = MapScene::Find()) map->UpdateCoinAmountLabel();
}

void ProjectUiRefresh::RefreshShopPopupPlay() {
  if (auto* shop = FindOnOpenCanvases<UIShopPopupPlay>()) shop->UpdateCoinAmountLabel();
}

void ProjectUiRefresh::RefreshLosePopup() {
  if (auto* lose = FindOnOpenCanvases<UILosePopup>()) lose->RefreshCoinText();
}

}  // namespace game
