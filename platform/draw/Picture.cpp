#include "platform/draw/Picture.h"

#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/Exception.h"
#include "platform/LittleEndian.h"
#include "platform/SdlPtr.h"
#include "platform/draw/DibDecoder.h"
#include "platform/draw/JpegDecoder.h"
#include "platform/draw/Metafile.h"
#include "platform/draw/RowSink.h"
#include "platform/files/ReadFile.h"

namespace platform {
namespace {

// What a load produces; Picture::Data wraps it so the loaders need no access to Picture.
struct Content {
  enum class State { Decoded, Pending, Failed };

  PictureKind kind = PictureKind::None;
  int width = 0;
  int height = 0;
  State state = State::Decoded;
  std::vector<std::uint8_t> encoded;  // a JPEG's bytes, kept to decode it again
  bool largest = false;               // no larger decoding is to be had
  Bitmap bitmap;
  // A metafile is kept parsed and drawn again for each new size it is shown at.
  std::shared_ptr<const Metafile> metafile;
  Size renderedFor;
};

using Bytes = std::vector<std::uint8_t>;

Exception UnknownExtension(std::string_view extension) {
  return Exception("Unknown picture file extension (." + std::string(extension) + ")");
}

Exception JpegError(int code) { return Exception("JPEG error #" + std::to_string(code)); }

// The name as given, after the current folder unless it is a full path already. Names are
// UTF-8 on every system, which the path type is told.
std::string FullPath(const std::string& name) {
  const std::filesystem::path path(std::u8string(name.begin(), name.end()));
  if (path.is_absolute()) return name;
  std::error_code error;
  const auto cwd = std::filesystem::current_path(error);
  if (error) return name;
  const std::u8string full = (cwd / path).u8string();
  return std::string(full.begin(), full.end());
}

Exception CannotOpen(const std::string& name, int error) {
  return Exception("Cannot open file \"" + FullPath(name) + "\". " + std::strerror(error));
}

Bytes ReadPictureFile(const std::string& name) {
  Bytes bytes;
  if (const int error = ReadRegularFile(name, Picture::kMaxFileBytes, bytes)) {
    throw CannotOpen(name, error);
  }
  return bytes;
}

bool EqualsAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

PictureKind KindOfExtension(std::string_view extension) {
  const auto is = [&](std::string_view known) { return EqualsAscii(extension, known); };
  if (is("jpg") || is("jpeg")) return PictureKind::Jpeg;
  if (is("bmp")) return PictureKind::Bitmap;
  if (is("ico")) return PictureKind::Icon;
  if (is("emf") || is("wmf")) return PictureKind::Metafile;
  return PictureKind::None;
}

bool SideFits(int side) { return side >= 1 && side <= Bitmap::kMaxSide; }

// SDL allocates the surface a header claims before it reads a single pixel, so a corrupt
// header could ask for gigabytes. The claim of the BMP info header at `at`, read as SDL reads
// it (a short file as zeros), is checked first: sides and pixels within Bitmap's limits, and
// for uncompressed pixels, all of them in the file from `pixelsAt` on. An icon's header counts
// its mask too, so its height is halved.
bool ClaimFits(const Bytes& bytes, std::size_t at, std::size_t pixelsAt, int heightParts) {
  const dib::Header header = dib::ReadHeader(bytes, at);
  const std::int64_t width = std::abs(header.width);
  const std::int64_t height = std::abs(header.height) / heightParts;
  if (width > Bitmap::kMaxSide || height > Bitmap::kMaxSide ||
      width * height > Bitmap::kMaxPixels) {
    return false;
  }
  // Uncompressed (plain, or with bit fields): rows of whole 32-bit words.
  if (header.compression != dib::kRgb && header.compression != dib::kBitFields &&
      header.compression != dib::kAlphaBitFields) {
    return true;
  }
  const std::int64_t rowBytes = dib::RowBytes(width, header.depth);
  const auto available = static_cast<std::int64_t>(bytes.size() - std::min(pixelsAt, bytes.size()));
  return rowBytes * height <= available;
}

bool BitmapClaimFits(const Bytes& bytes) {
  return ClaimFits(bytes, 14, ReadLittleEndianOrZero(bytes, 10, 4), 1);
}

// Every image the icon's directory counts, as SDL may pick any of them (an entry past the end
// of the file reads as zeros, as SDL reads it). Its pixels follow its header, of 40 bytes.
bool IconClaimFits(const Bytes& bytes) {
  const std::size_t count = ReadLittleEndianOrZero(bytes, 4, 2);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = ReadLittleEndianOrZero(bytes, 6 + 16 * i + 12, 4);
    if (!ClaimFits(bytes, at, at + 40, 2)) return false;
  }
  return true;
}

// Decodes a bitmap or icon through SDL_image into 0xAARRGGBB; nullopt when it is not valid.
std::optional<Bitmap> DecodeWithSdl(const Bytes& bytes, SDL_Surface* (*load)(SDL_RWops*)) {
  if (bytes.empty() || bytes.size() > INT_MAX) return std::nullopt;
  const RwPtr rw(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
  if (!rw) return std::nullopt;
  SurfacePtr loaded(load(rw.get()));
  if (!loaded || !SideFits(loaded->w) || !SideFits(loaded->h)) return std::nullopt;
  const SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb || argb->w != loaded->w || argb->h != loaded->h) return std::nullopt;
  loaded.reset();  // at most two copies of the pixels at a time

  Bitmap bitmap;
  bitmap.width = argb->w;
  bitmap.height = argb->h;
  const auto width = static_cast<std::size_t>(argb->w);
  bitmap.pixels.resize(width * static_cast<std::size_t>(argb->h));
  if (SDL_LockSurface(argb.get()) != 0) return std::nullopt;
  const auto* source = static_cast<const std::uint8_t*>(argb->pixels);
  for (int y = 0; y < argb->h; ++y) {
    std::memcpy(bitmap.pixels.data() + static_cast<std::size_t>(y) * width,
                source + static_cast<std::ptrdiff_t>(y) * argb->pitch, width * 4);
  }
  SDL_UnlockSurface(argb.get());
  return bitmap;
}

Content Decoded(PictureKind kind, Bitmap bitmap) {
  Content content;
  content.kind = kind;
  content.width = bitmap.width;
  content.height = bitmap.height;
  content.bitmap = std::move(bitmap);
  return content;
}

// A JPEG is only checked here; its pixels wait for the first draw.
Content LoadJpeg(Bytes bytes) {
  Content content;
  content.kind = PictureKind::Jpeg;
  content.state = Content::State::Pending;
  // An empty file loads; drawing it is what fails.
  if (!bytes.empty()) {
    jpeg::Header header;
    if (const int error = jpeg::ReadHeader(bytes.data(), bytes.size(), header)) {
      throw JpegError(error);
    }
    content.width = header.width;
    content.height = header.height;
  }
  content.encoded = std::move(bytes);
  return content;
}

Content Load(PictureKind kind, Bytes bytes) {
  switch (kind) {
    case PictureKind::Jpeg:
      return LoadJpeg(std::move(bytes));
    case PictureKind::Bitmap: {
      auto bitmap = BitmapClaimFits(bytes) ? DecodeWithSdl(bytes, IMG_LoadBMP_RW) : std::nullopt;
      if (!bitmap) throw Exception("Bitmap image is not valid");
      // Bitmaps are opaque; their transparent colour is the drawing code's business.
      for (std::uint32_t& pixel : bitmap->pixels) pixel |= 0xFF000000u;
      return Decoded(kind, std::move(*bitmap));
    }
    case PictureKind::Icon: {
      auto bitmap = IconClaimFits(bytes) ? DecodeWithSdl(bytes, IMG_LoadICO_RW) : std::nullopt;
      if (!bitmap) throw Exception("Icon image is not valid");
      return Decoded(kind, std::move(*bitmap));
    }
    case PictureKind::Metafile: {
      Content content;
      content.kind = kind;
      content.metafile =
          std::make_shared<const Metafile>(Metafile::Parse(bytes.data(), bytes.size()));
      content.width = content.metafile->FrameSize().width;
      content.height = content.metafile->FrameSize().height;
      content.state = Content::State::Pending;
      return content;
    }
    case PictureKind::None:
      break;
  }
  throw UnknownExtension("");
}

}  // namespace

struct Picture::Data : Content {
  explicit Data(Content content) : Content(std::move(content)) {}
};

std::string PictureExtension(std::string_view fileName) {
  const auto dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return "";
  const std::string_view extension = fileName.substr(dot + 1);
  if (extension.find_first_of("\\:") != std::string_view::npos) return "";
  return std::string(extension);
}

Picture::Picture() = default;
Picture::~Picture() = default;
Picture::Picture(const Picture&) = default;
Picture& Picture::operator=(const Picture&) = default;
Picture::Picture(Picture&&) noexcept = default;
Picture& Picture::operator=(Picture&&) noexcept = default;

void Picture::LoadFromFile(const std::string& fileName) {
  const std::string extension = PictureExtension(fileName);
  const PictureKind kind = KindOfExtension(extension);
  if (kind == PictureKind::None) throw UnknownExtension(extension);
  data_ = std::make_shared<Data>(Load(kind, ReadPictureFile(fileName)));
}

void Picture::LoadFromMemory(PictureKind kind, const std::uint8_t* data, std::size_t size) {
  data_ = std::make_shared<Data>(Load(kind, size == 0 ? Bytes() : Bytes(data, data + size)));
}

void Picture::Clear() { data_.reset(); }

bool Picture::Empty() const { return !data_; }
PictureKind Picture::Kind() const { return data_ ? data_->kind : PictureKind::None; }
int Picture::Width() const { return data_ ? data_->width : 0; }
int Picture::Height() const { return data_ ? data_->height : 0; }

const Bitmap* Picture::Pixels(Size drawnAt, RowSink* sink) {
  if (!data_) return nullptr;
  Data& data = *data_;
  if (data.metafile) {
    const Size size =
        drawnAt.width > 0 && drawnAt.height > 0 ? drawnAt : Size{data.width, data.height};
    if (data.state == Data::State::Pending || size.width != data.renderedFor.width ||
        size.height != data.renderedFor.height) {
      data.bitmap = data.metafile->Render(size);
      data.renderedFor = size;
      data.state = Data::State::Decoded;
    }
    return &data.bitmap;
  }
  if (data.state == Data::State::Failed) return nullptr;
  // Decoded smaller before (a shot, a smaller window) and now wanted larger: decoded again.
  const bool larger = data.state == Data::State::Decoded && !data.encoded.empty() &&
                      !data.largest &&
                      (drawnAt.width > data.bitmap.width || drawnAt.height > data.bitmap.height);
  if (data.state == Data::State::Pending || larger) {
    Bitmap bitmap;
    const int error = jpeg::Decode(data.encoded.data(), data.encoded.size(), drawnAt, bitmap, sink);
    if (error && data.state == Data::State::Pending) {
      data.encoded = Bytes();
      data.state = Data::State::Failed;
      throw JpegError(error);
    }
    // It decoded once, so it does again; should it not, the pixels it has stay. The
    // pixels moved keep their address, which the sink may go on reading.
    if (!error && (data.state == Data::State::Pending || bitmap.width > data.bitmap.width)) {
      data.bitmap = std::move(bitmap);
      data.state = Data::State::Decoded;
    } else if (!error && sink) {
      sink->Abandon();
    }
    data.largest = larger || (data.bitmap.width >= data.width && data.bitmap.height >= data.height);
  }
  return &data.bitmap;
}

void Picture::ReleasePixels() {
  if (!data_ || data_->state != Data::State::Decoded || data_->encoded.empty()) return;
  data_->bitmap = Bitmap();
  data_->state = Data::State::Pending;
  data_->largest = false;
}

}  // namespace platform
