/*
 * Exercises a sink that copies log lines to a file for as long as its handle lives. The fixture
 * freezes the wall clock so that timestamps compare as plain text, and gives each case its own
 * folder. Most cases log in an inner scope and read the file after it, once the handle is gone.
 * The clock and the stderr level are shared by the process, so teardown puts them back.
 */
#include "engine/core/LogFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/core/WallClock.h"
#include "engine/crypto/Guid.h"

namespace fs = std::filesystem;

namespace {

class LogFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // Only the name is made here, with a fresh id so that runs do not meet; the folder itself is
    // not created.
    folder_ = fs::temp_directory_path() / ("vantaro-logfile-" + engine::NewGuidHex());
    // 2025-03-01T09:30:00.125Z
    engine::WallClock::Override(engine::WallClock::TimePoint(std::chrono::milliseconds(1740821400125LL)));
    // Keeps the test output quiet. The file's level is separate, so info lines still reach it.
    engine::log::SetStderrMinimumLevel(engine::log::Level::Error);
  }
  void TearDown() override {
    engine::WallClock::ClearOverride();
    engine::log::SetStderrMinimumLevel(engine::log::Level::Info);
    std::error_code ignored;
    // The error_code form does not throw, so a failed removal cannot break the teardown.
    fs::remove_all(folder_, ignored);
  }

  static std::vector<std::string> ReadLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path folder_;
};

}  // namespace

TEST_F(LogFileTest, AppendsTimestampedLinesAtOrAboveItsLevelAndAppendsAcrossOpens) {
  const fs::path path = folder_ / "logs" / "vantaro.log";
  {
    // Neither folder_ nor logs exists yet, so opening has to create them.
    auto sink = engine::log::OpenFileSink(path, engine::log::Level::Info);
    ASSERT_NE(sink, nullptr);
    engine::log::Debug("too detailed");
    engine::log::Info("started");
    // The frozen clock moves only here: 00.125 + 1.5 s gives the 01.625 expected below.
    engine::WallClock::Advance(std::chrono::milliseconds(1500));
    // The line break stays within one entry: the second part is indented and has no timestamp of
    // its own.
    engine::log::Error("two\nlines");
  }
  engine::log::Warning("after close");
  {
    // The level belongs to this opening, so a debug line is now kept where the first sink dropped
    // one.
    auto sink = engine::log::OpenFileSink(path, engine::log::Level::Debug);
    ASSERT_NE(sink, nullptr);
    engine::log::Debug("reopened");
  }
  EXPECT_EQ(ReadLines(path), (std::vector<std::string>{
                                 "2025-03-01T09:30:00.125Z [info] started",
                                 "2025-03-01T09:30:01.625Z [error] two",
                                 "  lines",
                                 "2025-03-01T09:30:01.625Z [debug] reopened",
                             }));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask removes the file type bits; only the owner may read or write.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(LogFileTest, AnUnopenableFileLogsOneWarningAndTheGameGoesOn) {
  fs::create_directories(folder_);
  const fs::path blocker = folder_ / "not-a-folder";
  // A plain file in the place of a folder makes the path impossible to open, whatever the user's
  // permissions.
  std::ofstream(blocker) << "x";
  engine::log::Capture capture;
  auto sink = engine::log::OpenFileSink(blocker / "vantaro.log");
  EXPECT_EQ(sink, nullptr);
  EXPECT_EQ(capture.Count("could not be opened"), 1);
  EXPECT_TRUE(capture.Contains((blocker / "vantaro.log").string()));
  engine::log::Info("still logging");
  EXPECT_TRUE(capture.Contains("still logging"));
}

TEST_F(LogFileTest, MovesALargeOldLogAside) {
  fs::create_directories(folder_);
  const fs::path path = folder_ / "vantaro.log";
  // Exactly the limit, so reaching it is enough to rotate. The temporary stream closes with the
  // statement, which puts the bytes on disk before the sink looks.
  std::ofstream(path) << std::string(engine::log::kLogFileRotateBytes, 'o');
  {
    auto sink = engine::log::OpenFileSink(path);
    ASSERT_NE(sink, nullptr);
    engine::log::Info("fresh");
  }
  EXPECT_EQ(fs::file_size(fs::path(path.string() + ".1")), engine::log::kLogFileRotateBytes);
  EXPECT_EQ(ReadLines(path), std::vector<std::string>{"2025-03-01T09:30:00.125Z [info] fresh"});
}

TEST_F(LogFileTest, LinesFromManyThreadsNeverInterleave) {
  const fs::path path = folder_ / "vantaro.log";
  constexpr int kThreads = 8;
  constexpr int kLinesEach = 200;
  {
    auto sink = engine::log::OpenFileSink(path);
    ASSERT_NE(sink, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      // t is captured by value because the loop goes on changing it.
      threads.emplace_back([t] {
        for (int i = 0; i < kLinesEach; ++i) engine::log::Info("thread " + std::to_string(t) + " line " + std::to_string(i));
      });
    }
    // Joined inside the scope, so no thread is still logging when the sink closes.
    for (auto& thread : threads) thread.join();
  }
  const auto lines = ReadLines(path);
  // 8 x 200 = 1600 lines: the count shows lost or split lines, the pattern below shows mixed ones.
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLinesEach));
  const std::regex shape(R"(2025-03-01T09:30:00\.125Z \[info\] thread [0-7] line \d+)");
  for (const auto& line : lines) ASSERT_TRUE(std::regex_match(line, shape)) << line;
}
