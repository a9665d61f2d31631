// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "JpegWriter.h"
#include "TestSupport.h"
#include "platform/Exception.h"
#include "platform/draw/Picture.h"

namespace {

using platform::Bitmap;
using platform::Exception;
using platform::Picture;
using platform::PictureKind;
using testing_support::ErrorOf;
using testing_support::TempDir;
using testing_support::WithSize;
using testing_support::WriteBytes;

// --- fixtures written here ---------------------------------------------------------------------

void Put16(std::string& out, unsigned v) {
  // The low byte goes first because BMP and ICO fields are little-endian: 0x1234 is appended as 34
  // 12. Bits above the lowest 16 are dropped.
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
// Built from two Put16 calls, low half first, so the result is little-endian as a whole. A pixel
// or palette entry 0xRRGGBB therefore lands as blue, green, red, zero, which is the order a BMP
// wants.
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Held as 0xRRGGBB. The channels are only 0 or 255, so even the 5-5-5 format loses nothing: 255
// becomes 31, which expands back to 255, and the bitmap tests can compare exactly.
constexpr std::array<std::uint32_t, 4> kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
constexpr int kW = 5;  // odd, so every row needs padding
constexpr int kH = 3;

// Bitmaps all show the same picture: colour (x + 2y) mod n, n = 2 for 1 bit, else 4.
int IndexAt(int x, int y, int colours) { return (x + 2 * y) % colours; }

// Selects the order of the stored rows, the sign of the height and the compression field in
// MakeBmp. Rle rows are stored bottom-up too.
enum class Layout { BottomUp, TopDown, Rle };

struct BmpCase {
  const char* name;
  int bits;
  Layout layout;
};
// Test lists name the case, not its bytes.
[[maybe_unused]] void PrintTo(const BmpCase& c, std::ostream* os) { *os << c.name; }

// Builds one uncompressed row: packed palette indices up to 8 bits, colours above that, then zeros
// up to a multiple of 4 bytes. At 4 bits, row 0 has the indices 0 1 2 3 0 and gives 01 23 00 plus
// one padding byte.
std::string BmpRow(int bits, int y, int colours, int width) {
  std::string row;
  if (bits <= 8) {
    int acc = 0, filled = 0;
    for (int x = 0; x < width; ++x) {
      // Earlier pixels are shifted up, so the leftmost pixel of a byte ends in its highest bits.
      acc = (acc << bits) | IndexAt(x, y, colours);
      filled += bits;
      // The test for exactly 8 works because the depths used here, 1, 4 and 8, divide 8; a depth
      // of 3 would step over it.
      if (filled == 8) row += static_cast<char>(acc), acc = 0, filled = 0;
    }
    // A partly filled byte keeps its pixels at the top. Five 1-bit pixels 0 1 0 1 0 give 01010,
    // which is shifted by 3 to 0x50.
    if (filled > 0) row += static_cast<char>(acc << (8 - filled));
  } else {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = kColours[static_cast<std::size_t>(IndexAt(x, y, colours))];
      if (bits == 16) {  // 5-5-5
        // Keeps the top five bits of the 8-bit channels: for red, 0xFF0000 >> 19 is 31, which
        // Put16 then stores as 0x7C00.
        const auto r = (c >> 19) & 31, g = (c >> 11) & 31, b = (c >> 3) & 31;
        Put16(row, (r << 10) | (g << 5) | b);
      } else {
        // The file order is blue, green, red, the reverse of how the constant reads.
        row += static_cast<char>(c & 0xFF);
        row += static_cast<char>((c >> 8) & 0xFF);
        row += static_cast<char>(c >> 16);
        if (bits == 32) row += '\0';  // alpha left 0: a bitmap must still come out opaque
      }
    }
  }
  while (row.size() % 4 != 0) row += '\0';
  return row;
}

// Each pixel its own run: RLE8 (count, index); RLE4 (count, two nibbles) alternating.
std::string RleRow(int bits, int y) {
  // The row length is fixed at kW, so MakeBmp must keep its default width when the layout is Rle.
  std::string row;
  for (int x = 0; x < kW; ++x) {
    const int index = IndexAt(x, y, 4);
    row += '\x01';
    // An RLE4 run takes its first pixel from the high nibble. With a count of 1 the low nibble is
    // not used, so index 3 is written as 0x30.
    row += static_cast<char>(bits == 8 ? index : index << 4);
  }
  // The pair 00 00 ends a line. The length has to be given, because a string built from the bare
  // literal would stop at the first zero and be empty.
  return row + std::string("\0\0", 2);
}

// Assembles a complete file: 14-byte file header, 40-byte info header, palette, pixels. The pixels
// are built first because the headers record their size. At 8 bits the palette takes 16 bytes, the
// pixels start at 70 and three padded rows of 8 bytes make a file of 94.
std::string MakeBmp(int bits, Layout layout, int width = kW) {
  const int colours = bits == 1 ? 2 : 4;
  std::string pixels;
  for (int i = 0; i < kH; ++i) {
    // i counts rows in file order and y is the row of the picture, so unless the layout is TopDown
    // the first row written is y = 2.
    const int y = layout == Layout::TopDown ? i : kH - 1 - i;
    pixels += layout == Layout::Rle ? RleRow(bits, y) : BmpRow(bits, y, colours, width);
  }
  // The pair 00 01 ends the run-length data; it follows the end-of-line pair of the last row.
  if (layout == Layout::Rle) pixels += std::string("\0\1", 2);
  const std::size_t palette = bits <= 8 ? 4u * static_cast<unsigned>(colours) : 0u;
  const auto offset = static_cast<std::uint32_t>(14 + 40 + palette);
  std::string out = "BM";
  Put32(out, offset + static_cast<std::uint32_t>(pixels.size()));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  // A negative height marks a file as top-down. The cast wraps it to two's complement, so -3 is
  // stored as 0xFFFFFFFD.
  Put32(out, static_cast<std::uint32_t>(layout == Layout::TopDown ? -kH : kH));
  Put16(out, 1);
  Put16(out, static_cast<unsigned>(bits));
  // The compression field: 0 for none, 1 for RLE8, 2 for RLE4.
  Put32(out, layout != Layout::Rle ? 0u : bits == 8 ? 1u : 2u);
  Put32(out, static_cast<std::uint32_t>(pixels.size()));
  Put32(out, 2835);
  Put32(out, 2835);
  // The palette is shorter than the depth allows, so its length must be stated: a zero here would
  // mean 16 entries at 4 bits and 256 at 8, and the pixel data would be taken for colours.
  Put32(out, bits <= 8 ? static_cast<std::uint32_t>(colours) : 0u);
  Put32(out, 0);
  for (std::size_t i = 0; i < palette / 4; ++i) Put32(out, kColours[i]);
  return out + pixels;
}

// A 2x2 32-bit icon whose alpha must survive.
constexpr std::array<std::uint32_t, 4> kIconPixels = {0xFFFF0000, 0x8000FF00, 0x000000FF,
                                                      0x40FFFFFF};  // top row first

// The image is built before the directory, because the directory entry records its size: 40 bytes
// of header, 16 of pixels and 8 of mask make 64.
std::string MakeIco() {
  std::string image;
  Put32(image, 40);
  Put32(image, 2);
  Put32(image, 4);  // colour rows and mask rows
  Put16(image, 1);
  Put16(image, 32);
  // The remaining info header fields, from the compression to the important colours, are zero.
  for (int i = 0; i < 6; ++i) Put32(image, 0);
  // Icon rows are stored bottom-up, so row 1 goes out before row 0.
  for (int y = 1; y >= 0; --y) {
    for (int x = 0; x < 2; ++x) Put32(image, kIconPixels[static_cast<std::size_t>(y * 2 + x)]);
  }
  // AND mask set: SDL_image takes the alpha from the pixels only where the mask is set.
  for (int y = 0; y < 2; ++y) Put32(image, 0xFFFFFFFF);
  std::string out;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  // The directory entry holds the width and height as single bytes, unlike the 32-bit sides in the
  // image header.
  out += '\x02';
  out += '\x02';
  out += std::string(2, '\0');
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, static_cast<std::uint32_t>(image.size()));
  // The image starts after the 6-byte directory header and its single 16-byte entry, at offset 22.
  Put32(out, 6 + 16);
  return out + image;
}

// A JPEG of 16x16 blocks: red, green / blue, white, so block colours stay clean.
std::string MakeJpeg(int width, int height, J_COLOR_SPACE space, bool progressive = false) {
  // Fills row y for the encoder with one, three or four samples a pixel, depending on the colour
  // space. The caller's buffer must have room for width pixels of that size.
  const auto fill = [&](int y, unsigned char* row) {
    for (int x = 0; x < width; ++x) {
      // The colours repeat every 32 pixels both ways. Pixel (20, 5) gives index 0 * 2 + 1, green;
      // pixel (40, 20) gives 1 * 2 + 0, blue.
      const std::uint32_t c = kColours[static_cast<std::size_t>((y / 16 % 2) * 2 + x / 16 % 2)];
      const auto r = static_cast<unsigned char>(c >> 16), g = static_cast<unsigned char>(c >> 8),
                 b = static_cast<unsigned char>(c);
      if (space == JCS_GRAYSCALE) {
        // Grey takes the green channel alone, so green and white blocks become 255 and red and
        // blue ones 0. DecodesBlocks derives its grey expectation the same way.
        row[x] = g;
      } else if (space == JCS_CMYK) {  // Adobe's inverted CMYK, as libjpeg marks it
        unsigned char* p = row + x * 4;
        // Inverted means 255 is no ink. With no black, the other three samples are then simply
        // red, green and blue.
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
      } else {
        unsigned char* p = row + x * 3;
        p[0] = r, p[1] = g, p[2] = b;
      }
    }
  };
  return testing_support::EncodeJpeg(width, height, space, 100, fill, progressive);
}

// Encoded on the first call and kept, so the reference stays valid for the tests that take data()
// and size() in separate calls. The picture is three blocks wide and two high.
const std::string& SampleJpeg() {
  static const std::string jpeg = MakeJpeg(48, 32, JCS_RGB);
  return jpeg;
}

// Drops every segment with this marker (e.g. 0xDB, the quantisation tables).
std::string WithoutSegments(const std::string& jpeg, unsigned char marker) {
  // The first two bytes are the start-of-image marker, which has no length field, so they are
  // copied before the walk over the segments begins.
  std::string out = jpeg.substr(0, 2);
  std::size_t i = 2;
  // The walk stops at the start of scan, 0xDA: the compressed data behind it is not divided into
  // segments with lengths. The input must carry a length after each marker up to there.
  while (i + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[i + 1]) != 0xDA) {
    const std::size_t length =
        (static_cast<unsigned char>(jpeg[i + 2]) << 8) | static_cast<unsigned char>(jpeg[i + 3]);
    // The stored length is big-endian and counts its own two bytes but not the two of the marker,
    // hence 2 + length here and in the step below.
    if (static_cast<unsigned char>(jpeg[i + 1]) != marker) out += jpeg.substr(i, 2 + length);
    i += 2 + length;
  }
  return out + jpeg.substr(i);
}

// Rewrites the frame's width (the SOF0 segment).
bool Near(std::uint32_t a, std::uint32_t b) {
  // Compares the four bytes separately, alpha included, because JPEG is lossy. A difference of 6
  // still passes: 0xF9 is near 0xFF, 0xF8 is not.
  for (int shift = 0; shift < 32; shift += 8) {
    const int da = static_cast<int>((a >> shift) & 0xFF),
              db = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(da - db) > 6) return false;
  }
  return true;
}

// Works in a temporary folder as the current directory, and restores the old one.
class PictureFileTest : public ::testing::Test {
 protected:
  // dir_ is declared before oldCwd_, so the folder exists by the time the body moves into it, and
  // the old directory is recorded before that move.
  PictureFileTest() : oldCwd_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.Path());
  }
  // The body runs before the members are destroyed, so the process has already left the folder
  // when dir_ goes away.
  ~PictureFileTest() override { std::filesystem::current_path(oldCwd_); }

  // `name` in the current folder, as the game names it in a message.
  std::string InCwd(const std::string& name) const {
    // Asks the system for the current directory instead of using dir_, since the two can be
    // spelled differently, for example through a symbolic link. Joining does not tidy the name:
    // "sub/../missing.bmp" keeps its dots.
    return (std::filesystem::current_path() / name).string();
  }

  TempDir dir_;
  std::filesystem::path oldCwd_;
};

// --- bitmaps ---------------------------------------------------------------------------------

class BitmapFormatTest : public PictureFileTest, public ::testing::WithParamInterface<BmpCase> {};

TEST_P(BitmapFormatTest, DecodesOpaqueTopRowFirst) {
  const BmpCase& c = GetParam();
  WriteBytes("pic.bmp", MakeBmp(c.bits, c.layout));
  Picture picture;
  picture.LoadFromFile("pic.bmp");
  EXPECT_EQ(picture.Kind(), PictureKind::Bitmap);
  ASSERT_EQ(picture.Width(), kW);
  ASSERT_EQ(picture.Height(), kH);
  const Bitmap* bitmap = picture.Pixels();
  ASSERT_NE(bitmap, nullptr);
  // Fatal, like the size checks above, because the loop below reads kW * kH pixels and must not
  // run on a smaller buffer.
  ASSERT_EQ(bitmap->pixels.size(), static_cast<std::size_t>(kW * kH));
  const int colours = c.bits == 1 ? 2 : 4;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      // The expected alpha is always 255, though none of the generated files stores an alpha other
      // than zero.
      const std::uint32_t want = 0xFF000000 | kColours[std::size_t(IndexAt(x, y, colours))];
      EXPECT_EQ(bitmap->At(x, y), want) << "at " << x << "," << y;
    }
  }
}

// The last argument turns the case names into test names, so they must be unique and contain only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Picture, BitmapFormatTest,
                         ::testing::Values(BmpCase{"Bits1", 1, Layout::BottomUp},
                                           BmpCase{"Bits4", 4, Layout::BottomUp},
                                           BmpCase{"Bits8", 8, Layout::BottomUp},
                                           BmpCase{"Bits16", 16, Layout::BottomUp},
                                           BmpCase{"Bits24", 24, Layout::BottomUp},
                                           BmpCase{"Bits32", 32, Layout::BottomUp},
                                           BmpCase{"Bits24TopDown", 24, Layout::TopDown},
                                           BmpCase{"Bits8TopDown", 8, Layout::TopDown},
                                           BmpCase{"Rle8", 8, Layout::Rle},
                                           BmpCase{"Rle4", 4, Layout::Rle}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Picture, RefusesInvalidBitmaps) {
  // The file is complete for its width, so the side, one pixel over the limit, is the only thing
  // wrong with it.
  const std::string tooWide = MakeBmp(1, Layout::BottomUp, Bitmap::kMaxSide + 1);
  // 30 bytes end inside the info header, just after the bits per pixel.
  const std::string truncated = MakeBmp(24, Layout::BottomUp).substr(0, 30);
  // The JPEG sample is valid in itself; it is refused here because the caller's kind decides how
  // the bytes are read.
  for (const std::string& bytes :
       {std::string(), std::string("BM garbage"), truncated, tooWide, SampleJpeg()}) {
    Picture picture;
    EXPECT_EQ(ErrorOf([&] {
                picture.LoadFromMemory(PictureKind::Bitmap,
                                       reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                       bytes.size());
              }),
              "Bitmap image is not valid");
    EXPECT_TRUE(picture.Empty());
  }
}

TEST(Picture, LargestBitmapSideIsAccepted) {
  // With the side of kMaxSide + 1 refused above, this pins the limit from both sides. One bit a
  // pixel keeps the file small.
  const std::string bytes = MakeBmp(1, Layout::BottomUp, Bitmap::kMaxSide);
  Picture picture;
  picture.LoadFromMemory(PictureKind::Bitmap, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                         bytes.size());
  EXPECT_EQ(picture.Width(), Bitmap::kMaxSide);
}

// --- icons -----------------------------------------------------------------------------------

TEST(Picture, IconKeepsAlpha) {
  const std::string bytes = MakeIco();
  Picture picture;
  picture.LoadFromMemory(PictureKind::Icon, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                         bytes.size());
  EXPECT_EQ(picture.Kind(), PictureKind::Icon);
  const Bitmap* bitmap = picture.Pixels();
  ASSERT_NE(bitmap, nullptr);
  ASSERT_EQ(bitmap->width, 2);
  ASSERT_EQ(bitmap->height, 2);
  // Compared top row first, although MakeIco wrote the bottom row first. The fully transparent
  // pixel 0x000000FF must keep its blue as well.
  for (std::size_t i = 0; i < kIconPixels.size(); ++i) EXPECT_EQ(bitmap->pixels[i], kIconPixels[i]);

  const std::string bad = MakeBmp(8, Layout::BottomUp);
  EXPECT_EQ(ErrorOf([&] {
              picture.LoadFromMemory(PictureKind::Icon,
                                     reinterpret_cast<const std::uint8_t*>(bad.data()), bad.size());
            }),
            "Icon image is not valid");
  // The refused bytes leave the icon loaded before in place.
  EXPECT_EQ(picture.Kind(), PictureKind::Icon);
}

// Headers that claim sides far beyond the pixels that follow: SDL would allocate the claimed
// surface (terabytes for some) before finding the data short, so they are refused unread.
// Under the sanitizer build an unchecked claim aborts the test.
std::string WithClaimedSides(std::string bytes, std::size_t header, std::uint32_t width,
                             std::uint32_t height) {
  // The sides follow the 4-byte size field of the info header. Eight bytes replace eight, so
  // everything behind them keeps its offset.
  std::string sides;
  Put32(sides, width);
  Put32(sides, height);
  return bytes.replace(header + 4, 8, sides);
}

// The older 12-byte header has 16-bit sides, so 0xFFFF is the largest claim it can make. Only four
// bytes of pixel data follow, enough for a single 24-bit pixel with its padding.
std::string CoreHeaderBmp(unsigned width, unsigned height) {
  std::string out = "BM";
  Put32(out, 14 + 12 + 4);
  Put32(out, 0);
  Put32(out, 14 + 12);
  Put32(out, 12);
  Put16(out, width);
  Put16(out, height);
  Put16(out, 1);
  Put16(out, 24);
  return out + std::string(4, '\x7F');
}

TEST(Picture, RefusesHugeClaimedSidesBeforeDecoding) {
  constexpr std::size_t kBmpHeader = 14;
  constexpr std::size_t kIcoImage = 6 + 16;
  const std::string bmp = MakeBmp(8, Layout::BottomUp);
  // The height 0x80000000 is the one 32-bit value whose sign cannot be flipped. 2000 x 2000 at 24
  // bits would need 12000000 bytes of pixels. An icon's height counts the mask rows too, so 4000
  // claims 2000 rows of colour. 4096 x 1025 is 4198400 pixels, one row more than 2^22.
  const struct {
    const char* name;
    PictureKind kind;
    std::string bytes;
  } cases[] = {
      {"both sides", PictureKind::Bitmap, WithClaimedSides(bmp, kBmpHeader, 0x3000000, 0x8000003)},
      {"most negative height", PictureKind::Bitmap,
       WithClaimedSides(bmp, kBmpHeader, kW, 0x80000000u)},
      {"core header", PictureKind::Bitmap, CoreHeaderBmp(0xFFFF, 0xFFFF)},
      {"icon", PictureKind::Icon, WithClaimedSides(MakeIco(), kIcoImage, 0x40000000, 4)},
      // The info header ends inside its sides; SDL reads what is missing as zeros.
      {"header cut short", PictureKind::Bitmap,
       std::string("BMP\0\0\0]\0\x08\0\x01\0\0\0\0\0\0\0\x01\x0aL\0\0\0\x02\x02\x01", 27)},
      // Within the limits, but the pixels they claim are not in the file.
      {"pixels beyond the file", PictureKind::Bitmap,
       WithClaimedSides(MakeBmp(24, Layout::BottomUp), kBmpHeader, 2000, 2000)},
      {"icon pixels beyond the file", PictureKind::Icon,
       WithClaimedSides(MakeIco(), kIcoImage, 2000, 4000)},
      // Compressed, so the file need not hold them all, but more pixels than the limit.
      {"run-length over the pixel limit", PictureKind::Bitmap,
       WithClaimedSides(MakeBmp(8, Layout::Rle), kBmpHeader, 4096, 1025)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture;
    EXPECT_EQ(
        ErrorOf([&] {
          picture.LoadFromMemory(c.kind, reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                 c.bytes.size());
        }),
        c.kind == PictureKind::Icon ? "Icon image is not valid" : "Bitmap image is not valid");
    EXPECT_TRUE(picture.Empty());
  }
}

// --- JPEG ------------------------------------------------------------------------------------

struct JpegCase {
  const char* name;
  J_COLOR_SPACE space;
  // Set when the file holds no colour, so the expected blocks are the green channel as grey.
  bool grey;
};
// Test lists name the case, not its bytes.
[[maybe_unused]] void PrintTo(const JpegCase& c, std::ostream* os) { *os << c.name; }

class JpegColourTest : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegColourTest, DecodesBlocks) {
  const std::string bytes = MakeJpeg(48, 32, GetParam().space);
  Picture picture;
  picture.LoadFromMemory(PictureKind::Jpeg, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                         bytes.size());
  EXPECT_EQ(picture.Width(), 48);
  EXPECT_EQ(picture.Height(), 32);
  const Bitmap* bitmap = picture.Pixels();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->width, 48);
  EXPECT_EQ(bitmap->height, 32);
  EXPECT_EQ(picture.Pixels(), bitmap) << "decoded once and kept";
  for (int by = 0; by < 2; ++by) {
    for (int bx = 0; bx < 3; ++bx) {
      // The third block column repeats the first, hence bx % 2.
      std::uint32_t want = kColours[std::size_t(by * 2 + bx % 2)];
      // Multiplying by 0x010101 copies the green value into the three channels: 0x00FF00 becomes
      // 0xFFFFFF, 0xFF0000 becomes 0.
      if (GetParam().grey) want = ((want >> 8) & 0xFF) * 0x010101u;
      // Samples the middle of a block, away from the edges where compression mixes neighbouring
      // colours; block (1, 0) is read at (24, 8).
      const std::uint32_t got = bitmap->At(bx * 16 + 8, by * 16 + 8);
      EXPECT_TRUE(Near(got, 0xFF000000 | want))
          << std::hex << "block " << bx << "," << by << ": " << got << " want " << want;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Picture, JpegColourTest,
                         ::testing::Values(JpegCase{"Rgb", JCS_RGB, false},
                                           JpegCase{"Grey", JCS_GRAYSCALE, true},
                                           JpegCase{"AdobeCmyk", JCS_CMYK, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Picture, JpegErrors) {
  // Returns the message of a failed load, or "no error", so loading and decoding failures can be
  // told apart below.
  const auto load = [](Picture& picture, const std::string& bytes) {
    return ErrorOf([&] {
      picture.LoadFromMemory(PictureKind::Jpeg, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                             bytes.size());
    });
  };
  Picture picture;
  EXPECT_EQ(load(picture, "not a jpeg at all"), "JPEG error #53");
  EXPECT_EQ(load(picture, MakeBmp(24, Layout::BottomUp)), "JPEG error #53");
  // Beyond the pixel limit even at 1/8 of its size.
  EXPECT_EQ(load(picture, WithSize(SampleJpeg(), 65500, 65500)), "JPEG error #41");
  EXPECT_TRUE(picture.Empty());

  // The header is fine; the missing tables only show when decoding. It fails once.
  EXPECT_EQ(load(picture, WithoutSegments(SampleJpeg(), 0xDB)), "no error");
  EXPECT_EQ(picture.Width(), 48);
  // Loading has read only the header, so the error surfaces at the first request for pixels. Later
  // requests return null without throwing again.
  EXPECT_EQ(ErrorOf([&] { picture.Pixels(); }), "JPEG error #52");
  EXPECT_EQ(picture.Pixels(), nullptr);
  EXPECT_EQ(picture.Pixels(), nullptr);
}

// A JPEG is decoded no larger than it is drawn (by DCT scaling) and never beyond the pixel
// limit; its size stays the file's own.
TEST(Picture, JpegDecodesAtTheScaleItIsDrawn) {
  const std::string photo = MakeJpeg(160, 120, JCS_RGB);
  // The smallest of the full, half, quarter and eighth sizes that covers the drawn size on both
  // sides is expected. 80 x 60 is exactly a half; 79 x 61 is one row too high for it and needs the
  // whole; 1 x 1 stops at an eighth, 20 x 15. An empty size asks for the whole picture.
  const struct {
    const std::string* bytes;
    platform::Size drawnAt;
    int width, height;  // of the pixels
  } cases[] = {
      {&photo, {}, 160, 120},     {&photo, {400, 300}, 160, 120}, {&photo, {161, 10}, 160, 120},
      {&photo, {80, 60}, 80, 60}, {&photo, {79, 61}, 160, 120},   {&photo, {40, 30}, 40, 30},
      {&photo, {1, 1}, 20, 15},
  };
  // Claims with the sample's data: 2^22 pixels decode whole, one row more halves the sides.
  const std::string atLimit = WithSize(SampleJpeg(), 2048, 2048);
  // 2048 x 2049 is 4196352 pixels, over 2^22 = 4194304. The odd height rounds up when halved, to
  // 1025.
  const std::string overLimit = WithSize(SampleJpeg(), 2048, 2049);
  // A quarter, 4000 x 4000, is still 16 million pixels; an eighth, 2000 x 2000, is 4 million and
  // fits.
  const std::string huge = WithSize(SampleJpeg(), 16000, 16000);
  // Only 520000 pixels, yet expected at a quarter, 16250 x 2: the sides are limited as well, and
  // half the width, 32500, is still too much.
  const std::string wide = WithSize(SampleJpeg(), 65000, 8);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drawnAt.width << "x" << c.drawnAt.height);
    Picture picture;
    picture.LoadFromMemory(PictureKind::Jpeg,
                           reinterpret_cast<const std::uint8_t*>(c.bytes->data()), c.bytes->size());
    const Bitmap* bitmap = picture.Pixels(c.drawnAt);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, c.width);
    EXPECT_EQ(bitmap->height, c.height);
    EXPECT_EQ(bitmap->pixels.size(), std::size_t(c.width) * std::size_t(c.height));
    EXPECT_EQ(picture.Width(), 160);
    // Asked larger, a smaller decoding is decoded again; let go, it comes back the same.
    const Bitmap full = *picture.Pixels({160, 120});
    EXPECT_EQ(full.width, 160);
    // full is a copy, so the comparison below does not rest on memory that the picture gives up
    // here.
    picture.ReleasePixels();
    const Bitmap* again = picture.Pixels({160, 120});
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pixels, full.pixels);
  }
  const struct {
    const std::string* bytes;
    int width, height;
  } claims[] = {
      {&atLimit, 2048, 2048}, {&overLimit, 1024, 1025}, {&huge, 2000, 2000}, {&wide, 16250, 2}};
  for (const auto& c : claims) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    Picture picture;
    picture.LoadFromMemory(PictureKind::Jpeg,
                           reinterpret_cast<const std::uint8_t*>(c.bytes->data()), c.bytes->size());
    const Bitmap* bitmap = picture.Pixels();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, c.width);
    EXPECT_EQ(bitmap->height, c.height);
  }
}

// A progressive JPEG keeps every coefficient of the whole picture while it decodes: past the
// library's working memory it fails when drawn, instead of taking what its header claims.
TEST(Picture, ProgressiveJpegBeyondWorkingMemoryFails) {
  // The coefficients take two bytes each, so the brightness alone would need 8000 * 8000 * 2 = 128
  // million bytes.
  const std::string big = WithSize(MakeJpeg(64, 64, JCS_RGB, /*progressive=*/true), 8000, 8000);
  Picture picture;
  picture.LoadFromMemory(PictureKind::Jpeg, reinterpret_cast<const std::uint8_t*>(big.data()),
                         big.size());
  EXPECT_EQ(picture.Width(), 8000);
  // An eighth, 1000 x 1000, would cover the drawn size, but scaling shrinks only the output and
  // not the stored coefficients.
  EXPECT_EQ(ErrorOf([&] { picture.Pixels({800, 600}); }), "JPEG error #49");
  EXPECT_EQ(picture.Pixels(), nullptr);
}

TEST(Picture, EmptyJpegLoadsAndFailsWhenDrawn) {
  Picture picture;
  // A null pointer with size 0 is accepted for a JPEG, and the picture then counts as loaded
  // although its sides are 0.
  picture.LoadFromMemory(PictureKind::Jpeg, nullptr, 0);
  EXPECT_FALSE(picture.Empty());
  EXPECT_EQ(picture.Kind(), PictureKind::Jpeg);
  EXPECT_EQ(picture.Width(), 0);
  EXPECT_EQ(picture.Height(), 0);
  EXPECT_EQ(ErrorOf([&] { picture.Pixels(); }), "JPEG error #42");
  EXPECT_EQ(picture.Pixels(), nullptr);
}

TEST(Picture, TruncatedJpegStillDecodes) {
  const std::string whole = MakeJpeg(160, 160, JCS_RGB);
  const std::string bytes = whole.substr(0, whole.size() / 2);
  Picture picture;
  picture.LoadFromMemory(PictureKind::Jpeg, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                         bytes.size());
  const Bitmap* bitmap = picture.Pixels();
  ASSERT_NE(bitmap, nullptr);
  // The buffer has the full size even though half of the data is gone.
  EXPECT_EQ(bitmap->pixels.size(), 160u * 160u);
  // Only the first block is checked: its data comes at the start of the file and survives the cut.
  EXPECT_TRUE(Near(bitmap->At(8, 8), 0xFFFF0000));
}

TEST(Picture, CopiesShareTheDecodedPicture) {
  Picture original;
  original.LoadFromMemory(PictureKind::Jpeg,
                          reinterpret_cast<const std::uint8_t*>(SampleJpeg().data()),
                          SampleJpeg().size());
  Picture copy = original;
  // Equal pointers show that both use one decoded bitmap, whichever of them asks first.
  EXPECT_EQ(copy.Pixels(), original.Pixels());
  Picture moved = std::move(copy);
  EXPECT_EQ(moved.Width(), 48);
  original.Clear();
  EXPECT_TRUE(original.Empty());
  EXPECT_EQ(original.Pixels(), nullptr);
  // Clearing the original detaches that object only; the picture that took over the copy still has
  // its pixels.
  EXPECT_NE(moved.Pixels(), nullptr);
}

// --- files and names -------------------------------------------------------------------------

TEST(Picture, ExtensionIsTextAfterLastDot) {
  // A backslash or colon after the last dot means there is no extension, but a forward slash does
  // not end the search, so "img.d/back" gives "d/back". Upper and lower case are kept as written.
  const std::pair<const char*, const char*> cases[] = {
      {"back.JPG", "JPG"},   {"img.d/back", "d/back"},
      {"a.b.bmp", "bmp"},    {"noext", ""},
      {"trailing.", ""},     {"a.b\\c", ""},
      {"C:\\pics.v\\x", ""}, {"a.b:c", ""},
      {"dir\\x.ico", "ico"}, {"/tmp/x.y/z.jpeg", "jpeg"},
  };
  for (const auto& [name, extension] : cases) {
    EXPECT_EQ(platform::PictureExtension(name), extension) << name;
  }
}

TEST_F(PictureFileTest, KindComesFromExtension) {
  WriteBytes("p.jpg", SampleJpeg());
  WriteBytes("p.bmp", MakeBmp(24, Layout::BottomUp));
  WriteBytes("p.ico", MakeIco());
  struct Case {
    const char* name;
    const char* source;
    PictureKind kind;
  };
  // The case of the extension does not matter for the kind. The copied content fits the extension,
  // since it has to load as that kind.
  const Case cases[] = {
      {"back.JPG", "p.jpg", PictureKind::Jpeg}, {"a.jpeg", "p.jpg", PictureKind::Jpeg},
      {"b.JpEg", "p.jpg", PictureKind::Jpeg},   {"c.Bmp", "p.bmp", PictureKind::Bitmap},
      {"d.ICO", "p.ico", PictureKind::Icon},
  };
  for (const Case& c : cases) {
    std::filesystem::copy_file(c.source, c.name, std::filesystem::copy_options::overwrite_existing);
    Picture picture;
    picture.LoadFromFile(c.name);
    EXPECT_EQ(picture.Kind(), c.kind) << c.name;
  }
}

TEST_F(PictureFileTest, FileErrors) {
  std::filesystem::create_directory("img.d");
  WriteBytes("img.d/back", SampleJpeg());
  WriteBytes("pic.EMF", "metafile");
  WriteBytes("pic.png", "png");
  // An unknown extension is reported before the file is looked for, so missing.txt gets that
  // message and not the one about opening. A metafile is opened first: pic.EMF exists and is
  // invalid, pic.wmf is missing. Relative names are reported with the current folder in front,
  // absolute ones unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"img.d/back", "Unknown picture file extension (.d/back)"},
      {"pic.png", "Unknown picture file extension (.png)"},
      {"missing.txt", "Unknown picture file extension (.txt)"},
      {"noext", "Unknown picture file extension (.)"},
      {"a.b\\c", "Unknown picture file extension (.)"},
      {"pic.EMF", "Metafile image is not valid"},
      {"pic.wmf", "Cannot open file \"" + InCwd("pic.wmf") + "\". No such file or directory"},
      {"sub/../missing.bmp",
       "Cannot open file \"" + InCwd("sub/../missing.bmp") + "\". No such file or directory"},
      {dir_ / "gone.jpg",
       "Cannot open file \"" + (dir_ / "gone.jpg") + "\". No such file or directory"},
      {"img.d/.jpg", "Cannot open file \"" + InCwd("img.d/.jpg") + "\". No such file or directory"},
  };
  for (const auto& c : cases) {  // no structured binding: clang 14 cannot capture one
    Picture picture;
    EXPECT_EQ(ErrorOf([&] { picture.LoadFromFile(c.first); }), c.second);
    EXPECT_TRUE(picture.Empty());
  }
}

TEST_F(PictureFileTest, FailedLoadKeepsPreviousPicture) {
  WriteBytes("good.bmp", MakeBmp(8, Layout::BottomUp));
  WriteBytes("bad.bmp", "BM nonsense");
  WriteBytes("bad.jpg", "nonsense");
  Picture picture;
  picture.LoadFromFile("good.bmp");
  const Bitmap* before = picture.Pixels();
  // Covers bad content, a missing file and an unknown extension.
  for (const char* name : {"bad.bmp", "bad.jpg", "missing.bmp", "x.gif", "x.emf"}) {
    EXPECT_NE(ErrorOf([&] { picture.LoadFromFile(name); }), "no error") << name;
    EXPECT_EQ(picture.Kind(), PictureKind::Bitmap) << name;
    EXPECT_EQ(picture.Width(), kW);
    // The same pointer as before the failures: the old bitmap was neither replaced nor decoded
    // anew.
    EXPECT_EQ(picture.Pixels(), before);
  }
  // The same guarantee holds for loads from memory; unlike an empty JPEG, an empty metafile is
  // refused at once.
  EXPECT_EQ(ErrorOf([&] { picture.LoadFromMemory(PictureKind::Metafile, nullptr, 0); }),
            "Metafile image is not valid");
  EXPECT_EQ(picture.Pixels(), before);
}

}  // namespace
