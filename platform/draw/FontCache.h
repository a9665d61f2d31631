#pragma once
// The installed faces that stand in for the families the forms name. Internal.

#include <map>
#include <string>
#include <utility>

#include "platform/SdlPtr.h"
#include "platform/draw/Font.h"

namespace platform {

// Each face covers Cyrillic, opened once per size and kept while the application runs.
class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  TTF_Font* Open(const TFont& font);
  // The face for `family` at `pixels` em height.
  TTF_Font* Open(const std::string& family, int pixels);
  // Width and height `utf8` takes (0 x line height for an empty text).
  Size Measure(const TFont& font, const std::string& utf8);

 private:
  std::map<std::pair<std::string, int>, FontPtr> open_;
};

// The file of the face for `family`: the family itself or one of its stand-ins, whichever
// is installed first and covers Cyrillic (InstalledFonts.h).
std::string FontFileFor(const std::string& family);

}  // namespace platform
