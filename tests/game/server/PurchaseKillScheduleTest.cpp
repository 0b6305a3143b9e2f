// Purchases through the server channel killed at every step and started again. Each
// schedule runs the game in child processes against the reference server on loopback: a
// first child buys, and is SIGKILLed at one pass of one crash point; a second child starts
// again from what is on disk (save, preferences, credentials) and runs the start-up
// recovery once. Only the disk, the server and the store's own file survive a kill. Each
// product credits a distinct power of ten of coins, so the coins in the save show at once
// a purchase credited twice, one not credited, or an unpaid order credited.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/CrashPoints.h"
#include "engine/storage/AtomicFile.h"
#include "game/player/save/CoreData.h"
#include "game/server/GoogleSdkPurchaseRoutine.h"
#include "game/server/OrderRecoveryService.h"
#include "game/server/RewardService.h"
#include "game/server/VantaroRewardAdapters.h"
#include "tests/game/server/ForkingServerChannelTest.h"

namespace {

using game::BillingProductDefinition;
using game::PlatformPurchaseRecord;
using game::PlatformPurchaseResult;
using server_channel_testing::ForkingServerChannelTest;

constexpr int kProductCount = 4;
// Product i credits 10^i coins: with at most three purchases a schedule, every decimal
// digit of the gain counts the credits of one product.
constexpr std::array<int, kProductCount> kCoins{1, 10, 100, 1000};

std::string ProductId(int product) { return "coins_x" + std::to_string(kCoins[product]); }

BillingProductDefinition Definition(int product) {
  // Not a plain coin package (type 2), so only the server's reward is credited.
  return {"pack_" + std::to_string(product), 2, product + 1, ProductId(product)};
}

game::BillingProductCatalog Catalog() {
  game::BillingProductCatalog catalog;
  for (int product = 0; product < kProductCount; ++product) catalog.push_back(Definition(product));
  return catalog;
}

// The store: what it charged is written to its own file before it answers, so a purchase
// it took survives the game's death, as the real store's does. Never consumes.
class DurableStore final : public game::IPlatformBilling {
 public:
  using Mint = std::function<std::string(const std::string& productId, const std::string& storeOrderId)>;
  DurableStore(std::filesystem::path file, Mint mint) : file(std::move(file)), mint(std::move(mint)) {}

  bool IsAvailable() const override { return true; }
  bool IsReady() const override { return true; }
  void Initialize(engine::Component&, const game::BillingProductCatalog&, InitializeCallback callback) override {
    callback(true, "");
  }
  std::string GetLocalizedPrice(std::string_view) const override { return ""; }

  void Purchase(engine::Component& runner, const BillingProductDefinition& definition,
                std::string_view obfuscatedAccountId, PurchaseCallback callback) override {
    PlatformPurchaseResult result;
    if (cancelNext) {
      result.UserCancelled = true;
    } else {
      const std::string storeOrder = "GPA." + engine::NewGuidHex().substr(0, 12);
      PlatformPurchaseRecord bought{definition.ProductId, mint(definition.ProductId, storeOrder), storeOrder,
                                    "PURCHASED", std::string(obfuscatedAccountId)};
      std::vector<PlatformPurchaseRecord> owned = Owned(file);
      owned.push_back(bought);
      Write(owned);
      result.Success = true;
      result.Purchase = bought;
    }
    runner.StartRoutine(Deliver(std::move(result), std::move(callback)));
  }

  void RestorePurchases(engine::Component&, RestoreCallback callback) override { callback(Owned(file)); }

  static std::vector<PlatformPurchaseRecord> Owned(const std::filesystem::path& file) {
    std::vector<PlatformPurchaseRecord> owned;
    std::ifstream in(file);
    if (!in) return owned;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const engine::Json& entry : engine::ReadJson(text)) {
      owned.push_back({entry.at("productId"), entry.at("token"), entry.at("orderId"), "PURCHASED",
                       entry.at("accountId")});
    }
    return owned;
  }

  bool cancelNext = false;

 private:
  static engine::Routine Deliver(PlatformPurchaseResult result, PurchaseCallback callback) {
    co_await engine::NextFrame();
    callback(result);
  }

  void Write(const std::vector<PlatformPurchaseRecord>& owned) const {
    engine::Json list = engine::Json::array();
    for (const PlatformPurchaseRecord& p : owned) {
      list.push_back({{"productId", p.ProductId},
                      {"token", p.PurchaseToken},
                      {"orderId", p.OrderId},
                      {"accountId", p.ObfuscatedAccountId}});
    }
    (void)engine::AtomicFile::Replace(file, engine::WriteCompact(list));
  }

  std::filesystem::path file;
  Mint mint;
};

// One schedule: the purchases tried (product, and whether the store dialog is cancelled),
// and where the first child dies: the `pass`-th pass of `point` (none: it does not die).
struct Schedule {
  struct Buy {
    int product = 0;
    bool cancel = false;
  };
  std::vector<Buy> buys;
  std::string point;
  int pass = 1;
  // Where the first restart dies too (its recovery is then run once more).
  std::string recoveryPoint;

  std::string Describe() const {
    std::ostringstream text;
    for (const Buy& buy : buys) text << ProductId(buy.product) << (buy.cancel ? "(cancel) " : " ");
    text << "kill=" << (point.empty() ? "none" : point) << "#" << pass;
    if (!recoveryPoint.empty()) text << " recovery-kill=" << recoveryPoint;
    return text.str();
  }
};

// The crash point armed in a child: the observer kills at the chosen pass, which a plain
// armed name (first pass only) cannot.
std::string gKillPoint;
int gPassesLeft = 0;

void KillAtPass(std::string_view name) {
  if (gKillPoint.empty() || name != gKillPoint) return;
  if (--gPassesLeft == 0) std::raise(SIGKILL);
}

class PurchaseKillScheduleTest : public ForkingServerChannelTest {
 protected:
  // Exit code of a child whose game failed; 0 is a clean end.
  static constexpr int kChildFailed = 21;

  void SetUp() override {
    gameserver::GameServerOptions options;
    for (int product = 0; product < kProductCount; ++product) {
      options.products[ProductId(product)] = {{"rewards", {{"1", kCoins[product]}}}};
    }
    StartServerProcess(std::move(options));
  }

  // The game of one device, made from what is on disk in `folder`.
  struct Device {
    Device(PurchaseKillScheduleTest& test, const std::filesystem::path& folder, const std::filesystem::path& storeFile)
        : preferences(folder / "preferences.json"),
          credentials(folder),
          session(game::JwtSession::Load(preferences, credentials)),
          api(test.config_, network, session),
          save(folder),
          toSave(&save),
          rewards(toSave, items),
          store(storeFile, [&test](const std::string& product, const std::string& order) {
            return test.StoreReceipt(product, order);
          }),
          recovery(api, &rewards, &resolver, nullptr, Catalog(), preferences) {
      if (!save.LoadGameData()) save.PersistGameData();
    }
    engine::Preferences preferences;
    engine::CredentialStore credentials;
    game::JwtSession session;
    game::WebRequestNetworkClient network;
    game::GameServerApi api;
    game::CoreData save;
    game::VantaroRewardAdapter toSave;
    game::VantaroRewardCatalogAdapter items;
    game::RewardService rewards;
    game::VantaroPurchaseRewardResolver resolver{&rewards};
    DurableStore store;
    game::OrderRecoveryService recovery;
  };

  std::filesystem::path Folder(int schedule) const { return clientData_ / ("device-" + std::to_string(schedule)); }
  std::filesystem::path StoreFile(int schedule) const {
    return serverData_ / ("store-" + std::to_string(schedule) + ".json");
  }

  static void ArmKill(const std::string& point, int pass) {
    gKillPoint = point;
    gPassesLeft = pass;
    engine::SetCrashPointObserver(point.empty() ? nullptr : &KillAtPass);
  }

  int Play(const Schedule& schedule, int index) {
    Device device(*this, Folder(index), StoreFile(index));
    bool signedIn = false;
    device.api.AuthenticateWithGoogle(*runner_, AuthRequest("player-" + std::to_string(index)),
                                      [&](const game::ServiceResult<game::AuthResponseData>& result) {
                                        if (result.Success) {
                                          device.session.UpdateFromAuth(result.Data);
                                          device.session.Save();
                                        }
                                        signedIn = result.Success;
                                      });
    if (!RunUntil([&] { return device.session.HasValidToken(); }) || !signedIn) return kChildFailed;
    int ended = 0;
    game::GoogleSdkPurchaseRoutine::Hooks hooks;
    hooks.EnsureJwtSessionReady = [&device](engine::Component&, bool* ready) { return Ready(&device, ready); };
    hooks.HideOverlay = [&ended] { ++ended; };  // every end of a purchase hides its overlay
    game::GoogleSdkPurchaseRoutine routine(device.api, device.recovery, &device.rewards, &device.resolver,
                                           &device.store, std::move(hooks));
    ArmKill(schedule.point, schedule.pass);
    for (std::size_t i = 0; i < schedule.buys.size(); ++i) {
      device.store.cancelNext = schedule.buys[i].cancel;
      const BillingProductDefinition definition = Definition(schedule.buys[i].product);
      routine.StartPurchase(*runner_, &definition);
      if (!RunUntil([&] { return ended == static_cast<int>(i) + 1; })) return kChildTimedOut;
    }
    return 0;
  }

  static engine::Routine Ready(Device* device, bool* ready) {
    co_await engine::NextFrame();
    *ready = device->session.HasValidToken();
  }

  int Restart(int index, const std::string& killPoint) {
    Device device(*this, Folder(index), StoreFile(index));
    ArmKill(killPoint, 1);
    bool done = false;
    device.recovery.RecoverStartup(*runner_, &device.store, [&done] { done = true; });
    return RunUntil([&] { return done; }) ? 0 : kChildTimedOut;
  }

  // The kill point goes round all of them with the schedule's number, so every point is
  // killed at; the rest is drawn.
  Schedule RandomSchedule(std::mt19937& random, int index) const {
    const std::string saveFile = game::CoreData(Folder(0)).SaveFilePath().filename().string();
    const std::vector<std::string> points = {
        std::string(game::GoogleSdkPurchaseRoutine::OrderCreatedPoint),
        std::string(game::GoogleSdkPurchaseRoutine::StorePaidPoint),
        std::string(game::GoogleSdkPurchaseRoutine::PendingRecordedPoint),
        std::string(game::GoogleSdkPurchaseRoutine::SubmittedPoint),
        std::string(game::GoogleSdkPurchaseRoutine::CreditedPoint),
        std::string(game::GoogleSdkPurchaseRoutine::CompletedPoint),
        "before-replace:preferences.json",
        "after-replace:preferences.json",
        "before-replace:" + saveFile,
        "after-replace:" + saveFile,
        "",
    };
    Schedule schedule;
    const int buys = std::uniform_int_distribution<int>(1, 3)(random);
    for (int i = 0; i < buys; ++i) {
      schedule.buys.push_back({std::uniform_int_distribution<int>(0, kProductCount - 1)(random),
                               std::uniform_int_distribution<int>(0, 4)(random) == 0});
    }
    schedule.point = points[static_cast<std::size_t>(index) % points.size()];
    schedule.pass = std::uniform_int_distribution<int>(1, buys)(random);
    if (schedule.point.ends_with("preferences.json")) {
      schedule.pass = std::uniform_int_distribution<int>(1, 3 * buys)(random);
    }
    if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
      schedule.recoveryPoint = std::string(game::OrderRecoveryService::CreditedPoint);
    }
    return schedule;
  }

  static unsigned Seed() {
    const char* given = std::getenv("VANTARO_KILL_SEED");
    return given != nullptr ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : 20261224u;
  }
};

TEST_F(PurchaseKillScheduleTest, EveryPaidPurchaseIsCreditedOnceAfterOneRecoveryWhereverTheGameDies) {
  constexpr int kSchedules = 44;  // four rounds of the eleven kill points
  const unsigned seed = Seed();
  std::mt19937 random(seed);
  int killed = 0;
  int recoveriesKilled = 0;
  for (int index = 0; index < kSchedules; ++index) {
    const Schedule schedule = RandomSchedule(random, index);
    SCOPED_TRACE("seed " + std::to_string(seed) + " schedule " + std::to_string(index) + ": " +
                 schedule.Describe());
    std::filesystem::create_directories(Folder(index));

    const int played = InChild([&] { return Play(schedule, index); });
    const bool diedAtPoint = WIFSIGNALED(played) && WTERMSIG(played) == SIGKILL;
    ASSERT_TRUE(diedAtPoint || (WIFEXITED(played) && WEXITSTATUS(played) == 0))
        << "the playing child ended with status " << played;
    killed += diedAtPoint ? 1 : 0;

    if (!schedule.recoveryPoint.empty()) {
      const int restarted = InChild([&] { return Restart(index, schedule.recoveryPoint); });
      recoveriesKilled += WIFSIGNALED(restarted) ? 1 : 0;
      ASSERT_TRUE(WIFSIGNALED(restarted) || (WIFEXITED(restarted) && WEXITSTATUS(restarted) == 0));
    }
    const int recovered = InChild([&] { return Restart(index, ""); });
    ASSERT_TRUE(WIFEXITED(recovered) && WEXITSTATUS(recovered) == 0) << "the recovery ended with status " << recovered;

    // What is on disk and at the store after the one completed recovery.
    const std::vector<PlatformPurchaseRecord> paid = DurableStore::Owned(StoreFile(index));
    int expectedGain = 0;
    for (const PlatformPurchaseRecord& purchase : paid) {
      for (int product = 0; product < kProductCount; ++product) {
        if (purchase.ProductId == ProductId(product)) expectedGain += kCoins[product];
      }
    }
    game::CoreData save(Folder(index));
    ASSERT_TRUE(save.LoadGameData());
    EXPECT_EQ(save.playerCoin - game::CoreData(Folder(index)).playerCoin, expectedGain)
        << "each digit counts one product's credits";

    engine::Preferences preferences(Folder(index) / "preferences.json");
    game::CachedOrderStore cache;
    ASSERT_NO_THROW(ReadData(engine::ReadJson(preferences.GetString(game::OrderRecoveryService::CacheKey)), cache));
    EXPECT_TRUE(cache.pendingPurchases.empty()) << "every paid purchase is settled";
    EXPECT_EQ(cache.completedPurchases.size(), paid.size());
    for (const game::CachedCreatedOrder& open : cache.createdOrders) {
      for (const PlatformPurchaseRecord& purchase : paid) {
        EXPECT_NE(open.orderNo, purchase.ObfuscatedAccountId) << "a paid order is left open";
      }
    }
    if (HasFailure()) return;
  }
  RecordProperty("playsKilled", killed);
  RecordProperty("recoveriesKilled", recoveriesKilled);
  // The schedules must have killed at all, and killed recoveries too.
  EXPECT_GT(killed, kSchedules / 2);
  EXPECT_GT(recoveriesKilled, 0);
}

}  // namespace
