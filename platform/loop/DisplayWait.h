// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Sleeping until the display has something to say or a time has come, to the microsecond and
// with one system call, where the display's connection can be waited on directly (X11).
// Elsewhere Available() is false and the backend waits through SDL. Internal to the platform.

#include <cstdint>

struct SDL_Window;

namespace platform {

class DisplayWait {
 public:
  explicit DisplayWait(SDL_Window* window);
  bool Available() const { return fd_ >= 0; }
  // Sends what is buffered for the display, then waits up to `microseconds` for input from
  // it. True when input may be waiting (to be read with SDL_PumpEvents); false on time-out.
  bool Wait(std::int64_t microseconds);

 private:
  void* display_ = nullptr;
  int fd_ = -1;
};

}  // namespace platform
