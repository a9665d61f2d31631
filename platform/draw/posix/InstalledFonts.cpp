// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/draw/InstalledFonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace platform {
namespace {

struct FcPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FcCharSetDeleter {
  void operator()(FcCharSet* c) const { FcCharSetDestroy(c); }
};
using PatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

// The matched file when fontconfig's best match for `family` is that very family (or
// `anyFamily`) and has every one of `chars`; "" otherwise. Fontconfig's aliases make the
// best match for a family it lacks the metric-compatible face where one is installed
// (Liberation Serif for Times New Roman).
std::string Match(const std::string& family, std::u32string_view chars, bool anyFamily,
                  FaceStyle style) {
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  std::unique_ptr<FcCharSet, FcCharSetDeleter> wanted(FcCharSetCreate());
  for (char32_t c : chars) FcCharSetAddChar(wanted.get(), c);
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, style.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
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
  for (char32_t c : chars) {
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

std::string InstalledFaceFile(const std::string& family, std::u32string_view chars,
                              FaceStyle style) {
  return Match(family, chars, false, style);
}

std::string AnyFaceFile(const std::string& family, std::u32string_view chars, FaceStyle style) {
  return Match(family, chars, true, style);
}

}  // namespace platform
