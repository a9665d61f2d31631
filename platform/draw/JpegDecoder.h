#pragma once
// libjpeg behind plain calls: errors come back as the library's message codes, numbered the
// way the game reports them ("JPEG error #N"), instead of jumping out of the caller.

#include <cstddef>
#include <cstdint>

#include "platform/draw/Bitmap.h"

namespace platform::jpeg {

struct Header {
  int width = 0;
  int height = 0;
};

// Both return 0 on success or the error number to report.
int ReadHeader(const std::uint8_t* data, std::size_t size, Header& header);
int Decode(const std::uint8_t* data, std::size_t size, Bitmap& bitmap);

}  // namespace platform::jpeg
