#pragma once
// The one reader of device-independent bitmaps (DIBs): the header that bitmap files, the
// images in icons and metafiles' bitmaps all share, and the uncompressed pixels metafiles
// carry. Bitmap and icon files are decoded by SDL_image; their headers are read here first,
// so a header claiming more than Bitmap's limits is refused before SDL allocates for it.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/draw/Bitmap.h"

namespace platform::dib {

// The header sizes: the old core header, and the info header (its successors are longer, with
// the same fields first).
inline constexpr std::uint32_t kCoreHeaderBytes = 12;
inline constexpr std::uint32_t kInfoHeaderBytes = 40;
// Compressions: plain rows, rows with colour masks after the info header.
inline constexpr std::uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;

struct Header {
  std::uint32_t size = 0;  // the header's own size
  std::int64_t width = 0;
  // Negative for rows from the top. The core header's sides are unsigned 16-bit numbers.
  std::int64_t height = 0;
  std::uint32_t depth = 0;  // bits a pixel
  std::uint32_t compression = kRgb;
  std::uint32_t coloursUsed = 0;  // 0: as many as the depth can index

  bool Core() const { return size == kCoreHeaderBytes; }
  // How many of the header's bytes its fields take (where the last field ends).
  std::size_t FieldBytes() const { return Core() ? 12 : 36; }
  // Colours in the table after the header (and its masks): none above 8 bits a pixel.
  std::uint32_t PaletteColours() const;
  std::size_t PaletteEntryBytes() const { return Core() ? 3 : 4; }
  // The header, the masks that follow a 40-byte one with bit fields, and the colour table:
  // where the rows begin when all of them follow one another.
  std::uint64_t InfoBytes() const;
};

// The header at `at`. Any header size other than 12 is read as an info header; fields past
// the end of `bytes` read as 0, as SDL reads a short file.
Header ReadHeader(std::span<const std::uint8_t> bytes, std::size_t at = 0);

// Rows are padded to whole 32-bit words.
constexpr std::int64_t RowBytes(std::int64_t width, std::uint32_t depth) {
  return (width * depth + 31) / 32 * 4;
}

enum class Result { Decoded, Unsupported, Invalid };

// Decodes uncompressed pixels (plain or with bit fields; 1, 4, 8, 16, 24 or 32 bits) into
// opaque 0xFFRRGGBB: `info` holds the header, its masks and colours, `bits` the rows.
// Unsupported for other compressions and depths; Invalid for sides beyond Bitmap::kMaxSide,
// bit fields on a depth that cannot have them, or masks, colours or rows the bytes do not hold.
// Colour indices past the table are black.
Result Decode(const Header& header, std::span<const std::uint8_t> info,
              std::span<const std::uint8_t> bits, Bitmap& out);

}  // namespace platform::dib
