// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The faces the system has installed, asked by family name. One side per system: fontconfig,
// or the Windows font list and the faces shipped beside the program. Internal to drawing.

#include <string>
#include <string_view>

namespace platform {

// The code points a face must have to be used for text: Ж ф ё.
inline constexpr std::u32string_view kCyrillicProbe = U"\u0416\u0444\u0451";

// The cut asked for. A family without it gives its plain cut, which the caller then
// emboldens or slants itself.
struct FaceStyle {
  bool bold = false;
  bool italic = false;
};

// The file of the installed face of that very family, if it has every one of `chars`; ""
// otherwise.
std::string InstalledFaceFile(const std::string& family, std::u32string_view chars = kCyrillicProbe,
                              FaceStyle style = {});
// The file of whichever installed face the system offers for `family` and has every one of
// `chars`; "" when there is none.
std::string AnyFaceFile(const std::string& family, std::u32string_view chars = kCyrillicProbe,
                        FaceStyle style = {});

}  // namespace platform
