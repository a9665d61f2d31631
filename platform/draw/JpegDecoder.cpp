#include "platform/draw/JpegDecoder.h"

#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
// jerror.h needs jpeglib.h.
#include <jerror.h>

namespace platform::jpeg {
namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void Silence(j_common_ptr) {}

// The numbers players have always seen for the two errors they meet, pinned by name so a
// libjpeg whose message list is numbered differently still reports them the same.
int ReportedCode(int msgCode) {
  if (msgCode == JERR_NO_SOI) return 53;
  if (msgCode == JERR_INPUT_EMPTY) return 42;
  return msgCode;
}

// Owns the decompressor; destroying one that was never created is harmless.
struct Session {
  ErrorManager errors{};
  jpeg_decompress_struct cinfo{};

  Session() {
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpOut;
    errors.pub.output_message = Silence;
  }
  ~Session() { jpeg_destroy_decompress(&cinfo); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

// Error codes for sizes we refuse although libjpeg would accept them.
int CheckSize(const jpeg_decompress_struct& cinfo) {
  if (cinfo.image_width == 0 || cinfo.image_height == 0) return JERR_EMPTY_IMAGE;
  if (cinfo.image_width > Bitmap::kMaxSide || cinfo.image_height > Bitmap::kMaxSide) {
    return JERR_IMAGE_TOO_BIG;
  }
  return 0;
}

bool IsCmyk(J_COLOR_SPACE space) { return space == JCS_CMYK || space == JCS_YCCK; }

// Adobe writes CMYK inverted (0 = full ink); others write it straight.
void CmykToArgb(const JSAMPLE* cmyk, std::uint32_t* out, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    const std::uint32_t r = c * k / 255, g = m * k / 255, b = y * k / 255;
    out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
  }
}

// Up to the header; may jump back to the caller's setjmp, so it keeps nothing with a destructor.
int OpenAndReadHeader(Session& s, const std::uint8_t* data, std::size_t size) {
  jpeg_create_decompress(&s.cinfo);
  jpeg_mem_src(&s.cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&s.cinfo, TRUE);
  return CheckSize(s.cinfo);
}

}  // namespace

int ReadHeader(const std::uint8_t* data, std::size_t size, Header& header) {
  Session s;
  if (setjmp(s.errors.jump)) return ReportedCode(s.errors.pub.msg_code);
  if (const int error = OpenAndReadHeader(s, data, size)) return error;
  header.width = static_cast<int>(s.cinfo.image_width);
  header.height = static_cast<int>(s.cinfo.image_height);
  return 0;
}

// Nothing with a destructor may live between setjmp and the libjpeg calls that can jump back;
// the Session and the bitmap are outside that region.
int Decode(const std::uint8_t* data, std::size_t size, Bitmap& bitmap) {
  Session s;
  if (setjmp(s.errors.jump)) return ReportedCode(s.errors.pub.msg_code);
  if (const int error = OpenAndReadHeader(s, data, size)) return error;

  const bool cmyk = IsCmyk(s.cinfo.jpeg_color_space);
  // Bytes B, G, R, X read as one little-endian word are 0xXXRRGGBB.
  constexpr J_COLOR_SPACE kWordOrder =
      std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
  s.cinfo.out_color_space = cmyk ? JCS_CMYK : kWordOrder;
  jpeg_start_decompress(&s.cinfo);

  const JDIMENSION width = s.cinfo.output_width;
  bitmap.width = static_cast<int>(width);
  bitmap.height = static_cast<int>(s.cinfo.output_height);
  bitmap.pixels.assign(static_cast<std::size_t>(width) * s.cinfo.output_height, 0);
  // A CMYK row is 4 bytes a pixel too, so it is decoded in place and widened there.
  while (s.cinfo.output_scanline < s.cinfo.output_height) {
    std::uint32_t* row = bitmap.pixels.data() + std::size_t{s.cinfo.output_scanline} * width;
    JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row)};
    jpeg_read_scanlines(&s.cinfo, rows, 1);
  }
  jpeg_finish_decompress(&s.cinfo);

  if (cmyk) {
    for (int y = 0; y < bitmap.height; ++y) {
      std::uint32_t* row = bitmap.pixels.data() + static_cast<std::size_t>(y) * width;
      CmykToArgb(reinterpret_cast<const JSAMPLE*>(row), row, width, s.cinfo.saw_Adobe_marker);
    }
  } else {
    for (std::uint32_t& pixel : bitmap.pixels) pixel |= 0xFF000000u;
  }
  return 0;
}

}  // namespace platform::jpeg
