// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Device-independent bitmaps as metafiles carry them: a header, colours, then rows
// (uncompressed, bit fields, RLE8, RLE4, or a whole JPEG or PNG).

#include <cstdint>
#include <optional>

#include "platform/draw/Bitmap.h"
#include "platform/draw/metafile/Record.h"

namespace platform::metafile {

class DibReader {
 public:
  struct Options {
    std::uint32_t usage = 0;  // DIB_RGB_COLORS 0; palette indices (1) are not drawn
    bool keepAlpha = false;   // a 32-bit bitmap's fourth byte is its alpha
    std::int64_t pixelsLeft = Bitmap::kMaxPixels;
  };
  // The header and colours in `info`, the rows in `bits`. nullopt for the kinds we do not
  // draw; a header or rows that do not fit their bytes refuse the file.
  static std::optional<Bitmap> Read(const Record& info, const Record& bits, const Options& options);
  // Header, colours and rows one after another, from `at` to the end of `r`.
  static std::optional<Bitmap> ReadPacked(const Record& r, std::size_t at, const Options& options);
};

}  // namespace platform::metafile
