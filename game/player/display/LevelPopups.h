#pragma once

#include <array>
#include <cstddef>

#include "engine/scene/Component.h"
#include "game/board/Effects.h"

namespace game {

class PopupOpener;

// Opens the dialogs the board asks for (PopupRequested), each through its own opener,
// made on first use as a child of this object ("<Name> Opener"). Listens while enabled.
class LevelPopups : public engine::Component, public BoardPresenter {
 public:
  void OnLevelEvent(const LevelEvent& event) override;
  // How many times the dialog was opened in this scene.
  [[nodiscard]] int OpenCount(LevelPopup popup) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static constexpr std::size_t kPopupCount = static_cast<std::size_t>(LevelPopup::Great) + 1;
  PopupOpener* OpenerFor(LevelPopup popup);
  std::array<PopupOpener*, kPopupCount> openers_{};
};

}  // namespace game
