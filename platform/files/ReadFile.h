#pragma once
// The one way a file named from outside the program is read (level and record files,
// pictures, the sound). A name may lead to a folder, a FIFO, a device or a huge file, and a
// player may have downloaded it: opening never blocks, only regular files are read (checked
// on the open file, so a symbolic link to one of those is caught too), and no more than the
// caller's limit is ever read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  int Get() const { return fd_; }
  // Closes now, so that a failing close is seen; returns 0 or errno.
  int Close();

 private:
  int fd_;
};

// Reads the whole of a regular file of at most `limit` bytes into `bytes`. Returns 0, or the
// reason in errno terms: the system's own for the open or a read, EISDIR for a folder, ENXIO
// for any other kind of file that is not regular, EFBIG for a file over the limit.
[[nodiscard]] int ReadRegularFile(const std::string& path, std::size_t limit,
                                  std::vector<std::uint8_t>& bytes);

// The unsigned little-endian number of `width` bytes (1 to 4) at `at`, which must be in range.
inline std::uint32_t ReadLittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at,
                                      int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

}  // namespace platform
