#pragma once
// Text broken into the lines of a box.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/draw/Font.h"

namespace platform {

class FontCache;

// `text` broken into lines no wider than `width`: at blanks where it can, inside a word (at
// a character boundary) where a word alone is wider, at every line end; at most `maxLines`.
// Each word is measured once, so the time grows with the text's length, not its square.
std::vector<std::string> WrapText(FontCache& fonts, const TFont& font, const std::string& text,
                                  int width, std::size_t maxLines);

}  // namespace platform
