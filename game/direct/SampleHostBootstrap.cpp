/*
 * Takes the host SDK from configuration to running state, then answers its events. Awake starts a
 * routine that waits for the configuration text; InitializeSdk hands that text to the host,
 * subscribes to its events and registers the snapshot provider before bootstrapping. The provider
 * and the helpers hold no data themselves: snapshots, restores and rewards meet in the preference
 * store that Preferences() returns. A verified purchase is credited there first, confirmed to the
 * host next and pushed to the cloud last. The store and opener slots are process-wide, and an
 * opener takes effect only if it is set before the load routine runs.
 */
#include "game/direct/SampleHostBootstrap.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/ApplicationEvents.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Wait.h"
#include "engine/storage/Preferences.h"
#include "engine/time/Time.h"
#include "game/orvane/JSONObject.h"
#include "game/orvane/MainThreadDispatcher.h"
#include "game/orvane/PurchaseResult.h"
#include "game/orvane/SdkEvents.h"

namespace game {

using OrvaneSDK::JSONObject;
using OrvaneSDK::OrvaneSdkHost;
using OrvaneSDK::SdkEvents;
using Provider = SampleHostBootstrap::SampleSnapshotProvider;

namespace {

// The slot holds a plain pointer and does not own the store, so whoever sets it must keep the
// store alive while it is set. Null makes Preferences() fall back to the shared store.
engine::Preferences*& PreferenceSlot() {
  static engine::Preferences* preferences = nullptr;
  return preferences;
}

SampleHostBootstrap::ConfigOpener& OpenerSlot() {
  static SampleHostBootstrap::ConfigOpener opener;
  return opener;
}

// The packaged file, read whole at once.
class ResourceRequest final : public SampleHostBootstrap::ConfigRequest {
 public:
  // The load happens in the constructor, so IsDone is true at the first poll and LoadConfiguration
  // does not wait a frame for this kind of request.
  explicit ResourceRequest(std::string_view path) : resource_(engine::Resources::LoadText(path)) {}
  bool IsDone() override { return true; }
  std::optional<std::string> Text() override { return resource_.text; }
  std::string Error() override { return resource_.error; }

 private:
  engine::TextResource resource_;
};

// Takes the short name and adds the prefix itself, whereas ReadList and CopyList expect the full
// key.
int IntValue(std::string_view name, int fallback) {
  return SampleHostBootstrap::Preferences().GetInt(Provider::Key(name), fallback);
}

// The millisecond stamp is 64 bits wide, so it is kept as text rather than through GetInt. Text
// that is not a number, is out of range or has trailing characters counts as 0: for "12x" only 2
// of 3 characters are used, so the result is 0.
std::int64_t SavedAt() {
  const std::string text = SampleHostBootstrap::Preferences().GetString(Provider::Key("savedAt"), "0");
  try {
    std::size_t used = 0;
    const long long value = std::stoll(text, &used);
    return used == text.size() ? value : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

std::int64_t NowUnixMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(engine::WallClock::Now().time_since_epoch()).count();
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string ListJson(std::string_view key) {
  std::string out = "[";
  for (const std::string& item : Provider::ReadList(key)) {
    // A size above 1 means an item already follows the opening bracket. Keys a and b give
    // ["a","b"], and an empty list gives [].
    if (out.size() > 1) out += ",";
    out += Quoted(item);
  }
  return out + "]";
}

// Writes the form that ReadList takes apart: a and b become "a;b". Testing for empty text places
// the separators correctly because the callers pass no empty items.
std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += ";";
    text += item;
  }
  return text;
}

// A null parent yields null, so nested lookups can be chained and a missing level ends up as an
// absent member in the Copy helpers.
const JSONObject* Member(const JSONObject* node, std::string_view name) {
  return node != nullptr ? node->Get(name) : nullptr;
}

// A number member as an integer of the store: its integer part, when it fits.
std::optional<std::int64_t> WholeNumber(const JSONObject* node) {
  if (node == nullptr || node->kind() != JSONObject::Kind::Number) return std::nullopt;
  const double value = std::trunc(node->AsNumber());
  // The bounds lie just inside the 64-bit range, so the cast below is defined. The negated form
  // also turns away NaN, for which both comparisons are false. 7.9 has become 7 by now, and -7.9
  // has become -7.
  if (!(value >= -9.2e18 && value <= 9.2e18)) return std::nullopt;
  return static_cast<std::int64_t>(value);
}

void CopyInt(const JSONObject* node, std::string_view name) {
  const auto value = WholeNumber(node);
  // A number outside the int range is dropped and the stored value stays, rather than being
  // clamped.
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) return;
  SampleHostBootstrap::Preferences().SetInt(Provider::Key(name), static_cast<int>(*value));
}

// Only a real JSON boolean is taken; a number 1 is ignored. It is stored as 1 or 0 because
// BuildSnapshot reads flags back through IntValue.
void CopyFlag(const JSONObject* node, std::string_view name) {
  if (node == nullptr || node->kind() != JSONObject::Kind::Bool) return;
  SampleHostBootstrap::Preferences().SetInt(Provider::Key(name), node->AsBool() ? 1 : 0);
}

// An array replaces the stored list instead of merging with it, so an empty array clears it.
// ["a","",3,"a","b"] is stored as "a;b".
void CopyList(const JSONObject* node, std::string_view key) {
  if (node == nullptr || node->kind() != JSONObject::Kind::Array) return;
  std::vector<std::string> items;
  for (std::size_t i = 0; i < node->Count(); ++i) {
    const JSONObject* item = node->At(i);
    if (item->kind() != JSONObject::Kind::String) continue;
    const std::string text = item->Text();
    if (!text.empty() && std::find(items.begin(), items.end(), text) == items.end()) items.push_back(text);
  }
  SampleHostBootstrap::Preferences().SetString(key, Joined(items));
}

}  // namespace

// ---- store -------------------------------------------------------------------------

void SampleHostBootstrap::UsePreferences(engine::Preferences* preferences) { PreferenceSlot() = preferences; }

engine::Preferences& SampleHostBootstrap::Preferences() {
  return PreferenceSlot() != nullptr ? *PreferenceSlot() : engine::Preferences::Shared();
}

void SampleHostBootstrap::UseConfigOpener(ConfigOpener opener) { OpenerSlot() = std::move(opener); }

// ---- snapshot provider -------------------------------------------------------------

std::string Provider::Key(std::string_view name) { return std::string(Prefix) + std::string(name); }

std::vector<std::string> Provider::ReadList(std::string_view key) {
  const std::string text = SampleHostBootstrap::Preferences().GetString(key, "");
  std::vector<std::string> items;
  std::size_t start = 0;
  // Running up to and including the size lets the last piece be handled like the others; the min
  // turns "not found" into the end of the text. For "a;;b" the pieces start at 0, 2 and 3, the
  // empty one is dropped, and start becomes 5, past the size of 4.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(';', start), text.size());
    std::string item = text.substr(start, end - start);
    if (!item.empty() && std::find(items.begin(), items.end(), item) == items.end()) items.push_back(std::move(item));
    start = end + 1;
  }
  return items;
}

// Keys not yet stored fall back to the baselines, so an empty store still gives a full snapshot
// with 120 coins at level 3. The member names and nesting must match what ApplySnapshot reads, or
// a value would be saved but not restored.
std::string Provider::BuildSnapshot() {
  const auto number = [](std::string_view name, int fallback) { return std::to_string(IntValue(name, fallback)); };
  const auto flag = [](std::string_view name, bool fallback) {
    return IntValue(name, fallback ? 1 : 0) != 0 ? std::string("true") : std::string("false");
  };
  return "{\"schemaVersion\":1,\"progress\":{\"curLevel\":" + number("curLevel", BaselineCurLevel) +
         ",\"maxLevel\":" + number("maxLevel", BaselineMaxLevel) +
         ",\"tutorialStep\":" + number("tutorialStep", BaselineTutorialStep) +
         ",\"currentSkinIndex\":" + number("currentSkinIndex", 0) + "},\"flags\":{\"noAds\":" + flag("noAds", false) +
         ",\"itemUnlockStates\":{\"skin_a\":" + flag("skinAUnlocked", true) +
         "},\"skinStates\":{\"skin_a\":" + number("skinAState", BaselineSkinAState) +
         "}},\"wallet\":{\"coins\":" + number("coins", BaselineCoins) +
         ",\"itemCounts\":{\"booster_1\":" + number("booster1", BaselineBooster1) +
         "},\"savedAt\":" + std::to_string(SavedAt()) + "},\"processedTransactions\":" + ListJson(KeyTransactions) +
         ",\"processedGrants\":" + ListJson(KeyGrants) + "}";
}

void Provider::ApplySnapshot(const std::string& dataJson) {
  const JSONObject root = JSONObject::Parse(dataJson);
  const JSONObject* progress = root.Get("progress");
  // These four can share a loop because their JSON names equal their preference names; the members
  // below map to different ones, such as skin_a to skinAUnlocked. A member of the wrong kind is
  // skipped like an absent one.
  for (const char* name : {"curLevel", "maxLevel", "tutorialStep", "currentSkinIndex"}) {
    CopyInt(Member(progress, name), name);
  }
  const JSONObject* flags = root.Get("flags");
  CopyFlag(Member(flags, "noAds"), "noAds");
  CopyFlag(Member(Member(flags, "itemUnlockStates"), "skin_a"), "skinAUnlocked");
  CopyInt(Member(Member(flags, "skinStates"), "skin_a"), "skinAState");
  const JSONObject* wallet = root.Get("wallet");
  CopyInt(Member(wallet, "coins"), "coins");
  CopyInt(Member(Member(wallet, "itemCounts"), "booster_1"), "booster1");
  if (const auto savedAt = WholeNumber(Member(wallet, "savedAt"))) {
    SampleHostBootstrap::Preferences().SetString(Key("savedAt"), std::to_string(*savedAt));
  }
  CopyList(root.Get("processedTransactions"), KeyTransactions);
  CopyList(root.Get("processedGrants"), KeyGrants);
  SampleHostBootstrap::Preferences().Save();
}

// A key already recorded returns true without a second credit, so the caller can still confirm a
// repeated delivery. A reward with no positive gold credits nothing, but its key is recorded all
// the same.
bool Provider::ApplyDirectReward(const std::string& transactionKey, const std::string& rewardJson) {
  if (transactionKey.empty()) return false;
  std::vector<std::string> processed = ReadList(KeyTransactions);
  if (std::find(processed.begin(), processed.end(), transactionKey) != processed.end()) return true;
  engine::Preferences& store = SampleHostBootstrap::Preferences();
  const auto gold = WholeNumber(JSONObject::Parse(rewardJson).Get("gold"));
  if (gold && *gold > 0) {
    // Added in 64 bits so that the int limit can be checked before narrowing: 2147483600 coins
    // plus 100 gold gives 2147483700, which is refused. Returning here leaves the key unrecorded,
    // so the same transaction can be tried again later.
    const std::int64_t coins = static_cast<std::int64_t>(IntValue("coins", BaselineCoins)) + *gold;
    if (coins > std::numeric_limits<int>::max()) {
      engine::log::Warning("[OrvaneSDK] sample reward refused: the wallet cannot hold the gold");
      return false;
    }
    store.SetInt(Key("coins"), static_cast<int>(coins));
    // Keeps the stamp moving forward even when the clock has gone back: with 5000 stored and a
    // clock at 4000, the new stamp is 5001.
    store.SetString(Key("savedAt"), std::to_string(std::max(NowUnixMillis(), SavedAt() + 1)));
  }
  processed.push_back(transactionKey);
  store.SetString(KeyTransactions, Joined(processed));
  store.Save();
  return true;
}

// ---- start-up ----------------------------------------------------------------------

void SampleHostBootstrap::Awake() {
  OrvaneSDK::MainThreadDispatcher::EnsureExists();
  _configPath = std::string(ConfigPath);
  // The handler captures this, so OnDestroy has to remove it before the component goes away.
  pauseSubscription_ = engine::ApplicationEvents::pauseChanged().Subscribe(
      [this](const engine::ApplicationPauseChanged& change) { OnApplicationPause(change.paused); });
  StartRoutine(LoadConfiguration(), "SampleHostConfigLoad");
}

engine::Routine SampleHostBootstrap::LoadConfiguration() {
  const auto& opener = OpenerSlot();
  std::unique_ptr<ConfigRequest> request =
      opener ? opener(_configPath) : std::make_unique<ResourceRequest>(_configPath);
  const double deadline = engine::Time::realtimeSinceStartup() + ConfigLoadTimeoutSeconds;
  // Completion is tested before the deadline, so a request that is done is accepted even if the
  // time has just run out. A load begun at second 12 is given up at the first poll at or after
  // second 17.
  while (!request->IsDone()) {
    if (engine::Time::realtimeSinceStartup() >= deadline) {
      engine::log::Error("[OrvaneSDK] config load timed out; aborting bootstrap");
      co_return;
    }
    co_await engine::NextFrame();
  }
  const std::optional<std::string> text = request->Text();
  // Only an absent text is a load failure; an empty one goes on to Initialize, which decides about
  // it.
  if (!text) {
    engine::log::Error("[OrvaneSDK] config load failed: " + request->Error());
    co_return;
  }
  InitializeSdk(*text);
}

void SampleHostBootstrap::InitializeSdk(const std::string& configText) {
  if (!OrvaneSdkHost::Initialize(configText)) {
    engine::log::Error("[OrvaneSDK] initialization failed; check orsdk_direct_config.json");
    return;
  }
  // Drops the subscription of an earlier run, so that an event is not handled twice. The new
  // subscription and the snapshot provider are both in place before Bootstrap, which may already
  // need them.
  Unsubscribe();
  subscription_ = OrvaneSdkHost::AddOnEvent(
      [this](const std::string& event, const std::string& payload) { OnHostEvent(event, payload); });
  // Missing built-in screens are not fatal: the warning is logged and the start goes on.
  if (!OrvaneSdkHost::InstallBuiltinUi()) {
    engine::log::Warning("[OrvaneSDK] built-in UI unavailable; host UI fallback is active.");
  }
  _snapshotProvider = std::make_shared<SampleSnapshotProvider>();
  OrvaneSdkHost::SetSnapshotProvider(_snapshotProvider);
  OrvaneSdkHost::Bootstrap();
}

void SampleHostBootstrap::Unsubscribe() {
  if (subscription_) OrvaneSdkHost::RemoveOnEvent(*subscription_);
  subscription_.reset();
}

void SampleHostBootstrap::OnDestroy() {
  Unsubscribe();
  engine::ApplicationEvents::pauseChanged().Unsubscribe(pauseSubscription_);
}

// ---- events ------------------------------------------------------------------------

void SampleHostBootstrap::OnHostEvent(const std::string& event, const std::string& payloadJson) {
  if (event == SdkEvents::BootstrapReady) {
    engine::log::Info("[OrvaneSDK] ready: " + OrvaneSdkHost::GetUserId());
  } else if (event == SdkEvents::BootstrapExitRequested) {
    engine::log::Info("[OrvaneSDK] exit requested \xE2\x80\x94 host decides the action");
  } else if (event == SdkEvents::PurchaseVerified || event == SdkEvents::ServerGrantResult) {
    HandlePurchaseResult(event, payloadJson);
  }
}

void SampleHostBootstrap::HandlePurchaseResult(const std::string& event, const std::string& payloadJson) {
  const OrvaneSDK::PurchaseResult result = OrvaneSDK::PurchaseResult::Parse(payloadJson);
  // The grant id takes precedence as the identity of a result; the transaction key stands in when
  // it is absent or empty.
  const std::string dedupeKey = result.GrantId && !result.GrantId->empty() ? *result.GrantId : result.TransactionKey;
  // Nothing identifies the result, so it can neither be credited once nor confirmed.
  if (dedupeKey.empty()) {
    engine::log::Warning("[OrvaneSDK] purchase result without a transaction key or grant id ignored");
    return;
  }
  // A result already handled by this component is confirmed again but not credited. This set lives
  // in memory only; after a restart the key list in the store is what stops a second credit.
  if (_processedTransactions.count(dedupeKey) != 0) {
    OrvaneSdkHost::FinishPurchase(result.TransactionKey, true);
    return;
  }
  if (event == SdkEvents::PurchaseVerified) {
    const std::string reward = result.RewardJson.value_or("");
    const bool handled = SampleSnapshotProvider::ApplyDirectReward(result.TransactionKey, reward);
    engine::log::Info(std::string("[OrvaneSDK] grant reward handled=") + (handled ? "True" : "False") + ": " + reward);
    // Leaving here keeps the purchase unconfirmed and out of the set, so a later delivery goes
    // through the credit step again.
    if (!handled) return;
  } else {
    // A server grant is not credited here; its projection is only logged before the result is
    // confirmed.
    engine::log::Info("[OrvaneSDK] refresh projection: " + result.ProjectionJson.value_or(""));
  }
  // Confirmation waits until the credit is stored. If the process stops in between, a repeated
  // delivery finds its key in the store and is confirmed without new gold.
  _processedTransactions.insert(dedupeKey);
  Preferences().Save();
  OrvaneSdkHost::FinishPurchase(result.TransactionKey, true);
  OrvaneSdkHost::SaveCloudNow("purchase_result");
}

// ---- sign-out and lifecycle --------------------------------------------------------

void SampleHostBootstrap::RequestLogout() {
  if (OrvaneSdkHost::SignOutAndRestart()) return;  // the host restarts the process
  // Still being signed in means the sign-out itself failed, so the running session is left
  // untouched. Otherwise the host is restarted within this process.
  if (OrvaneSdkHost::IsSignedIn()) {
    engine::log::Warning("[OrvaneSDK] sign out failed; the current account is kept");
    return;
  }
  // The old subscription is removed before the host is reset, and a configuration load still in
  // flight is stopped before a new one starts, so two loads cannot both initialise the host.
  Unsubscribe();
  OrvaneSdkHost::ResetForColdStart();
  StopAllRoutines();
  StartRoutine(LoadConfiguration(), "SampleHostConfigLoad");
}

void SampleHostBootstrap::OnApplicationFocus(bool focused) {
  // Only the loss of focus is forwarded; the resume call comes from OnApplicationPause(false).
  if (!focused) OrvaneSdkHost::OnHostPause();
}

void SampleHostBootstrap::OnApplicationPause(bool paused) {
  if (paused) {
    OrvaneSdkHost::OnHostPause();
    OrvaneSdkHost::OnHostStop();
  } else {
    OrvaneSdkHost::OnHostResume();
  }
}

void SampleHostBootstrap::OnApplicationQuit() {
  // Repeats the pause and stop steps so that a quit without an earlier pause still passes through
  // them before the destroy call. After an earlier pause the host receives both again.
  OrvaneSdkHost::OnHostPause();
  OrvaneSdkHost::OnHostStop();
  OrvaneSdkHost::OnHostDestroy();
}

}  // namespace game
