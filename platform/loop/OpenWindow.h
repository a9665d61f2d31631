// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game's real window, on the display this session has. On Linux that is the Wayland
// compositor when one answers (WaylandBackend), else the X server (SdlBackend on SDL's X11
// driver); SHAROBROS_BACKEND=wayland or x11 allows only that one. Never a window nobody sees:
// SDL's off-screen and dummy drivers are not used.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/loop/Backend.h"

namespace platform {

struct WindowOptions {
  // A resizable window showing the screen scaled, instead of the whole display.
  bool windowed = false;
  // The window's icon, a PNG file's bytes; none when empty.
  std::span<const std::uint8_t> iconPng;
};

// nullptr when there is no display to open the window on (none named, or the one named does
// not answer); nothing is printed then. Throws Exception when a display answers but the
// window cannot be opened on it.
std::unique_ptr<Backend> OpenWindow(const WindowOptions& options);

}  // namespace platform
