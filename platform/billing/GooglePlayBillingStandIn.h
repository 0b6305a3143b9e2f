#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/interop/InProcessInterop.h"

namespace platform::billing {

// What the store stand-in sells and how its next purchase dialog ends. Tests script it;
// all members are guarded by `mutex`.
struct StoreScript {
  enum class DialogOutcome { Buy, BuyPending, Cancel, Fail, LaunchFail };

  struct OwnedPurchase {
    std::string productId;
    std::string purchaseToken;
    std::string orderId;
    int purchaseState = 1;  // the store's numbers: 1 purchased, 2 pending
    std::string obfuscatedAccountId;
  };

  std::mutex mutex;
  bool setupSucceeds = true;
  std::map<std::string, std::string, std::less<>> prices;  // product id → formatted price
  DialogOutcome nextDialog = DialogOutcome::Buy;
  // Makes the purchase token of a bought product (a test may mint receipts its server
  // accepts); a random one when empty, and always for a pending purchase.
  std::function<std::string(const std::string& productId, const std::string& orderId)> mintToken;
  // Every purchase bought stays owned: nothing here acknowledges or consumes.
  std::vector<OwnedPurchase> owned;
  bool answersRestore = true;
  int dialogsShown = 0;
  // Calls posted by every store object of this script and not yet answered.
  int callsUnderWay = 0;
  std::condition_variable answered;

  // Blocks until every call posted has been answered, at most `limit` of real time;
  // false when one still is not. Takes `mutex`.
  [[nodiscard]] bool WaitUntilIdle(std::chrono::milliseconds limit);
};

// The store side of the billing bridge, registered under ClassName. Its methods answer
// through the listener object they are given (a proxy of ListenerInterface), always from
// the stand-in's own worker thread, as the real store does from its own threads.
//
//   initialize(productIdsJson, listener)       → listener.onInitialized(json)
//   getLocalizedPrice(productId)               → the formatted price, or null
//   launchPurchase(productId, accountId, listener) → listener.onPurchaseResult(json)
//   queryPurchases(listener)                   → listener.onPurchasesRestored(json)
//
// The answers' JSON: onInitialized {"setupResponseCode":int,"details":[{"productId","formattedPrice"}]};
// onPurchaseResult {"responseCode":int,"launched":bool,"purchases":[purchase…]}; onPurchasesRestored
// {"responseCode":int,"purchases":[purchase…]}; a purchase is {"productIds":[…],"purchaseToken",
// "orderId","purchaseState":int,"obfuscatedAccountId"}. Response code 0 is OK, 1 a user cancel.
class GooglePlayBillingStandIn final : public engine::interop::InProcessObject {
 public:
  static constexpr std::string_view ClassName = "com.vantaro.billing.GooglePlayBillingBridge";
  static constexpr std::string_view ListenerInterface = "com.vantaro.billing.GooglePlayBillingBridge$Listener";

  GooglePlayBillingStandIn(engine::interop::JavaInterop& interop, std::shared_ptr<StoreScript> script);
  ~GooglePlayBillingStandIn() override;

  engine::interop::Value Invoke(std::string_view method, const engine::interop::Arguments& arguments) override;

  // Registers the class on `interop`; every object made shares `script`.
  static void Register(engine::interop::InProcessInterop& interop, std::shared_ptr<StoreScript> script);

 private:
  void Post(std::function<void()> task);
  void WorkerLoop();
  void Answer(const engine::interop::ObjectRef& listener, std::string_view method, std::string json);
  std::string Initialize(const std::string& productIdsJson);
  std::string LaunchPurchase(const std::string& productId, const std::string& accountId);
  std::string QueryPurchases();

  engine::interop::JavaInterop* interop;
  std::shared_ptr<StoreScript> script;
  std::mutex queueMutex;
  std::condition_variable queueSignal;
  std::deque<std::function<void()>> queue;
  bool stopping = false;
  std::thread worker;
};

}  // namespace platform::billing
