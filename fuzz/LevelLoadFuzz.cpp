// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Loads any bytes as the first level through the whole program on the replay backend, and
// plays a few seconds of it: the hooligans walk, the ball is thrown, boxes open and close. The
// rules must hold whatever the numbers (UBSan makes any overflow fatal), and nothing may end
// the program but the script running out.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/loop/ReplayBackend.h"
#include "program/Sharobros.h"

namespace {

// New game, let it walk, throw, and dismiss whatever boxes came up.
constexpr const char* kScript =
    "key Enter\nclick 400 150\nwait 300\nmove 730 300\nwait 25\nclick 730 300\nwait 1200\n"
    "key Enter\nkey Enter\nwait 300\nkey Enter\n";

// A folder per process with the game's pictures and sound; the input becomes its first level.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    const auto path = std::filesystem::temp_directory_path() /
                      ("sharobros-level-fuzz-" + std::to_string(::getpid()));
    const std::filesystem::path data = std::filesystem::path(SHAROBROS_SOURCE_DIR) / "data";
    std::filesystem::create_directories(path);
    const auto options = std::filesystem::copy_options::recursive |
                         std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy(data / "img", path / "img", options);
    std::filesystem::copy(data / "snd", path / "snd", options);
    std::filesystem::current_path(path);
    return path;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Folder();
  std::FILE* level = std::fopen("dramt.lvl", "wb");
  if (!level) std::abort();
  const bool whole = std::fwrite(data, 1, size, level) == size;
  if (std::fclose(level) != 0 || !whole) std::abort();

  std::istringstream script(kScript);
  std::ostringstream trace;
  platform::ReplayBackend backend(script, trace, {1024, 768});
  try {
    RunSharobros(backend);
  } catch (const platform::ReplayBackend::ScriptEnded&) {
  }
  return 0;
}
