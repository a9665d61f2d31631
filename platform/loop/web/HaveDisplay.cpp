// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <emscripten.h>

#include "platform/loop/SdlBackend.h"

namespace platform {

// The page draws the game on its canvas, whose id SDL knows; without one (under node) there is
// nothing to show it on.
bool HaveDisplay() {
  // clang-format off
  return EM_ASM_INT({ return typeof document != 'undefined' && !!document.getElementById('canvas'); }) != 0;
  // clang-format on
}

}  // namespace platform
