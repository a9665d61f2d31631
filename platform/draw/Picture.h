#pragma once
// A picture loaded by its file's extension: JPEG, bitmap, icon, metafile (EMF or WMF). A JPEG
// is checked when loaded and decoded when first drawn; a metafile is parsed when loaded and
// drawn at each size it is asked for (see Metafile.h).
//
// Pictures come from level designers and downloads, so each is held within limits:
// - the file: a regular file of at most kMaxFileBytes (20 MiB), else "Cannot open file";
// - the pixels: at most Bitmap::kMaxPixels (2^22, 16 MiB decoded) and Bitmap::kMaxSide
//   (16384) a side. A bitmap or icon beyond them, or whose uncompressed pixels the file
//   cannot hold, is refused before anything is allocated ("Bitmap image is not valid",
//   "Icon image is not valid"). A JPEG is decoded at 1/2, 1/4 or 1/8 of its size when it is
//   drawn that much smaller, or when that is what brings it within the limits; one still
//   beyond them at 1/8 is refused when loaded ("JPEG error #41", the library's "image too
//   big"), and a progressive one whose decoding needs more than jpeg::kMaxWorkingBytes
//   (32 MiB) fails when drawn ("JPEG error #49", "backing store not supported").
// One picture so costs at most its file, the library's working memory and its pixels: about
// 70 MB at the very worst, a few MB for a real background. A metafile has limits of its own
// (Metafile.h): "Metafile image is not valid" beyond them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Geometry.h"
#include "platform/draw/Bitmap.h"

namespace platform {

class RowSink;

enum class PictureKind { None, Jpeg, Bitmap, Icon, Metafile };

class Picture {
 public:
  static constexpr std::size_t kMaxFileBytes = 20 * 1024 * 1024;

  Picture();
  ~Picture();
  // Copies share the loaded picture (and its decoding); both are cheap.
  Picture(const Picture&);
  Picture& operator=(const Picture&);
  Picture(Picture&&) noexcept;
  Picture& operator=(Picture&&) noexcept;

  // Throws Exception "Unknown picture file extension (.%s)", "Cannot open file "%s". %s",
  // "JPEG error #%d", "Metafile image is not valid" and the like. After any failure the previous
  // picture stays.
  void LoadFromFile(const std::string& fileName);
  // A picture compiled into the program (kind given, no file involved). Same errors.
  void LoadFromMemory(PictureKind kind, const std::uint8_t* data, std::size_t size);
  void Clear();

  // True only when nothing is loaded; an empty JPEG file is loaded (and fails when drawn).
  bool Empty() const;
  PictureKind Kind() const;
  // The file's own size: known once loaded, before any decoding.
  int Width() const;
  int Height() const;
  // The pixels to draw. A JPEG is decoded on the first call and kept: at the smallest scale
  // (1, 1/2, 1/4, 1/8) still at least `drawnAt` in both sides (the full size for {0, 0} or a
  // size larger than the picture), and never beyond Bitmap's limits, so its pixels may be
  // smaller than Width() x Height(). If that fails it throws "JPEG error #%d" once and from
  // then on returns nullptr. A later call for a larger size than a reduced decoding gave
  // decodes again, larger; otherwise later calls return what the first one gave.
  // A metafile is drawn at exactly `drawnAt` (its frame's size for {0, 0}), within Bitmap's
  // limits, and that drawing is kept until another size is asked for.
  // nullptr for an empty picture.
  // `sink`: told of a JPEG's rows as they are decoded (see RowSink.h); given up once the
  // call returns.
  const Bitmap* Pixels(Size drawnAt = {}, RowSink* sink = nullptr);
  // A JPEG's decoded pixels are let go (its file's bytes stay): whoever draws it keeps a
  // scaled copy, and the next Pixels() decodes it again. Nothing for other kinds.
  void ReleasePixels();

 private:
  struct Data;
  // Replaced whole, and only once a load has succeeded.
  std::shared_ptr<Data> data_;
};

// The extension as the loader sees it: the text after the last "." unless a "\" or ":"
// follows that "."; "" when there is none. Exposed for tests.
std::string PictureExtension(std::string_view fileName);

}  // namespace platform
