#pragma once
// The real backend: one window, full-screen on the desktop (or a resizable window), whose
// own pixels the application draws into: the changed rectangles are copied and presented,
// nothing else. No GL, no textures. The video mode itself is never changed, so nothing is
// left to restore if the program dies.
//
// Implements: wall clock, SDL events (mouse, Enter, Esc, Alt+F4, the window manager's
// close, quit, expose, resize), presentation, cursor position, window title and icon.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/loop/Backend.h"

namespace platform {

struct SdlOptions {
  // A resizable window showing the screen scaled, instead of the whole display.
  bool windowed = false;
  // The window's icon, a PNG file's bytes; none when empty.
  std::span<const std::uint8_t> iconPng;
};

// Whether there is a display to open the game's window on, asked before SDL starts.
bool HaveDisplay();

// Opens the window. Throws Exception when SDL cannot start or open it.
std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options = {});

}  // namespace platform
