// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/OpenWindow.h"

#include "platform/loop/SdlBackend.h"

namespace platform {

// Windows always has its desktop.
std::unique_ptr<Backend> OpenWindow(const WindowOptions& options) {
  return CreateSdlBackend(options);
}

}  // namespace platform
