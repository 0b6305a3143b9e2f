#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "game/orvane/OrvaneSdkHost.h"
#include "game/orvane/OrvaneSdkSnapshotProvider.h"

namespace engine {
class Preferences;
}

namespace game {

// The smallest complete use of the host SDK, kept beside the game as a reference and not
// used by its start-up: load the configuration, initialise, install the host's screens,
// register a snapshot provider, bootstrap, credit and confirm purchases, forward the
// application's lifecycle. Its demonstration data lives in preference keys of its own
// ("orsdk_sample."). Main thread only.
class SampleHostBootstrap final : public engine::Component {
 public:
  static constexpr std::string_view ConfigPath = "config/orsdk_direct_config.json";
  static constexpr double ConfigLoadTimeoutSeconds = 5;

  // The configuration file being read, polled once per frame.
  class ConfigRequest {
   public:
    virtual ~ConfigRequest() = default;
    [[nodiscard]] virtual bool IsDone() = 0;
    // Meaningful once done: the text, or nothing with `error` saying why.
    [[nodiscard]] virtual std::optional<std::string> Text() = 0;
    [[nodiscard]] virtual std::string Error() = 0;
  };
  using ConfigOpener = std::function<std::unique_ptr<ConfigRequest>(std::string_view path)>;

  // The store the sample's keys live in; the shared one of the data folder by default.
  static void UsePreferences(engine::Preferences* preferences);
  [[nodiscard]] static engine::Preferences& Preferences();
  // How the configuration file is opened; empty reads the packaged resource at once.
  static void UseConfigOpener(ConfigOpener opener);

  // The snapshot the host saves and loads for the sample: its progress, flags, wallet and
  // the keys of the purchases and grants it credited.
  class SampleSnapshotProvider final : public OrvaneSDK::OrvaneSdkSnapshotProvider {
   public:
    static constexpr std::string_view Prefix = "orsdk_sample.";
    static constexpr std::string_view KeyTransactions = "orsdk_sample.processedTransactions";
    static constexpr std::string_view KeyGrants = "orsdk_sample.processedGrants";
    static constexpr int BaselineCoins = 120;
    static constexpr int BaselineBooster1 = 2;
    static constexpr int BaselineCurLevel = 3;
    static constexpr int BaselineMaxLevel = 3;
    static constexpr int BaselineTutorialStep = 5;
    static constexpr int BaselineSkinAState = 2;

    std::string BuildSnapshot() override;
    // Copies each member present into its key; absent members leave theirs alone.
    void ApplySnapshot(const std::string& dataJson) override;

    // Credits a verified purchase's "gold" once per transaction key, remembered in the
    // store. False for an empty key or a gold amount the wallet cannot hold.
    static bool ApplyDirectReward(const std::string& transactionKey, const std::string& rewardJson);

    // A stored key list: pieces between ";", empty ones and repeats dropped.
    [[nodiscard]] static std::vector<std::string> ReadList(std::string_view key);
    [[nodiscard]] static std::string Key(std::string_view name);
  };

  // Signs out through the host; when nobody is signed in any more, starts over.
  void RequestLogout();

  // The application's lifecycle, forwarded to the host.
  void OnApplicationFocus(bool focused);
  void OnApplicationPause(bool paused);
  void OnApplicationQuit();

  void HandlePurchaseResult(const std::string& event, const std::string& payloadJson);

  [[nodiscard]] const std::set<std::string>& processedTransactions() const noexcept { return _processedTransactions; }
  [[nodiscard]] const std::shared_ptr<SampleSnapshotProvider>& snapshotProvider() const noexcept {
    return _snapshotProvider;
  }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine LoadConfiguration();
  void InitializeSdk(const std::string& configText);
  void OnHostEvent(const std::string& event, const std::string& payloadJson);
  void Unsubscribe();

  std::shared_ptr<SampleSnapshotProvider> _snapshotProvider;
  std::string _configPath;
  std::set<std::string> _processedTransactions;
  std::optional<OrvaneSDK::OrvaneSdkHost::SubscriptionId> subscription_;
  engine::SubscriptionId pauseSubscription_ = 0;
};

}  // namespace game
