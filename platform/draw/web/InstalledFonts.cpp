// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/draw/FreeTypeFace.h"
#include "platform/draw/InstalledFonts.h"

namespace platform {
namespace {

// A browser lets a page draw only with the faces it brings: they come with the game's files,
// in fonts/ of the game's folder.
constexpr const char* kShippedFolder = "fonts";

struct Face {
  std::string family;  // lower case
  std::string file;
};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool Covers(FT_Face face, std::u32string_view chars) {
  return std::all_of(chars.begin(), chars.end(),
                     [&](char32_t c) { return FT_Get_Char_Index(face, c) != 0; });
}

// The shipped faces that have every one of `chars`, by name, each named by its family or, for a cut
// other than the plain one (Condensed, Bold), by family and style together, as Windows names them.
std::vector<Face> ShippedFaces(std::u32string_view chars) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(kShippedFolder, error)) {
    const std::string ext = Lower(entry.path().extension().string());
    if (ext == ".ttf" || ext == ".otf") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  std::vector<Face> faces;
  for (const std::string& file : files) {
    const FreeTypeFace face(file);
    if (!face.Get() || !Covers(face.Get(), chars)) continue;
    const std::string family = face.Get()->family_name ? face.Get()->family_name : "";
    const std::string style = face.Get()->style_name ? face.Get()->style_name : "";
    const bool plain = style.empty() || style == "Regular" || style == "Book";
    faces.push_back({Lower(plain ? family : family + " " + style), file});
  }
  return faces;
}

}  // namespace

// The cut asked for first ("Liberation Serif Bold"), then the plain one.
std::string InstalledFaceFile(const std::string& family, std::u32string_view chars,
                              FaceStyle style) {
  std::vector<std::string> wanted;
  if (style.bold || style.italic) {
    wanted.push_back(Lower(family) + (style.bold ? " bold" : "") + (style.italic ? " italic" : ""));
  }
  wanted.push_back(Lower(family));
  const std::vector<Face> faces = ShippedFaces(chars);
  for (const std::string& name : wanted) {
    for (const Face& face : faces) {
      if (face.family == name) return face.file;
    }
  }
  return {};
}

std::string AnyFaceFile(const std::string&, std::u32string_view chars, FaceStyle) {
  const std::vector<Face> faces = ShippedFaces(chars);
  return faces.empty() ? std::string() : faces.front().file;
}

}  // namespace platform
