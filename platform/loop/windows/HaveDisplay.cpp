#include "platform/loop/SdlBackend.h"

namespace platform {

// A Windows session always has its desktop to open a window on.
bool HaveDisplay() { return true; }

}  // namespace platform
