// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/files/TextFile.h"

#include <algorithm>
#include <cerrno>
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

// ENOTDIR counts as not found too: a part of the path that should be a folder is something else.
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

// Unlike on opening, a missing folder is reported here as a plain I/O error, and a read-only file
// system as a denial.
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
  // A bare prefix such as "$" or "0x" ends up here.
  if (digits.empty()) throw InvalidNumber();
  std::uint32_t value = 0;
  int significant = 0;
  for (char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) throw InvalidNumber();
    // Only zeros before the first other digit are free: "$0000000012" has two significant digits,
    // while "$100000000" has nine and is refused.
    if (value == 0 && digit == 0) continue;  // leading zeros
    if (++significant > 8) throw InvalidNumber();
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// The magnitude, checked against the signed range the sign allows.
std::uint32_t ParseDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) throw InvalidNumber();
  // The negative side reaches one further, so -2147483648 is accepted and 2147483648 is not.
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') throw InvalidNumber();
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after every digit, so the 64-bit value cannot overflow however long the token is.
    if (value > limit) throw InvalidNumber();
  }
  return static_cast<std::uint32_t>(value);
}

// One sign at most is taken, before any hex prefix: "-$10" gives -16, "$FFFFFFFF" gives -1, and
// "+-5" fails because the second sign is not a digit.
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
  // Without a mark, find returns the end and nothing is erased.
  bytes_.erase(mark, bytes_.end());
}

TextFile::~TextFile() = default;

// The bytes are unsigned, so 0xFF comes back as 255 and cannot be mistaken for the -1 of the end.
int TextFile::Peek() { return at_ < bytes_.size() ? bytes_[at_] : -1; }

int TextFile::Get() { return at_ < bytes_.size() ? bytes_[at_++] : -1; }

// Trailing blanks and line ends still count as content, so false does not promise another token.
bool TextFile::AtEof() { return Peek() < 0; }

std::string TextFile::ReadLine() {
  std::string bytes;
  // Looks before taking, so the LF stays. Call SkipLine before the next ReadLine, or that one
  // returns "" at the same LF.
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

// Line ends are skipped like other blanks, so the token may come from a later line.
std::optional<std::string> TextFile::ReadToken() {
  while (Peek() >= 0 && Peek() <= ' ') Get();
  if (Peek() < 0) return std::nullopt;
  std::string token;
  while (token.size() < kMaxToken && Peek() > ' ') token += static_cast<char>(Get());
  // A longer run is cut at 32 bytes, and its remainder becomes the next token.
  return token;
}

std::int32_t TextFile::ReadInteger() {
  const auto token = ReadToken();
  // A 0 from the end of the file looks the same as a written 0; ReadIntegerIfAny tells them apart.
  return token ? ParseInteger(*token) : 0;
}

std::optional<std::int32_t> TextFile::ReadIntegerIfAny() {
  const auto token = ReadToken();
  if (!token) return std::nullopt;
  try {
    return ParseInteger(*token);
  } catch (const Exception&) {
    // Numbers out of range land here as well as tokens that are not numbers.
    return std::nullopt;
  }
}

void WriteFileReplacing(const std::string& path, std::string_view content) {
  if (const int error = ReplaceFileContent(path, content)) throw WriteError(error);
}

}  // namespace platform
