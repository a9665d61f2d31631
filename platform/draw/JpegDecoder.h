#pragma once
// libjpeg behind plain calls: errors come back as the library's message codes, numbered the
// way the game reports them ("JPEG error #N"), instead of jumping out of the caller.

#include <cstddef>
#include <cstdint>

#include "platform/Geometry.h"
#include "platform/draw/Bitmap.h"
#include "platform/draw/RowSink.h"

namespace platform::jpeg {

struct Header {
  int width = 0;
  int height = 0;
};

// Both return 0 on success or the error number to report. A picture that cannot be brought
// within Bitmap's limits even at 1/8 of its size is refused (the library's "image too big").
int ReadHeader(const std::uint8_t* data, std::size_t size, Header& header);
// Decodes at the smallest of the scales 1, 1/2, 1/4, 1/8 that still gives at least `wanted`
// in both sides (the full size when `wanted` has no area), then smaller still as far as
// Bitmap's limits need. The library works in at most kMaxWorkingBytes; a progressive picture
// that needs more is refused (the library's "backing store not supported").
// `sink`, when given, is told of the rows as they are decoded, and abandoned on an error.
int Decode(const std::uint8_t* data, std::size_t size, Size wanted, Bitmap& bitmap,
           RowSink* sink = nullptr);

inline constexpr long kMaxWorkingBytes = 32L * 1024 * 1024;

}  // namespace platform::jpeg
