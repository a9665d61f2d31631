// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The faces the system has installed, asked by family name. One side per system: fontconfig,
// or the Windows font list and the faces shipped beside the program. Internal to drawing.

#include <string>

namespace platform {

// The code points a face must have to be used: Ж ф ё.
inline constexpr char32_t kCyrillicProbe[] = {0x0416, 0x0444, 0x0451};

// The file of the installed face of that very family, if it covers Cyrillic; "" otherwise.
std::string InstalledFaceFile(const std::string& family);
// The file of whichever installed face the system offers for `family` and covers Cyrillic;
// "" when there is none.
std::string AnyCyrillicFaceFile(const std::string& family);

}  // namespace platform
