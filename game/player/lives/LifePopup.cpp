/*
 * Connects the refill offer to the dialog's widgets. Awake builds the offer from the lives and the
 * coin save, OnEnable prices it and fills the labels, and a click buys through the offer, which
 * also updates the map's life bar when there is one. Without an offer, opening and clicking do
 * nothing.
 */
#include "game/player/lives/LifePopup.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"
#include "game/common/Configuration.h"
#include "game/player/save/CoreData.h"
#include "game/common/FloatingTextManager.h"
#include "game/player/lives/Life.h"

namespace game {

void LifePopup::Awake() {
  if (Configuration::instance == nullptr || CoreData::instance == nullptr) {
    engine::log::Error("[Life] the refill dialog '" + name() + "' opened without Configuration or CoreData");
    return;
  }
  offer_ = std::make_unique<LifeRefillOffer>(Configuration::instance->Lives(), *CoreData::instance);
}

void LifePopup::OnEnable() {
  if (!offer_) return;
  offer_->Open();
  ShowOffer();
}

void LifePopup::ShowOffer() {
  if (engine::Text* label = lifeRemain.get()) label->text = offer_->lifeRemain;
  if (engine::Text* label = recoveryCost.get()) {
    label->text = offer_->recoveryCost;
    // The price shows in a group with its coin icon; the whole group goes with it.
    if (engine::Transform* group = label->gameObject()->transform()->parent()) {
      group->gameObject()->SetActive(offer_->showRefillButton);
    }
  }
  if (engine::GameObject* button = recoveryButton.get()) button->SetActive(offer_->showRefillButton);
}

void LifePopup::RecoveryButtonClick() {
  if (!offer_) return;
  Life* bar = Life::FindLifeBar();
  // The offer exists only if CoreData was there in Awake, so the check above covers this access.
  CoreData& data = *CoreData::instance;
  // A failed save leaves the reduced coin count in memory, so the old one is needed to undo it.
  const std::int32_t coinsBefore = data.playerCoin;
  LifeRefillOffer::Outcome outcome = LifeRefillOffer::Outcome::NotEnoughCoins;
  try {
    outcome = offer_->RecoveryButtonClick(bar != nullptr ? bar->Countdown() : nullptr);
  } catch (const std::exception& error) {
    // The coins were taken in memory but not saved, and no life was given: hand them back.
    data.playerCoin = coinsBefore;
    engine::log::Error(std::string("[Life] the refill was not bought: the coins could not be saved: ") + error.what());
    FloatingTextManager::Show(kSaveFailed);
    return;
  }
  // With too few coins the offer has already shown its message, and the dialog stays open.
  if (outcome != LifeRefillOffer::Outcome::Refilled) return;
  // Adding no lives makes the bar write its labels now, not on its next frame.
  if (bar != nullptr) bar->AddLife(0);
  Close();
}

void LifePopup::Close() { engine::Destroy(gameObject()); }

}  // namespace game
