#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <stop_token>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/interop/InProcessInterop.h"
#include "platform/screens/StandInPrompt.h"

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
  // When set, the purchase dialog asks it first (on the stand-in's thread, without `mutex`
  // held; it may block until the player has chosen, or until the token asks it to stop when
  // the store object is destroyed); nothing from it means nobody is there to choose, and
  // `nextDialog` answers as scripted.
  using PlayerDialog =
      std::function<std::optional<DialogOutcome>(const std::string& productId, const std::string& price, std::stop_token)>;
  PlayerDialog askPlayer;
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

// A purchase dialog the player answers on `prompt`'s screen: Buy, Pay later (a payment that
// settles later, answered as pending) or Cancel; a closed prompt or a stop cancels.
[[nodiscard]] StoreScript::PlayerDialog PlayerStoreDialog(std::shared_ptr<screens::StandInPrompt> prompt);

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
  // The player's choice when the script asks for one, else the scripted outcome.
  StoreScript::DialogOutcome DialogOutcomeFor(const std::string& productId, const std::string& price);

  engine::interop::JavaInterop* interop;
  std::shared_ptr<StoreScript> script;
  std::mutex queueMutex;
  std::condition_variable queueSignal;
  std::deque<std::function<void()>> queue;
  bool stopping = false;
  // Ends a purchase dialog the player has not answered when the object goes.
  std::stop_source stopAsking;
  std::thread worker;
};

}  // namespace platform::billing
