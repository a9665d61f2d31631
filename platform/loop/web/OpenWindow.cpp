// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/OpenWindow.h"

#include <emscripten.h>

#include "platform/loop/SdlBackend.h"

namespace platform {

// The page draws the game on its canvas, whose id SDL knows; without one (under node) there is
// nothing to show it on.
std::unique_ptr<Backend> OpenWindow(const WindowOptions& options) {
  // clang-format off
  const bool canvas = EM_ASM_INT({ return typeof document != 'undefined' && !!document.getElementById('canvas'); }) != 0;
  // clang-format on
  return canvas ? CreateSdlBackend(options) : nullptr;
}

}  // namespace platform
