#include "game/direct/RechargeCtrl.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace game {

RechargeCtrl& RechargeCtrl::Instance() {
  if (instance == nullptr) {
    engine::GameObject* object = engine::GameObject::Create(std::string(ObjectName));
    engine::DontDestroyOnLoad(object);
    object->AddComponent<RechargeCtrl>();
  }
  return *instance;
}

void RechargeCtrl::Init() {
  if (!data_) data_ = std::make_unique<RechargeData>();
}

std::string RechargeCtrl::GetShowPrice(RechargeType type, int slotId) {
  Init();
  return data_->GetFixedSlotsShowPrice(type, slotId);
}

std::string RechargeCtrl::GetFixedShowPrice(RechargeType type, int slotId) {
  Init();
  return data_->GetFixedSlotsShowPrice(type, slotId);
}

void RechargeCtrl::LegacyRecharge(const RechargeProductDefinition& definition,
                                  const std::function<void()>& legacyGrantAction) {
  engine::log::Info("RechargeCtrl: legacy editor purchase fallback. key=" + definition.Key);
  if (legacyGrantAction) legacyGrantAction();
}

}  // namespace game
