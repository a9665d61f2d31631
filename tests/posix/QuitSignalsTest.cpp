// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A quit that comes while the loop works is not lost: it waits for the loop's next sleep and
// ends it at once, however long that sleep was to be.

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/loop/posix/QuitSignals.h"

namespace {

volatile sig_atomic_t quitSeen = 0;

bool Blocked(int signal) {
  sigset_t now;
  pthread_sigmask(SIG_SETMASK, nullptr, &now);
  return sigismember(&now, signal) == 1;
}

TEST(QuitSignals, AQuitWhileTheLoopWorksEndsItsNextSleepAtOnce) {
  struct sigaction seen {
  }, before{};
  seen.sa_handler = [](int) { quitSeen = 1; };
  sigaction(SIGTERM, &seen, &before);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  quitSeen = 0;
  {
    platform::QuitSignals quit;
    raise(SIGTERM);  // between looking for input and sleeping
    EXPECT_EQ(quitSeen, 0) << "the handler ran outside the sleep, where no one looks";
    // A sleep of a minute on a pipe that never speaks: the quit ends it.
    pollfd p{pipeFds[0], POLLIN, 0};
    const timespec minute{60, 0};
    errno = 0;
    EXPECT_EQ(ppoll(&p, 1, &minute, quit.Sleeping()), -1);
    EXPECT_EQ(errno, EINTR);
    EXPECT_EQ(quitSeen, 1);
    EXPECT_TRUE(Blocked(SIGTERM) && Blocked(SIGINT));
  }
  EXPECT_FALSE(Blocked(SIGTERM) || Blocked(SIGINT)) << "the mask before is not back";
  sigaction(SIGTERM, &before, nullptr);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

}  // namespace
