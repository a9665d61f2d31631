// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/files/ReadFile.h"
#include "platform/files/posix/FileDescriptor.h"

namespace platform {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

int FileDescriptor::Close() {
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0 ? 0 : errno;
}

int ReadRegularFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  // Without O_NONBLOCK a FIFO would wait for a writer forever; it is cleared once the file is
  // known to be regular, where it means nothing anyway.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Get() < 0) return errno;
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (!S_ISREG(info.st_mode)) return ENXIO;
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > limit) return EFBIG;
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;

  return ReadAtMost(static_cast<std::size_t>(info.st_size), limit, bytes,
                    [&](std::uint8_t* to, std::size_t n) -> std::int64_t {
                      for (;;) {
                        const ssize_t got = ::read(fd.Get(), to, n);
                        if (got >= 0) return got;
                        if (errno != EINTR) return -errno;
                      }
                    });
}

namespace {

// Removes the temporary file unless it was renamed into place.
class TempFileGuard {
 public:
  explicit TempFileGuard(std::string path) : path_(std::move(path)) {}
  ~TempFileGuard() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;
  void Release() { path_.clear(); }

 private:
  std::string path_;
};

int WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Makes the rename itself durable; a folder that cannot be synced is not worth failing over.
void SyncFolderOf(const std::string& path) {
  FileDescriptor dir(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A temporary file of `path`: its name, a dot and the six letters or digits mkostemp adds.
bool IsTempNameOf(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + 7 || !name.starts_with(base) || name[base.size()] != '.') {
    return false;
  }
  return std::all_of(name.end() - 6, name.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  });
}

// Every writer holds a lock on its temporary file until it has been renamed into place, so
// one that nobody holds was left by a write that was killed. Best effort: whatever cannot be
// looked at stays.
void RemoveAbandonedTemps(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string base = path.substr(path.rfind('/') + 1);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!IsTempNameOf(name, base)) continue;
    const std::string temp = entry.path().string();
    FileDescriptor fd(::open(temp.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0 || ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    struct stat held {
    }, named{};
    if (::fstat(fd.Get(), &held) != 0 || !S_ISREG(held.st_mode)) continue;
    if (::lstat(temp.c_str(), &named) == 0 && SameFile(held, named)) ::unlink(temp.c_str());
  }
}

// A new temporary file beside `path`, locked; nobody else holds its name. Returns 0 or errno.
int CreateLockedTemp(const std::string& path, FileDescriptor& fd, std::string& name) {
  for (;;) {
    std::string temp = path + ".XXXXXX";
    FileDescriptor created(::mkostemp(temp.data(), O_CLOEXEC));
    if (created.Get() < 0) return errno;
    if (::flock(created.Get(), LOCK_EX) != 0) return errno;
    // Another write's clean-up may have taken it between its creation and the lock.
    struct stat held {
    }, named{};
    if (::fstat(created.Get(), &held) != 0) return errno;
    if (::lstat(temp.c_str(), &named) == 0 && SameFile(held, named)) {
      fd = std::move(created);
      name = temp;
      return 0;
    }
  }
}

}  // namespace

int ReplaceFileContent(const std::string& path, std::string_view content) {
  RemoveAbandonedTemps(path);
  FileDescriptor fd;
  std::string tempPath;
  if (const int error = CreateLockedTemp(path, fd, tempPath)) return error;
  TempFileGuard guard(tempPath);

  if (::fchmod(fd.Get(), 0644) != 0) return errno;
  if (const int error = WriteAll(fd.Get(), content)) return error;
  if (::fsync(fd.Get()) != 0) return errno;
  // Renamed while still locked, so no clean-up takes it for abandoned; after the fsync
  // closing cannot lose what was written.
  if (::rename(tempPath.c_str(), path.c_str()) != 0) return errno;
  guard.Release();
  fd.Close();
  SyncFolderOf(path);
  return 0;
}

}  // namespace platform
