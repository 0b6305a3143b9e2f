/*
 * Tests the loading of tunables from the shipped resource, from JSON text and from single name and
 * text pairs, together with the fixed catalogue of template paths. Many cases take the shipped
 * JSON as a valid base, alter one member and load the result, so a refusal can be put down to that
 * member. A load or a set is all or nothing: after a refusal the tests look at the fields again
 * and expect the earlier values. An error comes back as an optional message, where an empty result
 * means success.
 */
#include "game/common/Configuration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/storage/Preferences.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace game {
namespace {

using nlohmann::json;

// A store that is never written: these tests use the tunables only.
engine::Preferences& UnusedPreferences() {
  // Function statics are built in this order on the first call and destroyed in reverse, so the
  // folder exists before the preferences path is formed and outlives the object that uses it.
  static testing_support::TemporaryFolder folder;
  static engine::Preferences preferences(folder / "preferences.json");
  return preferences;
}

// Parses the file anew on each call, so a test may alter its copy without touching another's. If
// the file can't be opened, json::parse throws and the test fails there.
json ShippedTunables() {
  std::ifstream file(std::string(VANTARO_SOURCE_RESOURCES) + "/Config/Tunables.json");
  return json::parse(file);
}

TEST(ConfigurationTest, LoadsTheShippedTunables) {
  Configuration configuration(UnusedPreferences());
  const auto error = configuration.LoadTunablesResource();
  ASSERT_FALSE(error) << *error;
  EXPECT_EQ(configuration.plusMoves, 5);
  EXPECT_EQ(configuration.maxLevel, 100);
  EXPECT_FLOAT_EQ(configuration.dropTime, 0.08f);
  EXPECT_EQ(configuration.maxLife, 5);
  EXPECT_TRUE(configuration.showHint);
  EXPECT_FLOAT_EQ(configuration.product8Price, 99.99f);
  // The data file holds exactly the tunables.
  std::vector<std::string> members;
  // Kept in a named local because items() only refers to the object; iterating over a temporary
  // would leave the loop with a dangling reference.
  const json shipped = ShippedTunables();
  for (const auto& [name, value] : shipped.items()) members.push_back(name);
  // Both lists are sorted since only membership matters. Comparing vectors rather than sets also
  // makes a name listed twice in TunableNames() fail.
  const auto names = Configuration::TunableNames();
  std::vector<std::string> expected(names.begin(), names.end());
  std::sort(members.begin(), members.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(members, expected);
}

TEST(ConfigurationTest, PlusMovesAndMaxLevelHaveBuiltInDefaults) {
  // These two members may be absent, unlike hintDelay, whose absence the next test expects to be
  // refused. The object has loaded nothing before, so 5 and 100 can't be left over from the
  // shipped file.
  json tunables = ShippedTunables();
  tunables.erase("plusMoves");
  tunables.erase("maxLevel");
  Configuration configuration(UnusedPreferences());
  ASSERT_FALSE(configuration.LoadTunables(tunables.dump(), "test"));
  EXPECT_EQ(configuration.plusMoves, 5);
  EXPECT_EQ(configuration.maxLevel, 100);
}

TEST(ConfigurationTest, RefusesABadFileNamingTheMemberAndChangesNothing) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Returns the shipped tunables as text after one change, which keeps everything else in the case
  // valid.
  const auto with = [](const std::function<void(json&)>& change) {
    json tunables = ShippedTunables();
    change(tunables);
    return tunables.dump();
  };
  std::string duplicate = ShippedTunables().dump();
  // The duplicate has to be spliced in as text, because a json object keeps one value per key.
  // Index 1 is just behind the opening brace, giving {"scoreItem": 1, followed by the members that
  // were there, scoreItem among them.
  duplicate.insert(1, "\"scoreItem\": 1, ");
  // Each expected text is a fragment of the message, not the whole of it. The cases go from
  // unknown, missing and mistyped members, through values out of range (3000000000 is above the
  // int limit of 2147483647), to text that isn't one complete JSON object.
  const std::vector<Case> cases = {
      {with([](json& j) { j["scoreItme"] = 10; }), "unknown member \"scoreItme\""},
      {with([](json& j) { j["sound"] = true; }), "unknown member \"sound\""},
      {with([](json& j) { j.erase("hintDelay"); }), "missing member \"hintDelay\""},
      {with([](json& j) { j["scoreItem"] = "10"; }), "\"scoreItem\" must be an integer, not a string"},
      {with([](json& j) { j["scoreItem"] = 10.5; }), "\"scoreItem\" must be an integer, not a number with a fraction"},
      {with([](json& j) { j["scoreItem"] = 3000000000LL; }), "\"scoreItem\" is outside the 32-bit integer range"},
      {with([](json& j) { j["showHint"] = 1; }), "\"showHint\" must be true or false, not an integer"},
      {with([](json& j) { j["swapTime"] = json::array({1}); }), "\"swapTime\" must be a number, not an array or object"},
      {with([](json& j) { j["swapTime"] = nullptr; }), "\"swapTime\" must be a number, not null"},
      {with([](json& j) { j["destroyTime"] = -0.1; }), "\"destroyTime\" must be at least 0"},
      {with([](json& j) { j["maxLife"] = 0; }), "\"maxLife\" must be at least 1"},
      {with([](json& j) { j["lifeRecoveryMinute"] = 0; }), "life recovery time"},
      {duplicate, "member \"scoreItem\" appears more than once"},
      {ShippedTunables().dump() + " {}", "not valid JSON"},
      {"[1, 2]", "the top level must be a JSON object"},
      {"{\"swapTime\": 0.2,", "not valid JSON"},
  };
  for (const auto& c : cases) {
    Configuration configuration(UnusedPreferences());
    // 77 differs from both the shipped 10 and the starting 0, so a write made before the error was
    // found would show. swapTime does the same for the last case, where a readable 0.2 comes
    // before the text breaks off.
    configuration.scoreItem = 77;
    const auto error = configuration.LoadTunables(c.text, "Tunables.json");
    ASSERT_TRUE(error) << c.expected;
    EXPECT_NE(error->find("Tunables file Tunables.json: "), std::string::npos) << *error;
    EXPECT_NE(error->find(c.expected), std::string::npos) << *error;
    EXPECT_EQ(configuration.scoreItem, 77) << c.expected;
    EXPECT_FLOAT_EQ(configuration.swapTime, 0.0f) << c.expected;
  }
}

TEST(ConfigurationTest, SetTunableParsesTheTextForm) {
  Configuration configuration(UnusedPreferences());
  // Loading first gives each field a shipped value, so the checks after the refusals can tell a
  // kept value from a starting one.
  ASSERT_FALSE(configuration.LoadTunablesResource());
  ASSERT_FALSE(configuration.SetTunable("hintDelay", "2.5"));
  EXPECT_FLOAT_EQ(configuration.hintDelay, 2.5f);
  ASSERT_FALSE(configuration.SetTunable("scoreItem", "25"));
  EXPECT_EQ(configuration.scoreItem, 25);
  ASSERT_FALSE(configuration.SetTunable("showHint", "false"));
  EXPECT_FALSE(configuration.showHint);
  ASSERT_FALSE(configuration.SetTunable("beginFiveMoves", "true"));
  EXPECT_TRUE(configuration.beginFiveMoves);
  ASSERT_FALSE(configuration.SetTunable("autoPopup", "12"));
  EXPECT_EQ(configuration.autoPopup, 12);

  // Covers names that aren't tunables (scoreItems, life), text of the wrong kind, an integer too
  // large for an int, a negative score, and the float texts nan and 1e99. Booleans take the words
  // true and false, so yes and 1 are refused.
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"scoreItems", "10"}, {"scoreItem", "ten"}, {"scoreItem", "1.5"}, {"scoreItem", ""},
      {"scoreItem", "99999999999"}, {"scoreItem", "-1"}, {"hintDelay", "fast"}, {"hintDelay", "nan"},
      {"hintDelay", "1e99"}, {"showHint", "yes"}, {"showHint", "1"}, {"lifeRecoveryMinute", "0"},
      {"life", "3"},
  };
  for (const auto& [name, text] : refused) {
    EXPECT_TRUE(configuration.SetTunable(name, text)) << name << "=" << text;
  }
  // The values set earlier survive all the refusals, and the 30 is still the one from the shipped
  // file.
  EXPECT_EQ(configuration.scoreItem, 25);
  EXPECT_FLOAT_EQ(configuration.hintDelay, 2.5f);
  EXPECT_EQ(configuration.lifeRecoveryMinute, 30);
}

// Values that fit an int but not the game: a score per piece or a star bonus this large makes
// the score and the player's coins overflow on the first win.
TEST(ConfigurationTest, ValuesBeyondATunablesRangeAreRefusedFromTheFileAndTheCommandLine) {
  // The integers here fit an int and 1e9 fits a float, so it is the upper limit of each tunable
  // that refuses them, not the type check.
  const std::vector<std::pair<std::string, json>> refused = {
      {"bonus1Star", 2147483647}, {"scoreItem", 2147483647}, {"finishedScoreItem", 2147483647},
      {"product8Coin", 2000000000}, {"maxLife", 1000000}, {"plusMoves", 101}, {"hintDelay", 1e9},
  };
  for (const auto& [name, value] : refused) {
    SCOPED_TRACE(name);
    json tunables = ShippedTunables();
    tunables[name] = value;
    // This object has loaded nothing, so an untouched scoreItem is 0. The command-line object
    // below loads the shipped file first, so there the untouched values are 5 and 10.
    Configuration fromFile(UnusedPreferences());
    const auto fileError = fromFile.LoadTunables(tunables.dump(), "Tunables.json");
    ASSERT_TRUE(fileError);
    EXPECT_NE(fileError->find("\"" + name + "\" must be at most"), std::string::npos) << *fileError;
    EXPECT_EQ(fromFile.scoreItem, 0) << "nothing changes";

    Configuration fromCommandLine(UnusedPreferences());
    ASSERT_FALSE(fromCommandLine.LoadTunablesResource());
    // dump() turns the JSON value into the text a command line would carry, for example 101 for
    // plusMoves.
    const auto setError = fromCommandLine.SetTunable(name, value.dump());
    ASSERT_TRUE(setError);
    EXPECT_NE(setError->find("must be at most"), std::string::npos) << *setError;
    EXPECT_EQ(fromCommandLine.bonus1Star, 5) << "the shipped value is kept";
    EXPECT_EQ(fromCommandLine.scoreItem, 10);
  }
  // The limit itself is allowed: bonus3Star takes exactly 1000000.
  Configuration configuration(UnusedPreferences());
  ASSERT_FALSE(configuration.LoadTunablesResource());
  EXPECT_FALSE(configuration.SetTunable("bonus3Star", "1000000")) << "the top of the range is accepted";
  EXPECT_EQ(configuration.bonus3Star, 1000000);
  EXPECT_TRUE(configuration.SetTunable("autoPopup", "2147483647"));
}

TEST(ConfigurationTest, CatalogueHasOneUniqueOperationPerTemplate) {
  // The groups add up as 30 + 30 + 12 + 6 + 20 + 3 + 27 + 37 = 165, so adding or removing a
  // template means changing this total too.
  const auto& catalogue = Configuration::TemplateCatalogue();
  // 30 per-colour pieces, 30 per-colour rockets, rock candy and effects, 12 stripe animations,
  // 6 toy mines, 20 collectibles, 3 waffles, 27 single templates and 37 tutorial steps.
  EXPECT_EQ(catalogue.size(), 165u);
  // insert() reports false in second when the operation is already present, which names the
  // duplicate in the failure message. The views stay valid because the catalogue is held by
  // reference.
  std::set<std::string_view> operations;
  for (const auto& entry : catalogue) {
    EXPECT_TRUE(operations.insert(entry.operation).second) << entry.operation;
    EXPECT_FALSE(entry.path.empty()) << entry.operation;
    EXPECT_NE(entry.path.front(), '/') << entry.operation;
  }
  // Samples accessors from different groups, where the path can't be worked out from the
  // accessor's name. Uniqueness is asked of operations and not of paths: the two gold star
  // accessors give the same path. Doll() builds its path from the argument.
  EXPECT_EQ(Configuration::OrangeCookieExplosion(), "Effects/Orangebox Explosion");
  EXPECT_EQ(Configuration::Item3Cross(), "Prefabs/items/orange_cross");
  EXPECT_EQ(Configuration::LegoBox6(), "Prefabs/Collectable Items/lego_box_6");
  EXPECT_EQ(Configuration::BigColumnBreakerAnimation2(), "Stripes/BigStripeAnim2");
  EXPECT_EQ(Configuration::Collectible20(), "Prefabs/Collectable Items/toy_20");
  EXPECT_EQ(Configuration::Lock1(), "Prefabs/Collectable Items/Locked");
  EXPECT_EQ(Configuration::TileBorderLeft(), "Prefabs/Play/TileLayer/LeftBorder/");
  EXPECT_EQ(Configuration::ProgressGoldStar(), Configuration::StarGold());
  EXPECT_EQ(Configuration::Level3Step4(), "Prefabs/Play/Help/Level3Step4");
  EXPECT_EQ(Configuration::Doll("bear"), "Doll/bear");
}

}  // namespace
}  // namespace game
