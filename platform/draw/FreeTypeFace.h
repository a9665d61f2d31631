// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A FreeType face on a font file's bytes, read whole: FreeType's own opening takes no names
// outside the system's code page on Windows, and a player's folder may be named in Russian.
// It has a FreeType of its own, so that whoever keeps the face (cairo may keep it past a
// picture) keeps all it needs. Internal to drawing.

#include <cstdint>
#include <string>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace platform {

class FreeTypeFace {
 public:
  // Get() is null when the file cannot be read or is not a face.
  explicit FreeTypeFace(const std::string& file);
  ~FreeTypeFace();
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;
  FT_Face Get() const { return face_; }

 private:
  std::vector<std::uint8_t> bytes_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

}  // namespace platform
