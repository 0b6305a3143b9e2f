/*
 * Runs Google Play Billing through a Java client: product details, purchases and restores. Each
 * request wraps its callback in a ListenerHandler and hands Java a proxy for it; the JSON answer
 * is parsed there, and the callback is queued until the dispatcher component's Update drains the
 * queue. State holds that queue, the ready flag and the prices; listeners refer to it weakly, so
 * answers arriving after the bridge is gone are dropped. The dispatcher has to exist before a
 * request is made, since queued callbacks would otherwise not run. A Java call that throws is
 * reported at once instead.
 */
#include "game/server/GooglePlayBilling.h"

#include <mutex>

#include "engine/core/Log.h"
#include "engine/json/StrictJson.h"
#include "engine/scene/GameObject.h"
#include "game/server/GameServerLogMask.h"

namespace game {

using engine::Json;
using engine::interop::Arguments;
using engine::interop::Value;

// Owned by the bridge, while listeners keep weak references. The queue is a separate shared object
// because the dispatcher holds it too.
struct GooglePlayBillingBridge::State {
  std::shared_ptr<engine::MainThreadDispatcher> queue = std::make_shared<engine::MainThreadDispatcher>();
  mutable std::mutex mutex;  // guards the members below: answers are read on the main thread only, prices anywhere
  bool ready = false;
  // Formatted price by product ID; a product the store returned without price text is kept with an
  // empty string. Later queries add or overwrite entries and remove none.
  std::map<std::string, std::string, std::less<>> prices;
};

namespace {

// These match Play Billing's OK and USER_CANCELED response codes; Purchase reports other codes as
// a plain failure.
constexpr int kOk = 0;
constexpr int kUserCanceled = 1;

// Entries that are not objects are skipped, and a missing or non-array list gives an empty result.
std::vector<PlatformPurchaseRecord> ReadPurchases(const Json& answer) {
  std::vector<PlatformPurchaseRecord> records;
  auto purchases = answer.find("purchases");
  if (purchases == answer.end() || !purchases->is_array()) return records;
  for (const Json& purchase : *purchases) {
    if (purchase.is_object()) records.push_back(GooglePlayBillingBridge::ReadPurchase(purchase));
  }
  return records;
}

// Also reads purchaseState. A missing or non-integer value gives -1, which equals neither kOk nor
// a named purchase state, so it ends as a failure or as UNSPECIFIED.
int ResponseCode(const Json& answer, const char* key) {
  auto found = answer.find(key);
  return found != answer.end() && found->is_number_integer() ? found->get<int>() : -1;
}

// The Java listener: each answer is read on the store's thread and its callback queued for
// the main thread. A callback is taken once, so a repeated answer is dropped.
class ListenerHandler final : public engine::interop::InvocationHandler {
 public:
  using Handler = std::function<void(const Json& answer)>;

  ListenerHandler(std::weak_ptr<GooglePlayBillingBridge::State> state, std::string method, Handler handler)
      : state(std::move(state)), method(std::move(method)), handler(std::move(handler)) {}

  Value Invoke(std::string_view called, const Arguments& arguments) override {
    // A call to another listener method leaves the handler in place for the awaited one.
    if (called != method) return {};
    // Stays an empty object when the text is absent or unreadable; the response code then reads as
    // -1, so the request ends as a failure instead of going unanswered.
    Json answer = Json::object();
    if (!arguments.empty() && std::holds_alternative<std::string>(arguments[0])) {
      try {
        answer = engine::ReadObject(std::get<std::string>(arguments[0]));
      } catch (const engine::JsonError& error) {
        engine::log::Warning(std::string("GooglePlayBillingBridge: unreadable store answer. ") + error.what());
      }
    }
    Handler taken;
    {
      // Taken under the lock so that two concurrent answers cannot both get the handler. It is
      // cleared explicitly because a moved-from std::function is left in an unspecified state.
      std::lock_guard lock(mutex);
      taken = std::move(handler);
      handler = nullptr;
    }
    if (!taken) return {};
    if (auto alive = state.lock()) {
      alive->queue->Enqueue([taken = std::move(taken), answer = std::move(answer)] { taken(answer); });
    }
    return {};
  }

 private:
  std::weak_ptr<GooglePlayBillingBridge::State> state;
  std::string method;
  std::mutex mutex;
  Handler handler;
};

}  // namespace

void GooglePlayBillingDispatcher::Update() {
  if (queue) queue->Drain();
}

GooglePlayBillingBridge::GooglePlayBillingBridge() : state(std::make_shared<State>()) {}

GooglePlayBillingBridge::~GooglePlayBillingBridge() {
  // The dispatcher's object survives scene changes, so it has to be destroyed explicitly along
  // with the bridge.
  if (dispatcher) engine::Destroy(dispatcher->gameObject());
}

bool GooglePlayBillingBridge::IsReady() const {
  std::lock_guard lock(state->mutex);
  return state->ready;
}

std::string GooglePlayBillingBridge::PurchaseStateName(int storeState) {
  if (storeState == 1) return "PURCHASED";
  if (storeState == 2) return "PENDING";
  return "UNSPECIFIED";
}

// Only the first product ID is kept: a list of a and b gives a. Missing or non-string fields
// become empty text.
PlatformPurchaseRecord GooglePlayBillingBridge::ReadPurchase(const Json& purchase) {
  auto text = [&](const char* key) {
    auto found = purchase.find(key);
    return found != purchase.end() && found->is_string() ? found->get<std::string>() : std::string();
  };
  PlatformPurchaseRecord record;
  if (auto ids = purchase.find("productIds"); ids != purchase.end() && ids->is_array() && !ids->empty() &&
                                              ids->front().is_string()) {
    record.ProductId = ids->front().get<std::string>();
  }
  record.PurchaseToken = text("purchaseToken");
  record.OrderId = text("orderId");
  record.PurchaseState = PurchaseStateName(ResponseCode(purchase, "purchaseState"));
  record.ObfuscatedAccountId = text("obfuscatedAccountId");
  return record;
}

void GooglePlayBillingBridge::EnsureDispatcher() {
  if (dispatcher) return;
  engine::GameObject* object = engine::GameObject::Create(std::string(DispatcherObjectName));
  engine::DontDestroyOnLoad(object);
  GooglePlayBillingDispatcher* component = object->AddComponent<GooglePlayBillingDispatcher>();
  component->SetQueue(state->queue);
  dispatcher = component;
}

// Made on first use. Creation may throw, so callers keep this call inside their try block; nothing
// is stored then, and the next request tries again.
engine::interop::ObjectRef GooglePlayBillingBridge::Client() {
  if (!client) client = engine::interop::CurrentInterop().NewObject(JavaClassName, {});
  return client;
}

void GooglePlayBillingBridge::QueryDetails(const BillingProductCatalog& products,
                                           std::function<void(bool, std::string)> done) {
  Json ids = Json::array();
  for (const BillingProductDefinition& product : products) ids.push_back(product.ProductId);
  auto handler = std::make_shared<ListenerHandler>(
      state, "onInitialized", [weak = std::weak_ptr<State>(state), done](const Json& answer) {
        auto alive = weak.lock();
        if (!alive) return;
        if (ResponseCode(answer, "setupResponseCode") != kOk) {
          done(false, "Google Play Billing setup failed.");
          return;
        }
        std::size_t loaded = 0;
        {
          // The locked block ends before done is called, because Initialize's callback locks the
          // same non-recursive mutex and would deadlock.
          std::lock_guard lock(alive->mutex);
          if (auto details = answer.find("details"); details != answer.end() && details->is_array()) {
            for (const Json& detail : *details) {
              if (!detail.is_object() || !detail.contains("productId") || !detail["productId"].is_string()) continue;
              // A detail without price text still counts as loaded. With details for a and b and a
              // third lacking productId, loaded is 2 and ready becomes true.
              const Json& price = detail.contains("formattedPrice") ? detail["formattedPrice"] : Json();
              alive->prices[detail["productId"].get<std::string>()] = price.is_string() ? price.get<std::string>() : "";
              ++loaded;
            }
          }
          alive->ready = loaded > 0;
        }
        if (loaded == 0) {
          done(false, "Google Play returned no product details. Check SKU, track, tester account, and install source.");
          return;
        }
        done(true, "");
      });
  try {
    auto& interop = engine::interop::CurrentInterop();
    interop.CallVoid(Client(), "initialize", {engine::WriteCompact(ids), interop.NewProxy(ListenerInterface, handler)});
  } catch (const std::exception& error) {
    engine::log::Warning(std::string("GooglePlayBillingBridge: billing client unavailable. ") + error.what());
    done(false, "Google Play Billing setup failed.");
  }
}

void GooglePlayBillingBridge::Initialize(engine::Component&, const BillingProductCatalog& products,
                                         InitializeCallback callback) {
  EnsureDispatcher();
  // An empty catalog leaves nothing to query, so the bridge counts as ready without contacting the
  // store.
  if (products.empty()) {
    {
      std::lock_guard lock(state->mutex);
      state->ready = true;
    }
    if (callback) callback(true, "");
    return;
  }
  QueryDetails(products, [weak = std::weak_ptr<State>(state), callback](bool success, std::string message) {
    auto alive = weak.lock();
    std::size_t loaded = 0;
    bool ready = false;
    if (alive) {
      std::lock_guard lock(alive->mutex);
      // Counts the prices gathered by all queries so far, not just by this one.
      loaded = alive->prices.size();
      ready = alive->ready;
    }
    engine::log::Info("GooglePlayBillingBridge: initialize completed. success=" + GameServerLogMask::FlagText(success) +
                      " isReady=" + GameServerLogMask::FlagText(ready) + " loadedDetailCount=" + std::to_string(loaded) +
                      " message=" + GameServerLogMask::OrEmptyMarker(message));
    if (callback) callback(success, message);
  });
}

// Empty both for an unknown product and for one whose details had no price text, so an empty price
// alone does not show that details are missing; Purchase checks IsReady as well.
std::string GooglePlayBillingBridge::GetLocalizedPrice(std::string_view productId) const {
  std::lock_guard lock(state->mutex);
  auto found = state->prices.find(productId);
  return found == state->prices.end() ? "" : found->second;
}

void GooglePlayBillingBridge::Purchase(engine::Component& runner, const BillingProductDefinition& definition,
                                       std::string_view obfuscatedAccountId, PurchaseCallback callback) {
  EnsureDispatcher();
  auto fail = [callback](std::string message) {
    PlatformPurchaseResult result;
    result.ErrorMessage = std::move(message);
    if (callback) callback(result);
  };
  if (definition.ProductId.empty()) {
    fail("Google Play Billing product is not configured.");
    return;
  }
  const std::string productId = definition.ProductId;
  const std::string accountId(obfuscatedAccountId);
  // Kept as a closure so that it can run right away or after an on-demand details query.
  auto launch = [this, productId, accountId, callback, fail] {
    auto handler = std::make_shared<ListenerHandler>(state, "onPurchaseResult", [productId, callback](const Json& answer) {
      PlatformPurchaseResult result;
      const int code = ResponseCode(answer, "responseCode");
      // An absent flag counts as launched. A false one wins over the response code: launched=false
      // with code 0 is still reported as a failed launch.
      const bool launched = !answer.contains("launched") || answer["launched"] == true;
      if (!launched) {
        result.ErrorMessage = "Failed to launch Google Play purchase flow.";
      } else if (code == kUserCanceled) {
        result.UserCancelled = true;
        result.ErrorMessage = "Google Play purchase was cancelled by the user.";
      } else if (code != kOk) {
        result.ErrorMessage = "Google Play purchase failed.";
      } else {
        // Records for other products are ignored. Success tells only that a matching record came
        // back; its PurchaseState may still be PENDING, so the receiver has to look at it.
        for (const PlatformPurchaseRecord& record : ReadPurchases(answer)) {
          if (record.ProductId == productId) result.Purchase = record;
        }
        result.Success = result.Purchase.has_value();
        if (!result.Success) result.ErrorMessage = "Google Play returned no purchase records.";
      }
      if (callback) callback(result);
    });
    try {
      auto& interop = engine::interop::CurrentInterop();
      interop.CallVoid(Client(), "launchPurchase", {productId, accountId, interop.NewProxy(ListenerInterface, handler)});
    } catch (const std::exception& error) {
      engine::log::Warning(std::string("GooglePlayBillingBridge: purchase launch failed. ") + error.what());
      fail("Google Play Billing client is unavailable.");
    }
  };
  if (!GetLocalizedPrice(productId).empty() || IsReady()) {
    launch();
    return;
  }
  // No details yet: query this product on demand first.
  Initialize(runner, {definition}, [launch, fail](bool success, const std::string&) {
    if (success) {
      launch();
    } else {
      fail("Google Play Billing product is not configured.");
    }
  });
}

// A store error, a failed Java call and an answer without purchases all give the callback an empty
// list.
void GooglePlayBillingBridge::RestorePurchases(engine::Component&, RestoreCallback callback) {
  EnsureDispatcher();
  auto handler = std::make_shared<ListenerHandler>(state, "onPurchasesRestored", [callback](const Json& answer) {
    std::vector<PlatformPurchaseRecord> records;
    if (ResponseCode(answer, "responseCode") == kOk) records = ReadPurchases(answer);
    if (callback) callback(records);
  });
  try {
    auto& interop = engine::interop::CurrentInterop();
    interop.CallVoid(Client(), "queryPurchases", {interop.NewProxy(ListenerInterface, handler)});
  } catch (const std::exception& error) {
    engine::log::Warning(std::string("GooglePlayBillingBridge: restore failed. ") + error.what());
    if (callback) callback({});
  }
}

}  // namespace game
