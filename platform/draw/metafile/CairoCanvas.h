// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Draws a played metafile with cairo onto a picture of 32-bit pixels.

#include <cairo.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Geometry.h"
#include "platform/draw/InstalledFonts.h"
#include "platform/draw/metafile/Canvas.h"

typedef struct FT_FaceRec_* FT_Face;

namespace platform::metafile {

struct CairoDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
template <class T>
using CairoPtr = std::unique_ptr<T, CairoDeleter>;

class CairoCanvas : public Canvas {
 public:
  // `cr` draws onto an image surface of `size`.
  CairoCanvas(cairo_t* cr, Size size) : cr_(cr), size_(size) {}

  void SetClip(const Clip& clip) override;
  void Fill(const Path& path, bool winding, const FillStyle& style, Raster raster) override;
  void Stroke(const Path& path, const StrokeStyle& style, Raster raster) override;
  double Text(const TextDraw& text) override;
  void Image(const ImageDraw& image) override;

  // Paths longer than this are stroked a piece at a time, which cairo does in far less
  // memory and time than one stroke of them all.
  static constexpr std::size_t kStrokePiece = 2048;
  // FreeType refuses sizes from 2^16 pixels, and cairo 1.16 leaks the font it failed to make.
  static constexpr double kMaxTextPixels = 10000;

 private:
  struct Face {
    CairoPtr<cairo_font_face_t> face;
    FT_Face ft = nullptr;
    // The average character's width, in ems: the one the face stores, and the one Windows'
    // own faces store (the lowercase letters and the space weighted by their frequency), 0
    // where the face lacks one of them.
    double storedAverage = 0, letterAverage = 0;
  };
  bool Ok() const { return cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }
  void SetSource(cairo_t* cr, const FillStyle& style);
  // Draws with `draw` onto a scratch picture, then exclusive-ors that into ours, within
  // `bounds` (l t r b) and the clip.
  template <class Draw>
  void Xor(const std::array<double, 4>& bounds, Draw draw);
  // The face in `file` (none for ""), made once; emboldened where `bold` and it is not.
  const Face* FaceFor(const std::string& file, bool bold);
  enum class Lookup : std::uint8_t {
    Named,     // that very family, whatever it covers (a symbol face)
    Offered,   // whichever face the system offers for the family (its stand-in)
    Covering,  // the face for it that has every one of `chars`, or where `chars` is empty,
               // Cyrillic, as the game's own text (FontCache.h)
  };
  // The file for text in `family`, in the cut `style` where there is one, looked up once.
  const std::string& FileFor(const std::string& family, std::u32string_view chars, Lookup lookup,
                             FaceStyle style);
  // Text in `face` (none: only its advance).
  double Text(const TextDraw& text, const Face* face);

  cairo_t* cr_;
  Size size_;
  Clip clip_;
  std::map<std::string, Face> faces_;         // by file, and whether asked bold
  std::map<std::string, std::string> files_;  // by what FileFor was asked
  const Bitmap* patternOf_ = nullptr;
  Rgb patternColours_[2]{};
  CairoPtr<cairo_pattern_t> pattern_;
};

}  // namespace platform::metafile
