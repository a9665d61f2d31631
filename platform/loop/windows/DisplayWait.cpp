// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/DisplayWait.h"

namespace platform {

// The window's messages come through a queue of the thread's, not a connection to wait on:
// the backend waits through SDL.
DisplayWait::DisplayWait(SDL_Window*, int) {}

DisplayWait::Woken DisplayWait::Wait(std::int64_t) { return {true, false}; }

}  // namespace platform
