/*
 * Checks scenario scripts from their text to a finished run. The first tests call the parser, the
 * split into lives and the comparison of expectations as plain functions. The fixture then writes
 * a scenario to a file and runs it through RunApp as a user would, reading back the JSON report. A
 * scenario is a list of steps cut into lives at each restart; lives share one data folder, and
 * errors name the life and the step, both counted from one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/AppCommands.h"
#include "app/ScenarioScript.h"
#include "engine/storage/DataFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(ScenarioScriptTest, RefusesMalformedStepsNamingTheirPosition) {
  struct Case {
    const char* text;
    const char* fault;
  };
  // Messages are compared whole, so a change of wording must be made here too. Step numbers start
  // at one: in the third case a valid wait comes first and "fly" is step 2. The values -1 and 601
  // lie just outside the allowed 0 to 600, and 1.5 is a number but not an integer.
  const Case cases[] = {
      {R"([])", "a scenario is a JSON object"},
      {R"({"steps": {}})", "a scenario needs an array \"steps\""},
      {R"({"steps": [{"do": "wait", "seconds": 1}, {"do": "fly"}]})", "step 2: unknown step \"fly\""},
      {R"({"steps": [{"seconds": 1}]})", "step 1: needs a string \"do\""},
      {R"({"steps": [{"do": "wait", "seconds": -1}]})", "step 1: \"seconds\" must be from 0 to 600 seconds"},
      {R"({"steps": [{"do": "wait", "seconds": 601}]})", "step 1: \"seconds\" must be from 0 to 600 seconds"},
      {R"({"steps": [{"do": "press"}]})", "step 1: needs a non-empty string \"target\""},
      {R"({"steps": [{"do": "type", "target": "Gift/Input"}]})", "step 1: needs a string \"text\""},
      {R"({"steps": [{"do": "tap-cell", "row": 1, "column": 1.5}]})",
       "step 1: needs an integer \"column\" from 0 to 1000"},
      {R"({"steps": [{"do": "host"}]})", "step 1: needs a non-empty string \"action\""},
      {R"({"steps": [{"do": "kill-at", "point": ""}]})", "step 1: needs a non-empty string \"point\""},
      {R"({"steps": [{"do": "signin"}]})", "step 1: needs a non-empty string \"action\""},
      {R"({"channel": "desktop", "steps": []})", "\"channel\" must be \"host\" or \"server\""},
      {R"({"channel": 1, "steps": []})", "\"channel\" must be \"host\" or \"server\""},
  };
  for (const Case& c : cases) {
    auto parsed = app::ParseScenario(c.text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
    EXPECT_EQ(std::get<std::string>(parsed), c.fault) << c.text;
  }
}

TEST(ScenarioScriptTest, RestartsSplitTheStepsIntoLives) {
  auto parsed = app::ParseScenario(
      R"({"steps": [{"do": "wait", "seconds": 1}, {"do": "restart"}, {"do": "restart"},
                    {"do": "wait-for-scene", "scene": "Menu"}]})");
  ASSERT_TRUE(std::holds_alternative<app::Scenario>(parsed));
  // A restart ends a life and is not itself kept as a step. Two in a row leave an empty life
  // between them, so the two restarts here make three lives of 1, 0 and 1 steps.
  const auto lives = app::SplitIntoLives(std::get<app::Scenario>(parsed).steps);
  ASSERT_EQ(lives.size(), 3u);
  EXPECT_EQ(lives[0].size(), 1u);
  EXPECT_TRUE(lives[1].empty());
  ASSERT_EQ(lives[2].size(), 1u);
  EXPECT_EQ(lives[2][0].seconds, 30.0) << "a condition waits half a minute unless told";
}

TEST(ScenarioScriptTest, AnExpectationNamesTheFirstMemberThatDiffers) {
  // A braced list becomes a JSON object only if each element is a pair starting with a string;
  // otherwise it is an array, so {"a"} is an array of one.
  const nlohmann::json report = {{"player", {{"coins", 300}, {"directPurchases", {"a"}}}}, {"ok", true}};
  struct Case {
    nlohmann::json expect;
    std::optional<std::string> unmet;
  };
  // Objects are matched as a subset: members of the report that are not expected are ignored, and
  // an empty object is always met. Arrays must be equal as a whole, so an expected [] does not
  // match ["a"]. The path to the differing member is joined with dots.
  const Case cases[] = {
      {nlohmann::json::object(), std::nullopt},
      {{{"player", {{"coins", 300}}}}, std::nullopt},
      {{{"player", {{"coins", 400}}}}, "player.coins: expected 400, found 300"},
      {{{"player", {{"directPurchases", nlohmann::json::array()}}}}, R"(player.directPurchases: expected [], found ["a"])"},
      {{{"player", {{"openedLevel", 2}}}}, "player.openedLevel: expected 2, found nothing"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::FindUnmetExpectation(c.expect, report), c.unmet) << c.expect.dump();
}

// Gives each test its own folder, holding the scenario file and, in a subfolder, the game's data.
class ScenarioCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = engine::DataFolder::MakeTemporary("vantaro-scenario-test"); }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs a scenario and checks the exit status. Parsing is told not to throw: text that is not
  // JSON gives a discarded value, which is not an object, and the failed status check has already
  // printed both streams.
  nlohmann::json Run(const std::string& scenario, int expectedExit) {
    const fs::path file = folder_ / "scenario.json";
    // The unnamed stream is destroyed at the end of this statement, so the file is written and
    // closed before the command opens it. Opening it again truncates the text of an earlier run.
    std::ofstream(file) << scenario;
    std::ostringstream out;
    std::ostringstream err;
    const int exit = app::RunApp({"scenario", file.string(), "--data-dir", (folder_ / "data").string(), "--json"},
                                 out, err);
    EXPECT_EQ(exit, expectedExit) << err.str() << out.str();
    return nlohmann::json::parse(out.str(), nullptr, false);
  }

  fs::path folder_;
};

// The game dies as it writes the spent life; the next life starts on the same folder and
// finds the map and a save that reads.
TEST_F(ScenarioCommandTest, AKillAtACrashPointEndsTheLifeAndTheNextOneStartsOnTheSameData) {
  // The kill step only arms the crash point, so it must stand before the press that causes the
  // write. The wait for the Play scene gives the game time to get there; the restart then begins
  // the second life.
  const nlohmann::json report = Run(R"({"steps": [
      {"do": "wait", "seconds": 0.5},
      {"do": "host", "action": "choose-account", "account": "desktop-player-1"},
      {"do": "host", "action": "accept-terms"},
      {"do": "wait-for-scene", "scene": "Menu", "within": 20},
      {"do": "wait", "seconds": 1},
      {"do": "press", "target": "Canvas Title/PlayButton"},
      {"do": "press", "target": "Level 1"},
      {"do": "kill-at", "point": "before-replace:preferences.json"},
      {"do": "press", "target": "LevelPopup(Clone)/PlayButton"},
      {"do": "wait-for-scene", "scene": "Play", "within": 5},
      {"do": "restart"},
      {"do": "wait-for-scene", "scene": "Menu"}]})",
                                    0);
  // Checked first because a discarded value has no members to read.
  ASSERT_TRUE(report.is_object());
  EXPECT_TRUE(report["ok"].get<bool>()) << report.dump();
  // One restart makes two lives, and only the first of them is killed.
  EXPECT_EQ(report["lives"], 2);
  ASSERT_EQ(report["kills"].size(), 1u);
  EXPECT_EQ(report["kills"][0]["point"], "before-replace:preferences.json");
  EXPECT_EQ(report["player"]["openedLevel"], 1);
  EXPECT_EQ(report["player"]["coins"], 300);
}

TEST_F(ScenarioCommandTest, AStepThatCannotBeDoneFailsTheRunAndSaysWhich) {
  const nlohmann::json missing = Run(R"({"steps": [
      {"do": "wait", "seconds": 0.5},
      {"do": "press", "target": "No Such Button"}]})",
                                     1);
  EXPECT_EQ(missing["error"], "life 1, step 2: \"No Such Button\" is not on screen");

  // Only the prefix is compared, since the reason after it comes from the host's side and its
  // wording is left open.
  const nlohmann::json refused = Run(R"({"steps": [{"do": "host", "action": "accept-terms"}]})", 1);
  EXPECT_NE(refused["error"].get<std::string>().find("life 1, step 1: "), std::string::npos)
      << "the terms screen is not showing: " << refused["error"];

  // An armed point that is never reached can be noticed only when the life ends, so this error
  // names the life but no step. It fails the run, so a misspelt point cannot pass unnoticed.
  const nlohmann::json neverKilled = Run(R"({"steps": [
      {"do": "kill-at", "point": "no-such-point"},
      {"do": "wait", "seconds": 1}]})",
                                         1);
  EXPECT_EQ(neverKilled["error"], "life 1 never reached crash point \"no-such-point\"");
}

// The stand-ins' steps go to the channel the scenario runs, and a wrong one is refused by
// name before any frame passes.
TEST_F(ScenarioCommandTest, StandInStepsBelongToTheirChannelAndNameWhatTheyRefuse) {
  std::ofstream(folder_ / "issuer-key") << "scenario-test-issuer-key\n";
  // The server channel's sign-in needs an issuer key, read from the file named here. The last
  // argument replaces a value already set in the environment.
  setenv("VANTARO_DEV_SIGNIN_ISSUER_KEY_FILE", (folder_ / "issuer-key").c_str(), 1);
  struct Case {
    const char* scenario;
    const char* error;
  };
  // Each scenario has a single faulty step, so every error names life 1, step 1. The last one sets
  // no channel and runs on the host channel, which is why its sign-in step is refused.
  const Case cases[] = {
      {R"({"channel": "server", "steps": [{"do": "signin", "action": "choose", "account": "nobody"}]})",
       "life 1, step 1: the sign-in stand-in has no account \"nobody\""},
      {R"({"channel": "server", "steps": [{"do": "signin", "action": "wave"}]})",
       "life 1, step 1: unknown sign-in action \"wave\" (choose, cancel or fail)"},
      {R"({"channel": "server", "steps": [{"do": "store", "action": "refund"}]})",
       "life 1, step 1: unknown store action \"refund\" (approve, pend, cancel or fail)"},
      {R"({"channel": "server", "steps": [{"do": "host", "action": "accept-terms"}]})",
       "life 1, step 1: \"host\" steps need the host channel"},
      {R"({"steps": [{"do": "signin", "action": "cancel"}]})", "life 1, step 1: \"signin\" steps need the server channel"},
  };
  for (const Case& c : cases) {
    const nlohmann::json report = Run(c.scenario, 1);
    EXPECT_EQ(report["error"], c.error) << c.scenario;
  }
  // The environment belongs to the whole process, and TearDown deletes the key file, so later
  // tests must not be left with a path to it.
  unsetenv("VANTARO_DEV_SIGNIN_ISSUER_KEY_FILE");
}

}  // namespace
