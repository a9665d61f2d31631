#pragma once
// A line of text for a screen larger than the logical one. Rendered at its size times the
// scale, hinting makes glyph widths grow unevenly: a caption that just fits its box at the
// logical size would be cut at some scales. Here every glyph is rendered at the device size
// but stands where the line laid out at the logical size puts it, scaled, so the line keeps
// the width and margins it has there. Internal to drawing.

#include <cstdint>
#include <string>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;

namespace platform {

// The line's coverage, 0..255 a pixel, as tall as the face's line at `devicePixels` (taller
// only where a glyph reaches beyond it); empty for a line with nothing to show or a face
// that fails. `scale`: device pixels a logical one.
struct ScaledText {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> alpha;  // rows from the top

  static ScaledText Render(FT_Face face, int logicalPixels, int devicePixels, double scale,
                           const std::string& utf8);
};

}  // namespace platform
