// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/OpenWindow.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Exception.h"
#include "platform/loop/SdlBackend.h"
#include "platform/loop/posix/WaylandBackend.h"

namespace platform {
namespace {

const char* Get(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// WAYLAND_DISPLAY, or wayland-0 in XDG_RUNTIME_DIR when that is unset.
bool WaylandNamed() {
  if (Get("WAYLAND_DISPLAY")) return true;
  const char* dir = Get("XDG_RUNTIME_DIR");
  if (!dir) return false;
  const std::string socket = std::string(dir) + "/wayland-0";
  struct stat st {};
  return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Whether the X server DISPLAY names answers; SDL would otherwise go on without it.
bool XAnswers() {
  if (!Get("DISPLAY")) return false;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

std::unique_ptr<Backend> OpenX11(const WindowOptions& options) {
  if (!XAnswers()) return nullptr;
  // Whatever SDL_VIDEODRIVER says: the window is on the X server or nowhere.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
  return CreateSdlBackend(options);
}

}  // namespace

std::unique_ptr<Backend> OpenWindow(const WindowOptions& options) {
  const char* forced = Get("SHAROBROS_BACKEND");
  const std::string_view only = forced ? forced : "";
  if (!only.empty() && only != "wayland" && only != "x11") {
    throw Exception("SHAROBROS_BACKEND is wayland or x11, not \"" + std::string(only) + "\"");
  }
  if (only != "x11" && WaylandNamed()) {
    if (auto wayland = CreateWaylandBackend(options)) return wayland;
  }
  if (only != "wayland") return OpenX11(options);
  return nullptr;
}

}  // namespace platform
