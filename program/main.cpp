// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// sharobros: the game in a real window, the whole display or (--window) a window of its own.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "platform/loop/OpenWindow.h"
#include "program/EmbeddedIcon.h"
#include "program/Sharobros.h"

namespace {

// Goes to stdout for --help and to stderr after an unknown option.
constexpr const char* kUsage = "Usage: sharobros [--window] [--help] [--version]\n";
constexpr const char* kHelp =
    "Шароброс: throw the ball at the hooligans before they walk off the screen.\n"
    "\n"
    "  --window   play in a resizable window instead of the whole display\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The game reads its levels, img/ and snd/ from the current folder and keeps the best\n"
    "time in kvor.dat there.\n";

}  // namespace

// Returns 0 after a finished run, --help or --version, 1 when there is no display or an exception
// ends the run, 2 for an unknown option.
int main(int argc, char** argv) {
  platform::WindowOptions options;
  options.iconPng = {assets::kIconPng, assets::kIconPngSize};
  // Arguments are taken in order and the first that ends the program wins: `--help --bad` prints
  // the help and returns 0, `--bad --help` returns 2. No window is opened until all have passed.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--window") {
      options.windowed = true;
    } else if (arg == "--help") {
      std::printf("%s\n%s", kUsage, kHelp);
      return 0;
    } else if (arg == "--version") {
      std::printf("sharobros %s\n", SHAROBROS_VERSION);
      return 0;
    } else {
      std::fprintf(stderr, "sharobros: unknown option \"%s\"\n%s", argv[i], kUsage);
      return 2;
    }
  }
  try {
    auto backend = platform::OpenWindow(options);
    if (!backend) {
      std::fprintf(stderr, "sharobros: no display to open the game's window on\n");
      return 1;
    }
    // The backend is owned here and outlives the run; an exception destroys it before the message
    // below is printed.
    RunSharobros(*backend);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sharobros: %s\n", e.what());
    return 1;
  }
  return 0;
}
