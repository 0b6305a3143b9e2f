#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "engine/core/Random.h"

namespace testing_support {

// The save kill tests' pattern for any writer: `rounds` times, a child process runs
// `writeForever` (which never returns) and is killed with SIGKILL after a random pause of
// up to `maxPauseMicros`; after each kill `checkOnDisk` (round number) asserts what the
// child left behind. Seeded, so a failing round replays.
inline void KillWriterRepeatedly(int rounds, unsigned seed, int maxPauseMicros,
                                 const std::function<void()>& writeForever,
                                 const std::function<void(int round)>& checkOnDisk) {
  engine::Random::Seed(seed);
  for (int round = 0; round < rounds; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      writeForever();
      ::_exit(3);  // a writer that stops on its own fails the round below
    }
    ::usleep(static_cast<useconds_t>(engine::Random::Range(300, maxPauseMicros)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own in round " << round;
    checkOnDisk(round);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace testing_support
