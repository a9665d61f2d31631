#pragma once
// A font as the forms describe it: a family name, a height (negative: the em height in
// pixels), and a colour.

#include <map>
#include <string>
#include <utility>

#include "platform/Canvas.h"

namespace platform {

struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;
  Colour Color = colours::kWindowText;
};

// Text laid out in one font and colour, rendered once and kept until it changes.
class FontCache;

class PreparedText {
 public:
  // nullptr for an empty text.
  SDL_Surface* Get(FontCache& fonts, const TFont& font, const std::string& utf8);

 private:
  std::string text_;
  std::string fontName_;
  int fontHeight_ = 0;
  Colour colour_ = 0;
  SurfacePtr surface_;
};

// The installed faces that stand in for the families the forms name, each covering
// Cyrillic, opened once per size and kept while the application runs.
class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  TTF_Font* Open(const TFont& font);
  // Width and height `utf8` takes (0 x line height for an empty text).
  Size Measure(const TFont& font, const std::string& utf8);

 private:
  std::map<std::pair<std::string, int>, FontPtr> open_;
};

// The file fontconfig chooses for `family`: the family itself or one of its stand-ins,
// whichever is installed first and covers Cyrillic.
std::string FontFileFor(const std::string& family);

}  // namespace platform
