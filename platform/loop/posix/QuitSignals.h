// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A quit (SIGINT, SIGTERM) held back while the loop works and let in only while it sleeps:
// one that came between looking for input and going to sleep would otherwise be seen by no
// one until the next input, however many timers woke the loop meanwhile. Blocked in the
// constructing thread (the loop's) and in the threads it starts later; the mask before is back
// at destruction. Internal to the platform.

#include <signal.h>

namespace platform {

class QuitSignals {
 public:
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // The quit signals, to be read from a signalfd.
  const sigset_t& Quits() const { return quits_; }
  // The mask to sleep with (ppoll's): the one before, with the quits let in.
  const sigset_t* Sleeping() const { return &sleeping_; }

 private:
  sigset_t quits_{};
  sigset_t before_{};
  sigset_t sleeping_{};
};

}  // namespace platform
