// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game's window as a Wayland client of its own: no SDL video, no GL. It draws the way
// the X11 path does, into the window's own pixels at the surface's real pixel size, and hands
// the compositor only the changed rectangles:
//   - two wl_shm buffers, never written while the compositor holds one; each brought up to
//     date from the picture (the pixels the application draws into) when it is next used
//   - wl_surface.damage_buffer for exactly the presented rectangles, and a frame callback
//     awaited before the next present (what comes meanwhile is presented with it)
//   - whole output scales through set_buffer_scale, fractional ones through
//     wp_fractional_scale_v1 and wp_viewporter where the compositor offers them
//   - xdg-shell full screen, or (windowed) a title bar and close button from libdecor
//   - the pointer (libwayland-cursor), clicks, the keys the program knows (xkbcommon); the
//     compositor's close request as the window manager's close on X11
//   - game controllers through SDL's joystick subsystem alone (Gamepads.h), read in the
//     loop's wakes while one is plugged in or a device has just come (DeviceWatch.h)
//   - the loop sleeps in ppoll on the connection, the input devices, and SIGINT and SIGTERM
//     (a quit); a wake that only a timer caused touches no library
// Internal to the platform.

#include <memory>

#include "platform/loop/OpenWindow.h"

namespace platform {

// nullptr when no Wayland compositor answers where the environment says; throws Exception
// when one answers but lacks what the window needs (xdg-shell, wl_shm).
std::unique_ptr<Backend> CreateWaylandBackend(const WindowOptions& options);

}  // namespace platform
