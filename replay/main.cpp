// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// sharobros-replay: the game on a headless backend, driven by a script, printing a trace.
// Usage: sharobros-replay [--screen WxH] [SCRIPT]   (standard input without SCRIPT)

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/loop/ReplayBackend.h"
#include "program/Sharobros.h"
#include "replay/ReplayState.h"

namespace {

// Turns the command line into a desktop size and a script stream, then runs the game on a backend
// that reads that script and prints to standard output. A return from the game or the end of the
// script gives status 0; bad arguments, an unreadable file and a script error give 2. Diagnostics
// go to stderr, which keeps them out of the trace.
int Usage() {
  std::fprintf(stderr, "usage: sharobros-replay [--screen WxH] [SCRIPT]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Size desktop{1024, 768};
  const char* scriptPath = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screen") == 0 && i + 1 < argc) {
      char x = 0;
      char extra = 0;
      // Exactly three conversions must succeed: "800x600" gives 3, "800x" gives 2 and "800x600a"
      // gives 4, as `extra` catches what trails.
      if (std::sscanf(argv[++i], "%d%c%d%c", &desktop.width, &x, &desktop.height, &extra) != 3 ||
          x != 'x' || desktop.width <= 0 || desktop.height <= 0 || desktop.width > 65535 ||
          desktop.height > 65535) {
        return Usage();
      }
    } else if (!scriptPath && argv[i][0] != '-') {
      scriptPath = argv[i];
    } else {
      return Usage();
    }
  }
  std::ifstream file;
  if (scriptPath) {
    file.open(scriptPath);
    if (!file) {
      std::fprintf(stderr, "sharobros-replay: cannot read %s\n", scriptPath);
      return 2;
    }
  }
  std::istream& script = scriptPath ? static_cast<std::istream&>(file) : std::cin;

  platform::ReplayBackend backend(script, std::cout, desktop);
  try {
    RunSharobros(backend, [](platform::TApplication& app) { app.SetStateReporter(GameStateLine); });
  } catch (const platform::ReplayBackend::ScriptEnded&) {
    backend.End();
  } catch (const platform::ReplayBackend::ScriptError& e) {
    // Flushed first, so the trace up to the error comes out before the message.
    std::cout.flush();
    std::fprintf(stderr, "sharobros-replay: %s\n", e.message.c_str());
    return 2;
  }
  return 0;
}
