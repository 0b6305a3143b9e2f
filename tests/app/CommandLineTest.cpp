/*
 * Checks how argument lists become a CommandLine or a CommandLineError. Two helpers unpack the
 * parser's result, one for lines that must parse and one for lines that must be refused, so the
 * tests state only arguments and expected values. Nothing is run: the options are checked as
 * parsed values only.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Returns the parsed line. On an error it records the parser's message as a failure and returns a
// default line, so the test goes on and its later checks may fail as well.
app::CommandLine Parsed(const std::vector<std::string>& args) {
  auto result = app::ParseCommandLine(args);
  if (auto* error = std::get_if<app::CommandLineError>(&result)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  return std::get<app::CommandLine>(result);
}

// Returns an empty string when the line parses, which no expected message matches, so a line
// wrongly accepted fails the test.
std::string ErrorOf(const std::vector<std::string>& args) {
  auto result = app::ParseCommandLine(args);
  auto* error = std::get_if<app::CommandLineError>(&result);
  return error ? error->message : "";
}

TEST(CommandLineTest, NoArgumentsRunsTheGame) {
  EXPECT_EQ(Parsed({}).command, app::CommandLine::Command::Run);
}

TEST(CommandLineTest, PlayCollectsEveryOption) {
  auto line = Parsed({"play", "--level", "12", "--stage", "3", "--seed", "99", "--data-dir", "/tmp/x", "--json",
                      "--actions", "1,2 3,4", "--set", "showHint=false", "--set", "dropTime=0.1"});
  EXPECT_EQ(line.command, app::CommandLine::Command::Play);
  EXPECT_EQ(line.level, 12);
  EXPECT_EQ(line.stage, 3);
  EXPECT_EQ(line.seed, 99ULL);
  EXPECT_EQ(line.dataDir, "/tmp/x");
  EXPECT_TRUE(line.json);
  EXPECT_EQ(line.actions, "1,2 3,4");
  // A repeated --set adds to the list in the order given, so index 1 is dropTime. Each is split
  // into name and value, and the value stays text: "0.1" is not turned into a number here.
  ASSERT_EQ(line.tunableOverrides.size(), 2u);
  EXPECT_EQ(line.tunableOverrides[1].first, "dropTime");
  EXPECT_EQ(line.tunableOverrides[1].second, "0.1");
}

TEST(CommandLineTest, ScreenshotSizeAndFrames) {
  auto line = Parsed({"screenshot", "--frames", "30", "--size", "1080x1920", "--out", "a.png"});
  EXPECT_EQ(line.frames, 30);
  EXPECT_EQ(line.width, 1080);
  EXPECT_EQ(line.height, 1920);
  EXPECT_EQ(line.out, "a.png");
}

TEST(CommandLineTest, RefusesMalformedArguments) {
  // Each line is paired with a fragment its message must contain. "3x" shows that a number
  // followed by other characters is refused, not read as 3. "4x4" has the right form but is still
  // turned down, with the same hint as "100", which has no height.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"fly"}, "unknown command 'fly'"},
      {{"play", "--colour"}, "unknown option '--colour'"},
      {{"play", "--level"}, "needs a value"},
      {{"play", "--level", "0"}, "at least 1"},
      {{"play", "--level", "3x"}, "got '3x'"},
      {{"play", "--set", "novalue"}, "NAME=VALUE"},
      {{"screenshot", "--size", "100"}, "WIDTHxHEIGHT"},
      {{"screenshot", "--size", "4x4"}, "WIDTHxHEIGHT"},
  };
  for (const auto& [args, fragment] : cases) {
    EXPECT_NE(ErrorOf(args).find(fragment), std::string::npos) << "args starting " << args[0] << ": " << ErrorOf(args);
  }
}

}  // namespace

TEST(CommandLineTest, AutoplayTakesALevelOrAllAndItsRunOptions) {
  auto line = Parsed({"autoplay", "--level", "all", "--runs", "20", "--seed", "7", "--strategy", "naive", "--jobs",
                      "2", "--json", "--no-progress"});
  EXPECT_EQ(line.command, app::CommandLine::Command::Autoplay);
  EXPECT_TRUE(line.allLevels);
  // With "all" the level number stays unset, so code reading the line has to look at allLevels
  // before it uses level.
  EXPECT_FALSE(line.level.has_value());
  EXPECT_EQ(line.runs, 20);
  EXPECT_EQ(line.seed, 7ULL);
  EXPECT_EQ(line.strategy, "naive");
  EXPECT_EQ(line.jobs, 2);
  EXPECT_TRUE(line.json);
  EXPECT_FALSE(line.progress);

  auto one = Parsed({"autoplay", "--level", "12"});
  EXPECT_EQ(one.level, 12);
  EXPECT_FALSE(one.allLevels);
  EXPECT_EQ(one.runs, 10) << "the default number of runs";
  EXPECT_TRUE(one.progress);
}

TEST(CommandLineTest, AutoplayRefusesBadNumbers) {
  // Here the whole message is compared, not a fragment. The lower bound differs by option: a seed
  // may be 0, while levels, runs and jobs start at 1. "-1" and "-3" are taken as the values of
  // their options, not as options of their own. The last case shows that "all" is a level only for
  // autoplay; play refuses it.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"autoplay", "--level", "0"}, "option '--level' needs a whole number of at least 1 or 'all', got '0'"},
      {{"autoplay", "--level", "every"}, "option '--level' needs a whole number of at least 1 or 'all', got 'every'"},
      {{"autoplay", "--runs", "0"}, "option '--runs' needs a whole number of at least 1, got '0'"},
      {{"autoplay", "--runs", "2x"}, "option '--runs' needs a whole number of at least 1, got '2x'"},
      {{"autoplay", "--jobs", "-1"}, "option '--jobs' needs a whole number of at least 1, got '-1'"},
      {{"autoplay", "--seed", "-3"}, "option '--seed' needs a whole number of at least 0, got '-3'"},
      {{"play", "--level", "all"}, "option '--level' needs a whole number of at least 1, got 'all'"},
  };
  for (const auto& c : cases) {
    // The trace names the option and its value, so each case needs at least three arguments.
    SCOPED_TRACE(c.args[1] + " " + c.args[2]);
    EXPECT_EQ(ErrorOf(c.args), c.message);
  }
}
