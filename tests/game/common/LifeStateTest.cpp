/*
 * Checks how the life record, made of a life count, a countdown and an exit time, moves between
 * the fields of the life object and the stored preferences. A typical test sets keys or fields,
 * calls one method and reads the result through Reopened(), which shows what was really saved.
 * LifeInitialized separates a real record from an empty one, and a saved-at stamp orders
 * successive changes. Ordinary saves also send a cloud request, which values written back from the
 * cloud must not do.
 */
#include "game/common/LifeState.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "tests/game/player/lives/LifeTestSupport.h"

namespace {

using game::GoogleSdkRuntime;
using game::LocalDateTimeText;
using testing_support::kMay2024Millis;

class LifeStateTest : public testing_support::LifeTest {};

TEST_F(LifeStateTest, InitializedOnlyByARealLifeRecord) {
  struct Case {
    const char* name;
    std::optional<int> life;
    std::optional<float> timer;
    bool initialized;
  };
  // A record is real when the life count or the countdown is above zero. Zero or negative values
  // in both make it a placeholder.
  const Case cases[] = {
      {"no record", std::nullopt, std::nullopt, false},
      {"lives left", 3, std::nullopt, true},
      {"no lives but a countdown", 0, 5.0f, true},
      {"placeholder", 0, 0.0f, false},
      {"negative placeholder", -1, -2.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs->DeleteAll();
    if (c.life) prefs->SetInt("string_life", *c.life);
    if (c.timer) prefs->SetFloat("string_timer", *c.timer);
    // Written in each case, including the one called no record, so an exit time alone doesn't
    // count as a record.
    prefs->SetString("string_exit_date_time", "x");
    prefs->Save();
    engine::log::Capture capture;
    EXPECT_EQ(lives->LoadLifeInitializedFromPrefs(), c.initialized);
    // Only a stored life count that proves unusable brings the warning and the removal of the
    // three keys. With no life key there is nothing to warn about.
    const bool placeholder = c.life && !c.initialized;
    EXPECT_EQ(capture.Contains(game::LifeState::kPlaceholderWarning), placeholder);
    if (placeholder) {
      auto reopened = Reopened();
      EXPECT_FALSE(reopened->HasKey("string_life"));
      EXPECT_FALSE(reopened->HasKey("string_timer"));
      EXPECT_FALSE(reopened->HasKey("string_exit_date_time"));
    }
  }
}

TEST_F(LifeStateTest, StartUpFillsANewPlayerWithoutWritingAndReadsARecord) {
  lives->StartUp();
  EXPECT_FALSE(lives->LifeInitialized);
  EXPECT_EQ(lives->life, 5);
  EXPECT_EQ(lives->timer, 0.0f);
  // The text goes down to milliseconds, so this equality needs a clock that stands still between
  // the two calls.
  EXPECT_EQ(lives->exitDateTime, LocalDateTimeText::Now());
  EXPECT_FALSE(std::filesystem::exists(PrefsFile()));
  lives->SaveLifeInfo();  // not initialized, but lives > 0: writes
  EXPECT_EQ(Reopened()->GetInt("string_life"), 5);

  prefs->DeleteAll();
  // Only the life count is stored. The absent exit time must then read as the missing marker, not
  // as the current time a new player gets.
  prefs->SetInt("string_life", 2);
  lives->StartUp();
  EXPECT_TRUE(lives->LifeInitialized);
  EXPECT_EQ(lives->life, 2);
  EXPECT_EQ(lives->exitDateTime, LocalDateTimeText::kMissingExitTime);
}

TEST_F(LifeStateTest, SavedAtStampMovesOnlyWithAChangeAndAlwaysForward) {
  lives->LifeInitialized = true;
  struct Step {
    const char* name;
    std::int64_t clock;
    std::optional<std::string> storedStamp;
    int life;
    std::string expectedStamp;
  };
  const std::int64_t t = kMay2024Millis;
  // The steps build on each other, so their order matters. A changed record gets the clock or the
  // old stamp plus one, whichever is later: with the clock still at t the stamp becomes t + 1, and
  // with it 50 seconds behind, t + 2. An unchanged record keeps its stamp, and the largest 64-bit
  // value stays because adding one would overflow.
  const Step steps[] = {
      {"first save", t, std::nullopt, 4, std::to_string(t)},
      {"unchanged", t + 1000, std::nullopt, 4, std::to_string(t)},
      {"changed, clock still", t, std::nullopt, 3, std::to_string(t + 1)},
      {"changed, clock behind", t - 50000, std::nullopt, 2, std::to_string(t + 2)},
      {"unparsable stamp counts as 0", t + 9, std::string("12ab"), 1, std::to_string(t + 9)},
      {"stamp at the largest value is kept", t, std::to_string(std::numeric_limits<std::int64_t>::max()), 0,
       std::to_string(std::numeric_limits<std::int64_t>::max())},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    engine::WallClock::Override(testing_support::AtUnixMillis(step.clock));
    if (step.storedStamp) prefs->SetString("orsdk.direct.life.savedAt", *step.storedStamp);
    lives->life = step.life;
    lives->PersistLifeInfo();
    auto stored = Reopened();
    EXPECT_EQ(stored->GetString("orsdk.direct.life.savedAt"), step.expectedStamp);
    EXPECT_EQ(stored->GetInt("string_life"), step.life);
    // The exit time follows the clock on each call, even in the unchanged step where the stamp
    // stays.
    EXPECT_EQ(stored->GetString("string_exit_date_time"), LocalDateTimeText::Now());
  }
}

TEST_F(LifeStateTest, CloudProjectionWritesValuesButNotStampOrExitTime) {
  lives->life = 3;
  lives->exitDateTime = "from-cloud";
  // While notifications are suppressed, the save keeps the given exit time instead of writing the
  // current one, sets no stamp and sends no request.
  GoogleSdkRuntime::SuppressCloudSaveNotifications(true);
  lives->SaveLifeInfo();
  // The switch is static, so it is turned back right after the one save it is meant for.
  GoogleSdkRuntime::SuppressCloudSaveNotifications(false);
  auto stored = Reopened();
  EXPECT_EQ(stored->GetInt("string_life"), 3);
  EXPECT_EQ(stored->GetString("string_exit_date_time"), "from-cloud");
  EXPECT_FALSE(stored->HasKey("orsdk.direct.life.savedAt"));
  EXPECT_TRUE(GoogleSdkRuntime::RecordedRequests().empty());
}

TEST_F(LifeStateTest, SaveLifeInfoSkipsAnEmptyUninitializedRecordAndNotifiesOtherwise) {
  lives->life = 0;
  lives->timer = 0.0f;
  lives->SaveLifeInfo();
  EXPECT_FALSE(prefs->HasKey("string_life"));
  EXPECT_TRUE(GoogleSdkRuntime::RecordedRequests().empty());
  // A running countdown is enough to make the record worth saving, even with no lives. The single
  // request also proves that the skipped save above sent none.
  lives->timer = 12.0f;
  lives->SaveLifeInfo();
  EXPECT_EQ(Reopened()->GetFloat("string_timer"), 12.0f);
  ASSERT_EQ(GoogleSdkRuntime::RecordedRequests().size(), 1u);
  EXPECT_EQ(GoogleSdkRuntime::RecordedRequests()[0].reason, "life_changed");
}

TEST_F(LifeStateTest, NewPlayerAndCloudLifeAreCleanedUpAndLogged) {
  lives->life = -1;
  lives->timer = -2.0f;
  lives->exitDateTime = "";
  {
    // The inner block ends this capture before the second one starts further down.
    engine::log::Capture capture;
    lives->InitializeLifeForNewPlayer();
    EXPECT_TRUE(capture.Contains("[Life] 确认云端无存档（新号），体力初始化完成: life=5/5 timer=0.0"));
  }
  EXPECT_TRUE(lives->LifeInitialized);
  EXPECT_EQ(lives->exitDateTime, LocalDateTimeText::Now());
  // The 1 exists only in memory. The store still holding 5 shows that the second call didn't save
  // it.
  lives->life = 1;
  lives->InitializeLifeForNewPlayer();
  EXPECT_EQ(Reopened()->GetInt("string_life"), 5) << "an initialized record is left alone";

  lives->LifeInitialized = false;
  engine::log::Capture capture;
  // Values from the cloud are brought into range: 9 lives become 5, a countdown of -3 becomes 0
  // and an empty exit time becomes the current one. Below, -4 lives become 0 while the valid 90.5
  // is kept.
  lives->ApplyLifeFromCloud(9, -3.0f, "");
  EXPECT_EQ(lives->life, 5);
  EXPECT_EQ(lives->timer, 0.0f);
  EXPECT_EQ(lives->exitDateTime, LocalDateTimeText::Now());
  EXPECT_TRUE(lives->LifeInitialized);
  EXPECT_TRUE(capture.Contains("[Life] 已按云存档回写体力: life=5/5 timer=0.0"));
  lives->ApplyLifeFromCloud(-4, 90.5f, "2024-05-01T11:00:00.000+01:00");
  EXPECT_EQ(lives->life, 0);
  EXPECT_EQ(Reopened()->GetFloat("string_timer"), 90.5f);
}

TEST_F(LifeStateTest, ClearDirectAccountRemovesAccountKeysOnly) {
  const char* accountKeys[] = {"string_life", "string_timer", "string_exit_date_time",
                               "orsdk.direct.wallet.savedAt", "orsdk.direct.inventory.savedAt",
                               "orsdk.direct.life.savedAt", "orsdk.direct.baselineEpoch",
                               "orsdk.direct.processedTransactions", "orsdk.direct.processedRedeems",
                               "orsdk.direct.facts"};
  // The value is a plain string even for numeric keys, as only the presence of a key is checked
  // here.
  for (const char* key : accountKeys) prefs->SetString(key, "v");
  prefs->SetInt("sound_on", 1);
  lives->LifeInitialized = true;
  lives->life = 1;
  lives->ClearDirectAccount();
  // Memory is reset along with the store, but the exit time becomes empty rather than the current
  // time.
  EXPECT_EQ(lives->life, 5);
  EXPECT_EQ(lives->exitDateTime, "");
  EXPECT_FALSE(lives->LifeInitialized);
  auto stored = Reopened();
  for (const char* key : accountKeys) EXPECT_FALSE(stored->HasKey(key)) << key;
  EXPECT_EQ(stored->GetInt("sound_on"), 1);
}

}  // namespace
