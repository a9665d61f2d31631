// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Sleeping until the display has something to say, an input device comes or goes, or a time
// has come, to the microsecond and with one system call, where the display's connection can
// be waited on directly (X11). Elsewhere Available() is false and the backend waits through
// SDL. A wake that only the time caused touches no library. Internal to the platform.

#include <cstdint>
#include <optional>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include "platform/loop/posix/QuitSignals.h"
#endif

struct SDL_Window;

namespace platform {

class DisplayWait {
 public:
  // `deviceFd`: also wait for it to become readable (DeviceWatch), unless negative.
  DisplayWait(SDL_Window* window, int deviceFd);
  bool Available() const { return fd_ >= 0; }
  // SDL has used the display since the last wait: it may have sent requests that are still
  // buffered, or read events during a reply that the connection will not signal again.
  void Touched() { touched_ = true; }
  struct Woken {
    bool display = false;  // input may be waiting, to be read with SDL_PumpEvents
    bool devices = false;  // deviceFd is readable
  };
  // Waits up to `microseconds` (0: only looks; negative: as long as it takes).
  Woken Wait(std::int64_t microseconds);
  // Whether a game controller is open. Where nothing tells when one is used, the wait looks
  // at the controllers while one is: the browser's page at each frame it draws, woken as by
  // the display when one has changed; X11 at least once a frame.
  void PadsOpen(bool open) { padsOpen_ = open; }

 private:
  void* display_ = nullptr;
  int fd_ = -1;
  [[maybe_unused]] int deviceFd_ = -1;  // read by the POSIX wait alone
  bool touched_ = true;
  [[maybe_unused]] bool padsOpen_ = false;  // not read by the Windows wait
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
  std::optional<QuitSignals> quit_;  // while the wait is on the display's connection
#endif
};

}  // namespace platform
