// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// While it lives, a quit (SIGINT, SIGTERM) ends the program at once, as it does before any
// handler is installed; the handlers before are back at destruction. For a start that may
// wait without a limit on someone else (SDL waits for the window manager to show a new X
// window) while nothing yet reads what a handler notes. Internal to the platform.

#include <signal.h>

namespace platform {

class QuitsEndAtOnce {
 public:
  QuitsEndAtOnce();
  ~QuitsEndAtOnce();
  QuitsEndAtOnce(const QuitsEndAtOnce&) = delete;
  QuitsEndAtOnce& operator=(const QuitsEndAtOnce&) = delete;

 private:
  struct sigaction interrupt_ {};
  struct sigaction terminate_ {};
};

}  // namespace platform
