#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Singleton.h"
#include "game/direct/RechargeData.h"
#include "game/direct/RechargeProductCatalog.h"

namespace game {

// The shop's way into a purchase: finds the catalogue's product of a slot and asks the
// online facade to sell it. Lives on the object "RechargeCtrl", kept across scene loads
// and made by Instance when first needed. Main thread only.
class RechargeCtrl final : public engine::Singleton<RechargeCtrl> {
 public:
  static constexpr std::string_view ObjectName = "RechargeCtrl";

  [[nodiscard]] static RechargeCtrl& Instance();

  // Makes the shops' buy buttons buy through Recharge and their price labels show the
  // fixed prices.
  static void BindShops();
  // A shop's buy button: the normal product of the slot, with a grant of the slot's coins
  // as the never-run fallback.
  static void BuyPackage(int slotId);

  // Makes the price data once.
  void Init();
  // legacyGrantAction grants the slot without a store; this channel never runs it (the
  // host's verified purchase credits it instead).
  void Recharge(RechargeType type, int slotId, const std::function<void()>& legacyGrantAction);
  [[nodiscard]] std::string GetShowPrice(RechargeType type, int slotId);
  [[nodiscard]] std::string GetFixedShowPrice(RechargeType type, int slotId);
  // Grants without a store; nothing on this channel calls it.
  void LegacyRecharge(const RechargeProductDefinition& definition, const std::function<void()>& legacyGrantAction);

  [[nodiscard]] const RechargeData* data() const noexcept { return data_.get(); }

 private:
  std::unique_ptr<RechargeData> data_;
};

}  // namespace game
