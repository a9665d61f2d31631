// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The installed faces that stand in for the families the forms name. Internal.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/SdlPtr.h"
#include "platform/draw/Font.h"
#include "platform/draw/FreeTypeFace.h"
#include "platform/draw/InstalledFonts.h"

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
  // The face for `family` itself, at no size in particular: for text laid out at one size
  // and rendered at another (ScaledText.h). Null when its file cannot be read.
  FT_Face Face(const std::string& family);

 private:
  std::map<std::pair<std::string, int>, FontPtr> open_;
  std::map<std::string, std::unique_ptr<FreeTypeFace>> faces_;  // by file
  std::map<std::string, FT_Face> faceOfFamily_;                 // looked up once
};

// The file of the face for `family`: the family itself or one of its stand-ins, whichever
// is installed first and has every one of `chars` (InstalledFonts.h), in the cut asked for
// where the family has it.
std::string FontFileFor(const std::string& family, std::u32string_view chars = kCyrillicProbe,
                        FaceStyle style = {});

}  // namespace platform
