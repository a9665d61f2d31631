// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads any bytes as the record file, the two ways the game does: the best-result command's
// number, and a win's "holds a time or not". They must agree: where the win finds a time the
// command shows that time; where it finds none, the file is empty (the command shows 0) or
// the command reports the bad number. Only platform::Exception may come out.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Exception.h"
#include "platform/files/TextFile.h"

namespace {

const std::string& InputPath() {
  static const std::string path = "/tmp/sharobros-record-fuzz-" + std::to_string(::getpid());
  return path;
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "record reads disagree: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (!file) std::abort();
  const bool whole = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !whole) std::abort();

  const std::optional<std::int32_t> time = platform::TextFile(InputPath()).ReadIntegerIfAny();
  std::optional<std::int32_t> shown;
  try {
    shown = platform::TextFile(InputPath()).ReadInteger();
  } catch (const platform::Exception&) {
  }
  if (time) {
    Check(shown == time, "a time the command does not show");
  } else {
    Check(!shown || *shown == 0, "no time, yet the command shows one");
  }
  return 0;
}
