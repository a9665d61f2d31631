// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/draw/metafile/ReaderTools.h"

#include <algorithm>
#include <utility>

#include "platform/files/Cp1251.h"
#include "platform/files/Utf8.h"

namespace platform::metafile {

// Turns the contents of file records into display list entries. Points, counts and bitmaps are
// appended to pools in the list, and steps name them by index, which stays valid as the pools
// grow. Text becomes UTF-8, either from UTF-16 with surrogate pairs joined or from single bytes,
// whose raw form is kept as well.
std::string ReaderTools::Utf16ToUtf8(const Record& r, std::size_t at, std::size_t chars) {
  std::string out;
  for (std::size_t i = 0; i < chars; ++i) {
    std::uint32_t c = r.U16(at + 2 * i);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < chars) {
      const std::uint32_t low = r.U16(at + 2 * (i + 1));
      if (low >= 0xDC00 && low < 0xE000) {
        // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // Lone surrogates and the noncharacters, which cairo refuses as text, are replaced.
    if ((c >= 0xD800 && c < 0xE000) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) {
      // The mask finds the last two code points of every plane, 0xFFFE and 0x1FFFF alike.
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string ReaderTools::AnsiToUtf8(const Record& r, std::size_t at, std::size_t count) {
  const auto* bytes = r.Bytes(at, count);
  std::string text(reinterpret_cast<const char*>(bytes), count);
  if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return Cp1251ToUtf8(text);
}

void ReaderTools::SetAnsiText(TextSpec& text, const Record& r, std::size_t at, std::size_t count) {
  text.utf8 = AnsiToUtf8(r, at, count);
  const auto* bytes = r.Bytes(at, count);
  text.ansi.assign(reinterpret_cast<const char*>(bytes), count);
  // Cut at the same NUL as the UTF-8 form, so both cover the same characters.
  if (const auto nul = text.ansi.find('\0'); nul != std::string::npos) text.ansi.resize(nul);
}

std::int32_t ReaderTools::ReadPoints(DisplayList& list, const Record& r, std::size_t at,
                                     std::uint32_t count, bool wide) {
  const std::size_t width = wide ? 8 : 4;
  // Has to come before the reserve, which would ask for memory for whatever count it is given.
  r.NeedItems(at, count, width);
  const auto first = static_cast<std::int32_t>(list.points.size());
  list.points.reserve(list.points.size() + count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t p = at + i * width;
    // Each point is x then y, in 8 bytes when wide and 4 otherwise.
    list.points.push_back(wide ? Pt{r.I32(p), r.I32(p + 4)} : Pt{r.I16(p), r.I16(p + 2)});
  }
  return first;
}

void ReaderTools::PolyPoly(DisplayList& list, Op op, const Record& r, std::size_t countsAt,
                           std::uint32_t polys, std::size_t countWidth,
                           std::optional<std::uint64_t> total, bool wide) {
  r.NeedItems(countsAt, polys, countWidth);
  const auto firstCount = static_cast<std::int32_t>(list.counts.size());
  std::uint64_t sum = 0;
  for (std::uint32_t i = 0; i < polys; ++i) {
    const std::uint32_t n = r.U(countsAt + i * countWidth, static_cast<int>(countWidth));
    list.counts.push_back(n);
    // Summed in 64 bits so that large counts cannot wrap round to a plausible total.
    sum += n;
  }
  // The sum is passed on as a 32-bit count, so a larger one is refused even when no total is
  // given.
  if ((total && sum != *total) || sum > UINT32_MAX) Invalid();
  // The points follow directly after the last count.
  const std::int32_t first =
      ReadPoints(list, r, countsAt + polys * countWidth, static_cast<std::uint32_t>(sum), wide);
  // The interpreter reads these slots in this order: first point, first count, number of polygons.
  list.Add(op, {first, firstCount, static_cast<std::int32_t>(polys)});
}

void ReaderTools::AddImage(DisplayList& list, std::optional<Bitmap> bitmap, ImageSpec image) {
  if (!bitmap) return;
  // Source rows count from the bottom of a bottom-up bitmap; ours are top-down.
  auto& [sx, sy, sw, sh] = image.source;
  // In a bitmap 100 high, 20 rows from row 10 up start at 100 - 10 - 20 = 70 from the top. The sum
  // is done in 64 bits and clamped, as the file's values may be extreme.
  sy = static_cast<std::int32_t>(std::clamp(std::int64_t{bitmap->height} - sy - sh,
                                            std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX}));
  (void)sx;
  (void)sw;
  // The height has been used by now, so the bitmap can be moved away; its index must be set before
  // the image is added below.
  image.bitmap = list.AddBitmap(std::move(*bitmap));
  list.Add(Op::Image, {list.AddImage(image)});
}

}  // namespace platform::metafile
