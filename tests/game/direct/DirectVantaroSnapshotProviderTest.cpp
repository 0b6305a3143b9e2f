/*
 * Exercises a provider that turns the local save into JSON text, checks and migrates such text,
 * and writes it back into the save. The fixture hands the provider lambdas over its own members,
 * so a test changes the session or the host user by assigning a field. Input goes in through
 * Data(), Config() and prefs; results come out as exact text, as changed save values, or as an
 * error code caught by CloudSaveErrorCode. Suppression depth and recorded requests are static
 * state of GoogleSdkRuntime, so tests that look at the requests clear them first.
 */
#include "game/direct/DirectVantaroSnapshotProvider.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "engine/storage/StorageError.h"
#include "game/direct/DirectCloudSaveError.h"
#include "game/host/GoogleSdkRuntime.h"
#include "tests/game/direct/ErrorCodes.h"
#include "tests/game/direct/SnapshotFixtures.h"
#include "tests/game/player/PlayerSceneTestSupport.h"

namespace game {
namespace {

using engine::Json;
using testing_support::CloudSaveErrorCode;
using testing_support::ValidSnapshot;
using testing_support::With;
using testing_support::Without;

// The live save (CoreData and Configuration over this test's folder) and a provider whose
// owner is the host's user id.
class SnapshotProviderTest : public testing_support::PlayerSceneTest {
 protected:
  // StartRuntime is what puts the live save in place. The fixture near the end of the file derives
  // from PlayerSceneTest without this call, and there BuildSnapshot fails with
  // SNAPSHOT_HOST_DATA_UNAVAILABLE.
  void SetUp() override {
    PlayerSceneTest::SetUp();
    StartRuntime();
  }

  // Each call returns a new provider, but the lambdas capture this and read the fields when they
  // run, so a later change to sessionValid or hostUser reaches providers made earlier too. The
  // null second argument is the owner source; without one the owner comes from hostUser.
  DirectVantaroSnapshotProvider Provider(int maxBytes = 524288) {
    return DirectVantaroSnapshotProvider(
        maxBytes, nullptr, [this] { return sessionValid; }, [this] { return hostUser; },
        [this] { ++refreshes; });
  }

  // Must equal the default owner of ValidSnapshot(), otherwise snapshots from that helper would
  // fail with SNAPSHOT_OWNER.
  std::string hostUser = "player-1";
  bool sessionValid = true;
  // Counts runs of the refresh callback: one after a successful apply, none after a refused or
  // failed one.
  int refreshes = 0;
};

// Values left unset here, such as singleBreaker 2 and beginFiveMoves 1, show the amounts a new
// save starts with. The ones that are set differ from those, so a swapped member would show in the
// text.
TEST_F(SnapshotProviderTest, BuildWritesTheLocalSaveAsCompactJsonInMemberOrder) {
  Data().playerCoin = 1234;
  Data().openedLevel = 7;
  Data().rowBreaker = 3;
  Data().beginBombBreaker = 9;
  Data().directWalletSavedAt = 111;
  Data().directInventorySavedAt = 222;
  // Level 2 appears twice and is written once, with 900 points and 3 stars. The score of -3 for
  // level 5 is written as 0, while its 2 stars stay.
  Data().levelStatistics = {{2, 500, 1}, {5, -3, 2}, {2, 900, 3}};
  // The keys are held in a std::set, so they come out sorted, tx-a before tx-b, whatever order
  // they are given in.
  Data().directPurchases = {"tx-b", "tx-a"};
  Data().directRedeems = {"gift-1"};
  Config().life = 3;
  Config().timer = 61.5f;
  Config().exitDateTime = "2024-05-01 10:00:00";
  Config().music = false;
  // The stamp is stored as text. Surrounding spaces and a plus sign are accepted, so this reads as
  // 777.
  prefs->SetString(DirectVantaroSnapshotProvider::LifeSavedAtKey, " +777 ");
  // Facts are one string split at semicolons, with empty pieces dropped: "f1;;f2;" gives f1 and
  // f2.
  prefs->SetString(DirectVantaroSnapshotProvider::FactsKey, "f1;;f2;");
  prefs->SetString(DirectVantaroSnapshotProvider::BaselineEpochKey, "epoch-9");

  // Comparing raw text rather than parsed JSON is what pins the member order and the absence of
  // whitespace.
  EXPECT_EQ(Provider().BuildSnapshot(),
            R"({"schemaVersion":1,"ownerUserId":"player-1","baselineEpoch":"epoch-9",)"
            R"("wallet":{"savedAt":111,"coins":1234},)"
            R"("inventory":{"savedAt":222,"singleBreaker":2,"rowBreaker":3,"columnBreaker":2,"rainbowBreaker":2,)"
            R"("ovenBreaker":2,"beginFiveMoves":1,"beginRainbow":1,"beginBombBreaker":9},)"
            R"("life":{"savedAt":777,"value":3,"timer":61.5,"exitDateTime":"2024-05-01 10:00:00"},)"
            R"("progress":{"openedLevel":7,"levelStatistics":{"2":{"score":900,"star":3},"5":{"score":0,"star":2}}},)"
            R"("settings":{"soundEnabled":true,"musicEnabled":false},)"
            R"("processedTransactions":["tx-a","tx-b"],"processedRedeems":["gift-1"],"facts":["f1","f2"]})");
}

// Bad local values do not stop a build. Lives of -2 and a timer of -4 become 0, and an opened
// level of 0 becomes 1, since level 1 is the lowest one.
TEST_F(SnapshotProviderTest, BuildReadsUnusableLocalValuesAsTheirFloor) {
  Data().openedLevel = 0;
  Config().life = -2;
  Config().timer = -4.0f;
  // A negative number, a number with trailing letters and an empty string each give stamp 0.
  // "12abc" is not read as 12, so a half-readable stamp never counts as a time.
  for (const char* stamp : {"-5", "12abc", ""}) {
    prefs->SetString(DirectVantaroSnapshotProvider::LifeSavedAtKey, stamp);
    const Json built = engine::ReadObject(Provider().BuildSnapshot());
    EXPECT_EQ(built["life"]["savedAt"], 0) << stamp;
    EXPECT_EQ(built["life"]["value"], 0);
    EXPECT_EQ(built["life"]["timer"], 0.0);
    EXPECT_TRUE(built["life"]["timer"].is_number_float()) << "the timer is always a floating-point number";
    EXPECT_EQ(built["progress"]["openedLevel"], 1);
  }
}

// The steps build on each other. The host user is still blank when the session is ended, so the
// last check also proves that the session is tested before the owner.
TEST_F(SnapshotProviderTest, BuildRefusesWhatItCannotServe) {
  EXPECT_EQ(CloudSaveErrorCode([&] { (void)Provider(200).BuildSnapshot(); }), "SNAPSHOT_TOO_LARGE");
  // A blank key can sit in the local set, but the finished snapshot goes through the same key
  // check as incoming text.
  Data().directPurchases = {"  "};
  EXPECT_EQ(CloudSaveErrorCode([&] { (void)Provider().BuildSnapshot(); }), "SNAPSHOT_KEY")
      << "the game never hands out a snapshot it would itself refuse";
  Data().directPurchases.clear();
  hostUser = " ";
  EXPECT_EQ(CloudSaveErrorCode([&] { (void)Provider().BuildSnapshot(); }), "SNAPSHOT_OWNER_UNAVAILABLE");
  sessionValid = false;
  EXPECT_EQ(CloudSaveErrorCode([&] { (void)Provider().BuildSnapshot(); }), "SNAPSHOT_SESSION_EXPIRED");
}

// The host user is an empty string here, which would fail as an owner if it were used. The null
// third argument shows that a provider without a session callback can still build.
TEST_F(SnapshotProviderTest, AnOwnerSourceTakesThePlaceOfTheHostUser) {
  DirectVantaroSnapshotProvider provider(
      4096, [] { return std::string("chosen"); }, nullptr, [] { return std::string(); });
  EXPECT_EQ(engine::ReadObject(provider.BuildSnapshot())["ownerUserId"], "chosen");
}

// 1 is the smallest limit allowed. The message must name maxBytes, so that an out_of_range thrown
// for some other reason does not pass the test.
TEST_F(SnapshotProviderTest, ConstructorRefusesAMaxBytesBelowOne) {
  for (int maxBytes : {0, -1}) {
    try {
      DirectVantaroSnapshotProvider provider(maxBytes, nullptr, nullptr, nullptr);
      ADD_FAILURE() << maxBytes << " accepted";
    } catch (const std::out_of_range& error) {
      EXPECT_NE(std::string(error.what()).find("maxBytes"), std::string::npos);
    }
  }
}

// The limit is inclusive and counts bytes of the compact text. With a limit equal to the size the
// text comes back unchanged; with one byte less it is refused.
TEST_F(SnapshotProviderTest, EncodeAcceptsExactlyMaxBytes) {
  const std::string text = engine::WriteCompact(ValidSnapshot());
  const int size = static_cast<int>(text.size());
  EXPECT_EQ(Provider(size).MigrateSnapshot(text), text);
  EXPECT_EQ(CloudSaveErrorCode([&] { (void)Provider(size - 1).MigrateSnapshot(text); }), "SNAPSHOT_TOO_LARGE");
}

// One row of the table below: name is printed when the row fails, and code is the error expected
// for snapshot.
struct ShapeCase {
  const char* name;
  Json snapshot;
  const char* code;
};

// Rows with two faults pin the order of the checks: missing members come before the version, then
// counters, lists, stamps, statistics, settings, keys and the timer. The sign of the timer is
// tested later still, after the owner. Moving a check in ValidateShape changes which code a caller
// sees, and one of these rows then fails.
TEST_F(SnapshotProviderTest, ValidateShapeRaisesTheFirstFailingCheck) {
  const Json valid = ValidSnapshot();
  // The third argument of With is JSON text, so 5.0 stays a floating-point number and fails as
  // SNAPSHOT_INTEGER, although its value is whole. An integer outside 0 to 2147483647 fails as
  // SNAPSHOT_RANGE instead: 2147483648 is one too many for coins. The member name at the end of
  // these codes tells which counter was wrong.
  const std::vector<ShapeCase> cases = {
      {"member absent", Without(valid, "/facts"), "SNAPSHOT_FIELD_facts"},
      {"members are checked before anything else", With(Without(valid, "/baselineEpoch"), "/schemaVersion", "2"),
       "SNAPSHOT_FIELD_baselineEpoch"},
      {"version 2", With(valid, "/schemaVersion", "2"), "SNAPSHOT_VERSION"},
      {"version 1.0", With(valid, "/schemaVersion", "1.0"), "SNAPSHOT_VERSION"},
      {"coins too large", With(valid, "/wallet/coins", "2147483648"), "SNAPSHOT_RANGE_coins"},
      {"coins negative", With(valid, "/wallet/coins", "-1"), "SNAPSHOT_RANGE_coins"},
      {"coins as text", With(valid, "/wallet/coins", R"("5")"), "SNAPSHOT_INTEGER_coins"},
      {"coins as 5.0", With(valid, "/wallet/coins", "5.0"), "SNAPSHOT_INTEGER_coins"},
      {"coins absent", Without(valid, "/wallet/coins"), "SNAPSHOT_INTEGER_coins"},
      {"a counter beyond 64 bits of unsigned", With(valid, "/inventory/ovenBreaker", "18446744073709551615"),
       "SNAPSHOT_RANGE_ovenBreaker"},
      {"counters in table order", With(With(valid, "/inventory/beginRainbow", "-1"), "/inventory/rowBreaker", "true"),
       "SNAPSHOT_INTEGER_rowBreaker"},
      {"life value", With(valid, "/life/value", "null"), "SNAPSHOT_INTEGER_value"},
      {"opened level", With(valid, "/progress/openedLevel", "-4"), "SNAPSHOT_RANGE_openedLevel"},
      {"counters before lists", With(With(valid, "/facts", "{}"), "/progress/openedLevel", "-4"),
       "SNAPSHOT_RANGE_openedLevel"},
      {"section of another kind", With(valid, "/wallet", "[]"), "SNAPSHOT_SECTION_wallet"},
      {"list not an array", With(valid, "/processedRedeems", R"("a;b")"), "SNAPSHOT_ARRAY"},
      {"lists before stamps", With(With(valid, "/wallet/savedAt", "-1"), "/facts", "7"), "SNAPSHOT_ARRAY"},
      {"wallet stamp negative", With(valid, "/wallet/savedAt", "-1"), "SNAPSHOT_TIME"},
      {"inventory stamp absent", Without(valid, "/inventory/savedAt"), "SNAPSHOT_TIME"},
      {"life stamp fractional", With(valid, "/life/savedAt", "1.5"), "SNAPSHOT_TIME"},
      {"stamp beyond 64 bits signed", With(valid, "/life/savedAt", "9223372036854775808"), "SNAPSHOT_TIME"},
      {"statistics absent", Without(valid, "/progress/levelStatistics"), "SNAPSHOT_STATS"},
      {"statistics an array", With(valid, "/progress/levelStatistics", "[]"), "SNAPSHOT_STATS"},
      {"level 0", With(valid, "/progress/levelStatistics", R"({"0":{"score":1,"star":1}})"), "SNAPSHOT_LEVEL"},
      {"level not a number", With(valid, "/progress/levelStatistics", R"({"x":{"score":1,"star":1}})"),
       "SNAPSHOT_LEVEL"},
      {"level with a sign", With(valid, "/progress/levelStatistics", R"({"+3":{"score":1,"star":1}})"),
       "SNAPSHOT_LEVEL"},
      {"level beyond 32 bits", With(valid, "/progress/levelStatistics", R"({"2147483648":{"score":1,"star":1}})"),
       "SNAPSHOT_LEVEL"},
      {"level value not an object", With(valid, "/progress/levelStatistics", R"({"3":[1,1]})"), "SNAPSHOT_LEVEL"},
      {"level score", With(valid, "/progress/levelStatistics", R"({"3":{"score":-1,"star":1}})"),
       "SNAPSHOT_RANGE_score"},
      {"level star absent", With(valid, "/progress/levelStatistics", R"({"3":{"score":1}})"), "SNAPSHOT_INTEGER_star"},
      {"stamps before statistics", With(With(valid, "/progress/levelStatistics", "[]"), "/life/savedAt", "-1"),
       "SNAPSHOT_TIME"},
      {"setting absent", Without(valid, "/settings/musicEnabled"), "SNAPSHOT_SETTINGS"},
      {"setting as 1", With(valid, "/settings/soundEnabled", "1"), "SNAPSHOT_SETTINGS"},
      {"settings not an object", With(valid, "/settings", "true"), "SNAPSHOT_SETTINGS"},
      {"statistics before settings", With(With(valid, "/settings", "0"), "/progress/levelStatistics", "1"),
       "SNAPSHOT_STATS"},
      {"blank key", With(valid, "/processedTransactions", R"(["tx-1"," \t"])"), "SNAPSHOT_KEY"},
      {"key not a string", With(valid, "/facts", "[3]"), "SNAPSHOT_KEY"},
      {"settings before keys", With(With(valid, "/facts", "[3]"), "/settings/soundEnabled", "null"),
       "SNAPSHOT_SETTINGS"},
      {"timer absent", Without(valid, "/life/timer"), "SNAPSHOT_TIMER"},
      {"timer as text", With(valid, "/life/timer", R"("1")"), "SNAPSHOT_TIMER"},
      {"timer negative", With(valid, "/life/timer", "-1"), "SNAPSHOT_TIMER"},
      {"timer beyond a float", With(valid, "/life/timer", "1e300"), "SNAPSHOT_TIMER"},
      {"exit time absent", Without(valid, "/life/exitDateTime"), "SNAPSHOT_LIFE_TIME"},
      {"exit time a number", With(valid, "/life/exitDateTime", "0"), "SNAPSHOT_LIFE_TIME"},
      {"owner blank", With(valid, "/ownerUserId", R"("  ")"), "SNAPSHOT_OWNER"},
      {"owner a number", With(valid, "/ownerUserId", "42"), "SNAPSHOT_OWNER"},
      {"a negative timer is checked after the owner", With(With(valid, "/life/timer", "-1"), "/ownerUserId", "null"),
       "SNAPSHOT_OWNER"},
      {"keys before the timer", With(With(valid, "/life/timer", "null"), "/facts", R"([""])"), "SNAPSHOT_KEY"},
  };
  // ValidateShape is static, so no provider, size limit, session or current owner takes part. It
  // can tell that an owner is blank or not a string, but not that it belongs to someone else; that
  // is left to MigrateSnapshot.
  for (const ShapeCase& shape : cases) {
    EXPECT_EQ(CloudSaveErrorCode([&] { DirectVantaroSnapshotProvider::ValidateShape(shape.snapshot); }), shape.code) << shape.name;
  }
  // Unlike the counters, the timer may be an integer or a fraction, and 0 is the lowest value
  // allowed.
  for (const char* timer : {"12.5", "3", "0"}) {
    EXPECT_NO_THROW(DirectVantaroSnapshotProvider::ValidateShape(With(valid, "/life/timer", timer))) << timer;
  }
}

// An empty object stands for an account with nothing saved yet. It gets the current owner and the
// epoch "legacy-v1", with both settings on, and the surrounding spaces do not matter.
TEST_F(SnapshotProviderTest, MigrateOfAnEmptyObjectIsTheZeroSnapshotOfTheCurrentOwner) {
  // Seven lives in the output can then only come from maxLife, which shows that the zero snapshot
  // starts with full lives rather than with 0 or a fixed number.
  Config().maxLife = 7;
  EXPECT_EQ(Provider().MigrateSnapshot(" {} "),
            R"({"schemaVersion":1,"ownerUserId":"player-1","baselineEpoch":"legacy-v1",)"
            R"("wallet":{"savedAt":0,"coins":0},)"
            R"("inventory":{"savedAt":0,"singleBreaker":0,"rowBreaker":0,"columnBreaker":0,"rainbowBreaker":0,)"
            R"("ovenBreaker":0,"beginFiveMoves":0,"beginRainbow":0,"beginBombBreaker":0},)"
            R"("life":{"savedAt":0,"value":7,"timer":0,"exitDateTime":""},)"
            R"("progress":{"openedLevel":1,"levelStatistics":{}},)"
            R"("settings":{"soundEnabled":true,"musicEnabled":true},)"
            R"("processedTransactions":[],"processedRedeems":[],"facts":[]})");
}

// dump(2) adds line breaks and an indent of two. The migrated text drops them and keeps the values
// and their order, so the same snapshot has one text form however it arrived.
TEST_F(SnapshotProviderTest, MigrateRewritesAValidSnapshotCompactly) {
  const std::string spaced = ValidSnapshot().dump(2);
  EXPECT_EQ(Provider().MigrateSnapshot(spaced), engine::WriteCompact(ValidSnapshot()));
}

// A non-empty object without schemaVersion gets SNAPSHOT_VERSION_UNSUPPORTED, while one that has
// the member with a wrong type gets SNAPSHOT_VERSION. A well-formed snapshot of player-2 is
// refused too, since the owner must be the current one.
TEST_F(SnapshotProviderTest, MigrateRefusals) {
  const struct {
    std::string text;
    const char* code;
  } cases[] = {
      {"", "SNAPSHOT_EMPTY"},
      {" \n\t", "SNAPSHOT_EMPTY"},
      {"[1]", "OBJECT_REQUIRED"},
      {"{} {}", "TRAILING_JSON"},
      {R"({"a":1,"a":2})", "DUPLICATE_MEMBER"},
      {"{\"ownerUserId\":\"player-1\"}", "SNAPSHOT_VERSION_UNSUPPORTED"},
      {engine::WriteCompact(With(ValidSnapshot(), "/schemaVersion", "\"1\"")), "SNAPSHOT_VERSION"},
      {engine::WriteCompact(Without(ValidSnapshot(), "/life")), "SNAPSHOT_FIELD_life"},
      {engine::WriteCompact(ValidSnapshot("player-2")), "SNAPSHOT_OWNER"},
  };
  for (const auto& [text, code] : cases) {
    // CloudSaveErrorCode lets other exception types through, so this also proves that parse
    // failures such as TRAILING_JSON arrive as DirectCloudSaveError.
    EXPECT_EQ(CloudSaveErrorCode([&] { (void)Provider().MigrateSnapshot(text); }), code) << text;
  }
  // Even "{}", which is accepted above, needs a valid session, because the zero snapshot is
  // stamped with the current owner.
  sessionValid = false;
  EXPECT_EQ(CloudSaveErrorCode([&] { (void)Provider().MigrateSnapshot("{}"); }), "SNAPSHOT_SESSION_EXPIRED");
}

// Each row changes one thing in a fresh snapshot. Lives are the exception: they count only when
// they carry a stamp and are also below full or have a timer running. A value of 4 without a stamp
// is therefore no progress, while 4 with stamp 5 is.
TEST_F(SnapshotProviderTest, HasPersistableDataTellsProgressFromAFreshStart) {
  const Json fresh = ValidSnapshot();
  const struct {
    const char* name;
    Json snapshot;
    bool persistable;
  } cases[] = {
      {"fresh", fresh, false},
      {"fresh, lives stamped but full", With(fresh, "/life/savedAt", "5"), false},
      {"lives stamped, one missing", With(With(fresh, "/life/savedAt", "5"), "/life/value", "4"), true},
      {"lives stamped, a refill running", With(With(fresh, "/life/savedAt", "5"), "/life/timer", "0.5"), true},
      {"a life missing but never stamped", With(fresh, "/life/value", "4"), false},
      {"level 2 opened", With(fresh, "/progress/openedLevel", "2"), true},
      {"a level finished", With(fresh, "/progress/levelStatistics", R"({"1":{"score":0,"star":0}})"), true},
      {"wallet stamped", With(fresh, "/wallet/savedAt", "1"), true},
      {"inventory stamped", With(fresh, "/inventory/savedAt", "1"), true},
      {"coins", With(fresh, "/wallet/coins", "1"), true},
      {"a booster", With(fresh, "/inventory/beginBombBreaker", "1"), true},
      {"a processed redeem", With(fresh, "/processedRedeems", R"(["r"])"), true},
      {"a fact", With(fresh, "/facts", R"(["f"])"), true},
  };
  for (const auto& [name, snapshot, persistable] : cases) {
    EXPECT_EQ(Provider().HasPersistableData(engine::WriteCompact(snapshot)), persistable) << name;
  }
  // The text is migrated first, so "{}" is judged as the zero snapshot. Text that fails the checks
  // raises its error instead of returning false, and a caller must not take that for an empty
  // save.
  EXPECT_FALSE(Provider().HasPersistableData("{}"));
  EXPECT_EQ(CloudSaveErrorCode([&] { (void)Provider().HasPersistableData(engine::WriteCompact(ValidSnapshot("other"))); }),
            "SNAPSHOT_OWNER");
  EXPECT_EQ(CloudSaveErrorCode([&] { (void)Provider().HasPersistableData(engine::WriteCompact(Without(fresh, "/facts"))); }),
            "SNAPSHOT_FIELD_facts");
}

// Uses values unlike those of a new save, then reads them back from three places: the live
// objects, a fresh Preferences and a newly loaded save.
TEST_F(SnapshotProviderTest, ApplyWritesEverySnapshotValueIntoTheLocalSave) {
  Json snapshot = ValidSnapshot();
  snapshot["wallet"] = Json{{"savedAt", 9000}, {"coins", 4321}};
  snapshot["inventory"]["savedAt"] = 9100;
  snapshot["inventory"]["ovenBreaker"] = 6;
  snapshot["life"] = Json{{"savedAt", 8800}, {"value", 2}, {"timer", 12.5}, {"exitDateTime", "2024-05-01 09:00:00"}};
  // Level 4 stands before level 2 on purpose. The assertion on levelStatistics can then tell
  // document order from sorted order.
  snapshot["progress"] = engine::ReadObject(R"({"openedLevel":0,"levelStatistics":{"4":{"score":70,"star":3},"2":{"score":5,"star":1}}})");
  snapshot["settings"] = Json{{"soundEnabled", false}, {"musicEnabled", true}};
  snapshot["processedTransactions"] = Json::array({"tx-9", "tx-1", "tx-9"});
  snapshot["processedRedeems"] = Json::array({"gift-3"});
  // This key is not in the snapshot and must be gone afterwards: applying replaces the local sets
  // and does not merge into them.
  Data().directPurchases = {"old"};
  GoogleSdkRuntime::ClearRecordedRequests();

  Provider().ApplySnapshot(engine::WriteCompact(snapshot));

  EXPECT_EQ(Data().playerCoin, 4321);
  EXPECT_EQ(Data().openedLevel, 1) << "an opened level of 0 applies as 1";
  EXPECT_EQ(Data().ovenBreaker, 6);
  // The snapshot's 0 replaces the 2 a new save starts with, so zeros are written as well and not
  // skipped as unset.
  EXPECT_EQ(Data().singleBreaker, 0);
  EXPECT_EQ(Data().levelStatistics, (std::vector<LevelRecord>{{4, 70, 3}, {2, 5, 1}})) << "in document order";
  EXPECT_EQ(Data().directWalletSavedAt, 9000) << "the save did not move the applied stamps";
  EXPECT_EQ(Data().directInventorySavedAt, 9100);
  EXPECT_EQ(Data().directPurchases, (std::set<std::string>{"tx-1", "tx-9"}));
  EXPECT_EQ(Data().directRedeems, (std::set<std::string>{"gift-3"}));
  EXPECT_EQ(Config().life, 2);
  EXPECT_FLOAT_EQ(Config().timer, 12.5f);
  EXPECT_EQ(Config().exitDateTime, "2024-05-01 09:00:00");
  EXPECT_FALSE(Config().sound);
  EXPECT_TRUE(Config().music);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(GoogleSdkRuntime::SuppressionDepth(), 0);
  EXPECT_TRUE(GoogleSdkRuntime::RecordedRequests().empty()) << "applying a cloud snapshot queues no write of itself";

  // Opened anew from the file, so these values were really flushed to disk and do not merely sit
  // in prefs. The default of -1 tells a missing key from a stored 0.
  engine::Preferences reread(folder / "preferences.json");
  EXPECT_EQ(reread.GetString(DirectVantaroSnapshotProvider::LifeSavedAtKey), "8800");
  EXPECT_EQ(reread.GetInt("Sound", -1), 0);
  EXPECT_EQ(reread.GetInt("Music", -1), 1);
  auto saved = NewData();
  ASSERT_TRUE(saved->LoadGameData());
  EXPECT_EQ(saved->playerCoin, 4321);
  EXPECT_EQ(saved->directWalletSavedAt, 9000);
  EXPECT_EQ(saved->levelStatistics.size(), 2u);
}

// Local progress does not survive "{}". The resources drop to zero, the level goes back to 1,
// lives are refilled to maxLife and sound is switched on again.
TEST_F(SnapshotProviderTest, ApplyOfAnEmptyObjectResetsToTheZeroSnapshot) {
  Data().playerCoin = 50;
  Data().openedLevel = 12;
  Data().levelStatistics = {{1, 10, 1}};
  Config().life = 1;
  Config().sound = false;
  Provider().ApplySnapshot("{}");
  EXPECT_EQ(Data().ResourceValues(), (CoreData::ResourceVector{}));
  EXPECT_EQ(Data().openedLevel, 1);
  EXPECT_TRUE(Data().levelStatistics.empty());
  EXPECT_EQ(Config().life, Config().maxLife);
  EXPECT_TRUE(Config().sound);
  EXPECT_TRUE(Config().music);
}

// The whole snapshot must be checked before the first write. The timer and key faults are found
// late in the checks, so an apply that wrote as it went would already have replaced the 77 coins.
TEST_F(SnapshotProviderTest, ARefusedSnapshotLeavesTheLocalSaveUntouched) {
  Data().playerCoin = 77;
  Data().PersistGameData();
  // Clears the unsaved flag, so that HasUnsavedChanges in the loop reports only what a refused
  // apply did.
  prefs->Save();
  const std::string saveBefore = SavedText();
  const std::vector<std::pair<std::string, std::string>> refused = {
      {engine::WriteCompact(With(ValidSnapshot("player-2"), "/wallet/coins", "5")), "SNAPSHOT_OWNER"},
      {engine::WriteCompact(With(ValidSnapshot(), "/life/timer", "-1")), "SNAPSHOT_TIMER"},
      {engine::WriteCompact(With(ValidSnapshot(), "/facts", "[\"\"]")), "SNAPSHOT_KEY"},
      {"{\"schemaVersion\":1}", "SNAPSHOT_FIELD_ownerUserId"},
  };
  for (const auto& [text, code] : refused) {
    EXPECT_EQ(CloudSaveErrorCode([&] { Provider().ApplySnapshot(text); }), code);
    EXPECT_EQ(Data().playerCoin, 77);
    EXPECT_EQ(SavedText(), saveBefore);
    EXPECT_FALSE(prefs->HasUnsavedChanges());
    EXPECT_EQ(GoogleSdkRuntime::SuppressionDepth(), 0);
  }
  EXPECT_EQ(refreshes, 0);
  sessionValid = false;
  EXPECT_EQ(CloudSaveErrorCode([&] { Provider().ApplySnapshot(engine::WriteCompact(ValidSnapshot())); }),
            "SNAPSHOT_SESSION_EXPIRED")
      << "a stale provider never writes the next account's save";
  EXPECT_EQ(SavedText(), saveBefore);
}

// Applying raises the suppression depth while it saves, and that must be undone on an exception
// too. If it were not, later saves would stay suppressed.
TEST_F(SnapshotProviderTest, AFailedSaveDuringApplyRestoresTheSuppressionDepth) {
  // Starting from depth 1 rather than 0 tells a restored depth from one that was simply reset.
  GoogleSdkRuntime::SuppressCloudSaveNotifications(true);
  {
    // Creates an ordinary file, closed at the end of this block. No folder can be made below a
    // file, so saving to the path under it has to fail.
    std::ofstream blocker(folder / "not-a-folder");
  }
  Data().SetStorageDirectory(folder / "not-a-folder" / "save");
  EXPECT_THROW(Provider().ApplySnapshot(engine::WriteCompact(With(ValidSnapshot(), "/wallet/coins", "9"))),
               engine::StorageError);
  EXPECT_EQ(GoogleSdkRuntime::SuppressionDepth(), 1) << "back to the depth before the apply";
  // The refresh comes after the save, so a failed save does not reach it.
  EXPECT_EQ(refreshes, 0);
}

// Credits recorded on this device whose keys a snapshot lacks were made after it was built
// (or on no device it came from): applying it whole would take them away.
class SnapshotProviderKeepingCreditsTest : public SnapshotProviderTest {
 protected:
  // The last constructor argument supplies the recorded credits for an owner. The list is moved
  // into the lambda and copied out on each call, and the owner asked for is noted in askedFor.
  DirectVantaroSnapshotProvider Keeping(std::vector<DirectCredit> recorded) {
    return DirectVantaroSnapshotProvider(
        524288, nullptr, [] { return true; }, [this] { return hostUser; }, [] {},
        [this, recorded = std::move(recorded)](const std::string& owner) {
          askedFor.push_back(owner);
          return recorded;
        });
  }

  std::vector<std::string> askedFor;
};

// Coins start at 1000 from the snapshot. tx-new adds 100 and gift-new adds 50, which gives 1150,
// and tx-new also lifts rowBreaker from 5 to 7. The purchase tx-old is skipped because the
// snapshot already lists it, so its 999 is not added.
TEST_F(SnapshotProviderKeepingCreditsTest, CreditsWhoseKeysTheSnapshotLacksStayOnTopOfIt) {
  Json snapshot = ValidSnapshot();
  snapshot["wallet"]["coins"] = 1000;
  snapshot["inventory"]["rowBreaker"] = 5;
  snapshot["processedTransactions"] = Json::array({"tx-old"});
  GoogleSdkRuntime::ClearRecordedRequests();

  // Each credit is a redeem flag, a key, and pairs of item id and amount. Ids 1, 2 and 3 end up in
  // playerCoin, singleBreaker and rowBreaker. The last entry reuses the key tx-old as a redeem,
  // and the snapshot has no such redeem, so its item is kept.
  Keeping({{false, "tx-old", {{1, 999}}},
           {false, "tx-new", {{1, 100}, {3, 2}}},
           {true, "gift-new", {{1, 50}}},
           {true, "tx-old", {{2, 1}}}})
      .ApplySnapshot(engine::WriteCompact(snapshot));

  EXPECT_EQ(askedFor, std::vector<std::string>{"player-1"});
  EXPECT_EQ(Data().playerCoin, 1150) << "tx-old is in the snapshot's coins already";
  EXPECT_EQ(Data().rowBreaker, 7);
  EXPECT_EQ(Data().singleBreaker, 1) << "a redeem is not a purchase of the same key";
  EXPECT_EQ(Data().directPurchases, (std::set<std::string>{"tx-new", "tx-old"}));
  EXPECT_EQ(Data().directRedeems, (std::set<std::string>{"gift-new", "tx-old"}));
  auto saved = NewData();
  ASSERT_TRUE(saved->LoadGameData());
  EXPECT_EQ(saved->playerCoin, 1150);
  EXPECT_EQ(saved->directRedeems.size(), 2u);
  const auto requests = GoogleSdkRuntime::RecordedRequests();
  ASSERT_EQ(requests.size(), 1u) << "the cloud must learn of the kept credits";
  EXPECT_EQ(requests[0].reason, "credits_kept");
  EXPECT_EQ(GoogleSdkRuntime::SuppressionDepth(), 0);

  // Second round: the snapshot now lists the recorded keys, so nothing is added on top. Coins fall
  // from 1150 back to 1000, and no request is queued because the cloud already has these credits.
  GoogleSdkRuntime::ClearRecordedRequests();
  snapshot["processedTransactions"] = Json::array({"tx-old", "tx-new"});
  snapshot["processedRedeems"] = Json::array({"gift-new", "tx-old"});
  Keeping({{false, "tx-new", {{1, 100}}}, {true, "gift-new", {{1, 50}}}}).ApplySnapshot(engine::WriteCompact(snapshot));
  EXPECT_EQ(Data().playerCoin, 1000) << "a snapshot that carries every key is applied as it stands";
  EXPECT_EQ(Data().rowBreaker, 5);
  EXPECT_TRUE(GoogleSdkRuntime::RecordedRequests().empty());
}

// 2147483600 plus 100 is 2147483700, which is 53 above the largest 32-bit int. The sum is tested
// before anything is written, so neither the coins nor the purchase keys change.
TEST_F(SnapshotProviderKeepingCreditsTest, CreditsThatWouldOverflowRefuseTheSnapshotAndChangeNothing) {
  Data().playerCoin = 77;
  Data().PersistGameData();
  const std::string saveBefore = SavedText();
  const Json snapshot = With(ValidSnapshot(), "/wallet/coins", "2147483600");
  EXPECT_EQ(CloudSaveErrorCode([&] {
              Keeping({{false, "tx-new", {{1, 100}}}}).ApplySnapshot(engine::WriteCompact(snapshot));
            }),
            "SNAPSHOT_CREDIT_RANGE");
  EXPECT_EQ(Data().playerCoin, 77);
  EXPECT_EQ(SavedText(), saveBefore);
  EXPECT_TRUE(Data().directPurchases.empty());
}

// Leaves out the StartRuntime call, so there is neither a save nor a Configuration.
class SnapshotProviderWithoutSaveTest : public testing_support::PlayerSceneTest {};

TEST_F(SnapshotProviderWithoutSaveTest, BuildAndApplyNeedTheLocalSave) {
  // The host user is present, so a failure here comes from the missing save and not from a missing
  // owner.
  DirectVantaroSnapshotProvider provider(4096, nullptr, nullptr, [] { return std::string("player-1"); });
  // Caught by hand because CloudSaveErrorCode returns only the code, and the kind matters here as
  // well.
  try {
    (void)provider.BuildSnapshot();
    ADD_FAILURE() << "built without a save";
  } catch (const DirectCloudSaveError& error) {
    EXPECT_EQ(error.code(), "SNAPSHOT_HOST_DATA_UNAVAILABLE");
    EXPECT_EQ(error.kind(), DirectCloudSaveError::Kind::InvalidOperation);
  }
  EXPECT_THROW(provider.ApplySnapshot("{}"), DirectCloudSaveError);
  // Migration works on text alone and needs no local save. With no maxLife to read, lives stay at
  // 0.
  EXPECT_EQ(engine::ReadObject(provider.MigrateSnapshot("{}"))["life"]["value"], 0)
      << "without Configuration the zero snapshot has no lives to fill";
}

}  // namespace
}  // namespace game
