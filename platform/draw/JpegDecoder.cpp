#include "platform/draw/JpegDecoder.h"

#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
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

unsigned ScaledSide(JDIMENSION side, unsigned denominator) {
  return (side + denominator - 1) / denominator;  // as libjpeg rounds
}

bool WithinLimits(const jpeg_decompress_struct& cinfo, unsigned denominator) {
  const std::uint64_t width = ScaledSide(cinfo.image_width, denominator);
  const std::uint64_t height = ScaledSide(cinfo.image_height, denominator);
  return width <= Bitmap::kMaxSide && height <= Bitmap::kMaxSide &&
         width * height <= Bitmap::kMaxPixels;
}

// 1, 2, 4 or 8; 0 when even 1/8 is beyond the limits.
unsigned ChooseDenominator(const jpeg_decompress_struct& cinfo, Size wanted) {
  const auto bigEnough = [&](unsigned denominator) {
    return ScaledSide(cinfo.image_width, denominator) >= static_cast<unsigned>(wanted.width) &&
           ScaledSide(cinfo.image_height, denominator) >= static_cast<unsigned>(wanted.height);
  };
  unsigned denominator = 1;
  if (wanted.width > 0 && wanted.height > 0) {
    while (denominator < 8 && bigEnough(denominator * 2)) denominator *= 2;
  }
  while (denominator < 8 && !WithinLimits(cinfo, denominator)) denominator *= 2;
  return WithinLimits(cinfo, denominator) ? denominator : 0;
}

// Error codes for sizes we refuse although libjpeg would accept them.
int CheckSize(const jpeg_decompress_struct& cinfo) {
  if (cinfo.image_width == 0 || cinfo.image_height == 0) return JERR_EMPTY_IMAGE;
  if (!WithinLimits(cinfo, 8)) return JERR_IMAGE_TOO_BIG;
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
  // Beyond this a progressive picture's coefficients would need a backing store, which this
  // build of the library refuses: memory stays bounded whatever the header claims.
  s.cinfo.mem->max_memory_to_use = kMaxWorkingBytes;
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
int Decode(const std::uint8_t* data, std::size_t size, Size wanted, Bitmap& bitmap, RowSink* sink) {
  Session s;
  if (setjmp(s.errors.jump)) {
    if (sink) sink->Abandon();
    return ReportedCode(s.errors.pub.msg_code);
  }
  if (const int error = OpenAndReadHeader(s, data, size)) return error;
  s.cinfo.scale_num = 1;
  s.cinfo.scale_denom = ChooseDenominator(s.cinfo, wanted);
  if (s.cinfo.scale_denom == 0) return JERR_IMAGE_TOO_BIG;

  const bool cmyk = IsCmyk(s.cinfo.jpeg_color_space);
  // Bytes B, G, R, A read as one little-endian word are 0xAARRGGBB; libjpeg-turbo sets A
  // opaque itself.
  constexpr J_COLOR_SPACE kWordOrder =
      std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
  s.cinfo.out_color_space = cmyk ? JCS_CMYK : kWordOrder;
  jpeg_start_decompress(&s.cinfo);

  const JDIMENSION width = s.cinfo.output_width;
  bitmap.width = static_cast<int>(width);
  bitmap.height = static_cast<int>(s.cinfo.output_height);
  bitmap.pixels.resize(static_cast<std::size_t>(width) * s.cinfo.output_height);
  if (sink) sink->Begin(bitmap);
  // A CMYK row is 4 bytes a pixel too, so it is decoded in place and widened there.
  while (s.cinfo.output_scanline < s.cinfo.output_height) {
    std::uint32_t* row = bitmap.pixels.data() + std::size_t{s.cinfo.output_scanline} * width;
    JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row)};
    jpeg_read_scanlines(&s.cinfo, rows, 1);
    if (sink && !cmyk) sink->Rows(static_cast<int>(s.cinfo.output_scanline));
  }
  jpeg_finish_decompress(&s.cinfo);

  if (cmyk) {
    for (int y = 0; y < bitmap.height; ++y) {
      std::uint32_t* row = bitmap.pixels.data() + static_cast<std::size_t>(y) * width;
      CmykToArgb(reinterpret_cast<const JSAMPLE*>(row), row, width, s.cinfo.saw_Adobe_marker);
    }
    if (sink) sink->Rows(bitmap.height);
  }
  return 0;
}

}  // namespace platform::jpeg
