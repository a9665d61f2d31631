#pragma once
// The real backend: one borderless full-screen window showing the logical screen scaled to
// the display with its aspect kept. The video mode itself is never changed, so nothing is
// left to restore if the program dies.

#include <memory>

#include "platform/Backend.h"

namespace platform {

// Opens the window. Throws Exception when SDL cannot start or open it.
std::unique_ptr<Backend> CreateSdlBackend();

}  // namespace platform
