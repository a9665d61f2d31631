#pragma once
// Windows metafiles, enhanced (EMF) and old-style (WMF, with or without the placeable
// header), read by us and drawn with cairo at whatever size they are shown at.
//
// A file is parsed once into a list of drawing steps; every record's size, counts and
// offsets are checked then, so drawing never reads outside what was checked. A broken file
// is refused whole ("Metafile image is not valid"). Records we do not draw are skipped, and
// those that would reach outside the picture (escapes, comments) are ignored.
//
// Drawn: pens, brushes (solid, hatched, null), rectangles, rounded rectangles, ellipses,
// polygons, polylines and Béziers (16- and 32-bit points), paths filled and stroked, text
// (ExtTextOutW, ExtTextOutA, TextOut), bitmaps (StretchDIBits, SetDIBitsToDevice, BitBlt,
// StretchBlt and the WMF DIB records), mapping modes, window and viewport origin and extent,
// the world transform, save and restore, clipping rectangles. A WMF's window is mapped onto its
// frame (the placeable header's box, or without one the window itself); its viewport records
// are not needed for that and are skipped. Text in single bytes is read as code page 1251.
//
// What one file may cost: its steps (at most kMaxRecords, 28 bytes each), its points (8 bytes
// each, so at most twice the file), its bitmaps (kMaxBitmapPixels together) and one drawing
// (Bitmap's limits): about 120 MB for a 20 MiB file made to be the worst, a few MB for a
// real background.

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

  // Throws Exception "Metafile image is not valid".
  static Metafile Parse(const std::uint8_t* data, std::size_t size);

  Metafile(Metafile&&) noexcept;
  Metafile& operator=(Metafile&&) noexcept;
  ~Metafile();

  // The frame in pixels: the size the picture has of its own.
  Size FrameSize() const;
  // The frame mapped onto `size` pixels (each side within Bitmap's limits).
  Bitmap Render(Size size) const;

  struct Content;

 private:
  explicit Metafile(std::unique_ptr<Content> content);
  std::unique_ptr<Content> content_;
};

}  // namespace platform
