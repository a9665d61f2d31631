// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Windows metafiles, enhanced (EMF) and old-style (WMF, with or without the placeable
// header), read by us and drawn with cairo at whatever size they are shown at. The reading and
// drawing live in metafile/: each reader makes a display list, the interpreter plays it through
// a device context onto a canvas, which cairo draws.
//
// A file is parsed once; every record's size, counts and offsets are checked then, so drawing
// never reads outside what was checked. A broken file is refused whole ("Metafile image is not
// valid"). Records we do not draw are skipped, and those that would reach outside the picture
// (escapes, comments) are ignored.
//
// What one file may cost: its steps (at most kMaxRecords), its points (8 bytes each, so at
// most twice the file), its bitmaps (kMaxBitmapPixels together) and one drawing (Bitmap's
// limits). Its drawing is estimated when it is read, at kBudgetSize; a file that would take
// longer than kWorkBudgetNanoseconds there is refused ("Metafile image is too complex to
// draw").

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Geometry.h"
#include "platform/draw/Bitmap.h"

namespace platform {

class Metafile {
 public:
  // Limits on what one file may make us hold: steps, and the pixels of its bitmaps together.
  static constexpr std::size_t kMaxRecords = std::size_t{1} << 20;
  static constexpr std::int64_t kMaxBitmapPixels = Bitmap::kMaxPixels;

  // The size at which a file's drawing is estimated, and the time it may take there.
  static constexpr Size kBudgetSize{1600, 1200};
  static constexpr double kWorkBudgetNanoseconds = 1.5e9;

  // Throws Exception "Metafile image is not valid" or "Metafile image is too complex to draw"
  // (its estimate past `budgetNanoseconds`).
  static Metafile Parse(const std::uint8_t* data, std::size_t size,
                        double budgetNanoseconds = kWorkBudgetNanoseconds);

  Metafile(Metafile&&) noexcept;
  Metafile& operator=(Metafile&&) noexcept;
  ~Metafile();

  // The frame in pixels: the size the picture has of its own.
  Size FrameSize() const;
  // The frame mapped onto `size` pixels (each side within Bitmap's limits).
  Bitmap Render(Size size) const;

  // What drawing it at kBudgetSize would take, in nanoseconds of one core, as estimated.
  double EstimatedWork() const;

  struct Content;

 private:
  explicit Metafile(std::unique_ptr<Content> content);
  std::unique_ptr<Content> content_;
};

}  // namespace platform
