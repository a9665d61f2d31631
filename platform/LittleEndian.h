#pragma once
// The one little-endian reader: the formats we read ourselves (bitmap headers, icons,
// metafiles, WAVE) all store their numbers that way, whatever the machine's own order.

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// The unsigned number of `width` bytes (1 to 4) at `data`, which must hold them.
constexpr std::uint32_t ReadLittleEndian(const std::uint8_t* data, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | data[i];
  return value;
}

// The same at `at` in `bytes`, which must hold them.
inline std::uint32_t ReadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t at,
                                      int width) {
  return ReadLittleEndian(bytes.data() + at, width);
}

// True when `count` bytes from `at` lie within `size` (no overflow whatever `at` is).
constexpr bool Holds(std::size_t size, std::size_t at, std::size_t count) {
  return at <= size && size - at >= count;
}

// As SDL reads a short file: a number that does not end within `bytes` reads as 0.
inline std::uint32_t ReadLittleEndianOrZero(std::span<const std::uint8_t> bytes, std::size_t at,
                                            int width) {
  if (!Holds(bytes.size(), at, static_cast<std::size_t>(width))) return 0;
  return ReadLittleEndian(bytes, at, width);
}

// Puts the low 32 bits of `value` at `at` in `bytes`, which must hold them.
inline void WriteLittleEndian32(std::span<std::uint8_t> bytes, std::size_t at,
                                std::uint64_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace platform
