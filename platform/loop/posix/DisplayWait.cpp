// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/DisplayWait.h"

// clang-format off: before Xlib's macros (None, Status, ...), which clash with its names.
#include "platform/loop/Gamepads.h"
// clang-format on

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>

#include <cerrno>
#include <ctime>
#endif

namespace platform {

DisplayWait::DisplayWait(SDL_Window* window, int deviceFd) : deviceFd_(deviceFd) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    display_ = info.info.x11.display;
    fd_ = ConnectionNumber(info.info.x11.display);
    // SDL's quit handler then runs only while the loop sleeps here, so a quit always ends
    // the sleep, and SDL_PumpEvents after it turns it into SDL_QUIT.
    quit_.emplace();
  }
#else
  (void)window;
#endif
}

DisplayWait::Woken DisplayWait::Wait(std::int64_t microseconds) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (touched_) {
    auto* display = static_cast<Display*>(display_);
    // Events Xlib has read already (during a reply) would never wake the poll.
    if (XEventsQueued(display, QueuedAlready) > 0) return {true, false};
    XFlush(display);
    touched_ = false;
  }
  pollfd p[2] = {{fd_, POLLIN, 0}, {deviceFd_, POLLIN, 0}};
  microseconds = Gamepads::WaitLimit(microseconds, padsOpen_);
  const timespec timeout{static_cast<time_t>(microseconds / 1000000),
                         static_cast<long>(microseconds % 1000000) * 1000};
  const int ready =
      ppoll(p, deviceFd_ >= 0 ? 2 : 1, microseconds < 0 ? nullptr : &timeout, quit_->Sleeping());
  // A signal (a quit) ends the wait too; SDL has queued what it means.
  if (ready < 0) return {true, false};
  return {p[0].revents != 0, deviceFd_ >= 0 && p[1].revents != 0};
#else
  (void)microseconds;
  return {true, false};
#endif
}

}  // namespace platform
