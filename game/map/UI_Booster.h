#pragma once

#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/common/GameEnums.h"

namespace engine {
class Text;
}

namespace game {

class PopupOpener;

// The purchase dialog of one booster type: the small and the large pack with their
// prices. In-level types open on the board and hand the result to the booster bar;
// start types open on the level dialog and select the bought booster there. Buying needs
// the coins (otherwise the coin shop opens and nothing is spent) and is taken at most
// once a second. Main thread only.
class UI_Booster : public engine::Component {
 public:
  static constexpr float kDebounceSeconds = 1.0f;  // real time

  BOOSTER_TYPE booster = BOOSTER_TYPE::NONE;
  engine::Text* cost1 = nullptr;
  engine::Text* cost2 = nullptr;
  bool clicking = false;
  PopupOpener* shopPopup = nullptr;

  // `package` 1 = small, 2 = large; any other buys nothing for nothing.
  void BuyButtonClick(int package);
  void CloseButtonClick();
  void ButtonClickAudio();

  // The price and the amount of a pack; zeros for an unknown package or type.
  struct Offer {
    int price = 0;
    int amount = 0;
  };
  [[nodiscard]] static Offer OfferOf(BOOSTER_TYPE type, int package);
  [[nodiscard]] static bool IsInLevelType(BOOSTER_TYPE type) noexcept;

 protected:
  void Start() override;

 private:
  engine::Routine ReleaseClickAfterDebounce();
  // Pays and sets the owned count; false, with the coins as they were and the player
  // told, when the save fails.
  bool PayAndStore(const Offer& offer);
  void Close();
};

}  // namespace game
