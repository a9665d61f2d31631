// sharobros: the game in a real full-screen window.

#include <cstdio>
#include <exception>

#include "platform/loop/SdlBackend.h"
#include "program/Sharobros.h"

int main() {
  try {
    auto backend = platform::CreateSdlBackend();
    RunSharobros(*backend);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sharobros: %s\n", e.what());
    return 1;
  }
  return 0;
}
