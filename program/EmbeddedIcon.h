// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The window's icon, the 64 x 64 PNG of dist/icons, compiled in at build time.

#include <cstddef>
#include <cstdint>

namespace assets {
extern const std::uint8_t kIconPng[];
extern const std::size_t kIconPngSize;
}  // namespace assets
