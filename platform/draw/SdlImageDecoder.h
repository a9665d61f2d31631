// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Pictures SDL_image decodes (bitmaps, icons, PNGs), handed back as a Bitmap; the caller
// checks beforehand whatever its format lets a header claim, as SDL allocates on that claim.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/draw/Bitmap.h"

namespace platform::sdlimage {

enum class Format { Bitmap, Icon, Png };

// Pixels 0xAARRGGBB; nullopt when the bytes are not a valid picture of `format` or its sides
// are beyond Bitmap::kMaxSide.
std::optional<Bitmap> Decode(const std::uint8_t* data, std::size_t size, Format format);

}  // namespace platform::sdlimage
