#pragma once
// The one reader for the game's text files (levels, the record file).
//
// Files are raw bytes in code page 1251: 0x1A ends the file, a line ends at LF or CR LF,
// a lone CR is dropped. Text comes back converted to UTF-8 (Cp1251.h), so comparing two
// texts byte for byte still compares the file's bytes.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/FilePtr.h"

namespace platform {

class TextFile {
 public:
  // Opens for reading. Throws Exception "File not found", "File access denied" or
  // "I/O error %d" (the system's error number).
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
  // Skips the rest of the current line through its LF; nothing at the end of the file.
  void SkipLine();
  bool AtEof();

 private:
  int Peek();  // the next byte without taking it; -1 at the end (including 0x1A)
  int Get();   // the next byte, taken; -1 at the end
  int Fetch();
  FilePtr file_;
  int lookahead_ = kNothing;
  bool eof_ = false;  // the file ended or 0x1A was met: nothing more is read
  static constexpr int kNothing = -2;
};

// Writes the whole content anew: a temporary file in the same folder, flushed to disk, then
// renamed over `path`. On any failure the old file stays whole and Exception is thrown
// ("File access denied" or "I/O error %d").
void WriteFileReplacing(const std::string& path, std::string_view content);

}  // namespace platform
