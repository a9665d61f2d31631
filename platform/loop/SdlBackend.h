// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The real backend on X11 and Windows: one window, full-screen on the desktop (or a resizable
// window), whose own pixels the application draws into: the changed rectangles are copied and
// presented, nothing else. No GL, no textures. The video mode itself is never changed, so nothing
// is left to restore if the program dies.
//
// Implements: wall clock, SDL events (mouse, the keys the program knows, game controllers
// (Gamepads.h), the window manager's close, quit, expose, resize), presentation, cursor
// position, window title and icon. A wake that only a timer caused reads nothing.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/loop/Backend.h"
#include "platform/loop/OpenWindow.h"

namespace platform {

// Opens the window. Throws Exception when SDL cannot start or open it.
std::unique_ptr<Backend> CreateSdlBackend(const WindowOptions& options = {});

}  // namespace platform
