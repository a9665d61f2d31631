// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The pictures that belong to the game window, compiled in from assets/ at build time.

#include <cstddef>
#include <cstdint>

namespace assets {
extern const std::uint8_t kHooliganBmp[];
extern const std::size_t kHooliganBmpSize;
extern const std::uint8_t kBallJpg[];
extern const std::size_t kBallJpgSize;
}  // namespace assets
