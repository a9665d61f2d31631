#include "platform/files/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/Exception.h"
#include "platform/files/Cp1251.h"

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

TextFile::TextFile(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
  if (!file_) ThrowOpenError(errno);
}

TextFile::~TextFile() = default;

int TextFile::Fetch() {
  if (eof_) return -1;
  const int c = getc_unlocked(file_.get());
  if (c == EOF) {
    if (std::ferror(file_.get())) throw IoError(errno);
    eof_ = true;
    return -1;
  }
  if (c == kEndOfFileMark) {
    eof_ = true;
    return -1;
  }
  return c;
}

int TextFile::Peek() {
  if (lookahead_ == kNothing) lookahead_ = Fetch();
  return lookahead_;
}

int TextFile::Get() {
  const int c = Peek();
  if (c >= 0) lookahead_ = kNothing;
  return c;
}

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

std::int32_t TextFile::ReadInteger() {
  while (Peek() >= 0 && Peek() <= ' ') Get();
  if (Peek() < 0) return 0;
  std::string token;
  while (token.size() < kMaxToken && Peek() > ' ') token += static_cast<char>(Get());
  return ParseInteger(token);
}

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // Closes now, so that a failing close is seen; returns 0 or errno.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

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

// Makes the rename itself durable; a folder that cannot be synced is not worth failing over.
void SyncFolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

}  // namespace

void WriteFileReplacing(const std::string& path, std::string_view content) {
  std::string tempPath = path + ".XXXXXX";
  Descriptor fd(::mkostemp(tempPath.data(), O_CLOEXEC));
  if (fd.Get() < 0) throw WriteError(errno);
  TempFileGuard guard(tempPath);

  if (::fchmod(fd.Get(), 0644) != 0) throw WriteError(errno);
  if (const int error = WriteAll(fd.Get(), content)) throw WriteError(error);
  if (::fsync(fd.Get()) != 0) throw WriteError(errno);
  if (const int error = fd.Close()) throw WriteError(error);
  if (::rename(tempPath.c_str(), path.c_str()) != 0) throw WriteError(errno);
  guard.Release();
  SyncFolderOf(path);
}

}  // namespace platform
