/*
 * Chooses the board background once, at Start. The stage number from StageLoader goes through
 * BackgroundIndex to pick an entry of levels_Bgsprite, which then replaces the sprite on the
 * renderer or image beside this component.
 */
#include "game/player/display/bgController.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/board/StageLoader.h"

namespace game {

// Level 35 matches the second and third ranges and gives 2; a negative level or 121 matches none
// and gives -1.
int bgController::BackgroundIndex(int stage) noexcept {
  // Overlapping ranges, a later one winning on the shared boundary.
  static constexpr int kRanges[8][2] = {{0, 20}, {20, 35}, {35, 50}, {50, 65}, {65, 80}, {80, 95}, {95, 110}, {110, 120}};
  int index = -1;
  for (int i = 0; i < 8; ++i) {
    if (stage >= kRanges[i][0] && stage <= kRanges[i][1]) index = i;
  }
  return index;
}

void bgController::Start() {
  auto* renderer = GetComponent<engine::SpriteRenderer>();
  auto* image = GetComponent<engine::Image>();
  // Remember the designed sprite first, so current_Bgsprite is right even on the early return
  // below.
  if (renderer != nullptr) current_Bgsprite = renderer->sprite;
  else if (image != nullptr) current_Bgsprite = image->sprite;
  const int index = BackgroundIndex(StageLoader::instance != nullptr ? StageLoader::instance->Stage : 0);
  if (index < 0 || levels_Bgsprite[static_cast<std::size_t>(index)].empty()) return;
  current_Bgsprite = levels_Bgsprite[static_cast<std::size_t>(index)];
  if (renderer != nullptr) renderer->sprite = current_Bgsprite;
  if (image != nullptr) image->sprite = current_Bgsprite;
}

}  // namespace game
