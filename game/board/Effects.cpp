#include "game/board/Effects.h"

#include <array>

#include "game/common/Configuration.h"
#include "game/player/sound/SFXManager.h"

namespace game {

namespace {
BoardPresenter* installedPresenter = nullptr;
}  // namespace

void InstallBoardPresenter(BoardPresenter* presenter) noexcept { installedPresenter = presenter; }

BoardPresenter* CurrentBoardPresenter() noexcept { return installedPresenter; }

void ShowBoxExplosion(int color, engine::Vec3 worldPosition) {
  if (installedPresenter != nullptr) {
    installedPresenter->ShowBoxExplosion(color, worldPosition);
    return;
  }
  static constexpr std::array<std::string_view, 6> explosions{
      Configuration::BlueBoxExplosion(),      Configuration::GreenBoxExplosion(),
      Configuration::OrangeCookieExplosion(), Configuration::PurpleCookieExplosion(),
      Configuration::RedCookieExplosion(),    Configuration::YellowCookieExplosion()};
  if (color >= 1 && color <= 6) PlaceEffect(explosions[static_cast<std::size_t>(color - 1)], worldPosition);
}

void PlaySoundCue(std::string_view cue) {
  if (installedPresenter != nullptr) {
    installedPresenter->PlaySoundCue(cue);
    return;
  }
  SFXManager::instance().PlaySingleSound(cue);
}

}  // namespace game
