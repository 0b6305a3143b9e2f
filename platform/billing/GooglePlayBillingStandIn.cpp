/*
 * Plays the store's billing service inside the process. Invoke takes calls by method name, answers
 * a price lookup at once and queues the rest for a single worker thread, which works out a JSON
 * answer from the shared StoreScript and passes it to the caller's listener. The script's mutex
 * guards prices, purchases and the count of calls under way; queueMutex guards the queue and the
 * stopping flag. The two are not held together, and listeners are called with neither held.
 */
#include "platform/billing/GooglePlayBillingStandIn.h"

#include "engine/core/Log.h"
#include "engine/crypto/Guid.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/json/StrictJson.h"

namespace platform::billing {
namespace {

using engine::Json;
using engine::interop::Arguments;
using engine::interop::ObjectRef;
using engine::interop::Value;

constexpr int kOk = 0;
constexpr int kUserCanceled = 1;
constexpr int kError = 6;

// Returns a reference into the arguments, so callers that queue work copy the string first; the
// arguments need not last until the worker runs.
const std::string& StringArgument(const Arguments& arguments, std::size_t index, std::string_view method) {
  if (index >= arguments.size() || !std::holds_alternative<std::string>(arguments[index])) {
    throw engine::interop::JavaException("java.lang.IllegalArgumentException",
                                         std::string(method) + ": argument " + std::to_string(index) +
                                             " must be a string");
  }
  return std::get<std::string>(arguments[index]);
}

ObjectRef ListenerArgument(const Arguments& arguments, std::size_t index, std::string_view method) {
  if (index >= arguments.size() || !std::holds_alternative<ObjectRef>(arguments[index]) ||
      std::get<ObjectRef>(arguments[index]) == nullptr) {
    throw engine::interop::JavaException("java.lang.IllegalArgumentException",
                                         std::string(method) + ": a listener is required");
  }
  return std::get<ObjectRef>(arguments[index]);
}

// Purchase and restore answers share this shape, with the one product wrapped in a list.
Json PurchaseJson(const StoreScript::OwnedPurchase& purchase) {
  return {{"productIds", Json::array({purchase.productId})},
          {"purchaseToken", purchase.purchaseToken},
          {"orderId", purchase.orderId},
          {"purchaseState", purchase.purchaseState},
          {"obfuscatedAccountId", purchase.obfuscatedAccountId}};
}

}  // namespace

GooglePlayBillingStandIn::GooglePlayBillingStandIn(engine::interop::JavaInterop& interop,
                                                   std::shared_ptr<StoreScript> script)
    : interop(&interop), script(std::move(script)), worker([this] {
        // The thread starts during construction, so the members WorkerLoop uses have to be
        // initialised before worker.
        WorkerLoop();
        // Order ids and minted receipts give the thread OpenSSL state of its own.
        engine::ReleaseThreadCryptoState();
      }) {}

GooglePlayBillingStandIn::~GooglePlayBillingStandIn() {
  {
    // Set under the lock so that the worker cannot miss it between testing its condition and going
    // to sleep.
    std::lock_guard lock(queueMutex);
    stopping = true;
  }
  // Asks a dialog the worker may be waiting in to give up; otherwise the join could last as long
  // as the player takes to choose.
  stopAsking.request_stop();
  queueSignal.notify_all();
  // Returns once the tasks still queued have run, since the worker leaves just when the queue is
  // empty.
  worker.join();
}

void GooglePlayBillingStandIn::Register(engine::interop::InProcessInterop& interop,
                                        std::shared_ptr<StoreScript> script) {
  // The factory keeps a reference to the interop, which must outlive it. The objects it creates
  // share one script, and so the same purchases.
  interop.RegisterClass(std::string(ClassName), [&interop, script](const Arguments&) {
    return std::make_shared<GooglePlayBillingStandIn>(interop, script);
  });
}

Value GooglePlayBillingStandIn::Invoke(std::string_view method, const Arguments& arguments) {
  if (method == "initialize") {
    std::string products = StringArgument(arguments, 0, method);
    ObjectRef listener = ListenerArgument(arguments, 1, method);
    Post([this, products = std::move(products), listener] { Answer(listener, "onInitialized", Initialize(products)); });
    return {};
  }
  if (method == "getLocalizedPrice") {
    const std::string& productId = StringArgument(arguments, 0, method);
    // Answered on the caller's thread, without a listener; an unknown product gives an empty
    // value.
    std::lock_guard lock(script->mutex);
    auto found = script->prices.find(productId);
    if (found == script->prices.end()) return {};
    return found->second;
  }
  if (method == "launchPurchase") {
    std::string productId = StringArgument(arguments, 0, method);
    std::string accountId = StringArgument(arguments, 1, method);
    ObjectRef listener = ListenerArgument(arguments, 2, method);
    Post([this, productId = std::move(productId), accountId = std::move(accountId), listener] {
      Answer(listener, "onPurchaseResult", LaunchPurchase(productId, accountId));
    });
    return {};
  }
  if (method == "queryPurchases") {
    ObjectRef listener = ListenerArgument(arguments, 0, method);
    Post([this, listener] {
      std::string answer = QueryPurchases();
      // An empty string means the store stays silent, so the listener gets no call at all.
      if (!answer.empty()) Answer(listener, "onPurchasesRestored", std::move(answer));
    });
    return {};
  }
  NoSuchMethod(ClassName, method);
}

std::string GooglePlayBillingStandIn::Initialize(const std::string& productIdsJson) {
  const Json ids = engine::ReadJson(productIdsJson);
  std::lock_guard lock(script->mutex);
  Json details = Json::array();
  // Ids that are not strings or have no price are left out: three ids with one unknown give two
  // details. A failed setup reports the error code with an empty list.
  if (script->setupSucceeds && ids.is_array()) {
    for (const Json& id : ids) {
      if (!id.is_string()) continue;
      auto found = script->prices.find(id.get<std::string>());
      if (found != script->prices.end()) details.push_back({{"productId", found->first}, {"formattedPrice", found->second}});
    }
  }
  return engine::WriteCompact({{"setupResponseCode", script->setupSucceeds ? kOk : kError}, {"details", details}});
}

std::string GooglePlayBillingStandIn::LaunchPurchase(const std::string& productId, const std::string& accountId) {
  std::optional<std::string> price;
  {
    // The lock ends before the dialog, because DialogOutcomeFor takes the same mutex and the
    // player may take long to answer. The dialog is counted even for an unknown product.
    std::lock_guard lock(script->mutex);
    ++script->dialogsShown;
    auto found = script->prices.find(productId);
    if (found != script->prices.end()) price = found->second;
  }
  if (!price) return engine::WriteCompact({{"responseCode", kError}, {"launched", false}, {"purchases", Json::array()}});
  const auto outcome = DialogOutcomeFor(productId, *price);
  // A dialog that did not open reports launched as false; a cancelled or failed one below reports
  // true, so the code 6 can come with either.
  if (outcome == StoreScript::DialogOutcome::LaunchFail) {
    return engine::WriteCompact({{"responseCode", kError}, {"launched", false}, {"purchases", Json::array()}});
  }
  if (outcome == StoreScript::DialogOutcome::Cancel || outcome == StoreScript::DialogOutcome::Fail) {
    const int code = outcome == StoreScript::DialogOutcome::Cancel ? kUserCanceled : kError;
    return engine::WriteCompact({{"responseCode", code}, {"launched", true}, {"purchases", Json::array()}});
  }
  // Held to the end of the function, so mintToken runs under this mutex and must not take it
  // itself.
  std::lock_guard lock(script->mutex);
  StoreScript::OwnedPurchase purchase;
  purchase.productId = productId;
  purchase.orderId = "GPA." + engine::NewGuidHex().substr(0, 16);
  const bool pending = outcome == StoreScript::DialogOutcome::BuyPending;
  // A payment that has not settled is no receipt a server can verify yet, as the real store's
  // verification answers "pending" for it: only a settled one gets a minted token.
  purchase.purchaseToken =
      script->mintToken && !pending ? script->mintToken(productId, purchase.orderId) : engine::NewGuidHex();
  purchase.purchaseState = pending ? 2 : 1;
  purchase.obfuscatedAccountId = accountId;
  // Recorded before the listener hears of it, so a later queryPurchases lists the purchase even if
  // the listener fails.
  script->owned.push_back(purchase);
  return engine::WriteCompact(
      {{"responseCode", kOk}, {"launched", true}, {"purchases", Json::array({PurchaseJson(purchase)})}});
}

StoreScript::DialogOutcome GooglePlayBillingStandIn::DialogOutcomeFor(const std::string& productId,
                                                                      const std::string& price) {
  StoreScript::PlayerDialog askPlayer;
  {
    std::lock_guard lock(script->mutex);
    // Copied out under the lock and called without it, so the script stays usable while the player
    // decides.
    askPlayer = script->askPlayer;
  }
  if (askPlayer) {
    // When the player's dialog gives no outcome, the script's nextDialog decides.
    if (auto chosen = askPlayer(productId, price, stopAsking.get_token())) return *chosen;
  }
  std::lock_guard lock(script->mutex);
  return script->nextDialog;
}

StoreScript::PlayerDialog PlayerStoreDialog(std::shared_ptr<screens::StandInPrompt> prompt) {
  return [prompt = std::move(prompt)](const std::string& productId, const std::string& price,
                                      std::stop_token stop) -> std::optional<StoreScript::DialogOutcome> {
    // Giving nothing, rather than Cancel, lets the scripted outcome apply where there is no screen
    // to ask on.
    if (!prompt || !prompt->HasScreen()) return std::nullopt;
    const auto chosen = prompt->Ask("Store", productId + "\n" + price, {"Buy", "Pay later", "Cancel"}, stop);
    // The numbers follow the order of the labels passed to Ask; whatever else comes back counts as
    // Cancel.
    if (chosen == 0u) return StoreScript::DialogOutcome::Buy;
    if (chosen == 1u) return StoreScript::DialogOutcome::BuyPending;
    return StoreScript::DialogOutcome::Cancel;
  };
}

std::string GooglePlayBillingStandIn::QueryPurchases() {
  std::lock_guard lock(script->mutex);
  // Unlike an empty purchase list, which is still sent, this tells Invoke to send nothing.
  if (!script->answersRestore) return "";
  Json purchases = Json::array();
  for (const auto& purchase : script->owned) purchases.push_back(PurchaseJson(purchase));
  return engine::WriteCompact({{"responseCode", kOk}, {"purchases", purchases}});
}

void GooglePlayBillingStandIn::Answer(const ObjectRef& listener, std::string_view method, std::string json) {
  interop->CallVoid(listener, method, {std::move(json)});
}

// Gives false when the limit passes first. Called from a listener it would wait out the whole
// limit, as the task running that listener is still counted.
bool StoreScript::WaitUntilIdle(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex);
  return answered.wait_for(lock, limit, [this] { return callsUnderWay == 0; });
}

void GooglePlayBillingStandIn::Post(std::function<void()> task) {
  {
    std::lock_guard lock(script->mutex);
    // Counted before the task is queued; the other way round the worker could finish it first, and
    // a waiter could see the store idle with a call still coming.
    ++script->callsUnderWay;
  }
  {
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(task));
  }
  queueSignal.notify_one();
}

void GooglePlayBillingStandIn::WorkerLoop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(queueMutex);
      queueSignal.wait(lock, [this] { return stopping || !queue.empty(); });
      // A stop request by itself does not end the loop while tasks remain.
      if (queue.empty()) return;  // stopping, with nothing left to answer
      task = std::move(queue.front());
      queue.pop_front();
    }
    try {
      // Runs with the queue unlocked, so a listener may call Invoke and queue more work.
      task();
    } catch (const std::exception& error) {
      // The store goes on serving; the listener's failure is the caller's to mend.
      engine::log::Error(std::string("GooglePlayBillingStandIn: listener failed: ") + error.what());
    }
    {
      // Reached after a failed task as well, so one bad listener does not keep WaitUntilIdle
      // waiting.
      std::lock_guard lock(script->mutex);
      --script->callsUnderWay;
    }
    script->answered.notify_all();
  }
}

}  // namespace platform::billing
