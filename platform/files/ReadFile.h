#pragma once
// The one way a file named from outside the program is read or written (level and record files,
// pictures, the sound). A name may lead to a folder, a FIFO, a device or a huge file, and a
// player may have downloaded it: opening never blocks, only regular files are read (checked
// on the open file, so a symbolic link to one of those is caught too), and no more than the
// caller's limit is ever read.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Reads the whole of a regular file of at most `limit` bytes into `bytes`. Returns 0, or the
// reason in errno terms, the same on every system: ENOENT, EACCES or another of the system's
// own for the open or a read, EISDIR for a folder, ENXIO for any other kind of file that is
// not regular, EFBIG for a file over the limit.
[[nodiscard]] int ReadRegularFile(const std::string& path, std::size_t limit,
                                  std::vector<std::uint8_t>& bytes);

// Puts `content` in place of `path` whole or not at all: a temporary file in the same folder,
// flushed to disk, then renamed over `path`. Temporaries left by a write that was killed are
// removed first. Returns 0 or the reason in errno terms (EACCES, ENOSPC, EFBIG, ...).
[[nodiscard]] int ReplaceFileContent(const std::string& path, std::string_view content);

// The reading loop both systems' ReadRegularFile share once the file is known to be regular:
// `readSome` reads up to n bytes into the buffer and returns how many (0 at the end) or
// -errno. The size is only a hint, as the file may grow or shrink while it is read.
[[nodiscard]] int ReadAtMost(
    std::size_t sizeHint, std::size_t limit, std::vector<std::uint8_t>& bytes,
    const std::function<std::int64_t(std::uint8_t*, std::size_t)>& readSome);

}  // namespace platform
