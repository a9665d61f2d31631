/*
 * Builds bitmap headers, palettes and pixel rows byte by byte and checks what the decoder makes of
 * them. InfoHeader and Put write the little-endian fields, operator+ joins a palette or masks on,
 * and the result goes through ReadHeader and then Decode, which takes both the header and the
 * bytes it came from. A table of 2 x 2 pictures covers depths from 1 to 32 bits; the remaining
 * tests look at header sizes, cut-off headers and refusals.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/DibDecoder.h"

namespace {

namespace dib = platform::dib;
using Bytes = std::vector<std::uint8_t>;

// Writes the low `width` bytes of the value, lowest first: 0xFFFE in two bytes is FE FF. The width
// is at most 4, since shifting by 32 or more is undefined.
void Put(Bytes& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 40-byte info header; `height` negative for rows from the top.
Bytes InfoHeader(std::int32_t width, std::int32_t height, int depth, std::uint32_t compression = 0,
                 std::uint32_t used = 0) {
  Bytes out;
  Put(out, 40, 4);
  Put(out, static_cast<std::uint32_t>(width), 4);
  Put(out, static_cast<std::uint32_t>(height), 4);
  Put(out, 1, 2);
  Put(out, static_cast<std::uint32_t>(depth), 2);
  Put(out, compression, 4);
  // The 20 bytes so far grow to 32 with zeros, for fields these tests leave unset, so that the
  // colour count falls at offset 32.
  out.resize(32);
  Put(out, used, 4);
  Put(out, 0, 4);
  return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::uint32_t> Pixels(const platform::Bitmap& bitmap) {
  return {bitmap.pixels.begin(), bitmap.pixels.end()};
}

struct DecodeCase {
  const char* name;
  Bytes info;
  Bytes bits;
  std::vector<std::uint32_t> pixels;  // 2 x 2, top row first
};

class DibDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// Each depth gives the same opaque colours, bottom-up rows turned top row first.
TEST_P(DibDecodeTest, DecodesTopRowFirst) {
  const DecodeCase& c = GetParam();
  platform::Bitmap bitmap;
  ASSERT_EQ(dib::Decode(dib::ReadHeader(c.info), c.info, c.bits, bitmap), dib::Result::Decoded);
  EXPECT_EQ(bitmap.width, 2);
  EXPECT_EQ(bitmap.height, 2);
  EXPECT_EQ(Pixels(bitmap), c.pixels);
}

// Four bytes an entry, in the order blue, green, red and one that is ignored: 10 20 30 becomes
// 0xFF302010.
const Bytes kPalette = {0x00, 0x00, 0xFF, 0, 0xFF, 0x00, 0x00, 0,
                        0x00, 0xFF, 0x00, 0, 0x10, 0x20, 0x30, 0};
// Named in stored order, bottom row first; the values are in decoded order, so green and grey of
// the top row come before red and blue.
const std::vector<std::uint32_t> kRedBlueGreenGrey = {0xFF00FF00, 0xFF302010, 0xFFFF0000,
                                                      0xFF0000FF};

// Rows are padded to four bytes, hence the zeros after two 8-bit pixels or six bytes of 24-bit
// ones. The grey 0x4210 has 16 in each channel, and 16 * 255 / 31 rounded down is 131, or 0x83.
INSTANTIATE_TEST_SUITE_P(
    Dib, DibDecodeTest,
    ::testing::Values(
        // indices 0 1 bottom, 2 3 top
        DecodeCase{"eight_bits",
                   InfoHeader(2, 2, 8, 0, 4) + kPalette,
                   {0, 1, 0, 0, 2, 3, 0, 0},
                   kRedBlueGreenGrey},
        DecodeCase{"four_bits",
                   InfoHeader(2, 2, 4, 0, 4) + kPalette,
                   {0x01, 0, 0, 0, 0x23, 0, 0, 0},
                   kRedBlueGreenGrey},
        DecodeCase{"top_down",
                   InfoHeader(2, -2, 4, 0, 4) + kPalette,
                   {0x23, 0, 0, 0, 0x01, 0, 0, 0},
                   kRedBlueGreenGrey},
        // one bit: two colours, the first pixel in the top bit
        DecodeCase{"one_bit",
                   InfoHeader(2, 2, 1, 0, 2) + Bytes(kPalette.begin(), kPalette.begin() + 8),
                   {0x40, 0, 0, 0, 0x80, 0, 0, 0},
                   {0xFF0000FF, 0xFFFF0000, 0xFFFF0000, 0xFF0000FF}},
        // an index past the table is black
        DecodeCase{"index_past_table",
                   InfoHeader(2, 2, 8, 0, 1) + Bytes(kPalette.begin(), kPalette.begin() + 4),
                   {0, 9, 0, 0, 9, 0, 0, 0},
                   {0xFF000000, 0xFFFF0000, 0xFFFF0000, 0xFF000000}},
        DecodeCase{
            "twenty_four_bits",
            InfoHeader(2, 2, 24),
            {0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0, 0, 0x00, 0xFF, 0x00, 0x10, 0x20, 0x30, 0, 0},
            kRedBlueGreenGrey},
        // 5-5-5 by default: 0x7C00 red, 0x001F blue, 0x03E0 green, 0x4210 a grey of 16/31
        DecodeCase{"sixteen_bits",
                   InfoHeader(2, 2, 16),
                   {0x00, 0x7C, 0x1F, 0x00, 0xE0, 0x03, 0x10, 0x42},
                   {0xFF00FF00, 0xFF838383, 0xFFFF0000, 0xFF0000FF}},
        // 5-6-5 masks after the header
        DecodeCase{
            "sixteen_bit_fields",
            InfoHeader(2, 2, 16, 3) + Bytes{0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0},
            {0x00, 0xF8, 0x1F, 0x00, 0xE0, 0x07, 0xFF, 0xFF},
            {0xFF00FF00, 0xFFFFFFFF, 0xFFFF0000, 0xFF0000FF}},
        // the top byte of 32 bits is not alpha: pixels stay opaque
        DecodeCase{"thirty_two_bits",
                   InfoHeader(2, 2, 32),
                   {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x7F, 0x00, 0xFF, 0x00, 0, 0x10, 0x20,
                    0x30, 0},
                   kRedBlueGreenGrey}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Dib, CoreHeaderHasUnsignedSidesAndThreeByteColours) {
  Bytes core;
  Put(core, 12, 4);
  Put(core, 2, 2);
  Put(core, 0xFFFE, 2);  // not top-down: the core header's sides have no sign
  Put(core, 1, 2);
  Put(core, 8, 2);
  const dib::Header header = dib::ReadHeader(core);
  EXPECT_TRUE(header.Core());
  EXPECT_EQ(header.width, 2);
  EXPECT_EQ(header.height, 0xFFFE);
  EXPECT_EQ(header.PaletteColours(), 256u);
  EXPECT_EQ(header.InfoBytes(), 12u + 3 * 256);
}

TEST(Dib, HeaderFieldsPastTheEndReadAsZero) {
  const Bytes info = InfoHeader(-7, -9, 24, 3, 5);
  // from 20 bytes on (the middle of the compression) nothing is there
  const dib::Header header = dib::ReadHeader(Bytes(info.begin(), info.begin() + 18));
  EXPECT_EQ(header.width, -7);
  EXPECT_EQ(header.height, -9);
  EXPECT_EQ(header.depth, 24u);
  // The cut after 18 bytes leaves the first two of this field's four, the 3 among them, and it
  // still reads as 0: a field that is not whole counts as absent.
  EXPECT_EQ(header.compression, 0u);
  EXPECT_EQ(header.coloursUsed, 0u);
  // and at an offset, as an icon's images are read
  EXPECT_EQ(dib::ReadHeader(Bytes(3) + info, 3).height, -9);
  EXPECT_EQ(dib::ReadHeader(info, 1000).size, 0u);
}

TEST(Dib, InfoBytesCountMasksOnlyAfterA40ByteHeader) {
  // Compression 3 means bit fields, whose three masks of four bytes follow the header: 40 + 12 =
  // 52.
  dib::Header header{.size = 40, .width = 1, .height = 1, .depth = 16, .compression = 3};
  EXPECT_EQ(header.InfoBytes(), 52u);
  header.size = 108;  // the masks are inside the longer header
  EXPECT_EQ(header.InfoBytes(), 108u);
  // Four bits can index 16 colours, so the 100 claimed are cut to 16 and the size is 40 + 64 =
  // 104.
  header = {.size = 40, .depth = 4, .coloursUsed = 100};  // no more colours than indices
  EXPECT_EQ(header.InfoBytes(), 40u + 4 * 16);
}

TEST(Dib, RefusesWhatItCannotDrawOrTheBytesDoNotHold) {
  struct Case {
    const char* name;
    Bytes info;
    std::size_t bitsBytes;
    dib::Result result;
  };
  // The short inputs lack a single byte: 11 of 12 for the masks, 15 of 16 for four colours, 15 of
  // 16 for two padded rows of eight. The first two cases have no palette at all and must still be
  // Unsupported, so that is decided before missing colours are. Bit fields on eight bits get masks
  // and 256 colours, so that a shortage is not what refuses them.
  const Case cases[] = {
      {"run-length compressed", InfoHeader(2, 2, 8, 1), 64, dib::Result::Unsupported},
      {"two bits a pixel", InfoHeader(2, 2, 2), 64, dib::Result::Unsupported},
      {"bit fields on eight bits", InfoHeader(2, 2, 8, 3) + Bytes(12 + 1024), 64,
       dib::Result::Invalid},
      {"masks missing", InfoHeader(2, 2, 16, 3) + Bytes(11), 64, dib::Result::Invalid},
      {"colours missing", InfoHeader(2, 2, 8, 0, 4) + Bytes(15), 64, dib::Result::Invalid},
      {"last row short", InfoHeader(2, 2, 24), 15, dib::Result::Invalid},
      {"no width", InfoHeader(0, 2, 24), 64, dib::Result::Invalid},
      {"negative width", InfoHeader(-2, 2, 24), 64, dib::Result::Invalid},
      {"side past the limit", InfoHeader(platform::Bitmap::kMaxSide + 1, 1, 1), 4096,
       dib::Result::Invalid},
  };
  for (const Case& c : cases) {
    platform::Bitmap bitmap;
    EXPECT_EQ(dib::Decode(dib::ReadHeader(c.info), c.info, Bytes(c.bitsBytes), bitmap), c.result)
        << c.name;
  }
}

}  // namespace
