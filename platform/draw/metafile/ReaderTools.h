// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the EMF and WMF readers share: points, poly-polygons, text, colours and images into
// the display list.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/draw/Bitmap.h"
#include "platform/draw/metafile/DisplayList.h"
#include "platform/draw/metafile/Record.h"

namespace platform::metafile {

class ReaderTools {
 public:
  // GDI's COLORREF is 0x00BBGGRR.
  static std::int32_t Colour(std::uint32_t colorref) {
    return static_cast<std::int32_t>(((colorref & 0xFF) << 16) | (colorref & 0xFF00) |
                                     ((colorref >> 16) & 0xFF));
  }
  static std::string Utf16ToUtf8(const Record& r, std::size_t at, std::size_t chars);
  // Single-byte text, up to its first NUL, in the game's own code page.
  static std::string AnsiToUtf8(const Record& r, std::size_t at, std::size_t count);
  // `text.utf8` and `text.ansi` of single-byte text.
  static void SetAnsiText(TextSpec& text, const Record& r, std::size_t at, std::size_t count);

  // `count` points at `at`, 16- or 32-bit; returns the index of the first.
  static std::int32_t ReadPoints(DisplayList& list, const Record& r, std::size_t at,
                                 std::uint32_t count, bool wide);
  // `polys` counts of `countWidth` bytes at `countsAt`, then their points; the counts must
  // add up to `total` when it is given.
  static void PolyPoly(DisplayList& list, Op op, const Record& r, std::size_t countsAt,
                       std::uint32_t polys, std::size_t countWidth,
                       std::optional<std::uint64_t> total, bool wide);
  // An image of `bitmap` (nothing for none); `image.source` counts rows from the bottom, as
  // the file does.
  static void AddImage(DisplayList& list, std::optional<Bitmap> bitmap, ImageSpec image);
};

}  // namespace platform::metafile
