// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/draw/metafile/DibReader.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "platform/LittleEndian.h"
#include "platform/draw/DibDecoder.h"
#include "platform/draw/JpegDecoder.h"
#include "platform/draw/SdlImageDecoder.h"

namespace platform::metafile {
namespace {

constexpr std::uint32_t kRle8 = 1, kRle4 = 2, kJpeg = 4, kPng = 5;

dib::Header ReadHeader(const Record& info) {
  const std::uint32_t size = info.U32(0);
  if (size != dib::kCoreHeaderBytes && size < dib::kInfoHeaderBytes) Invalid();
  dib::Header header = dib::ReadHeader({info.Bytes(0, info.Size()), info.Size()});
  info.Need(0, header.FieldBytes());
  // A metafile's core header is read with a signed height, rows from the top when negative.
  if (header.Core()) header.height = static_cast<std::int16_t>(header.height);
  return header;
}

// The colour table as far as the bytes hold it.
std::vector<std::uint32_t> Palette(const dib::Header& h, const Record& info) {
  std::vector<std::uint32_t> palette;
  const std::size_t entry = h.PaletteEntryBytes();
  const std::size_t room = info.Size() > h.size ? (info.Size() - h.size) / entry : 0;
  const auto colours = std::min<std::size_t>(h.PaletteColours(), room);
  for (std::size_t i = 0; i < colours; ++i) {
    const std::uint8_t* bgr = info.Bytes(h.size + i * entry, 3);
    palette.push_back((std::uint32_t{bgr[2]} << 16) | (std::uint32_t{bgr[1]} << 8) | bgr[0]);
  }
  return palette;
}

// RLE8 or RLE4 runs into palette indices, rows from the bottom; pixels no run reaches keep
// index 0.
std::vector<std::uint8_t> DecodeRle(const Record& bits, std::int64_t width, std::int64_t height,
                                    bool four) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width * height), 0);
  std::int64_t x = 0, y = 0;
  std::size_t at = 0;
  const auto put = [&](std::uint8_t index) {
    if (x < width && y < height) out[static_cast<std::size_t>(y * width + x)] = index;
    ++x;
  };
  const auto nibble = [&](std::uint8_t byte, int k) {
    return four ? static_cast<std::uint8_t>(k % 2 ? byte & 0xF : byte >> 4) : byte;
  };
  while (at + 2 <= bits.Size() && y < height) {
    const std::uint8_t count = bits.U8(at), value = bits.U8(at + 1);
    at += 2;
    if (count > 0) {
      for (int k = 0; k < count && x < width; ++k) put(nibble(value, k));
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
      for (int k = 0; k < value; ++k) put(nibble(raw[four ? k / 2 : k], k));
      at += (bytes + 1) / 2 * 2;
    }
  }
  return out;
}

// The sides a PNG's header (its first chunk) gives; {0, 0} when the bytes do not start so.
std::pair<std::int64_t, std::int64_t> PngSides(std::span<const std::uint8_t> png) {
  static constexpr std::uint8_t kStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                            0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  if (png.size() < 24 || !std::equal(std::begin(kStart), std::end(kStart), png.begin())) {
    return {0, 0};
  }
  const auto big = [&](std::size_t at) {
    return std::int64_t{png[at]} << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
  };
  return {big(16), big(20)};
}

}  // namespace

std::optional<Bitmap> DibReader::Read(const Record& info, const Record& bits,
                                      const Options& options) {
  const dib::Header h = ReadHeader(info);
  const std::int64_t width = h.width, height = std::abs(h.height);
  if (width < 1 || height < 1 || width > Bitmap::kMaxSide || height > Bitmap::kMaxSide) {
    Invalid();
  }
  if (width * height > options.pixelsLeft) Invalid();
  if (options.usage != 0) return std::nullopt;
  Bitmap bitmap;
  const std::span<const std::uint8_t> rows{bits.Bytes(0, bits.Size()), bits.Size()};
  if (h.compression == kJpeg) {
    if (jpeg::Decode(rows.data(), rows.size(), {}, bitmap) != 0) return std::nullopt;
    if (std::int64_t{bitmap.width} * bitmap.height > options.pixelsLeft) Invalid();
    return bitmap;
  }
  // A PNG must be of the header's size, which the limits above were checked on: SDL_image
  // allocates whatever the PNG's own header claims before decoding.
  if (h.compression == kPng) {
    if (PngSides(rows) != std::pair{width, height}) return std::nullopt;
    auto png = sdlimage::Decode(rows.data(), rows.size(), sdlimage::Format::Png);
    if (!png || png->width != width || png->height != height) return std::nullopt;
    if (!options.keepAlpha) {
      for (std::uint32_t& pixel : png->pixels) pixel |= 0xFF000000u;
    }
    return png;
  }
  if (h.compression == kRle8 || h.compression == kRle4) {
    if (h.height < 0 || h.depth != (h.compression == kRle8 ? 8u : 4u)) return std::nullopt;
    const auto palette = Palette(h, info);
    const auto indices = DecodeRle(bits, width, height, h.compression == kRle4);
    bitmap.width = static_cast<int>(width);
    bitmap.height = static_cast<int>(height);
    bitmap.pixels.resize(indices.size());
    for (std::int64_t row = 0; row < height; ++row) {
      std::uint32_t* out = bitmap.pixels.data() + (height - 1 - row) * width;
      for (std::int64_t x = 0; x < width; ++x) {
        const std::uint8_t index = indices[static_cast<std::size_t>(row * width + x)];
        out[x] = 0xFF000000u | (index < palette.size() ? palette[index] : 0);
      }
    }
    return bitmap;
  }
  // A short colour table is read as far as it goes (the colours it lacks are black), as other
  // readers draw such files. A header cut short itself is broken, whatever size it claims.
  std::vector<std::uint8_t> padded;
  std::span<const std::uint8_t> header{info.Bytes(0, info.Size()), info.Size()};
  if (h.depth <= 8 && h.size <= header.size() && header.size() < h.InfoBytes()) {
    padded.assign(header.begin(), header.end());
    padded.resize(static_cast<std::size_t>(h.InfoBytes()), 0);
    header = padded;
  }
  switch (dib::Decode(h, header, rows, bitmap)) {
    case dib::Result::Decoded:
      break;
    case dib::Result::Unsupported:
      return std::nullopt;
    case dib::Result::Invalid:
      Invalid();
  }
  // A blended bitmap of 32 bits keeps its fourth byte as its alpha.
  if (options.keepAlpha && h.depth == 32 && h.compression == dib::kRgb) {
    const auto rowBytes = static_cast<std::size_t>(dib::RowBytes(width, 32));
    for (std::int64_t row = 0; row < height; ++row) {
      const std::int64_t y = h.height < 0 ? row : height - 1 - row;
      for (std::int64_t x = 0; x < width; ++x) {
        const std::uint32_t alpha =
            rows[static_cast<std::size_t>(row) * rowBytes + static_cast<std::size_t>(x) * 4 + 3];
        std::uint32_t& p = bitmap.pixels[static_cast<std::size_t>(y * width + x)];
        p = (p & 0xFFFFFFu) | (alpha << 24);
      }
    }
  }
  return bitmap;
}

std::optional<Bitmap> DibReader::ReadPacked(const Record& r, std::size_t at,
                                            const Options& options) {
  const Record dib = r.Rest(at);
  const dib::Header h = ReadHeader(dib);
  // Where the rows start: after a full colour table, or, when the rows are known to fill the
  // rest, wherever that puts them (a short table).
  std::uint64_t infoSize = h.InfoBytes();
  if (h.compression == dib::kRgb || h.compression == dib::kBitFields) {
    const std::uint64_t rows =
        static_cast<std::uint64_t>(dib::RowBytes(std::abs(h.width), h.depth)) *
        static_cast<std::uint64_t>(std::abs(h.height));
    if (rows <= dib.Size() && dib.Size() - rows < infoSize) {
      infoSize = std::max<std::uint64_t>(h.size, dib.Size() - rows);
    }
  }
  if (infoSize > dib.Size()) Invalid();
  const auto split = static_cast<std::size_t>(infoSize);
  return Read(dib.Sub(0, split), dib.Rest(split), options);
}

}  // namespace platform::metafile
