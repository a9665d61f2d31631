// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/DisplayWait.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <poll.h>

#include <cerrno>
#include <ctime>
#endif

namespace platform {

DisplayWait::DisplayWait(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    display_ = info.info.x11.display;
    fd_ = ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
}

bool DisplayWait::Wait(std::int64_t microseconds) {
#if defined(SDL_VIDEO_DRIVER_X11)
  auto* display = static_cast<Display*>(display_);
  // Events Xlib has read already (during a reply) would never wake the poll.
  if (XEventsQueued(display, QueuedAlready) > 0) return true;
  XFlush(display);
  pollfd p{fd_, POLLIN, 0};
  const timespec timeout{static_cast<time_t>(microseconds / 1000000),
                         static_cast<long>(microseconds % 1000000) * 1000};
  const int ready = ppoll(&p, 1, microseconds < 0 ? nullptr : &timeout, nullptr);
  // A signal (a quit) ends the wait too; SDL has queued what it means.
  return ready != 0;
#else
  (void)microseconds;
  return true;
#endif
}

}  // namespace platform
