#include "platform/files/TextFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Exception.h"
#include "platform/files/Cp1251.h"
#include "platform/files/ReadFile.h"

namespace platform {
namespace {

constexpr int kEndOfFileMark = 0x1A;
constexpr std::size_t kMaxToken = 32;

Exception IoError(int error) { return Exception("I/O error " + std::to_string(error)); }

[[noreturn]] void ThrowOpenError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      throw EFileNotFound();
    case EACCES:
    case EPERM:
      throw Exception("File access denied");
    default:
      throw IoError(error);
  }
}

Exception WriteError(int error) {
  if (error == EACCES || error == EPERM || error == EROFS) return Exception("File access denied");
  return IoError(error);
}

Exception InvalidNumber() { return Exception("Invalid numeric input"); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// At most 8 significant digits, so the value fits 32 bits as a bit pattern.
std::uint32_t ParseHex(std::string_view digits) {
  if (digits.empty()) throw InvalidNumber();
  std::uint32_t value = 0;
  int significant = 0;
  for (char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) throw InvalidNumber();
    if (value == 0 && digit == 0) continue;  // leading zeros
    if (++significant > 8) throw InvalidNumber();
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// The magnitude, checked against the signed range the sign allows.
std::uint32_t ParseDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) throw InvalidNumber();
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') throw InvalidNumber();
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > limit) throw InvalidNumber();
  }
  return static_cast<std::uint32_t>(value);
}

std::int32_t ParseInteger(std::string_view token) {
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.remove_prefix(1);
  }
  std::uint32_t magnitude = 0;
  if (token.starts_with('$') || token.starts_with('x') || token.starts_with('X')) {
    magnitude = ParseHex(token.substr(1));
  } else if (token.starts_with("0x") || token.starts_with("0X")) {
    magnitude = ParseHex(token.substr(2));
  } else {
    magnitude = ParseDecimal(token, negative);
  }
  // Two's complement: hex is a bit pattern, and -2147483648 negates onto itself.
  const std::uint32_t bits = negative ? 0u - magnitude : magnitude;
  return static_cast<std::int32_t>(bits);
}

}  // namespace

TextFile::TextFile(const std::string& path) {
  if (const int error = ReadRegularFile(path, kMaxBytes, bytes_)) ThrowOpenError(error);
  // 0x1A ends the file: what follows it is never read.
  const auto mark = std::find(bytes_.begin(), bytes_.end(), kEndOfFileMark);
  bytes_.erase(mark, bytes_.end());
}

TextFile::~TextFile() = default;

int TextFile::Peek() { return at_ < bytes_.size() ? bytes_[at_] : -1; }

int TextFile::Get() { return at_ < bytes_.size() ? bytes_[at_++] : -1; }

bool TextFile::AtEof() { return Peek() < 0; }

std::string TextFile::ReadLine() {
  std::string bytes;
  for (int c = Peek(); c >= 0 && c != '\n'; c = Peek()) {
    Get();
    if (c != '\r') bytes += static_cast<char>(c);
  }
  return Cp1251ToUtf8(bytes);
}

void TextFile::SkipLine() {
  for (int c = Get(); c >= 0 && c != '\n'; c = Get()) {
  }
}

std::optional<std::string> TextFile::ReadToken() {
  while (Peek() >= 0 && Peek() <= ' ') Get();
  if (Peek() < 0) return std::nullopt;
  std::string token;
  while (token.size() < kMaxToken && Peek() > ' ') token += static_cast<char>(Get());
  return token;
}

std::int32_t TextFile::ReadInteger() {
  const auto token = ReadToken();
  return token ? ParseInteger(*token) : 0;
}

std::optional<std::int32_t> TextFile::ReadIntegerIfAny() {
  const auto token = ReadToken();
  if (!token) return std::nullopt;
  try {
    return ParseInteger(*token);
  } catch (const Exception&) {
    return std::nullopt;
  }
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

// A new temporary file beside `path`, locked; nobody else holds its name.
std::string CreateLockedTemp(const std::string& path, FileDescriptor& fd) {
  for (;;) {
    std::string temp = path + ".XXXXXX";
    FileDescriptor created(::mkostemp(temp.data(), O_CLOEXEC));
    if (created.Get() < 0) throw WriteError(errno);
    if (::flock(created.Get(), LOCK_EX) != 0) throw WriteError(errno);
    // Another write's clean-up may have taken it between its creation and the lock.
    struct stat held {
    }, named{};
    if (::fstat(created.Get(), &held) != 0) throw WriteError(errno);
    if (::lstat(temp.c_str(), &named) == 0 && SameFile(held, named)) {
      fd = std::move(created);
      return temp;
    }
  }
}

}  // namespace

void WriteFileReplacing(const std::string& path, std::string_view content) {
  RemoveAbandonedTemps(path);
  FileDescriptor fd;
  const std::string tempPath = CreateLockedTemp(path, fd);
  TempFileGuard guard(tempPath);

  if (::fchmod(fd.Get(), 0644) != 0) throw WriteError(errno);
  if (const int error = WriteAll(fd.Get(), content)) throw WriteError(error);
  if (::fsync(fd.Get()) != 0) throw WriteError(errno);
  // Renamed while still locked, so no clean-up takes it for abandoned; after the fsync
  // closing cannot lose what was written.
  if (::rename(tempPath.c_str(), path.c_str()) != 0) throw WriteError(errno);
  guard.Release();
  fd.Close();
  SyncFolderOf(path);
}

}  // namespace platform
