/*
 * Turns Windows Cyrillic bytes into UTF-8 one byte at a time, keeping no state between them. Each
 * byte first becomes a code point, by range or from the table, and that code point is then written
 * as one, two or three bytes. No input is refused.
 */
#include "platform/files/Cp1251.h"

#include <array>
#include <cstdint>

namespace platform {
namespace {

// Code points of bytes 0x80..0xBF; 0xC0..0xFF are the contiguous А..я block.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98: 0x98 is unassigned
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

char32_t CodePoint(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte < 0xC0) return kHighHalf[byte - 0x80u];
  // 0xC0 gives U+0410 and 0xFF gives U+044F.
  return 0x0410u + (byte - 0xC0u);
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  // Two bytes for each input byte is enough for Cyrillic letters; the string can still grow for
  // three-byte characters.
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    const char32_t cp = CodePoint(static_cast<unsigned char>(ch));
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      // Byte 0xC0 is U+0410 and comes out as D0 90.
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {  // the table holds nothing beyond the BMP
      // Byte 0x88 is U+20AC and comes out as E2 82 AC.
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace platform
