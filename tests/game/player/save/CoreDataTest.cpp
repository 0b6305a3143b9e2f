/*
 * Drives CoreData against a real temporary folder and checks what it writes to items.dat, what it
 * accepts from it, and what remains after a failure. Tests set fields or plant a file, save or
 * load, then compare memory with the file's text or with a second CoreData. Saves compare coins
 * and boosters with the last saved values, and that comparison decides whether the wallet or
 * inventory stamp moves. Damaged files are flagged on loading and kept aside by the next save. The
 * fixture stops the clock, so tests that need other times override it themselves.
 */
#include "game/player/save/CoreData.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/StorageError.h"
#include "game/player/save/SaveDataError.h"
#include "tests/engine/storage/FolderFlushFailure.h"
#include "tests/game/player/save/CoreDataTestSupport.h"

namespace {

using game::CoreData;
using game::FloatingTextManager;
using game::GoogleSdkRuntime;
using game::LevelRecord;
using testing_support::AtUnixMillis;
using testing_support::CountEntriesContaining;
using testing_support::kMay2024Millis;

// Compared character for character with what the writer produces, so member order and the absence
// of spaces matter. Tests also cut it up by key through YoungSaveWith.
const std::string kYoungSave =
    R"({"player_coin":250,"opened_level":3,"single_breaker":0,"row_breaker":1,"column_breaker":0,)"
    R"("rainbow_breaker":0,"oven_breaker":0,"begin_five_moves":0,"begin_rainbow":0,"begin_bomb_breaker":0,)"
    R"("level_statistics":[{"level_number":1,"level_score":4200,"level_star":3},)"
    R"({"level_number":2,"level_score":3100,"level_star":2}],"direct_purchases":[],"direct_redeems":[],)"
    R"("direct_wallet_at":0,"direct_inventory_at":0})";

// The young save with one member replaced ("key":value) or removed (value empty).
std::string YoungSaveWith(const std::string& key, const std::string& value) {
  std::string text = kYoungSave;
  // The quotes and the colon keep a key from matching inside a longer name or a value. The key
  // must occur in kYoungSave, and the first occurrence is taken.
  const std::string marker = "\"" + key + "\":";
  const auto start = text.find(marker);
  auto end = start + marker.size();
  // Counts the brackets opened inside the value, so the commas between the records of
  // level_statistics do not end it early. Brackets within quoted text would be counted too;
  // kYoungSave has none.
  int depth = 0;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    if (c == '[' || c == '{') ++depth;
    if (c == ']' || c == '}') {
      // A closing bracket at depth 0 belongs to the enclosing object, which is how the value of
      // the last member, direct_inventory_at, ends.
      if (depth == 0) break;
      --depth;
    }
    if (c == ',' && depth == 0) break;
  }
  // The value goes in as raw JSON, so callers supply the quotes themselves: 77 makes a number,
  // while "77" with its quotes makes text.
  if (!value.empty()) return text.replace(start, end - start, marker + value);
  // Removing a member must take exactly one comma along, or the rest is no longer JSON. It is the
  // comma after the member, or for the last member the one before it.
  if (text[end] == ',') ++end;
  else if (text[start - 1] == ',') return text.erase(start - 1, end - start + 1);
  return text.erase(start, end - start);
}

class CoreDataTest : public testing_support::SaveFolderTest {};

TEST_F(CoreDataTest, WritesTheYoungSaveExactlyInMemberOrder) {
  auto data = NewData();
  data->SetResourceValues({250, 0, 1, 0, 0, 0, 0, 0, 0});
  data->openedLevel = 3;
  data->levelStatistics = {{1, 4200, 3}, {2, 3100, 2}};
  EXPECT_EQ(data->PrepareGameData(), kYoungSave);
  data->PersistGameData();
  EXPECT_EQ(SavedText(), kYoungSave);
  // Looks at the raw file as well, because SavedText already unwraps the stream. The file must
  // hold the wrapped text and nothing else.
  const std::string bytes = *engine::AtomicFile::ReadAll(folder / "items.dat");
  EXPECT_EQ(bytes, game::NrbfStream::WriteString(kYoungSave));
}

TEST_F(CoreDataTest, YoungSaveLoadsAndSavesBackUnchanged) {
  WriteSaveText(kYoungSave);
  auto data = NewData();
  EXPECT_EQ(data->LoadGameData(), kYoungSave);
  EXPECT_EQ(data->ResourceValues(), (CoreData::ResourceVector{250, 0, 1, 0, 0, 0, 0, 0, 0}));
  // The level is read through the getter, while the coins and boosters are compared as one vector:
  // slot 0 holds the coins and slot 2 the row breakers.
  EXPECT_EQ(data->GetOpendedLevel(), 3);
  EXPECT_EQ(data->levelStatistics, (std::vector<LevelRecord>{{1, 4200, 3}, {2, 3100, 2}}));
  EXPECT_EQ(data->GetLevelScore(2), 3100);
  EXPECT_EQ(data->GetLevelStar(1), 3);
  EXPECT_EQ(data->GetLevelStar(9), 0) << "a level never finished";
  data->PersistGameData();
  EXPECT_EQ(SavedText(), kYoungSave) << "unchanged resources leave both timestamps at 0";
}

TEST_F(CoreDataTest, RoundTripKeepsEveryField) {
  auto data = NewData();
  // Negative coins and the largest int32 must both survive, so neither loading nor saving may
  // clamp the resources.
  data->SetResourceValues({-5, 1, 2, 3, 4, 5, 6, 7, std::numeric_limits<std::int32_t>::max()});
  data->openedLevel = 42;
  // Level 7 stands before level 3 on purpose: the records keep their order and are not sorted by
  // level.
  data->levelStatistics = {{7, 100, 1}, {3, 0, 0}};
  data->directPurchases = {"order-1", "订单"};
  data->directRedeems = {"gift"};
  data->directWalletSavedAt = 123;
  // This number needs more digits than a double can hold exactly, so a detour through floating
  // point on the way out or back would change it.
  data->directInventorySavedAt = std::numeric_limits<std::int64_t>::max() - 1;
  // This object has neither loaded nor saved before, so there is no earlier vector to compare
  // with, and both stamps are written as they were set.
  data->SaveGameData("ignored", false);

  auto loaded = NewData();
  ASSERT_TRUE(loaded->LoadGameData().has_value());
  EXPECT_EQ(loaded->ResourceValues(), data->ResourceValues());
  EXPECT_EQ(loaded->openedLevel, 42);
  EXPECT_EQ(loaded->levelStatistics, data->levelStatistics);
  EXPECT_EQ(loaded->directPurchases, data->directPurchases);
  EXPECT_EQ(loaded->directRedeems, data->directRedeems);
  EXPECT_EQ(loaded->directWalletSavedAt, 123);
  EXPECT_EQ(loaded->directInventorySavedAt, std::numeric_limits<std::int64_t>::max() - 1);
  EXPECT_TRUE(GoogleSdkRuntime::RecordedRequests().empty()) << "notifyCloud false sends nothing";
}

TEST_F(CoreDataTest, LoadedValuesFollowTheFileRules) {
  struct Case {
    const char* name;
    std::string key;
    std::string value;
    std::function<void(const CoreData&)> check;
  };
  // Each row changes one member of the young save. Levels below 1 are raised to 1, whole numbers
  // may come as text, a stamp that cannot be parsed becomes 0, and unusable redeem keys are
  // skipped while the good ones are kept. None of these may make loading throw.
  const Case cases[] = {
      {"opened level 0 loads as 1", "opened_level", "0", [](const CoreData& d) { EXPECT_EQ(d.openedLevel, 1); }},
      {"opened level 1 loads as 1", "opened_level", "1", [](const CoreData& d) { EXPECT_EQ(d.openedLevel, 1); }},
      {"opened level 2 loads as 2", "opened_level", "2", [](const CoreData& d) { EXPECT_EQ(d.openedLevel, 2); }},
      {"negative opened level loads as 1", "opened_level", "-4", [](const CoreData& d) { EXPECT_EQ(d.openedLevel, 1); }},
      {"integer as text", "player_coin", "\"77\"", [](const CoreData& d) { EXPECT_EQ(d.playerCoin, 77); }},
      {"no wallet stamp keeps 0", "direct_wallet_at", "", [](const CoreData& d) { EXPECT_EQ(d.directWalletSavedAt, 0); }},
      {"unparsable stamp gives 0", "direct_inventory_at", "\"soon\"",
       [](const CoreData& d) { EXPECT_EQ(d.directInventorySavedAt, 0); }},
      {"stamp as text", "direct_wallet_at", "\"1714557600000\"",
       [](const CoreData& d) { EXPECT_EQ(d.directWalletSavedAt, kMay2024Millis); }},
      {"no purchases keeps the set empty", "direct_purchases", "",
       [](const CoreData& d) { EXPECT_TRUE(d.directPurchases.empty()); }},
      {"empty and non-string redeem keys are dropped", "direct_redeems", R"(["a","",5,null,["b"],"a","c"])",
       [](const CoreData& d) { EXPECT_EQ(d.directRedeems, (std::set<std::string>{"a", "c"})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSaveText(YoungSaveWith(c.key, c.value));
    auto data = NewData();
    data->directWalletSavedAt = 0;
    ASSERT_NO_THROW(data->LoadGameData());
    c.check(*data);
  }
}

TEST_F(CoreDataTest, DamagedFilesStopLoadingWhereTheFaultIs) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
    int coinsAfter;  // the starting value (300) unless the fault comes after the coins
  };
  // The coins are taken over before the other members shown here, so a fault in the coins, or in
  // the JSON as a whole, leaves the starting 300, and a later fault leaves the 250 already loaded.
  // The value 2147483648 is one above the int32 maximum.
  const Case cases[] = {
      {"coins missing", YoungSaveWith("player_coin", ""), "\"player_coin\"", 300},
      {"coins a fraction", YoungSaveWith("player_coin", "1.5"), "\"player_coin\"", 300},
      {"coins beyond int32", YoungSaveWith("player_coin", "2147483648"), "\"player_coin\"", 300},
      {"booster a boolean", YoungSaveWith("oven_breaker", "true"), "\"oven_breaker\"", 250},
      {"purchases not an array", YoungSaveWith("direct_purchases", "\"x\""), "DIRECT_KEYS_INVALID", 250},
      {"redeems an object", YoungSaveWith("direct_redeems", "{}"), "DIRECT_KEYS_INVALID", 250},
      {"statistics missing", YoungSaveWith("level_statistics", ""), "\"level_statistics\"", 250},
      {"record without stars", YoungSaveWith("level_statistics", R"([{"level_number":1,"level_score":2}])"),
       "\"level_star\"", 250},
      {"not JSON", "{\"player_coin\":", "not valid JSON", 300},
      {"not an object", "[1,2,3]", "not a JSON object", 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSaveText(c.text);
    auto data = NewData();
    engine::log::Capture capture;
    try {
      (void)data->LoadGameData();
      // Recorded without leaving the test, so that the remaining cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& error) {
      // The cases are not tied to one exception type, so only a part of the message is compared.
      // For a bad member that part is its name in quotes, or DIRECT_KEYS_INVALID for the key
      // lists.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    EXPECT_TRUE(capture.Contains("items.dat")) << "the failure is logged with the file";
    EXPECT_EQ(data->playerCoin, c.coinsAfter);
    EXPECT_TRUE(data->HasDamagedSave());
  }
  // The exact message of the key check, used by the online layer.
  try {
    // The set is only a place for the result. Its temporary owner lives until the end of this full
    // expression, so the reference stays valid during the call.
    CoreData::ReadDirectKeys(nlohmann::json::parse(R"({"direct_purchases":"x"})"), "direct_purchases",
                             *std::make_unique<std::set<std::string>>());
    FAIL();
  } catch (const game::SaveDataError& error) {
    EXPECT_STREQ(error.what(), "DIRECT_KEYS_INVALID");
  }
}

TEST_F(CoreDataTest, TimestampsStrictlyIncreaseOnlyForWhatChanged) {
  auto data = NewData();
  data->PersistGameData();  // first save: nothing saved before, stamps stay 0
  ASSERT_TRUE(data->LoadGameData());  // loading records the last saved vector
  EXPECT_EQ(data->directWalletSavedAt, 0);

  // One save in a running sequence. The steps share one CoreData, so each expected stamp builds on
  // the steps before it and the order of the table matters.
  struct Step {
    const char* name;
    std::int64_t clock;
    std::function<void(CoreData&)> change;
    std::int64_t wallet;
    std::int64_t inventory;
  };
  const std::int64_t t = kMay2024Millis;
  // A changed group gets the clock's time, or its old stamp + 1 if the clock is not past that
  // stamp. With the clock still at t, a second coin change gives t + 1. An hour back, the
  // inventory stamp goes from t to t + 1 and does not fall. Two boosters changed in one save move
  // the stamp once.
  const Step steps[] = {
      {"unchanged", t, [](CoreData&) {}, 0, 0},
      {"coins change", t, [](CoreData& d) { d.playerCoin += 10; }, t, 0},
      {"coins again, clock still", t, [](CoreData& d) { d.playerCoin += 10; }, t + 1, 0},
      {"two boosters, one step", t, [](CoreData& d) { d.rowBreaker++; d.beginRainbow++; }, t + 1, t},
      {"unchanged again", t + 5000, [](CoreData&) {}, t + 1, t},
      {"clock went back an hour", t - 3600000, [](CoreData& d) { d.ovenBreaker++; }, t + 1, t + 1},
      {"clock moves on", t + 60000, [](CoreData& d) { d.playerCoin = 0; }, t + 60000, t + 1},
      {"opened level is not a resource", t + 70000, [](CoreData& d) { d.openedLevel++; }, t + 60000, t + 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    engine::WallClock::Override(AtUnixMillis(step.clock));
    step.change(*data);
    data->PersistGameData();
    EXPECT_EQ(data->directWalletSavedAt, step.wallet);
    EXPECT_EQ(data->directInventorySavedAt, step.inventory);
    // Read back after each step, because the new stamp has to be in the same file as the change
    // that caused it.
    auto reloaded = NewData();
    ASSERT_TRUE(reloaded->LoadGameData());
    EXPECT_EQ(reloaded->directWalletSavedAt, step.wallet);
    EXPECT_EQ(reloaded->directInventorySavedAt, step.inventory);
  }
}

TEST_F(CoreDataTest, TimestampOverflowFailsBeforeWritingAndRestoresBoth) {
  auto data = NewData();
  data->PersistGameData();
  ASSERT_TRUE(data->LoadGameData());
  data->directWalletSavedAt = 5;
  // The largest int64 leaves no room for the + 1 that a booster change will need, since the
  // clock's time is far below it.
  data->directInventorySavedAt = std::numeric_limits<std::int64_t>::max();
  data->PersistGameData();  // resources unchanged: no "+ 1", no failure
  const std::string before = SavedText();
  GoogleSdkRuntime::ClearRecordedRequests();

  data->playerCoin++;
  // Both groups change in one save. The wallet stamp could move from 5 to the clock's time, but
  // the inventory stamp cannot move, so the expected 5 shows that the wallet is not left half
  // updated.
  data->singleBreaker++;
  EXPECT_THROW(data->PersistGameData(), std::overflow_error);
  EXPECT_EQ(data->directWalletSavedAt, 5);
  EXPECT_EQ(data->directInventorySavedAt, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(SavedText(), before);
  EXPECT_TRUE(GoogleSdkRuntime::RecordedRequests().empty());
}

TEST_F(CoreDataTest, FailedWriteKeepsOldFileRestoresStampsAndSendsNoNotice) {
  auto data = NewData();
  data->PersistGameData();
  ASSERT_TRUE(data->LoadGameData());
  GoogleSdkRuntime::ClearRecordedRequests();
  // Swap the save folder for one where items.dat is a non-empty folder: the final step fails.
  testing_support::TemporaryFolder blocked;
  std::filesystem::create_directories(blocked / "items.dat" / "x");
  data->SetStorageDirectory(blocked.Path());
  data->playerCoin = 1;
  EXPECT_THROW(data->PersistGameData(), engine::StorageError);
  EXPECT_EQ(data->directWalletSavedAt, 0);
  // The failure comes at the final step, so the save has to clear away its temporary file before
  // it throws.
  EXPECT_EQ(CountEntriesContaining(blocked.Path(), ".pending-"), 0);
  EXPECT_TRUE(GoogleSdkRuntime::RecordedRequests().empty());

  data->SetStorageDirectory(folder.Path());
  // The failed attempt must not count as the last saved state. If it did, the coins would look
  // unchanged here and the stamp would stay at 0.
  data->PersistGameData();
  EXPECT_EQ(data->directWalletSavedAt, kMay2024Millis) << "the change is still pending against the last saved file";
  // Exactly one notice, from the save that succeeded; the failed one left none behind to be sent
  // later.
  ASSERT_EQ(GoogleSdkRuntime::RecordedRequests().size(), 1u);
  EXPECT_EQ(GoogleSdkRuntime::RecordedRequests()[0].reason, "local_data_changed");
}

TEST_F(CoreDataTest, FolderFlushFailureAfterTheRenameKeepsTheNewStampsAndSendsTheNotice) {
  auto data = NewData();
  data->PersistGameData();
  ASSERT_TRUE(data->LoadGameData());
  GoogleSdkRuntime::ClearRecordedRequests();
  data->playerCoin = 7;
  {
    // Lives only for this block, so the reload and the later save run with folder flushing working
    // again.
    testing_support::FolderFlushFailure failure;
    EXPECT_NO_THROW(data->PersistGameData());
  }
  // The new file is already in place when the flush fails. Putting the old stamp back, as after a
  // failed write, would leave 0 in memory and the new time in the file.
  EXPECT_EQ(data->directWalletSavedAt, kMay2024Millis);
  auto reloaded = NewData();
  ASSERT_TRUE(reloaded->LoadGameData());
  EXPECT_EQ(reloaded->playerCoin, 7);
  EXPECT_EQ(reloaded->directWalletSavedAt, kMay2024Millis) << "memory and file agree on the stamp";
  ASSERT_EQ(GoogleSdkRuntime::RecordedRequests().size(), 1u);

  // The file is the new baseline: saving it again unchanged moves no stamp.
  engine::WallClock::Override(AtUnixMillis(kMay2024Millis + 1000));
  // The clock has moved on by a second, so a stamp that was raised by mistake would show as a
  // different number.
  data->PersistGameData();
  EXPECT_EQ(data->directWalletSavedAt, kMay2024Millis);
}

TEST_F(CoreDataTest, CloudProjectionLeavesStampsAndDropsTheNotice) {
  auto data = NewData();
  data->PersistGameData();
  ASSERT_TRUE(data->LoadGameData());
  GoogleSdkRuntime::ClearRecordedRequests();
  // While notices are suppressed, a save still writes the changed coins, but it neither raises a
  // stamp nor records a request.
  GoogleSdkRuntime::SuppressCloudSaveNotifications(true);
  data->playerCoin = 999;
  data->PersistGameData();
  GoogleSdkRuntime::SuppressCloudSaveNotifications(false);
  EXPECT_EQ(data->directWalletSavedAt, 0);
  // Checked after suppression has ended, so the notice is shown to be dropped and not merely held
  // back.
  EXPECT_TRUE(GoogleSdkRuntime::RecordedRequests().empty());
  EXPECT_EQ(NewData()->LoadGameData().has_value(), true);
}

TEST_F(CoreDataTest, BestScoreAndBestStarsAreKeptApart) {
  auto data = NewData();
  data->levelStatistics = {{5, 1000, 2}};
  struct Step {
    int score, star;
    LevelRecord expected;
  };
  // The steps build on each other. The second improves only the score and keeps 2 stars; the third
  // has a lower score, 1100 against 1200, but still raises the stars to 3.
  const Step steps[] = {
      {900, 1, {5, 1000, 2}},
      {1200, 1, {5, 1200, 2}},
      {1100, 3, {5, 1200, 3}},
  };
  for (const Step& step : steps) {
    GoogleSdkRuntime::ClearRecordedRequests();
    data->SaveLevelStatistics(5, step.score, step.star);
    EXPECT_EQ(data->levelStatistics, std::vector<LevelRecord>{step.expected});
    EXPECT_EQ(GoogleSdkRuntime::RecordedRequests().size(), 1u) << "rewritten also when nothing improved";
    auto reloaded = NewData();
    ASSERT_TRUE(reloaded->LoadGameData());
    EXPECT_EQ(reloaded->levelStatistics, std::vector<LevelRecord>{step.expected});
  }
  data->SaveLevelStatistics(6, 10, 1);
  EXPECT_EQ(data->levelStatistics.back(), (LevelRecord{6, 10, 1})) << "a new level is appended";
  data->levelStatistics.push_back({5, 99999, 0});
  EXPECT_EQ(data->GetLevelScore(5), 1200) << "the first record of a level wins";
}

TEST_F(CoreDataTest, CoinGainShowsFloatingTextAndSettersSetNotAdd) {
  auto data = NewData();
  data->playerCoin = 100;
  data->SavePlayerCoin(80);
  EXPECT_TRUE(FloatingTextManager::RecentMessages().empty());
  data->SavePlayerCoin(130);
  // The text shows the gain over the value just before: 130 - 80 = 50, not 30 over the original
  // 100. The earlier drop from 100 to 80 shows nothing.
  EXPECT_EQ(FloatingTextManager::RecentMessages(), std::vector<std::string>{"coin +50"});

  using Setter = void (CoreData::*)(int);
  // Pairs each setter with the field it must change, so one loop covers the eight boosters. A new
  // booster needs its own pair here.
  const std::pair<Setter, int CoreData::*> setters[] = {
      {&CoreData::SaveSingleBreaker, &CoreData::singleBreaker}, {&CoreData::SaveRowBreaker, &CoreData::rowBreaker},
      {&CoreData::SaveColumnBreaker, &CoreData::columnBreaker}, {&CoreData::SaveRainbowBreaker, &CoreData::rainbowBreaker},
      {&CoreData::SaveOvenBreaker, &CoreData::ovenBreaker},     {&CoreData::SaveBeginFiveMoves, &CoreData::beginFiveMoves},
      {&CoreData::SaveBeginRainbow, &CoreData::beginRainbow},   {&CoreData::SaveBeginBombBreaker, &CoreData::beginBombBreaker},
  };
  // Counts up from 11 to 18, so that a setter writing to another booster's field does not pass by
  // finding an equal number there.
  int value = 11;
  for (const auto& [save, field] : setters) {
    (data.get()->*save)(value);
    auto reloaded = NewData();
    ASSERT_TRUE(reloaded->LoadGameData());
    EXPECT_EQ((*reloaded).*field, value);
    ++value;
  }
  // The single entry is the coin text from above; the list was not cleared in between.
  EXPECT_EQ(FloatingTextManager::RecentMessages().size(), 1u) << "booster setters show nothing";
  data->SaveOpendedLevel(0);
  EXPECT_EQ(data->GetOpendedLevel(), 1);
  EXPECT_NE(SavedText().find("\"opened_level\":1,"), std::string::npos) << "0 is written as 1";
}

TEST_F(CoreDataTest, ClearDirectAccountReturnsToAFreshStateAndKeepsTheFile) {
  WriteSaveText(YoungSaveWith("direct_purchases", R"(["p1"])"));
  auto data = NewData();
  ASSERT_TRUE(data->LoadGameData());
  // Given a value other than 0 so that the reset to 0 in the expected text below proves something.
  data->directWalletSavedAt = 77;
  GoogleSdkRuntime::SuppressCloudSaveNotifications(true);  // sign-out cleans up with notices suppressed
  data->ClearDirectAccount();
  GoogleSdkRuntime::SuppressCloudSaveNotifications(false);
  // The cleared account has 0 coins, not the 300 that a new CoreData starts with, and its level
  // goes back to 1. The file is rewritten, not deleted.
  EXPECT_EQ(SavedText(),
            R"({"player_coin":0,"opened_level":1,"single_breaker":0,"row_breaker":0,"column_breaker":0,)"
            R"("rainbow_breaker":0,"oven_breaker":0,"begin_five_moves":0,"begin_rainbow":0,"begin_bomb_breaker":0,)"
            R"("level_statistics":[],"direct_purchases":[],"direct_redeems":[],"direct_wallet_at":0,"direct_inventory_at":0})");
}

TEST_F(CoreDataTest, StartUpWritesAFreshFileWhenThereIsNone) {
  auto data = NewData();
  data->openedLevel = 0;
  data->LoadAtStartUp();
  // The level was set to 0 above and is written as 1, next to the 300 starting coins.
  EXPECT_NE(SavedText().find("\"player_coin\":300,\"opened_level\":1,"), std::string::npos);
  EXPECT_EQ(CoreData::instance, nullptr) << "an unattached CoreData never claims the instance";
}

TEST_F(CoreDataTest, LeftoverTemporaryFilesNeverBlockAndAreClearedAtStartUp) {
  WriteSaveText(kYoungSave);
  const auto leftover = folder / ("items.dat.pending-" + std::string(32, 'f'));
  engine::AtomicFile::Replace(leftover, "half a save");
  auto data = NewData();
  data->playerCoin = 1;
  data->PersistGameData();
  EXPECT_TRUE(std::filesystem::exists(leftover)) << "never read, never in the way";
  // An ordinary save leaves the leftover alone, as just checked; removing it belongs to
  // LoadAtStartUp, so a second CoreData plays the restart.
  auto restarted = NewData();
  restarted->LoadAtStartUp();
  EXPECT_EQ(restarted->playerCoin, 1);
  EXPECT_EQ(CountEntriesContaining(folder.Path(), ".pending-"), 0);
}

TEST_F(CoreDataTest, DamagedSaveIsKeptAsideBeforeTheFirstSaveAndThePlayerToldOnce) {
  // The text is valid JSON with a wrong type after the coins, so loading stops partway and the 250
  // coins are already in memory.
  const std::string damaged = game::NrbfStream::WriteString(YoungSaveWith("direct_redeems", "7"));
  engine::AtomicFile::Replace(folder / "items.dat", damaged);
  auto data = NewData();
  // Unlike LoadGameData, the start-up path does not let the load error out; it leaves the damaged
  // mark for the next save to act on.
  data->LoadAtStartUp();
  EXPECT_TRUE(data->HasDamagedSave());
  EXPECT_EQ(data->playerCoin, 250) << "fields before the fault keep their loaded values";
  EXPECT_EQ(*engine::AtomicFile::ReadAll(folder / "items.dat"), damaged) << "untouched until the next save";

  engine::log::Capture capture;
  // The first save moves the old bytes aside, tells the player and clears the mark, so the second
  // makes no further copy. Both amounts are lower than before, so no coin text mixes with the
  // notice.
  data->SavePlayerCoin(240);
  data->SavePlayerCoin(230);
  EXPECT_FALSE(data->HasDamagedSave());
  ASSERT_EQ(CountEntriesContaining(folder.Path(), ".damaged-"), 1);
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    const std::string name = entry.path().filename().string();
    if (name.find(".damaged-") == std::string::npos) continue;
    // The suffix is the fixture's stopped time in UTC, down to the millisecond: 10:00:00.000
    // becomes 100000000.
    EXPECT_EQ(name, "items.dat.damaged-20240501T100000000Z");
    EXPECT_EQ(engine::AtomicFile::ReadAll(entry.path()), damaged);
  }
  EXPECT_TRUE(capture.Contains("items.dat.damaged-"));
  EXPECT_EQ(FloatingTextManager::RecentMessages(), std::vector<std::string>{std::string(CoreData::kDamagedSaveNotice)});
  auto reloaded = NewData();
  ASSERT_TRUE(reloaded->LoadGameData());
  EXPECT_EQ(reloaded->playerCoin, 230);
}

TEST_F(CoreDataTest, UnreadableStreamIsAlsoKeptAside) {
  engine::AtomicFile::Replace(folder / "items.dat", "not a stream at all");
  auto data = NewData();
  data->LoadAtStartUp();
  // The stream could not be unwrapped, so no member was reached and the starting coins remain.
  EXPECT_EQ(data->playerCoin, 300);
  data->PersistGameData();
  EXPECT_EQ(CountEntriesContaining(folder.Path(), ".damaged-"), 1);
}

// A save path holding something other than a file (a FIFO that would block the read, a
// link to a device that never ends) is refused at once, and nothing is ever written over it.
TEST_F(CoreDataTest, ASavePathThatIsNotAFileIsRefusedAndNeverReplaced) {
  const auto save = folder / "items.dat";
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "fifo" : "link to /dev/zero");
    // Removes the link itself and not the device it points to. In the first round nothing is there
    // yet, which is no error.
    std::filesystem::remove(save);
    if (fifo) ASSERT_EQ(::mkfifo(save.c_str(), 0600), 0);
    else std::filesystem::create_symlink("/dev/zero", save);
    engine::log::Capture capture;
    auto data = NewData();
    data->LoadAtStartUp();
    EXPECT_TRUE(data->HasDamagedSave());
    EXPECT_TRUE(capture.Contains("not a regular file")) << "the log names why";
    EXPECT_TRUE(capture.Contains(save.string()));
    EXPECT_THROW(data->SavePlayerCoin(1), engine::StorageError) << "it cannot be kept aside, so it is not replaced";
    // symlink_status looks at the path itself. Following the link would report the device and hide
    // whether the link is still there.
    EXPECT_EQ(std::filesystem::is_fifo(std::filesystem::symlink_status(save)), fifo);
    EXPECT_EQ(std::filesystem::is_symlink(std::filesystem::symlink_status(save)), !fifo);
    EXPECT_EQ(CountEntriesContaining(folder.Path(), ".damaged-"), 0);
  }
}

// The child saves ever newer states (coins = boosters = number of level records = n);
// the parent kills it at random moments. Every kill must leave a save that loads
// completely and is consistent, never older than the one seen before.
TEST_F(CoreDataTest, SaveIsAlwaysCompleteWhenTheGameIsKilledMidSave) {
  // Lets the stamps follow real time here instead of the fixture's stopped clock.
  engine::WallClock::ClearOverride();
  {
    auto data = NewData();
    data->playerCoin = 0;
    data->singleBreaker = 0;
    // Saved before the first fork, so a child killed before it finishes one save still leaves a
    // loadable file with 0 coins and no records.
    data->PersistGameData();
  }
  // A fixed seed repeats the same delays on each run, though where the kill lands in the save
  // still depends on scheduling.
  engine::Random::Seed(77);
  int lastSeen = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto data = NewData();
      (void)data->LoadGameData();
      // The loop has no exit of its own: the child is meant to end by the signal and not to run on
      // into the parent's checks.
      for (;;) {
        // Goes on from the loaded count, so coins, breakers and number of records stay equal from
        // round to round. A file mixing two saves would break that equality.
        const int n = data->playerCoin + 1;
        data->playerCoin = n;
        data->singleBreaker = n;
        data->levelStatistics.push_back({n, n * 10, n % 4});
        data->PersistGameData();
      }
    }
    ::usleep(static_cast<useconds_t>(engine::Random::Range(500, 12000)));
    ::kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is gone; otherwise it could still be replacing the file while the
    // parent reads it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto loaded = NewData();
    ASSERT_NO_THROW(ASSERT_TRUE(loaded->LoadGameData().has_value())) << "round " << round;
    const int n = loaded->playerCoin;
    // Equal is allowed, because a child may be killed before it completes a new save. Lower would
    // mean that a finished save was lost.
    ASSERT_GE(n, lastSeen) << "round " << round;
    ASSERT_EQ(loaded->singleBreaker, n);
    ASSERT_EQ(loaded->levelStatistics.size(), static_cast<std::size_t>(n));
    lastSeen = n;
  }
  auto after = NewData();
  ASSERT_TRUE(after->LoadGameData());
  after->playerCoin = -1;
  EXPECT_NO_THROW(after->PersistGameData()) << "leftover temporary files never block a save";
}

}  // namespace
