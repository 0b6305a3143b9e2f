/*
 * Covers how the online channel is chosen: the command line accepts only two exact names, a value
 * given there beats the configuration file, and without either the host channel is used. The file
 * is read through the shared resource root, so the test that writes its own files redirects that
 * root for its duration.
 */
#include "app/OnlineChannel.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/CommandLine.h"
#include "engine/resources/Resources.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace {

// Points the text resources at a folder of the test's own for its lifetime.
class ResourceRoot {
 public:
  // The old root is saved in the initializer, before the body replaces it, so the destructor can
  // restore it even when an assertion ends the test early.
  explicit ResourceRoot(const std::string& folder) : previous_(engine::Resources::Root()) {
    engine::Resources::SetRoot(folder);
  }
  ~ResourceRoot() { engine::Resources::SetRoot(previous_); }

 private:
  std::string previous_;
};

TEST(OnlineChannelTest, CommandLineTakesHostOrServerAndRefusesAnythingElse) {
  auto server = app::ParseCommandLine({"--channel", "server"});
  ASSERT_TRUE(std::holds_alternative<app::CommandLine>(server));
  EXPECT_EQ(std::get<app::CommandLine>(server).channel, "server");

  // Names are case-sensitive, so a capital S is enough to be refused.
  auto wrong = app::ParseCommandLine({"--channel", "Server"});
  ASSERT_TRUE(std::holds_alternative<app::CommandLineError>(wrong));
  EXPECT_EQ(std::get<app::CommandLineError>(wrong).message, "option '--channel' needs 'host' or 'server', got 'Server'");
}

TEST(OnlineChannelTest, TheShippedConfigurationStaysOnTheHostChannelAndTheCommandLineWins) {
  EXPECT_EQ(app::ResolveOnlineChannel(std::nullopt), app::OnlineChannel::Host);
  EXPECT_EQ(app::ResolveOnlineChannel(std::string("server")), app::OnlineChannel::Server);
  EXPECT_THROW((void)app::ResolveOnlineChannel(std::string("cloud")), std::runtime_error);
}

TEST(OnlineChannelTest, TheConfigurationFileSelectsTheChannelAndABadOneIsRefused) {
  testing_support::TemporaryFolder folder;
  // Declared after the folder and so destroyed before it: the root is restored while the folder
  // still exists.
  ResourceRoot root(folder.Path().string());
  EXPECT_EQ(app::ResolveOnlineChannel(std::nullopt), app::OnlineChannel::Host) << "no file: the host channel";

  std::filesystem::create_directories(folder / "Config");
  // Each call truncates the file and closes it at the end of the statement, so the next resolve
  // sees only the new text.
  const auto write = [&](const std::string& text) { std::ofstream(folder / "Config" / "OnlineChannel.json") << text; };
  write(R"({"channel": "server"})");
  EXPECT_EQ(app::ResolveOnlineChannel(std::nullopt), app::OnlineChannel::Server);
  // The file still says server here, which shows that the command line overrides it.
  EXPECT_EQ(app::ResolveOnlineChannel(std::string("host")), app::OnlineChannel::Host);
  // An unknown name, a value that is not a string, a repeated key and a missing key. A file that
  // exists but is wrong throws, unlike an absent one, which means the host channel.
  for (const char* bad : {R"({"channel": "orbit"})", R"({"channel": 1})", R"({"channel": "host", "channel": "server"})",
                          "{}"}) {
    write(bad);
    EXPECT_THROW((void)app::ResolveOnlineChannel(std::nullopt), std::runtime_error) << bad;
  }
}

}  // namespace
