#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/player/lives/LifeRefillOffer.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

// The life refill dialog: shows the lives and the price of a full refill when it opens,
// and buys the refill from its button. Opened from the template at TemplatePath; closing
// destroys it. Main thread only.
class LifePopup : public engine::Component {
 public:
  static constexpr std::string_view TemplatePath = "Prefabs/Map/LifePopup";
  static constexpr std::string_view kSaveFailed = "Could not save. Please try again.";

  LifePopup() = default;

  // The dialog's widgets, filled when it opens (any may be absent): the lives, the
  // price, and the refill button, which is hidden together with the price's group when
  // the bar is already full.
  engine::Ref<engine::Text> lifeRemain;
  engine::Ref<engine::Text> recoveryCost;
  engine::Ref<engine::GameObject> recoveryButton;

  // Buys the refill: nothing when the bar is full; "Not enough coins!" and no change when
  // the coins fall short; otherwise pays, fills the bar, saves both and closes. When the
  // coins cannot be saved nothing changes, the player is told and the dialog stays open.
  void RecoveryButtonClick();
  void Close();

  // The texts and the price as shown; null when there is no Configuration or CoreData.
  [[nodiscard]] const LifeRefillOffer* Offer() const noexcept { return offer_.get(); }

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void ShowOffer();

  std::unique_ptr<LifeRefillOffer> offer_;
};

}  // namespace game
