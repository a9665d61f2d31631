/*
 * Turns a device-independent bitmap, plain or with channel masks, into opaque 32-bit pixels.
 * ReadHeader brings both header layouts into one Header, whose methods give the palette's size and
 * that of the data before the pixels. Decode checks dimensions, format, masks, palette and the
 * amount of pixel data before it changes `out`, so a refused picture leaves `out` as it was.
 */
#include "platform/draw/DibDecoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "platform/LittleEndian.h"

namespace platform::dib {

std::uint32_t Header::PaletteColours() const {
  if (depth > 8) return 0;
  const std::uint32_t all = 1u << depth;
  // A count of 0 means a full palette, and a larger one is cut: at depth 4, both 0 and 300 give
  // 16.
  return coloursUsed ? std::min(coloursUsed, all) : all;
}

std::uint64_t Header::InfoBytes() const {
  std::uint64_t bytes = size;
  // Three 4-byte masks follow a 40-byte header, so one of depth 16 takes 52 bytes; other sizes add
  // nothing for masks.
  if (compression == kBitFields && size == kInfoHeaderBytes) bytes += 12;
  return bytes + std::uint64_t{PaletteEntryBytes()} * PaletteColours();
}

Header ReadHeader(std::span<const std::uint8_t> bytes, std::size_t at) {
  const auto field = [&](std::size_t offset, int width) {
    return ReadLittleEndianOrZero(bytes, at + offset, width);
  };
  Header header;
  header.size = field(0, 4);
  if (header.Core()) {
    // The core layout has 16-bit unsigned dimensions and no compression or colour count, so those
    // two keep their defaults.
    header.width = field(4, 2);
    header.height = field(6, 2);
    header.depth = field(10, 2);
  } else {
    header.width = static_cast<std::int32_t>(field(4, 4));
    // Signed, as a negative height marks rows stored from the top down.
    header.height = static_cast<std::int32_t>(field(8, 4));
    header.depth = field(14, 2);
    header.compression = field(16, 4);
    header.coloursUsed = field(32, 4);
  }
  return header;
}

namespace {

// A channel of `mask` widened to 8 bits.
std::uint32_t Channel(std::uint32_t value, std::uint32_t mask) {
  // The search for the lowest set bit below would never end on an empty mask.
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const std::uint32_t top = mask >> shift;
  // For mask 0x7C00 the shift is 10 and the top 31, so 31 becomes 255 and 16 becomes 131. The
  // product is 64-bit because a wide mask times 255 overflows 32 bits.
  return static_cast<std::uint32_t>((std::uint64_t{(value & mask) >> shift} * 255) / top);
}

}  // namespace

Result Decode(const Header& header, std::span<const std::uint8_t> info,
              std::span<const std::uint8_t> bits, Bitmap& out) {
  const std::int64_t width = header.width;
  const bool topDown = header.height < 0;
  const std::int64_t height = std::abs(header.height);
  if (width < 1 || height < 1 || width > Bitmap::kMaxSide || height > Bitmap::kMaxSide) {
    return Result::Invalid;
  }
  const std::uint32_t compression = header.compression, depth = header.depth;
  if (compression != kRgb && compression != kBitFields) return Result::Unsupported;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) {
    return Result::Unsupported;
  }
  // Five bits a channel, for 16-bit pixels that bring no masks of their own.
  std::array<std::uint32_t, 3> masks{0x7C00, 0x03E0, 0x001F};
  if (depth == 32) masks = {0xFF0000, 0xFF00, 0xFF};
  if (compression == kBitFields) {
    if (depth != 16 && depth != 32) return Result::Invalid;
    // After the 40-byte header, or inside a larger one at the same place.
    if (!Holds(info.size(), kInfoHeaderBytes, 12)) return Result::Invalid;
    for (std::size_t i = 0; i < 3; ++i) masks[i] = ReadLittleEndian(info, 40 + 4 * i, 4);
  }
  std::vector<std::uint32_t> palette;
  if (depth <= 8) {
    const std::uint32_t colours = header.PaletteColours();
    const std::size_t entry = header.PaletteEntryBytes();
    // The first test keeps the subtraction from wrapping, and dividing avoids a product that could
    // overflow.
    if (header.size > info.size() || colours > (info.size() - header.size) / entry) {
      return Result::Invalid;
    }
    for (std::uint32_t i = 0; i < colours; ++i) {
      const std::uint8_t* bgr = info.data() + header.size + i * entry;
      // Entries are stored blue first; a fourth byte, where there is one, is ignored.
      palette.push_back((std::uint32_t{bgr[2]} << 16) | (std::uint32_t{bgr[1]} << 8) | bgr[0]);
    }
  }
  const auto rowBytes = static_cast<std::size_t>(RowBytes(width, depth));
  // Counts whole rows, so the last one must be complete too.
  if (bits.size() / rowBytes < static_cast<std::uint64_t>(height)) return Result::Invalid;

  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.resize(static_cast<std::size_t>(width * height));
  for (std::int64_t row = 0; row < height; ++row) {
    const std::uint8_t* line = bits.data() + static_cast<std::size_t>(row) * rowBytes;
    // Rows normally come bottom first: of 10, row 0 goes to y = 9.
    const std::int64_t y = topDown ? row : height - 1 - row;
    std::uint32_t* pixel = out.pixels.data() + y * width;
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint32_t rgb = 0;
      if (depth <= 8) {
        const std::int64_t bit = x * depth;
        // The leftmost pixel has the highest bits: at depth 4, x = 3 is bit 12, so byte 1 shifted
        // by 0, its low half.
        const std::uint32_t index = (line[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
        // A short palette can be overrun by an index; such pixels turn black.
        rgb = index < palette.size() ? palette[index] : 0;
      } else if (depth == 24) {
        // Bytes stored blue, green, red read as 0xRRGGBB, needing no masks.
        rgb = ReadLittleEndian(line + x * 3, 3);
      } else {
        const std::uint32_t value =
            ReadLittleEndian(line + x * (depth / 8), static_cast<int>(depth / 8));
        rgb = (Channel(value, masks[0]) << 16) | (Channel(value, masks[1]) << 8) |
              Channel(value, masks[2]);
      }
      // Alpha is always full, whatever a 32-bit pixel holds outside its three masks.
      pixel[x] = 0xFF000000u | rgb;
    }
  }
  return Result::Decoded;
}

}  // namespace platform::dib
