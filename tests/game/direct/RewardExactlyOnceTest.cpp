#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/AtomicFile.h"
#include "game/direct/DirectCreditLedger.h"
#include "game/direct/DirectRedeemReceipts.h"
#include "game/direct/DirectRewardProtocol.h"
#include "game/direct/DirectVantaroSnapshotProvider.h"
#include "game/player/save/CoreData.h"
#include "tests/game/player/PlayerSceneTestSupport.h"

namespace {

using game::CoreData;
using game::DirectCredit;
using game::DirectCreditLedger;
using game::DirectVantaroSnapshotProvider;
using game::DirectRedeemReceipt;
using game::DirectRedeemReceipts;
using game::DirectRewardProtocol;

// Thrown by the injected faults: the process dies there. Not a std::exception, so no
// handler of the game mistakes it for an error it could report and carry on from.
struct ProcessDied {};

constexpr int kPurchases = 4;
constexpr int kRedeems = 4;
constexpr std::int32_t kStartCoins = 7;

// Transaction t is worth 3^t coins, so the coins gained, written in base 3, show how often
// each one was credited: every digit must be exactly 1.
std::int32_t CoinsOf(int transaction) {
  std::int32_t value = 1;
  for (int i = 0; i < transaction; ++i) value *= 3;
  return value;
}

struct Delivery {
  bool purchase;
  int index;  // 0 … kPurchases-1 or 0 … kRedeems-1
};

// One game process at a time over one data folder: what survives a death is only what is
// on disk. Purchases are handled as the verified-purchase step does (skip a processed
// key, else the product's coins plus the host's extra through CommitDirectReward);
// redeem results through the receipts; every start recovers the receipts.
//
// With a cloud, the game also keeps its credit ledger, as the live flow does; the cloud
// holds the snapshot last uploaded (at random moments, so usually older than the save),
// and at random a start-up merge is won by it or the host applies it late.
struct Cloud {
  std::optional<std::string> snapshot;
  double uploadChance = 0.0;
  double applyChance = 0.0;
};

class Game {
 public:
  Game(std::filesystem::path folder, std::mt19937& random, Cloud* cloud = nullptr)
      : folder(std::move(folder)), random(random), cloud(cloud), ledger(this->folder, "acc") {}

  void Start(double crashChance) {
    for (;;) {
      data = std::make_unique<CoreData>(folder);
      if (cloud != nullptr) CoreData::instance = data.get();  // the provider works on the live save
      if (!data->LoadGameData()) {
        data->SetResourceValues({kStartCoins, 0, 0, 0, 0, 0, 0, 0, 0});
        data->PersistGameData();
      }
      try {
        MaybeApplyCloud(crashChance, "start-up merge won by the cloud");
        recovering = true;
        (void)Receipts(crashChance).RecoverRedeemReceipts();
        recovering = false;
        return;
      } catch (const ProcessDied&) {
        recovering = false;  // died during recovery: start again
      }
    }
  }

  // Returns whether the host got its confirmation (purchases) or the result was handled.
  bool Deliver(const Delivery& delivery, double crashChance) {
    try {
      if (delivery.purchase) {
        const std::string key = "purchase-" + std::to_string(delivery.index);
        MaybeDie(crashChance, "purchase before commit");
        if (!data->directPurchases.contains(key)) {
          const int transaction = delivery.index;
          const int extra = transaction;  // the host's own extra coins on top of the product's
          const std::string base = R"({"1":)" + std::to_string(CoinsOf(transaction) - extra) + "}";
          const std::string host = extra > 0 ? R"({"gold": )" + std::to_string(extra) + "}" : "";
          const auto rewards = DirectRewardProtocol::Purchase(base, host, {});
          if (cloud != nullptr) {
            ledger.Record(DirectCredit{false, key, rewards});
            MaybeDie(crashChance, "purchase recorded, before commit");
          }
          data->CommitDirectReward(key, false, rewards);
        }
        MaybeDie(crashChance, "purchase after commit, before the host is told");
        AfterDelivery(crashChance);
        return true;
      }
      const int transaction = kPurchases + delivery.index;
      const std::string reward = R"({"rewards": [{"item_id": "coins", "amount": ")" +
                                 std::to_string(CoinsOf(transaction)) + R"("}, {"breaker2": 1}]})";
      (void)Receipts(crashChance).CreditRedeemResult("redeem-" + std::to_string(delivery.index), reward, 1);
      AfterDelivery(crashChance);
      return true;
    } catch (const ProcessDied&) {
      Start(crashChance);
      return false;
    }
  }

  [[nodiscard]] const CoreData& Data() const { return *data; }
  std::map<std::string, int> deathsAt;  // by stage
  std::map<std::string, int> applies;   // cloud snapshots applied, by occasion

 private:
  DirectRedeemReceipts Receipts(double crashChance) {
    DirectRedeemReceipts::Context context;
    context.dataFolder = folder;
    context.account = "acc";
    context.data = data.get();
    context.stageObserver = [this, crashChance](std::string_view stage) {
      MaybeDie(crashChance, (recovering ? "recovery, receipt " : "redeem, receipt ") + std::string(stage));
    };
    if (cloud != nullptr) context.recordCredit = [this](const DirectCredit& credit) { ledger.Record(credit); };
    return DirectRedeemReceipts(std::move(context));
  }

  DirectVantaroSnapshotProvider Provider() const {
    return DirectVantaroSnapshotProvider(
        1 << 20, [] { return std::string("acc"); }, nullptr, nullptr, nullptr,
        [this](const std::string&) { return ledger.Credits(); });
  }

  // The host uploads what the game has now, or applies the cloud's older snapshot late.
  void AfterDelivery(double crashChance) {
    if (cloud == nullptr) return;
    if (Chance(cloud->uploadChance)) cloud->snapshot = Provider().BuildSnapshot();
    MaybeApplyCloud(crashChance, "late apply of the cloud's snapshot");
  }

  void MaybeApplyCloud(double crashChance, const std::string& stage) {
    if (cloud == nullptr || !cloud->snapshot || !Chance(cloud->applyChance)) return;
    Provider().ApplySnapshot(*cloud->snapshot);
    ++applies[stage];
    MaybeDie(crashChance, stage);
  }

  bool Chance(double chance) { return std::uniform_real_distribution<double>(0, 1)(random) < chance; }

  void MaybeDie(double chance, const std::string& stage) {
    if (std::uniform_real_distribution<double>(0, 1)(random) >= chance) return;
    ++deathsAt[stage];
    throw ProcessDied{};
  }

  std::filesystem::path folder;
  std::mt19937& random;
  Cloud* cloud;
  DirectCreditLedger ledger;
  std::unique_ptr<CoreData> data;
  bool recovering = false;
};

struct Totals {
  std::map<std::string, int> deathsAt;
  std::map<std::string, int> applies;
};

// Every seed delivers each purchase and redeem result one to three times, shuffled, with
// the process dying at random between receipt and commit, between commit and receipt
// rewrite, and around purchase commits; the host redelivers every purchase it has no
// confirmation for. Afterwards each key must be credited exactly once.
void RunSchedules(const std::optional<Cloud>& cloudSetting, Totals& totals) {
  constexpr int kSeeds = 60;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    testing_support::TemporaryFolder folder;
    std::mt19937 random(seed);
    std::vector<Delivery> schedule;
    for (int i = 0; i < kPurchases; ++i) schedule.insert(schedule.end(), 1 + random() % 3, Delivery{true, i});
    for (int i = 0; i < kRedeems; ++i) schedule.insert(schedule.end(), 1 + random() % 3, Delivery{false, i});
    std::shuffle(schedule.begin(), schedule.end(), random);

    const double crashChance = 0.08 + 0.04 * (seed % 5);
    std::optional<Cloud> cloud = cloudSetting;
    Game game(folder.Path(), random, cloud ? &*cloud : nullptr);
    game.Start(crashChance);
    std::vector<bool> confirmed(kPurchases, false);
    for (std::size_t at = 0; at < schedule.size(); ++at) {
      const Delivery delivery = schedule[at];
      const bool handled = game.Deliver(delivery, crashChance);
      if (delivery.purchase && handled) confirmed[delivery.index] = true;
      // A purchase the host has no confirmation for comes again later.
      if (delivery.purchase && !handled && !confirmed[delivery.index]) {
        const auto later = schedule.begin() + static_cast<std::ptrdiff_t>(at + 1 + random() % (schedule.size() - at));
        schedule.insert(later, delivery);
      }
    }
    // The last redeliveries and a last start, without deaths.
    for (int i = 0; i < kPurchases; ++i) {
      if (!confirmed[i]) {
        ASSERT_TRUE(game.Deliver(Delivery{true, i}, 0.0));
      }
    }
    game.Start(0.0);
    for (const auto& [stage, count] : game.deathsAt) totals.deathsAt[stage] += count;
    for (const auto& [occasion, count] : game.applies) totals.applies[occasion] += count;

    const CoreData& data = game.Data();
    std::int64_t gained = std::int64_t{data.playerCoin} - kStartCoins;
    for (int t = 0; t < kPurchases + kRedeems; ++t) {
      ASSERT_EQ(gained % 3, 1) << "seed " << seed << ": transaction " << t << " credited " << gained % 3 << " times";
      gained /= 3;
    }
    ASSERT_EQ(gained, 0) << "seed " << seed;
    ASSERT_EQ(data.columnBreaker, kRedeems) << "seed " << seed;
    ASSERT_EQ(data.directPurchases.size(), static_cast<std::size_t>(kPurchases)) << "seed " << seed;
    ASSERT_EQ(data.directRedeems.size(), static_cast<std::size_t>(kRedeems)) << "seed " << seed;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "orsdk-redeem-receipts")) {
      const auto receipt = DirectRedeemReceipt::FromJson(engine::ReadObject(*engine::AtomicFile::ReadAll(entry.path())));
      ASSERT_EQ(receipt.status, "committed") << "seed " << seed << " " << receipt.transactionKey;
    }
  }
}

// The schedules must actually have killed the process at every stage.
void ExpectDeathsAt(const Totals& totals, std::initializer_list<const char*> stages) {
  for (const char* stage : stages) EXPECT_GT(totals.deathsAt.count(stage) ? totals.deathsAt.at(stage) : 0, 0) << stage;
}

constexpr std::initializer_list<const char*> kStages = {
    "purchase before commit",     "purchase after commit, before the host is told",
    "redeem, receipt received",   "redeem, receipt credited",
    "redeem, receipt committing", "redeem, receipt committed",
    "recovery, receipt credited", "recovery, receipt committed"};

TEST(RewardExactlyOnceTest, EveryKeyIsCreditedOnceWhateverIsRedeliveredAndWhereverTheProcessDies) {
  Totals totals;
  RunSchedules(std::nullopt, totals);
  ExpectDeathsAt(totals, kStages);
}

// The live save and tunables the snapshot provider works on; each life of the game puts
// its own save in as the live one.
class RewardExactlyOnceWithCloudTest : public testing_support::PlayerSceneTest {
 protected:
  void SetUp() override {
    PlayerSceneTest::SetUp();
    StartRuntime();
    live = CoreData::instance;
  }
  void TearDown() override {
    CoreData::instance = live;
    PlayerSceneTest::TearDown();
  }
  CoreData* live = nullptr;
};

TEST_F(RewardExactlyOnceWithCloudTest, EveryKeyIsCreditedOnceWhicheverOlderCloudSnapshotIsApplied) {
  Totals totals;
  RunSchedules(Cloud{std::nullopt, 0.5, 0.3}, totals);
  ExpectDeathsAt(totals, kStages);
  ExpectDeathsAt(totals, {"purchase recorded, before commit", "start-up merge won by the cloud",
                          "late apply of the cloud's snapshot"});
  EXPECT_GT(totals.applies["start-up merge won by the cloud"], 0);
  EXPECT_GT(totals.applies["late apply of the cloud's snapshot"], 0);
}

}  // namespace
