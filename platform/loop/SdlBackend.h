#pragma once
// The real backend: one borderless full-screen window showing the logical screen scaled to
// the display with its aspect kept. The video mode itself is never changed, so nothing is
// left to restore if the program dies.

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

// Opens the window. Throws Exception when SDL cannot start or open it.
std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options = {});

}  // namespace platform
