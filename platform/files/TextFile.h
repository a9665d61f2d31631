// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The one reader for the game's text files (levels, the record file).
//
// Files are raw bytes in code page 1251: 0x1A ends the file, a line ends at LF or CR LF,
// a lone CR is dropped. Text comes back converted to UTF-8 (Cp1251.h), so comparing two
// texts byte for byte still compares the file's bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TextFile {
 public:
  // The largest file read: a level of a few lines, or a title of a few megabytes at most.
  static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

  // Reads the whole file (ReadFile.h). Throws Exception "File not found", "File access
  // denied" or "I/O error %d" (the system's error number: 21 for a folder, 6 for another
  // file that is not regular, 27 for one over kMaxBytes).
  explicit TextFile(const std::string& path);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Every byte up to the line end or the end of the file, untrimmed; "" at the end.
  // Leaves the line end unread.
  std::string ReadLine();
  // Skips bytes <= 0x20, then reads one token of at most 32 bytes: [+-] then decimal digits
  // in the signed 32-bit range, or hex ($, x, X, 0x, 0X) of at most 8 significant digits.
  // 0 when the file ends first. Throws "Invalid numeric input". The byte after the token
  // stays unread.
  std::int32_t ReadInteger();
  // The same token, but nullopt where ReadInteger gives 0 for the end of the file or throws
  // for a token that is not a number (that token is read all the same).
  std::optional<std::int32_t> ReadIntegerIfAny();
  // Skips the rest of the current line through its LF; nothing at the end of the file.
  void SkipLine();
  bool AtEof();

 private:
  int Peek();  // the next byte without taking it; -1 at the end (including 0x1A)
  int Get();   // the next byte, taken; -1 at the end
  std::optional<std::string> ReadToken();  // nullopt when the file ends first
  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// Writes the whole content anew: a temporary file in the same folder, flushed to disk, then
// renamed over `path`. On any failure the old file stays whole and Exception is thrown
// ("File access denied" or "I/O error %d").
void WriteFileReplacing(const std::string& path, std::string_view content);

}  // namespace platform
