/*
 * Lays a line of text out at the logical size, then draws its glyphs at the device size and merges
 * them into one coverage map. The first pass over the text records a pen position for each code
 * point; the second renders each glyph and puts it at its scaled pen. Both passes use the same
 * face, whose pixel size is switched between them, so their order matters.
 */
#include "platform/draw/ScaledText.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

// Code points of `utf8`; a byte that starts no valid sequence stands for U+FFFD.
std::u32string DecodeUtf8(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // How many bytes follow the first; -1 for one no character starts with.
    const int extra = lead < 0x80   ? 0
                      : lead < 0xC0 ? -1
                      : lead < 0xE0 ? 1
                      : lead < 0xF0 ? 2
                      : lead < 0xF8 ? 3
                                    : -1;
    // The lead byte keeps only its payload bits: for C3 A9 the mask is 1F, giving 3, and the next
    // byte's 29 makes it E9.
    char32_t c = extra <= 0 ? lead : lead & (0x3Fu >> extra);
    bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < utf8.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    out += valid ? c : U'\uFFFD';
    // After a bad sequence only one byte is skipped, so a valid character starting right behind it
    // is still found.
    i += valid ? static_cast<std::size_t>(extra) + 1 : 1;
  }
  return out;
}

// 26.6 fixed point rounded up to whole pixels, as the font's line metrics are.
int Ceil26(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

// A rendered glyph copied out of the face, whose single glyph slot is overwritten by the next
// load. Its position is relative to the line's origin and top, and its rows are packed without
// padding.
struct Glyph {
  int x = 0, y = 0, width = 0, rows = 0;
  std::vector<std::uint8_t> coverage;
};

}  // namespace

ScaledText ScaledText::Render(FT_Face face, int logicalPixels, int devicePixels, double scale,
                              const std::string& utf8) {
  const std::u32string text = DecodeUtf8(utf8);
  if (!face || text.empty() || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(logicalPixels)))
    return {};
  // The pens at the logical size: hinted advances and the font's kerning, as the layout
  // measures the line.
  std::vector<FT_UInt> indices;
  std::vector<FT_Pos> pens;
  // In 26.6 fixed point, so 64 is one pixel; rounding waits until the pen is scaled and does not
  // add up along the line.
  FT_Pos pen = 0;
  FT_UInt previous = 0;
  for (const char32_t c : text) {
    const FT_UInt index = FT_Get_Char_Index(face, c);
    FT_Vector kerning{};
    if (previous && FT_HAS_KERNING(face) &&
        FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kerning) == 0) {
      pen += kerning.x;
    }
    indices.push_back(index);
    pens.push_back(pen);
    // A glyph that fails to load keeps its place in both lists but adds no advance.
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) pen += face->glyph->advance.x;
    previous = index;
  }
  auto scaled = [scale](FT_Pos p) {
    return static_cast<int>(std::lround(static_cast<double>(p) / 64.0 * scale));
  };

  // Glyph indices do not depend on the size, so those found above stay valid. The face is left at
  // this size on return.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(devicePixels))) return {};
  const FT_Fixed yScale = face->size->metrics.y_scale;
  const int ascent = Ceil26(FT_MulFix(face->ascender, yScale));
  // The box starts as the laid-out line, so trailing spaces keep their width; glyphs can only
  // enlarge it.
  int x0 = 0, y0 = 0, x1 = scaled(pen),
      y1 = Ceil26(FT_MulFix(face->ascender - face->descender, yScale));
  std::vector<Glyph> glyphs;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (FT_Load_Glyph(face, indices[i], FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
      continue;
    const FT_Bitmap& b = face->glyph->bitmap;
    // Spaces end here with an empty bitmap. Skipping one moves nothing, as the pens are already
    // fixed.
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY || b.width == 0 || b.rows == 0) continue;
    Glyph g;
    g.x = scaled(pens[i]) + face->glyph->bitmap_left;
    g.y = ascent - face->glyph->bitmap_top;
    g.width = static_cast<int>(b.width);
    g.rows = static_cast<int>(b.rows);
    g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
    for (int row = 0; row < g.rows; ++row) {
      // With a negative pitch the bottom row comes first in memory: for 3 rows and a pitch of -8
      // the top row is at offset 16, the last at 0.
      const unsigned char* in =
          b.pitch >= 0 ? b.buffer + row * b.pitch : b.buffer + (row - g.rows + 1) * b.pitch;
      std::copy_n(in, g.width, g.coverage.begin() + static_cast<std::ptrdiff_t>(row) * g.width);
    }
    x0 = std::min(x0, g.x);
    y0 = std::min(y0, g.y);
    x1 = std::max(x1, g.x + g.width);
    y1 = std::max(y1, g.y + g.rows);
    glyphs.push_back(std::move(g));
  }
  ScaledText line;
  line.width = x1 - x0;
  line.height = y1 - y0;
  if (line.width <= 0 || line.height <= 0) return {};
  // Where glyphs overlap the stronger coverage wins.
  line.alpha.assign(static_cast<std::size_t>(line.width) * line.height, 0);
  for (const Glyph& g : glyphs) {
    for (int row = 0; row < g.rows; ++row) {
      // A glyph may reach left of the origin or above the top, so positions are taken from the
      // box's corner: with x0 = -2, a glyph at x 3 starts in column 5.
      std::uint8_t* out =
          line.alpha.data() + static_cast<std::ptrdiff_t>(g.y - y0 + row) * line.width + (g.x - x0);
      const std::uint8_t* in = g.coverage.data() + static_cast<std::ptrdiff_t>(row) * g.width;
      for (int col = 0; col < g.width; ++col) out[col] = std::max(out[col], in[col]);
    }
  }
  return line;
}

}  // namespace platform
