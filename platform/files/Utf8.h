#pragma once
// The one UTF-8 encoder, and the one test for where a character's bytes begin.

#include <string>

namespace platform {

// Appends the code point's UTF-8 bytes (1 to 4). The caller replaces what is not a scalar
// value (surrogates, values past U+10FFFF) first.
void AppendUtf8(std::string& out, char32_t codePoint);

// True for the bytes after the first of a character.
constexpr bool IsUtf8Continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace platform
