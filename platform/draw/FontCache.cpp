#include "platform/draw/FontCache.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Exception.h"

namespace platform {
namespace {

// Families the forms ask for that Debian does not ship, and what stands in for them, chosen
// by measuring against the layout. The level title at -19 must fit its 201 pixels ("Самарский
// Драмтеатр": DejaVu Sans Condensed 201, Liberation Sans 203, DejaVu Sans 225). At -37 the
// layout was made for "Очки:" 103 and "Время:" 120 pixels wide; Debian has no casual face
// with Cyrillic, and DejaVu Sans Condensed comes closest (99, 120; Liberation Sans 95, 122).
const std::map<std::string, std::vector<std::string>> kFallbacks = {
    {"MS Sans Serif", {"DejaVu Sans Condensed", "DejaVu Sans"}},
    {"Comic Sans MS", {"DejaVu Sans Condensed", "DejaVu Sans"}},
};
constexpr FcChar32 kCyrillicProbe[] = {0x0416, 0x0444, 0x0451};  // Ж ф ё

struct FcPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FcCharSetDeleter {
  void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
using PatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

// The matched file when fontconfig's best match for `family` is that very family (or
// `anyFamily`) and covers Cyrillic; "" otherwise.
std::string Match(const std::string& family, bool anyFamily) {
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  std::unique_ptr<FcCharSet, FcCharSetDeleter> wanted(FcCharSetCreate());
  for (FcChar32 c : kCyrillicProbe) FcCharSetAddChar(wanted.get(), c);
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) return {};
  FcChar8* file = nullptr;
  FcCharSet* charset = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch ||
      FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &charset) != FcResultMatch) {
    return {};
  }
  for (FcChar32 c : kCyrillicProbe) {
    if (!FcCharSetHasChar(charset, c)) return {};
  }
  if (anyFamily) return reinterpret_cast<const char*>(file);
  // A face may have several family names ("DejaVu Sans", "DejaVu Sans Condensed").
  FcChar8* matchedFamily = nullptr;
  for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &matchedFamily) == FcResultMatch;
       ++i) {
    if (FcStrCmpIgnoreCase(matchedFamily, reinterpret_cast<const FcChar8*>(family.c_str())) == 0)
      return reinterpret_cast<const char*>(file);
  }
  return {};
}

}  // namespace

std::string FontFileFor(const std::string& family) {
  std::vector<std::string> candidates{family};
  if (auto it = kFallbacks.find(family); it != kFallbacks.end()) {
    candidates.insert(candidates.end(), it->second.begin(), it->second.end());
  }
  for (const auto& candidate : candidates) {
    if (std::string file = Match(candidate, false); !file.empty()) return file;
  }
  if (std::string file = Match(family, true); !file.empty()) return file;
  throw Exception("No installed font covers Cyrillic for \"" + family + "\"");
}

FontCache::FontCache() {
  if (TTF_Init() != 0)
    throw Exception(std::string("Cannot start the font engine: ") + TTF_GetError());
}

FontCache::~FontCache() {
  open_.clear();
  TTF_Quit();
}

TTF_Font* FontCache::Open(const TFont& font) {
  return Open(font.Name, font.Height < 0 ? -font.Height : (font.Height > 0 ? font.Height : 11));
}

TTF_Font* FontCache::Open(const std::string& family, int pixels) {
  auto key = std::make_pair(family, pixels);
  if (auto it = open_.find(key); it != open_.end()) return it->second.get();
  FontPtr opened(TTF_OpenFont(FontFileFor(family).c_str(), pixels));
  if (!opened) throw Exception(std::string("Cannot open font: ") + TTF_GetError());
  return open_.emplace(key, std::move(opened)).first->second.get();
}

Size FontCache::Measure(const TFont& font, const std::string& utf8) {
  TTF_Font* f = Open(font);
  int w = 0;
  int h = TTF_FontHeight(f);
  if (!utf8.empty()) TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
  return {w, h};
}

}  // namespace platform
