// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/ReadFile.h"

#include <algorithm>
#include <cerrno>

namespace platform {

int ReadAtMost(std::size_t sizeHint, std::size_t limit, std::vector<std::uint8_t>& bytes,
               const std::function<std::int64_t(std::uint8_t*, std::size_t)>& readSome) {
  // With the one spare byte, a file of exactly the hinted size reaches its end without the buffer
  // growing.
  bytes.resize(std::min(sizeHint, limit) + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used > limit) break;
      // Growth stops at limit + 1 bytes: the extra byte is how a file that outgrew the limit is
      // noticed without reading further.
      bytes.resize(std::min(limit + 1, used + used / 2 + 4096));
    }
    const std::int64_t got = readSome(bytes.data() + used, bytes.size() - used);
    if (got < 0) {
      // A failed read leaves no partial content behind.
      bytes.clear();
      return static_cast<int>(-got);
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  if (used > limit) {
    bytes.clear();
    return EFBIG;
  }
  bytes.resize(used);
  return 0;
}

}  // namespace platform
