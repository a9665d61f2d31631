// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/posix/QuitSignals.h"

#include <pthread.h>

namespace platform {

// Blocks the quits in the calling thread and saves its old mask for the destructor, which must run
// on that same thread.
QuitSignals::QuitSignals() {
  sigemptyset(&quits_);
  sigaddset(&quits_, SIGINT);
  sigaddset(&quits_, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &quits_, &before_);
  sleeping_ = before_;
  // The inherited mask may already block these two.
  sigdelset(&sleeping_, SIGINT);
  sigdelset(&sleeping_, SIGTERM);
}

QuitSignals::~QuitSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace platform
