#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/loop/SdlBackend.h"

namespace platform {
namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

// X names its display in DISPLAY. A Wayland compositor's socket is WAYLAND_DISPLAY, or
// wayland-0 in XDG_RUNTIME_DIR when that is unset. Without either, SDL would fall back to
// drawing off screen, where nobody sees the game.
bool HaveDisplay() {
  if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) return true;
  if (!IsSet("XDG_RUNTIME_DIR")) return false;
  const std::string socket = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/wayland-0";
  struct stat st {};
  return ::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace platform
