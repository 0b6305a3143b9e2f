#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/AtomicFile.h"
#include "game/direct/DirectRedeemReceipts.h"
#include "game/direct/DirectRewardProtocol.h"
#include "game/player/save/CoreData.h"
#include "tests/game/player/save/CoreDataTestSupport.h"

namespace {

using game::CoreData;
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
class Game {
 public:
  Game(std::filesystem::path folder, std::mt19937& random) : folder(std::move(folder)), random(random) {}

  void Start(double crashChance) {
    for (;;) {
      data = std::make_unique<CoreData>(folder);
      if (!data->LoadGameData()) {
        data->SetResourceValues({kStartCoins, 0, 0, 0, 0, 0, 0, 0, 0});
        data->PersistGameData();
      }
      try {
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
          data->CommitDirectReward(key, false, DirectRewardProtocol::Purchase(base, host, {}));
        }
        MaybeDie(crashChance, "purchase after commit, before the host is told");
        return true;
      }
      const int transaction = kPurchases + delivery.index;
      const std::string reward = R"({"rewards": [{"item_id": "coins", "amount": ")" +
                                 std::to_string(CoinsOf(transaction)) + R"("}, {"breaker2": 1}]})";
      (void)Receipts(crashChance).CreditRedeemResult("redeem-" + std::to_string(delivery.index), reward, 1);
      return true;
    } catch (const ProcessDied&) {
      Start(crashChance);
      return false;
    }
  }

  [[nodiscard]] const CoreData& Data() const { return *data; }
  std::map<std::string, int> deathsAt;  // by stage

 private:
  DirectRedeemReceipts Receipts(double crashChance) {
    DirectRedeemReceipts::Context context;
    context.dataFolder = folder;
    context.account = "acc";
    context.data = data.get();
    context.stageObserver = [this, crashChance](std::string_view stage) {
      MaybeDie(crashChance, (recovering ? "recovery, receipt " : "redeem, receipt ") + std::string(stage));
    };
    return DirectRedeemReceipts(std::move(context));
  }

  void MaybeDie(double chance, const std::string& stage) {
    if (std::uniform_real_distribution<double>(0, 1)(random) >= chance) return;
    ++deathsAt[stage];
    throw ProcessDied{};
  }

  std::filesystem::path folder;
  std::mt19937& random;
  std::unique_ptr<CoreData> data;
  bool recovering = false;
};

// Every seed delivers each purchase and redeem result one to three times, shuffled, with
// the process dying at random between receipt and commit, between commit and receipt
// rewrite, and around purchase commits; the host redelivers every purchase it has no
// confirmation for. Afterwards each key must be credited exactly once.
TEST(RewardExactlyOnceTest, EveryKeyIsCreditedOnceWhateverIsRedeliveredAndWhereverTheProcessDies) {
  constexpr int kSeeds = 60;
  std::map<std::string, int> deathsAt;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    testing_support::TemporaryFolder folder;
    std::mt19937 random(seed);
    std::vector<Delivery> schedule;
    for (int i = 0; i < kPurchases; ++i) schedule.insert(schedule.end(), 1 + random() % 3, Delivery{true, i});
    for (int i = 0; i < kRedeems; ++i) schedule.insert(schedule.end(), 1 + random() % 3, Delivery{false, i});
    std::shuffle(schedule.begin(), schedule.end(), random);

    const double crashChance = 0.08 + 0.04 * (seed % 5);
    Game game(folder.Path(), random);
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
    for (const auto& [stage, count] : game.deathsAt) deathsAt[stage] += count;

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
  // The schedules must actually have killed the process at every stage.
  for (const char* stage : {"purchase before commit", "purchase after commit, before the host is told",
                            "redeem, receipt received", "redeem, receipt credited", "redeem, receipt committed",
                            "recovery, receipt credited", "recovery, receipt committed"}) {
    EXPECT_GT(deathsAt[stage], 0) << stage;
  }
}

}  // namespace
