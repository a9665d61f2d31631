#pragma once
// A picture loaded by its file's extension: JPEG, bitmap, icon (metafiles are recognised
// but cannot be drawn yet). A JPEG is checked when loaded and decoded when first drawn.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Geometry.h"
#include "platform/draw/Bitmap.h"

namespace platform {

enum class PictureKind { None, Jpeg, Bitmap, Icon, Metafile };

class Picture {
 public:
  Picture();
  ~Picture();
  // Copies share the loaded picture (and its decoding); both are cheap.
  Picture(const Picture&);
  Picture& operator=(const Picture&);
  Picture(Picture&&) noexcept;
  Picture& operator=(Picture&&) noexcept;

  // Throws Exception "Unknown picture file extension (.%s)", "Cannot open file "%s". %s",
  // "JPEG error #%d" and the like. After any failure the previous picture stays.
  void LoadFromFile(const std::string& fileName);
  // A picture compiled into the program (kind given, no file involved). Same errors.
  void LoadFromMemory(PictureKind kind, const std::uint8_t* data, std::size_t size);
  void Clear();

  // True only when nothing is loaded; an empty JPEG file is loaded (and fails when drawn).
  bool Empty() const;
  PictureKind Kind() const;
  int Width() const;  // known once loaded, before any decoding
  int Height() const;
  // The pixels to draw. A JPEG is decoded on the first call and kept; if that fails it throws
  // "JPEG error #%d" once and from then on returns nullptr. nullptr for an empty picture.
  const Bitmap* Pixels(Size drawnAt = {});

 private:
  struct Data;
  // Replaced whole, and only once a load has succeeded.
  std::shared_ptr<Data> data_;
};

// The extension as the loader sees it: the text after the last "." unless a "\" or ":"
// follows that "."; "" when there is none. Exposed for tests.
std::string PictureExtension(std::string_view fileName);

}  // namespace platform
