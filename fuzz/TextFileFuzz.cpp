// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads any bytes the way a level file is read: name, skip, background, skip, then the
// seven numbers each on its own line. Only platform::Exception may come out.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Exception.h"
#include "platform/files/TextFile.h"

namespace {

// One file per process, rewritten for each input, so parallel jobs do not collide.
const std::string& InputPath() {
  static const std::string path = "/tmp/sharobros-textfile-fuzz-" + std::to_string(::getpid());
  return path;
}

void WriteInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (!file) std::abort();
  const bool whole = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !whole) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteInput(data, size);
  try {
    platform::TextFile file(InputPath());
    file.ReadLine();
    file.SkipLine();
    file.ReadLine();
    file.SkipLine();
    for (int i = 0; i < 7; ++i) {
      file.ReadInteger();
      file.SkipLine();
    }
    file.AtEof();
  } catch (const platform::Exception&) {
  }
  return 0;
}
