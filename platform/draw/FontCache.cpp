// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/draw/FontCache.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Exception.h"
#include "platform/draw/InstalledFonts.h"

namespace platform {
namespace {

// Families the forms ask for that a system may lack (Debian ships neither), and what stands
// in for them, chosen
// by measuring against the layout. The level title at -19 must fit its 201 pixels ("Самарский
// Драмтеатр": DejaVu Sans Condensed 201, Liberation Sans 203, DejaVu Sans 225). At -37 the
// layout was made for "Очки:" 103 and "Время:" 120 pixels wide; Debian has no casual face
// with Cyrillic, and DejaVu Sans Condensed comes closest (99, 120; Liberation Sans 95, 122).
const std::map<std::string, std::vector<std::string>> kFallbacks = {
    {"MS Sans Serif", {"DejaVu Sans Condensed", "DejaVu Sans"}},
    {"Comic Sans MS", {"DejaVu Sans Condensed", "DejaVu Sans"}},
};

}  // namespace

std::string FontFileFor(const std::string& family, std::u32string_view chars, FaceStyle style) {
  std::vector<std::string> candidates{family};
  if (auto it = kFallbacks.find(family); it != kFallbacks.end()) {
    candidates.insert(candidates.end(), it->second.begin(), it->second.end());
  }
  for (const auto& candidate : candidates) {
    if (std::string file = InstalledFaceFile(candidate, chars, style); !file.empty()) return file;
  }
  if (std::string file = AnyFaceFile(family, chars, style); !file.empty()) return file;
  throw Exception("No installed font covers Cyrillic for \"" + family + "\"");
}

FontCache::FontCache() {
  if (TTF_Init() != 0)
    throw Exception(std::string("Cannot start the font engine: ") + TTF_GetError());
}

FontCache::~FontCache() {
  faceOfFamily_.clear();
  faces_.clear();
  open_.clear();
  TTF_Quit();
}

TTF_Font* FontCache::Open(const TFont& font) { return Open(font.Name, font.EmHeight()); }

TTF_Font* FontCache::Open(const std::string& family, int pixels) {
  auto key = std::make_pair(family, pixels);
  if (auto it = open_.find(key); it != open_.end()) return it->second.get();
  FontPtr opened(TTF_OpenFont(FontFileFor(family).c_str(), pixels));
  if (!opened) throw Exception(std::string("Cannot open font: ") + TTF_GetError());
  return open_.emplace(key, std::move(opened)).first->second.get();
}

FT_Face FontCache::Face(const std::string& family) {
  if (auto known = faceOfFamily_.find(family); known != faceOfFamily_.end()) return known->second;
  const std::string file = FontFileFor(family);
  auto it = faces_.find(file);
  if (it == faces_.end()) it = faces_.emplace(file, std::make_unique<FreeTypeFace>(file)).first;
  return faceOfFamily_.emplace(family, it->second->Get()).first->second;
}

Size FontCache::Measure(const TFont& font, const std::string& utf8) {
  TTF_Font* f = Open(font);
  int w = 0;
  int h = TTF_FontHeight(f);
  if (!utf8.empty()) TTF_SizeUTF8(f, utf8.c_str(), &w, &h);
  return {w, h};
}

}  // namespace platform
