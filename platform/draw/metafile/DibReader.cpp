#include "platform/draw/metafile/DibReader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "platform/draw/JpegDecoder.h"

namespace platform::metafile {
namespace {

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4,
                        kAlphaBitFields = 6;

struct Header {
  std::uint32_t size = 0;
  std::int64_t width = 0, height = 0;
  std::uint32_t depth = 0, compression = 0, used = 0;
};

Header ReadHeader(const Record& info) {
  Header h;
  h.size = info.U32(0);
  if (h.size == 12) {
    h.width = info.U16(4);
    h.height = info.I16(6);
    h.depth = info.U16(10);
  } else if (h.size >= 40) {
    h.width = info.I32(4);
    h.height = info.I32(8);
    h.depth = info.U16(14);
    h.compression = info.U32(16);
    h.used = info.U32(32);
  } else {
    Invalid();
  }
  return h;
}

// The colours a header of this kind has room for; a table may hold fewer.
std::uint32_t TableColours(const Header& h) {
  if (h.depth > 8) return 0;
  return h.used ? std::min<std::uint32_t>(h.used, 1u << h.depth) : 1u << h.depth;
}

std::size_t MaskBytes(const Header& h) {
  return h.size == 40 && (h.compression == kBitFields || h.compression == kAlphaBitFields)
             ? (h.compression == kBitFields ? 12 : 16)
             : 0;
}

// A channel of `mask` widened to 8 bits.
std::uint32_t Channel(std::uint32_t value, std::uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const std::uint32_t top = mask >> shift;
  return static_cast<std::uint32_t>((std::uint64_t{(value & mask) >> shift} * 255) / top);
}

// RLE8 or RLE4 runs into palette indices, rows from the bottom; pixels no run reaches keep
// index 0, as the background of a picture drawn fresh.
std::vector<std::uint8_t> DecodeRle(const Record& bits, std::int64_t width, std::int64_t height,
                                    bool four) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width * height), 0);
  std::int64_t x = 0, y = 0;
  std::size_t at = 0;
  const auto put = [&](std::uint8_t index) {
    if (x < width && y < height) out[static_cast<std::size_t>(y * width + x)] = index;
    ++x;
  };
  while (at + 2 <= bits.Size() && y < height) {
    const std::uint8_t count = bits.U8(at), value = bits.U8(at + 1);
    at += 2;
    if (count > 0) {
      for (int k = 0; k < count; ++k) {
        put(four ? static_cast<std::uint8_t>(k % 2 ? value & 0xF : value >> 4) : value);
      }
    } else if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta
      x += bits.U8(at);
      y += bits.U8(at + 1);
      at += 2;
    } else {  // `value` pixels as they are, padded to a word
      const std::size_t bytes = four ? (value + 1u) / 2 : value;
      const std::uint8_t* raw = bits.Bytes(at, bytes);
      for (int k = 0; k < value; ++k) {
        put(four ? static_cast<std::uint8_t>(k % 2 ? raw[k / 2] & 0xF : raw[k / 2] >> 4) : raw[k]);
      }
      at += (bytes + 1) / 2 * 2;
    }
  }
  return out;
}

}  // namespace

std::optional<Bitmap> DibReader::Read(const Record& info, const Record& bits,
                                      const Options& options) {
  const Header h = ReadHeader(info);
  const bool topDown = h.height < 0;
  const std::int64_t width = h.width, height = std::abs(h.height);
  if (width < 1 || height < 1 || width > Bitmap::kMaxSide || height > Bitmap::kMaxSide) {
    Invalid();
  }
  if (width * height > options.pixelsLeft) Invalid();
  if (options.usage != 0) return std::nullopt;
  const std::uint32_t c = h.compression;
  if (c == kJpeg) {
    Bitmap bitmap;
    if (jpeg::Decode(bits.Bytes(0, bits.Size()), bits.Size(), {}, bitmap) != 0) return std::nullopt;
    if (std::int64_t{bitmap.width} * bitmap.height > options.pixelsLeft) Invalid();
    return bitmap;
  }
  const bool rle = c == kRle8 || c == kRle4;
  if (c != kRgb && c != kBitFields && c != kAlphaBitFields && !rle) return std::nullopt;
  if (rle && (topDown || h.depth != (c == kRle8 ? 8u : 4u))) return std::nullopt;
  const std::uint32_t d = h.depth;
  if (d != 1 && d != 4 && d != 8 && d != 16 && d != 24 && d != 32) return std::nullopt;

  std::array<std::uint32_t, 4> masks{0x7C00, 0x03E0, 0x001F, 0};
  if (d == 32) masks = {0xFF0000, 0xFF00, 0xFF, options.keepAlpha ? 0xFF000000u : 0u};
  if (c == kBitFields || c == kAlphaBitFields) {
    if (d != 16 && d != 32) Invalid();
    // After the 40-byte header, or inside a larger one at the same place.
    for (std::size_t i = 0; i < (c == kBitFields ? 3u : 4u); ++i) masks[i] = info.U32(40 + 4 * i);
  }
  // A short table is read as far as it goes: other readers draw such files.
  std::vector<std::uint32_t> palette;
  if (d <= 8) {
    const std::size_t entry = h.size == 12 ? 3 : 4;
    const std::size_t tableAt = h.size + MaskBytes(h);
    const std::size_t room = info.Size() > tableAt ? (info.Size() - tableAt) / entry : 0;
    const auto colours = std::min<std::size_t>(TableColours(h), room);
    for (std::size_t i = 0; i < colours; ++i) {
      const std::size_t at = tableAt + i * entry;
      palette.push_back((std::uint32_t{info.U8(at + 2)} << 16) |
                        (std::uint32_t{info.U8(at + 1)} << 8) | info.U8(at));
    }
  }
  const auto colour = [&](std::uint32_t index) {
    return 0xFF000000u | (index < palette.size() ? palette[index] : 0);
  };
  Bitmap bitmap;
  bitmap.width = static_cast<int>(width);
  bitmap.height = static_cast<int>(height);
  bitmap.pixels.resize(static_cast<std::size_t>(width * height));
  if (rle) {
    const auto indices = DecodeRle(bits, width, height, c == kRle4);
    for (std::int64_t row = 0; row < height; ++row) {
      std::uint32_t* out = bitmap.pixels.data() + (height - 1 - row) * width;
      for (std::int64_t x = 0; x < width; ++x) {
        out[x] = colour(indices[static_cast<std::size_t>(row * width + x)]);
      }
    }
    return bitmap;
  }
  const std::size_t rowBytes = static_cast<std::size_t>((width * d + 31) / 32 * 4);
  bits.NeedItems(0, static_cast<std::uint64_t>(height), rowBytes);
  for (std::int64_t row = 0; row < height; ++row) {
    const std::uint8_t* line = bits.Bytes(static_cast<std::size_t>(row) * rowBytes, rowBytes);
    const std::int64_t y = topDown ? row : height - 1 - row;
    std::uint32_t* out = bitmap.pixels.data() + y * width;
    for (std::int64_t x = 0; x < width; ++x) {
      if (d <= 8) {
        const std::int64_t bit = x * d;
        out[x] = colour((line[bit / 8] >> (8 - d - bit % 8)) & ((1u << d) - 1));
      } else if (d == 24) {
        out[x] = 0xFF000000u | (std::uint32_t{line[x * 3 + 2]} << 16) |
                 (std::uint32_t{line[x * 3 + 1]} << 8) | line[x * 3];
      } else {
        const std::size_t bytes = d / 8;
        std::uint32_t value = 0;
        for (std::size_t i = bytes; i-- > 0;) value = (value << 8) | line[x * bytes + i];
        const std::uint32_t alpha = masks[3] ? Channel(value, masks[3]) : 0xFF;
        out[x] = (alpha << 24) | (Channel(value, masks[0]) << 16) |
                 (Channel(value, masks[1]) << 8) | Channel(value, masks[2]);
      }
    }
  }
  return bitmap;
}

std::optional<Bitmap> DibReader::ReadPacked(const Record& r, std::size_t at,
                                            const Options& options) {
  const Record dib = r.Rest(at);
  const Header h = ReadHeader(dib);
  // Where the rows start: after a full colour table, or, when the rows are known to fill the
  // rest, wherever that puts them (a short table).
  std::uint64_t infoSize = std::uint64_t{h.size} + MaskBytes(h) +
                           std::uint64_t{TableColours(h)} * (h.size == 12 ? 3 : 4);
  if (h.compression == kRgb || h.compression == kBitFields || h.compression == kAlphaBitFields) {
    const std::uint64_t rows =
        static_cast<std::uint64_t>((std::abs(h.width) * h.depth + 31) / 32 * 4) *
        static_cast<std::uint64_t>(std::abs(h.height));
    const std::uint64_t least = std::uint64_t{h.size} + MaskBytes(h);
    if (rows <= dib.Size() && dib.Size() - rows < infoSize) {
      infoSize = std::max(least, dib.Size() - rows);
    }
  }
  if (infoSize > dib.Size()) Invalid();
  const auto split = static_cast<std::size_t>(infoSize);
  return Read(dib.Sub(0, split), dib.Rest(split), options);
}

}  // namespace platform::metafile
