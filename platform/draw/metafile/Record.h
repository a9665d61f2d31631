// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One record's bytes, little-endian; every read is checked against them, and a read outside
// them refuses the whole file.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/LittleEndian.h"
#include "platform/draw/metafile/DisplayList.h"

namespace platform::metafile {

class Record {
 public:
  Record(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t Size() const { return size_; }
  void Need(std::size_t at, std::size_t count) const {
    if (!Holds(size_, at, count)) Invalid();
  }
  // `count` items of `width` bytes at `at`, the product checked before it is formed.
  void NeedItems(std::size_t at, std::uint64_t count, std::size_t width) const {
    if (at > size_ || count > (size_ - at) / width) Invalid();
  }
  const std::uint8_t* Bytes(std::size_t at, std::size_t count) const {
    Need(at, count);
    return data_ + at;
  }
  std::uint32_t U(std::size_t at, int width) const {
    Need(at, static_cast<std::size_t>(width));
    return ReadLittleEndian(data_ + at, width);
  }
  std::uint8_t U8(std::size_t at) const { return static_cast<std::uint8_t>(U(at, 1)); }
  std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(U(at, 2)); }
  std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const { return U(at, 4); }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  // A float, or 0 for one that is not finite.
  float F32(std::size_t at) const {
    const std::uint32_t bits = U32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
  }
  Record Sub(std::size_t at, std::size_t count) const { return {Bytes(at, count), count}; }
  // From `at` to the end (empty when `at` is past it).
  Record Rest(std::size_t at) const {
    return at >= size_ ? Record(data_ + size_, 0) : Record(data_ + at, size_ - at);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace platform::metafile
