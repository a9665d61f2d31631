// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Positions and sizes add and subtract as 32-bit two's complement that wraps, as the game's
// integers always did. A level may put a hooligan anywhere in the 32-bit range; far outside
// the screen it then walks, turns or is lost by the same rules as any other.

#include <cstdint>

namespace unGame {

static_assert(sizeof(int) == sizeof(std::int32_t), "positions are 32-bit");

constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapNeg(std::int32_t a) { return WrapSub(0, a); }

}  // namespace unGame
