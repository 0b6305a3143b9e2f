#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/game/server/ServerChannelFixture.h"

namespace server_channel_testing {

// For tests that fork the game into child processes: the reference server runs in a process
// of its own, not in this one. A forked child keeps only the forking thread, so a server
// thread that held a lock (the log's, the allocator's) at the moment of the fork would leave
// that lock held in the child for ever.
class ForkingServerChannelTest : public ServerChannelTest {
 protected:
  void SetUp() override { StartServerProcess(gameserver::GameServerOptions{}); }

  void TearDown() override {
    StopServerProcess();
    ServerChannelTest::TearDown();
  }

  // Starts the server process with `options` (the app identity and keys filled in as
  // StartServer does) and points the client configuration at it.
  void StartServerProcess(gameserver::GameServerOptions options) {
    StopServerProcess();
    api_.reset();
    server_.reset();
    FillServerIdentity(options);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    serverPid_ = ::fork();
    ASSERT_GE(serverPid_, 0);
    if (serverPid_ == 0) {
      ::close(pipeEnds[0]);
      gameserver::GameServer server(std::move(options),
                                    std::make_unique<gameserver::SqliteGameServerStore>(serverData_.Path()));
      const int port = server.Start(0);
      if (::write(pipeEnds[1], &port, sizeof port) != static_cast<ssize_t>(sizeof port)) ::_exit(2);
      for (;;) ::pause();  // serves until it is killed
    }
    ::close(pipeEnds[1]);
    pollfd ready{pipeEnds[0], POLLIN, 0};
    int port = 0;
    const bool answered = ::poll(&ready, 1, 20000) == 1 &&
                          ::read(pipeEnds[0], &port, sizeof port) == static_cast<ssize_t>(sizeof port);
    ::close(pipeEnds[0]);
    ASSERT_TRUE(answered && port > 0) << "the server process did not start";
    ConnectClient(port);
  }

  void StopServerProcess() {
    if (serverPid_ <= 0) return;
    ::kill(serverPid_, SIGKILL);
    ::waitpid(serverPid_, nullptr, 0);
    serverPid_ = -1;
  }

  // Child exit code of a child that outlived its bound.
  static constexpr int kChildTimedOut = 20;

  // Runs `body` in a child process and gives its wait status; a child that outlives
  // `bound` is killed and reported as exited with kChildTimedOut.
  static int InChild(const std::function<int()>& body, std::chrono::seconds bound = std::chrono::seconds(60)) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    if (child < 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return kChildTimedOut << 8;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return status;
  }

  pid_t serverPid_ = -1;
};

}  // namespace server_channel_testing
