/*
 * Checks the UTF-8 and little-endian helpers at the edges of their input: codes where the encoded
 * length changes, reads that run past the end, and a value wider than the field it is written to.
 * The tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/LittleEndian.h"
#include "platform/files/Utf8.h"

namespace {

TEST(Utf8, EncodesEachLengthAtItsEdges) {
  const struct {
    char32_t code;
    std::string bytes;
  } cases[] = {
      {U'\0', std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {U'Ж', "Ж"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    // Starts non-empty to show that the bytes are appended and earlier text is kept.
    std::string out = "x";
    platform::AppendUtf8(out, c.code);
    EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<std::uint32_t>(c.code);
  }
}

TEST(Utf8, ContinuationBytesAreTheOnesAfterTheFirst) {
  const std::string text = "aЖ€😀";
  std::string firsts;
  for (char byte : text) firsts += platform::IsUtf8Continuation(byte) ? '-' : '^';
  EXPECT_EQ(firsts, "^^-^--^---");
}

TEST(LittleEndian, ReadsLowByteFirst) {
  const std::vector<std::uint8_t> bytes = {0x78, 0x56, 0x34, 0x12, 0xFF};
  EXPECT_EQ(platform::ReadLittleEndian(bytes, 0, 4), 0x12345678u);
  EXPECT_EQ(platform::ReadLittleEndian(bytes, 1, 2), 0x3456u);
  EXPECT_EQ(platform::ReadLittleEndian(bytes, 4, 1), 0xFFu);
  EXPECT_EQ(platform::ReadLittleEndian(bytes.data() + 1, 3), 0x123456u);
}

TEST(LittleEndian, ShortReadsAreZeroWithoutOverflow) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4};
  EXPECT_EQ(platform::ReadLittleEndianOrZero(bytes, 0, 4), 0x04030201u);
  EXPECT_EQ(platform::ReadLittleEndianOrZero(bytes, 1, 4), 0u);
  EXPECT_EQ(platform::ReadLittleEndianOrZero(bytes, 4, 1), 0u);
  // Adding 4 to this offset wraps round to 2, which would pass a plain check of offset + width
  // against the size.
  EXPECT_EQ(platform::ReadLittleEndianOrZero(bytes, std::numeric_limits<std::size_t>::max() - 1, 4),
            0u);
}

TEST(LittleEndian, WritesLowThirtyTwoBits) {
  std::vector<std::uint8_t> bytes(6, 0xEE);
  platform::WriteLittleEndian32(bytes, 1, 0x1'0A0B0C0Dull);
  // Bit 32 of the value is dropped, and the 0xEE on each side shows that only four bytes are
  // touched.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xEE, 0x0D, 0x0C, 0x0B, 0x0A, 0xEE}));
}

}  // namespace
