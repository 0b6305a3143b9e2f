#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/interop/JavaInterop.h"
#include "engine/json/StrictJson.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/threading/MainThreadDispatcher.h"
#include "game/server/PlatformBilling.h"

namespace game {

// Runs, on the main thread each frame, the store answers that arrive on the store's own
// threads. Lives on a scene object named "GooglePlayBillingDispatcher".
class GooglePlayBillingDispatcher final : public engine::Component {
 public:
  using Queue = std::shared_ptr<engine::MainThreadDispatcher>;
  void SetQueue(Queue queue) { this->queue = std::move(queue); }
  void Update() override;

 private:
  Queue queue;
};

// The store through the platform's Java billing bridge (class JavaClassName), reached by
// the process's Java interop. Answers are delivered once each, on the main thread, through
// the dispatcher. This client never acknowledges or consumes a purchase.
class GooglePlayBillingBridge final : public IPlatformBilling {
 public:
  static constexpr std::string_view JavaClassName = "com.vantaro.billing.GooglePlayBillingBridge";
  static constexpr std::string_view ListenerInterface = "com.vantaro.billing.GooglePlayBillingBridge$Listener";
  static constexpr std::string_view DispatcherObjectName = "GooglePlayBillingDispatcher";

  GooglePlayBillingBridge();
  ~GooglePlayBillingBridge() override;
  GooglePlayBillingBridge(const GooglePlayBillingBridge&) = delete;
  GooglePlayBillingBridge& operator=(const GooglePlayBillingBridge&) = delete;

  [[nodiscard]] bool IsAvailable() const override { return true; }
  [[nodiscard]] bool IsReady() const override;
  void Initialize(engine::Component& runner, const BillingProductCatalog& products,
                  InitializeCallback callback) override;
  [[nodiscard]] std::string GetLocalizedPrice(std::string_view productId) const override;
  void Purchase(engine::Component& runner, const BillingProductDefinition& definition,
                std::string_view obfuscatedAccountId, PurchaseCallback callback) override;
  void RestorePurchases(engine::Component& runner, RestoreCallback callback) override;

  // What the Java side's answers mean; pure, so tests read them directly.
  [[nodiscard]] static PlatformPurchaseRecord ReadPurchase(const engine::Json& purchase);
  [[nodiscard]] static std::string PurchaseStateName(int storeState);

  struct State;

 private:
  void EnsureDispatcher();
  engine::interop::ObjectRef Client();
  void QueryDetails(const BillingProductCatalog& products, std::function<void(bool, std::string)> done);

  std::shared_ptr<State> state;
  engine::Ref<GooglePlayBillingDispatcher> dispatcher;
  engine::interop::ObjectRef client;
};

}  // namespace game
