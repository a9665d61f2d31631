// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/draw/FreeTypeFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/files/ReadFile.h"

namespace platform {
namespace {

constexpr std::size_t kMaxFontBytes = 64 * 1024 * 1024;

}  // namespace

FreeTypeFace::FreeTypeFace(const std::string& file) {
  // The order of the steps matters: each needs the one before, and FreeType reads bytes_ in place,
  // so the vector must stay unchanged for as long as the face lives.
  if (ReadRegularFile(file, kMaxFontBytes, bytes_) != 0 || FT_Init_FreeType(&library_) != 0 ||
      FT_New_Memory_Face(library_, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face_) !=
          0) {
    face_ = nullptr;
  }
}

FreeTypeFace::~FreeTypeFace() {
  // The face goes before the library it belongs to.
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
}

}  // namespace platform
