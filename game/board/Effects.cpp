#include "game/board/Effects.h"

namespace game {

namespace {
BoardPresenter* installedPresenter = nullptr;
}  // namespace

void InstallBoardPresenter(BoardPresenter* presenter) noexcept { installedPresenter = presenter; }

BoardPresenter* CurrentBoardPresenter() noexcept { return installedPresenter; }

void ShowBoxExplosion(int color, engine::Vec3 worldPosition) {
  if (installedPresenter != nullptr) installedPresenter->ShowBoxExplosion(color, worldPosition);
}

void PlaySoundCue(std::string_view cue) {
  if (installedPresenter != nullptr) installedPresenter->PlaySoundCue(cue);
}

}  // namespace game
