// The server as a child process: it says where it listens and stops on SIGTERM.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

#include "tests/engine/storage/TemporaryFolder.h"

namespace {

// The program is taken from the build tree, so it has to be built before these tests run.
const std::string kServer = std::string(VANTARO_BINARY_DIR) + "/tools/gameserver/vantaro-gameserver";

// Reads one line from `fd` within `timeout`, or "" when none comes.
std::string ReadLine(int fd, std::chrono::milliseconds timeout) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline && line.size() < 256) {
    pollfd ready{fd, POLLIN, 0};
    // Polls for at most 100 ms at a time so that the deadline is looked at again even when the
    // server stays silent.
    if (poll(&ready, 1, 100) <= 0) continue;
    char c = 0;
    // Reading single bytes leaves whatever follows the newline in the pipe. At end of file a line
    // without its newline is dropped and "" is returned.
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return "";
}

TEST(GameServerProcessTest, PrintsItsLoopbackPortAndStopsOnSigterm) {
  testing_support::TemporaryFolder folder;
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the server starts.
  std::ofstream(folder / "secret") << "process-test-secret\n";
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    const std::string data = (folder / "data").string();
    const std::string secret = (folder / "secret").string();
    // Port 0 lets the system pick a free port, which is why the test has to learn it from the
    // printed line.
    execl(kServer.c_str(), kServer.c_str(), "--port", "0", "--data", data.c_str(), "--app-id", "app",
          "--app-secret-file", secret.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves without running the exit handlers and flushing
    // the buffers copied from the test process.
    _exit(127);
  }
  // While the parent held the write end open, a server that died early would never show up as end
  // of file in ReadLine.
  close(out[1]);
  const std::string line = ReadLine(out[0], std::chrono::seconds(10));
  EXPECT_TRUE(line.starts_with("listening on 127.0.0.1:")) << line;
  EXPECT_GT(std::stoi(line.substr(line.rfind(':') + 1)), 0);
  EXPECT_TRUE(std::filesystem::exists(folder / "data" / "gameserver.sqlite3"));

  kill(child, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  // waitpid with WNOHANG returns 0 while the child runs, so this checks 100 times, 100 ms apart,
  // about ten seconds in all.
  for (int i = 0; i < 100 && ended == 0; ++i) {
    ended = waitpid(child, &status, WNOHANG);
    if (ended == 0) usleep(100 * 1000);
  }
  if (ended == 0) {
    // A server that ignored SIGTERM is killed and reaped, so no process outlives the test.
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ADD_FAILURE() << "the server did not stop within 10 s of SIGTERM";
  } else {
    // True only for a normal exit, so the server must have handled SIGTERM and not simply died of
    // it.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  close(out[0]);
}

TEST(GameServerProcessTest, RefusesToStartWithoutItsSecret) {
  testing_support::TemporaryFolder folder;
  const std::string command = kServer + " --port 0 --data " + (folder / "data").string() +
                              " --app-id app --app-secret-file " + (folder / "missing").string() + " 2>/dev/null";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status));
  // Status 1 is the server's own refusal; a shell that could not find the program would give 127.
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
