/*
 * Turns the bytes of an EMF or WMF picture into a bitmap in two passes. Parsing checks the records
 * against their own bytes and appends small Steps to Content, whose pools hold the points, texts,
 * bitmaps, transforms and fonts that the steps name by index. Rendering hands that Content,
 * unchanged, to a Player, which runs the steps in order on a cairo context and keeps GDI's drawing
 * state itself. Both formats yield the same kinds of step, so after parsing only the coordinate
 * mapping asks which one it was. Malformed input throws while parsing; playing leaves out what it
 * cannot draw.
 */
#include "platform/draw/Metafile.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/Exception.h"
#include "platform/LittleEndian.h"
#include "platform/draw/DibDecoder.h"
#include "platform/draw/FontCache.h"
#include "platform/draw/FreeTypeFace.h"
#include "platform/files/Cp1251.h"
#include "platform/files/Utf8.h"

namespace platform {
namespace {

// Malformed input leaves Parse here, before a Metafile exists, so a half-filled Content is never
// played.
[[noreturn]] void Invalid() { throw Exception("Metafile image is not valid"); }

// One record's bytes; every read is checked against them.
class Record {
 public:
  Record(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t Size() const { return size_; }
  // The test subtracts so that at + count cannot wrap. With 10 bytes, 4 at offset 8 throw because
  // only 2 are left, while 0 at offset 10 pass.
  void Need(std::size_t at, std::size_t count) const {
    if (at > size_ || size_ - at < count) Invalid();
  }
  // `count` items of `width` bytes at `at`, the product checked before it is formed.
  void NeedItems(std::size_t at, std::uint64_t count, std::size_t width) const {
    // The division rounds down: 10 bytes left hold two 4-byte points, so a count of 3 throws.
    // `width` must not be 0.
    if (at > size_ || count > (size_ - at) / width) Invalid();
  }
  const std::uint8_t* Bytes(std::size_t at, std::size_t count) const {
    Need(at, count);
    return data_ + at;
  }
  // The fixed-width reads below all come through here, which is what gives them their bounds
  // check.
  std::uint32_t U(std::size_t at, int width) const {
    Need(at, static_cast<std::size_t>(width));
    return ReadLittleEndian(data_ + at, width);
  }
  std::uint8_t U8(std::size_t at) const { return static_cast<std::uint8_t>(U(at, 1)); }
  std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(U(at, 2)); }
  std::int16_t I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const { return U(at, 4); }
  std::int32_t I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
  // The bits are copied rather than the pointer cast, which aliasing rules forbid. Infinity and
  // NaN become 0, so a transform starts out finite; products of finite numbers may still overflow,
  // and Map deals with those.
  float F32(std::size_t at) const {
    const std::uint32_t bits = U32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
  }
  // Offsets in the result start again at 0 and its own size bounds it, so a field read through it
  // cannot run on into the next record.
  Record Sub(std::size_t at, std::size_t count) const { return {Bytes(at, count), count}; }
  std::span<const std::uint8_t> All() const { return {data_, size_}; }

 private:
  // Borrowed from the caller of Parse, so a Record must not outlive those bytes. Content keeps
  // converted values, not Records.
  const std::uint8_t* data_;
  std::size_t size_;
};

// A pair in logical units: a point, or a width and height. The 16-bit numbers of either format are
// widened into it.
struct Pt {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The commands both formats are reduced to. The record parsers fix the order of a step's numbers
// and Player::Do reads them back by position, so a change to one needs the same change in the
// other.
enum class Op : std::uint8_t {
  MapMode,
  WindowOrg,
  WindowExt,
  ViewportOrg,
  ViewportExt,
  SetWorld,
  ModifyWorld,
  Save,
  Restore,
  CreatePen,
  CreateBrush,
  CreateFont,
  CreateOther,
  Select,
  Delete,
  TextColour,
  BkColour,
  BkMode,
  TextAlign,
  FillMode,
  MoveTo,
  LineTo,
  Rectangle,
  RoundRect,
  Ellipse,
  Polygon,
  Polyline,
  PolylineTo,
  PolyBezier,
  PolyBezierTo,
  PolyPolygon,
  PolyPolyline,
  BeginPath,
  EndPath,
  CloseFigure,
  FillPath,
  StrokePath,
  StrokeAndFillPath,
  AbortPath,
  ClipRect,
  ResetClip,
  Text,
  Image,
  PatBlt,
};

// One drawing step; its numbers index the pools of Content where it has more.
struct Step {
  Op op;
  // Six places fit the longest steps, RoundRect and Image. Places a parser leaves out are 0.
  std::array<std::int32_t, 6> a{};
};

struct FontSpec {
  // In logical units. Drawing drops the sign and takes 0 as 12.
  std::int32_t height = 0;
  std::int32_t escapement = 0;  // tenths of a degree, anticlockwise
  bool bold = false;
  bool italic = false;
  // In UTF-8. An empty name is drawn as MS Sans Serif.
  std::string face;
};

using Transform = std::array<double, 6>;  // eM11 eM12 eM21 eM22 eDx eDy
// A point is a row vector: x' = x * eM11 + y * eM21 + eDx, and y' = x * eM12 + y * eM22 + eDy.
constexpr Transform kIdentity{1, 0, 0, 1, 0, 0};

// GDI's mapping modes.
constexpr int kMmText = 1, kMmIsotropic = 7, kMmAnisotropic = 8;

std::string Utf16ToUtf8(const Record& r, std::size_t at, std::size_t chars) {
  std::string out;
  for (std::size_t i = 0; i < chars; ++i) {
    std::uint32_t c = r.U16(at + 2 * i);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < chars) {
      const std::uint32_t low = r.U16(at + 2 * (i + 1));
      if (low >= 0xDC00 && low < 0xE000) {
        // For example 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step
        // of `i` then passes over the low half, which would otherwise be read again as a lone
        // surrogate.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    // Lone surrogates and the noncharacters, which cairo refuses as text, are replaced.
    if ((c >= 0xD800 && c < 0xE000) || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) {
      // The last test above catches the two final code points of every plane, as 0x1FFFF & 0xFFFE
      // is 0xFFFE. A bad character costs only itself, not the whole string.
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Single-byte text is read in the game's own code page.
std::string AnsiToUtf8(const Record& r, std::size_t at, std::size_t count) {
  const auto* bytes = r.Bytes(at, count);
  std::string text(reinterpret_cast<const char*>(bytes), count);
  // The count may cover a fixed field padded with zeros, as a font's face name is, so the text
  // ends at the first zero.
  if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return Cp1251ToUtf8(text);
}

// GDI's COLORREF is 0x00BBGGRR.
std::int32_t Rgb(std::uint32_t colorref) {
  // Red and blue change places: 0x000000FF, GDI's pure red, becomes 0x00FF0000. The top byte is
  // dropped, so the result is never negative.
  return static_cast<std::int32_t>(((colorref & 0xFF) << 16) | (colorref & 0xFF00) |
                                   ((colorref >> 16) & 0xFF));
}

}  // namespace

// What parsing leaves for rendering. The pools only grow, and a growing vector may move its
// contents, so steps hold indices; Player takes addresses only once parsing is over.
struct Metafile::Content {
  bool enhanced = false;
  // The frame in the reference device's units (EMF: its pixels; WMF: the frame's own units).
  double frameLeft = 0, frameTop = 0, frameWidth = 1, frameHeight = 1;
  // The picture's own size in pixels, at least 1 by 1.
  Size size;
  double devicePerMmX = 1, devicePerMmY = 1;  // EMF, for the metric mapping modes
  // One more than the highest slot used, from which Player sizes its object table.
  std::size_t objectSlots = 0;

  std::vector<Step> steps;
  // Outlines, text rectangles and the source areas of images all share this pool.
  std::vector<Pt> points;
  // Points in each part of the polygon and polyline groups, one run of counts a step.
  std::vector<std::uint32_t> counts;
  std::vector<std::string> texts;
  std::vector<Bitmap> bitmaps;
  std::vector<Transform> transforms;
  std::vector<FontSpec> fonts;
  // Pixels decoded so far. The limit is for the metafile as a whole, so many small bitmaps count
  // like one large one.
  std::int64_t bitmapPixels = 0;

  void Add(Op op, std::array<std::int32_t, 6> a = {}) {
    // The step beyond kMaxRecords is refused, whichever format it came from.
    if (steps.size() >= kMaxRecords) Invalid();
    steps.push_back({op, a});
  }
  std::int32_t AddText(std::string text) {
    texts.push_back(std::move(text));
    return static_cast<std::int32_t>(texts.size() - 1);
  }
  // Returns the index of the first. A rectangle takes two places in a row, as does a source origin
  // with its size.
  std::int32_t AddPoints(std::initializer_list<Pt> list) {
    const auto first = static_cast<std::int32_t>(points.size());
    points.insert(points.end(), list);
    return first;
  }
  void UseSlot(std::size_t slot) { objectSlots = std::max(objectSlots, slot + 1); }

  // Points of `count` at `at`, 16- or 32-bit; returns the index of the first.
  std::int32_t ReadPoints(const Record& r, std::size_t at, std::uint32_t count, bool wide,
                          bool yFirst = false) {
    const std::size_t width = wide ? 8 : 4;
    // Checked before the loop, so a false count throws before anything is stored and the pool
    // grows only with bytes that are there.
    r.NeedItems(at, count, width);
    const auto first = static_cast<std::int32_t>(points.size());
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t p = at + i * width;
      const std::int32_t u = wide ? r.I32(p) : r.I16(p);
      const std::int32_t v = wide ? r.I32(p + 4) : r.I16(p + 2);
      points.push_back(yFirst ? Pt{v, u} : Pt{u, v});
    }
    return first;
  }
  // Reads `polys` counts and then, in one run, the points of all of them. `total` is the number of
  // points the record itself states, or UINT64_MAX where the format states none.
  void PolyPoly(Op op, const Record& r, std::size_t countsAt, std::uint32_t polys,
                std::size_t countWidth, std::uint64_t total, bool wide) {
    r.NeedItems(countsAt, polys, countWidth);
    const auto firstCount = static_cast<std::int32_t>(counts.size());
    // Held in 64 bits so that adding up 32-bit counts cannot wrap round to a small number.
    std::uint64_t sum = 0;
    for (std::uint32_t i = 0; i < polys; ++i) {
      const std::uint32_t n = r.U(countsAt + i * countWidth, static_cast<int>(countWidth));
      counts.push_back(n);
      sum += n;
    }
    if (total != UINT64_MAX && sum != total) Invalid();
    // ReadPoints takes a 32-bit count, so a larger sum is refused rather than cut short.
    if (sum > UINT32_MAX) Invalid();
    // The points start right after the counts: three 2-byte counts at offset 2 put them at 8. As
    // many are read as the counts add up to, so playing, which walks by the same counts, stays
    // inside the run.
    const std::int32_t first =
        ReadPoints(r, countsAt + polys * countWidth, static_cast<std::uint32_t>(sum), wide);
    Add(op, {first, firstCount, static_cast<std::int32_t>(polys)});
  }

  // A device-independent bitmap: its header and colours in `info`, its rows in `bits`.
  // nullopt for the kinds we do not draw (compressed, palette-indexed colours).
  std::optional<Bitmap> ReadDib(const Record& info, const Record& bits, std::uint32_t usage) {
    const std::uint32_t headerSize = info.U32(0);
    // Sizes below 12 and from 13 to 39 are refused here, because ReadHeader would take them for an
    // info header.
    if (headerSize != dib::kCoreHeaderBytes && headerSize < dib::kInfoHeaderBytes) Invalid();
    dib::Header header = dib::ReadHeader(info.All());
    // ReadHeader gives 0 for fields past the end; in a metafile a header cut short is an error
    // instead.
    info.Need(0, header.FieldBytes());
    // A metafile's core header is read with a signed height, rows from the top when negative.
    if (header.Core()) header.height = static_cast<std::int16_t>(header.height);
    const std::int64_t width = header.width, height = std::abs(header.height);
    if (width < 1 || height < 1 || width > Bitmap::kMaxSide || height > Bitmap::kMaxSide) {
      Invalid();
    }
    // The budget is checked before Decode is called, so a bitmap that would go over it costs no
    // decoding.
    if (width * height > kMaxBitmapPixels - bitmapPixels) Invalid();
    // Usage 0 means that the colour table holds real colours. Other values refer to a palette, and
    // the palette records are not kept. The size checks come first, so a malformed bitmap throws
    // even when it would not be drawn.
    if (usage != 0) return std::nullopt;
    Bitmap bitmap;
    switch (dib::Decode(header, info.All(), bits.All(), bitmap)) {
      case dib::Result::Unsupported:
        return std::nullopt;
      case dib::Result::Invalid:
        // This does not return, so the case cannot fall into the next.
        Invalid();
      case dib::Result::Decoded:
        break;
    }
    // Charged only after decoding, so bitmaps that are skipped use up none of the budget.
    bitmapPixels += width * height;
    return bitmap;
  }
  // A bitmap whose header, colours and rows follow one another, from `at` to the end.
  std::optional<Bitmap> ReadPackedDib(const Record& r, std::size_t at, std::uint32_t usage) {
    // The min keeps the length from wrapping when `at` lies past the end; Sub then throws for such
    // an `at`.
    const Record packed = r.Sub(at, r.Size() - std::min(r.Size(), at));
    const std::uint32_t headerSize = packed.U32(0);
    // A size that belongs to neither kind of header goes on as it is, to be refused by the check
    // below or by ReadDib.
    std::uint64_t infoSize = headerSize;
    if (headerSize == dib::kCoreHeaderBytes || headerSize >= dib::kInfoHeaderBytes) {
      const dib::Header header = dib::ReadHeader(packed.All());
      packed.Need(0, header.FieldBytes());
      infoSize = header.InfoBytes();
    }
    // Compared while still 64 bits wide; only a value known to fit is narrowed.
    if (infoSize > packed.Size()) Invalid();
    const auto split = static_cast<std::size_t>(infoSize);
    // The whole run serves as the info part, since the header and colours are at its start. A
    // 40-byte header with 256 four-byte colours puts the rows at 40 + 1024 = 1064.
    return ReadDib(packed, packed.Sub(split, packed.Size() - split), usage);
  }
  // Turns the source origin over, once, so that playing can treat the bitmap as top-down. With 100
  // rows, an origin of 10 and 20 rows taken, the first row is 100 - 10 - 20 = 70. The sum is made
  // in 64 bits and clamped, as a record may give extreme numbers.
  void AddImage(std::optional<Bitmap> bitmap, Pt dest, Pt destSize, Pt src, Pt srcSize) {
    // A kind that is not drawn leaves no step, and the rest of the picture is unaffected.
    if (!bitmap) return;
    // Source rows count from the bottom of a bottom-up bitmap; ours are top-down.
    src.y = static_cast<std::int32_t>(std::clamp(std::int64_t{bitmap->height} - src.y - srcSize.y,
                                                 std::int64_t{INT32_MIN}, std::int64_t{INT32_MAX}));
    bitmaps.push_back(std::move(*bitmap));
    // The step's six places are taken by the bitmap and destination, so the source area goes to
    // the point pool.
    const std::int32_t srcAt = AddPoints({src, srcSize});
    Add(Op::Image, {static_cast<std::int32_t>(bitmaps.size() - 1), dest.x, dest.y, destSize.x,
                    destSize.y, srcAt});
  }
  // Takes the frame twice: in reference units, which Map measures against, and as a width and
  // height in pixels, which become the picture's size.
  void AddFrame(double left, double top, double width, double height, double pixelsX,
                double pixelsY) {
    constexpr double kMaxFrame = 1 << 20;
    // Asked as "not greater than 0" so that a NaN is refused along with zero and negative sizes.
    // Player divides by the frame's sides and relies on this.
    if (!(width > 0 && height > 0 && pixelsX > 0 && pixelsY > 0)) Invalid();
    // Checked before rounding, so the casts to int are in range.
    if (pixelsX > kMaxFrame || pixelsY > kMaxFrame) Invalid();
    frameLeft = left;
    frameTop = top;
    frameWidth = width;
    frameHeight = height;
    // A frame 0.3 pixels wide rounds to 0 and is raised to 1.
    size = {std::max(1, static_cast<int>(std::lround(pixelsX))),
            std::max(1, static_cast<int>(std::lround(pixelsY)))};
  }

  void ParseEmf(const std::uint8_t* data, std::size_t length);
  void ParseEmfRecord(std::uint32_t type, const Record& r);
  void ParseWmf(const std::uint8_t* data, std::size_t length);
  void ParseWmfRecord(std::uint16_t function, const Record& r, std::vector<bool>& slots);
};

namespace {
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
}  // namespace

void Metafile::Content::ParseEmf(const std::uint8_t* data, std::size_t length) {
  enhanced = true;
  const Record file(data, length);
  // The header states its own size at offset 4. At least 88 bytes are demanded because the last
  // field read below ends there.
  const Record header = file.Sub(0, std::max<std::size_t>(file.U32(4), 88));
  const std::int32_t deviceX = header.I32(72), deviceY = header.I32(76);
  const std::int32_t mmX = header.I32(80), mmY = header.I32(84);
  // These are divided by just below, and a negative size would mirror the picture.
  if (deviceX <= 0 || deviceY <= 0 || mmX <= 0 || mmY <= 0) Invalid();
  // A device 1920 pixels and 480 millimetres wide has 4 pixels a millimetre.
  devicePerMmX = static_cast<double>(deviceX) / mmX;
  devicePerMmY = static_cast<double>(deviceY) / mmY;
  // The frame is in hundredths of a millimetre; without one, the bounds in device pixels.
  const double l = header.I32(24), t = header.I32(28), r = header.I32(32), b = header.I32(36);
  if (r > l && b > t) {
    // At 4 pixels a millimetre this is 0.04, so a frame from 0 to 10000, which is 100 millimetres,
    // becomes 400 pixels.
    const double x = devicePerMmX / 100, y = devicePerMmY / 100;
    AddFrame(l * x, t * y, (r - l) * x, (b - t) * y, (r - l) * x, (b - t) * y);
  } else {
    const double bl = header.I32(8), bt = header.I32(12);
    // The bounds include their last pixel, so 0 to 99 is 100 wide.
    const double w = header.I32(16) - bl + 1.0, h = header.I32(20) - bt + 1.0;
    AddFrame(bl, bt, w, h, w, h);
  }
  // Starts at the header again: it is a record like the others, and the loop checks its type and
  // steps over it.
  std::size_t at = 0;
  while (at < length) {
    const Record head = file.Sub(at, 8);
    const std::uint32_t type = head.U32(0), recordSize = head.U32(4);
    // A record holds at least its own 8-byte head, so `at` moves on every time round and the loop
    // ends.
    if (recordSize < 8 || recordSize % 4 != 0) Invalid();
    const Record record = file.Sub(at, recordSize);
    // Anything after the end record is left unread. A file without one ends at its last byte.
    if (type == 14) break;  // EMR_EOF
    // Type 1 is the header, which must come first and nowhere else.
    if (at == 0 ? type != 1 : type == 1) Invalid();
    ParseEmfRecord(type, record);
    at += recordSize;
  }
}

// Offsets here count from the start of the record, whose type and size take the first 8 bytes. A
// field the record is too short for throws. Types without a case add no step.
void Metafile::Content::ParseEmfRecord(std::uint32_t type, const Record& r) {
  const auto i = [&](std::size_t at) { return r.I32(at); };
  // The number of an object being created or deleted. The upper limit also bounds the table Player
  // allocates, which is sized by the highest number seen.
  const auto slot = [&](std::size_t at) {
    const std::uint32_t index = r.U32(at);
    if (index == 0 || index > 0xFFFF) Invalid();  // 0 is the metafile itself
    UseSlot(index);
    return static_cast<std::int32_t>(index);
  };
  switch (type) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:  // POLYBEZIER POLYGON POLYLINE ...TO
    case 85:
    case 86:
    case 87:
    case 88:
    case 89: {  // the same with 16-bit points
      constexpr Op kOps[] = {Op::PolyBezier, Op::Polygon, Op::Polyline, Op::PolyBezierTo,
                             Op::PolylineTo};
      const bool wide = type < 85;
      const std::uint32_t count = r.U32(24);
      const std::int32_t first = ReadPoints(r, 28, count, wide);
      // Both groups run in the order of kOps: types 4 and 87 each come to index 2, a polyline.
      Add(kOps[(wide ? type - 2 : type - 85)], {first, static_cast<std::int32_t>(count)});
      break;
    }
    case 7:
    case 8:
    case 90:
    case 91:  // POLYPOLYLINE POLYPOLYGON, 32- and 16-bit
      PolyPoly(type % 2 ? Op::PolyPolyline : Op::PolyPolygon, r, 32, r.U32(24), 4, r.U32(28),
               type < 90);
      break;
    case 9:
      Add(Op::WindowExt, {i(8), i(12)});
      break;
    case 10:
      Add(Op::WindowOrg, {i(8), i(12)});
      break;
    case 11:
      Add(Op::ViewportExt, {i(8), i(12)});
      break;
    case 12:
      Add(Op::ViewportOrg, {i(8), i(12)});
      break;
    case 17:
      Add(Op::MapMode, {i(8)});
      break;
    case 18:
      Add(Op::BkMode, {i(8)});
      break;
    case 19:
      Add(Op::FillMode, {i(8)});
      break;
    case 22:
      Add(Op::TextAlign, {i(8)});
      break;
    case 24:
      Add(Op::TextColour, {Rgb(r.U32(8))});
      break;
    case 25:
      Add(Op::BkColour, {Rgb(r.U32(8))});
      break;
    case 27:
      Add(Op::MoveTo, {i(8), i(12)});
      break;
    case 54:
      Add(Op::LineTo, {i(8), i(12)});
      break;
    case 30:
      Add(Op::ClipRect, {i(8), i(12), i(16), i(20)});
      break;
    case 33:
      Add(Op::Save);
      break;
    case 34:
      Add(Op::Restore, {i(8)});
      break;
    case 35:
    case 36: {  // SETWORLDTRANSFORM MODIFYWORLDTRANSFORM
      Transform t;
      // Six floats from 8 to 31, in the order Transform keeps them. The mode of a modifying record
      // follows at 32.
      for (std::size_t k = 0; k < 6; ++k) t[k] = r.F32(8 + 4 * k);
      transforms.push_back(t);
      const auto index = static_cast<std::int32_t>(transforms.size() - 1);
      if (type == 35) {
        Add(Op::SetWorld, {index});
      } else {
        Add(Op::ModifyWorld, {index, i(32)});
      }
      break;
    }
    case 37:
      // Read without slot(), because a stock object has the top bit set and would be refused
      // there. Numbers that name nothing are passed over when the step is played.
      Add(Op::Select, {i(8)});
      break;
    case 40:
      Add(Op::Delete, {slot(8)});
      break;
    case 38:  // CREATEPEN: style, width as a point, colour
      Add(Op::CreatePen, {slot(8), i(12), i(16), Rgb(r.U32(24))});
      break;
    case 95:  // EXTCREATEPEN: its brush's colour is the pen's
      // The pen itself is described from offset 28 on. The fields before it place a pattern
      // bitmap, which is not read.
      Add(Op::CreatePen, {slot(8), i(28), i(32), Rgb(r.U32(40))});
      break;
    case 39:  // CREATEBRUSHINDIRECT
      Add(Op::CreateBrush, {slot(8), i(12), Rgb(r.U32(16)), i(20)});
      break;
    case 82: {  // EXTCREATEFONTINDIRECTW: a LOGFONTW at 12
      FontSpec font;
      font.height = i(12);
      font.escapement = i(20);
      // Weights run from 0 to 1000, with 400 normal and 700 bold.
      font.bold = i(28) >= 600;
      font.italic = r.U8(32) != 0;
      // The name's field is 32 UTF-16 units. It must be there in full even when the name is
      // shorter.
      r.Need(40, 64);
      std::size_t chars = 0;
      while (chars < 32 && r.U16(40 + 2 * chars) != 0) ++chars;
      font.face = Utf16ToUtf8(r, 40, chars);
      fonts.push_back(std::move(font));
      Add(Op::CreateFont, {slot(8), static_cast<std::int32_t>(fonts.size() - 1)});
      break;
    }
    case 49:
    case 93:
    case 94:  // palettes and pattern brushes: held, not drawn
      // The slot becomes an empty object. Selecting it then changes nothing, so the brush in use
      // stays in force.
      Add(Op::CreateOther, {slot(8)});
      break;
    case 42:
      Add(Op::Ellipse, {i(8), i(12), i(16), i(20)});
      break;
    case 43:
      Add(Op::Rectangle, {i(8), i(12), i(16), i(20)});
      break;
    case 44:
      Add(Op::RoundRect, {i(8), i(12), i(16), i(20), i(24), i(28)});
      break;
    case 59:
      Add(Op::BeginPath);
      break;
    case 60:
      Add(Op::EndPath);
      break;
    case 61:
      Add(Op::CloseFigure);
      break;
    case 62:
      Add(Op::FillPath);
      break;
    case 63:
      Add(Op::StrokeAndFillPath);
      break;
    case 64:
      Add(Op::StrokePath);
      break;
    case 68:
      Add(Op::AbortPath);
      break;
    case 75:  // EXTSELECTCLIPRGN: only "no region", the reset, is drawn
      // A region size of 0 with mode 5, copy, is how a record says that the clip is dropped.
      if (r.U32(8) == 0 && r.U32(12) == 5) Add(Op::ResetClip);
      break;
    case 76:
    case 77: {  // BITBLT STRETCHBLT
      const Pt dest{i(24), i(28)}, destSize{i(32), i(36)};
      const std::uint32_t rop = r.U32(40);
      const std::uint32_t infoAt = r.U32(84), infoSize = r.U32(88);
      const std::uint32_t bitsAt = r.U32(92), bitsSize = r.U32(96);
      // Without a bitmap the record only fills its rectangle, and the raster operation tells with
      // what.
      if (infoSize == 0) {
        Add(Op::PatBlt, {dest.x, dest.y, destSize.x, destSize.y, static_cast<std::int32_t>(rop)});
        break;
      }
      // Both offsets count from the start of this record, and Sub keeps the two parts inside it.
      const auto dib = ReadDib(r.Sub(infoAt, infoSize), r.Sub(bitsAt, bitsSize), r.U32(80));
      // The plain copy states no source size: one source pixel goes to one logical unit.
      const Pt srcSize = type == 77 ? Pt{i(100), i(104)} : destSize;
      AddImage(dib, dest, destSize, {i(44), i(48)}, srcSize);
      break;
    }
    case 80:
    case 81: {  // SETDIBITSTODEVICE STRETCHDIBITS
      const Pt dest{i(24), i(28)}, src{i(32), i(36)}, srcSize{i(40), i(44)};
      const std::uint32_t infoAt = r.U32(48), infoSize = r.U32(52);
      const std::uint32_t bitsAt = r.U32(56), bitsSize = r.U32(60);
      const Pt destSize = type == 81 ? Pt{i(72), i(76)} : srcSize;
      // The unstretched record ends with two fields not used here; they must still be present.
      if (type == 80) r.Need(68, 8);
      const auto dib = ReadDib(r.Sub(infoAt, infoSize), r.Sub(bitsAt, bitsSize), r.U32(64));
      AddImage(dib, dest, destSize, src, srcSize);
      break;
    }
    case 83:
    case 84: {  // EXTTEXTOUTA EXTTEXTOUTW
      const std::uint32_t chars = r.U32(44), textAt = r.U32(48), options = r.U32(52);
      constexpr std::uint32_t kGlyphIndex = 0x10;
      // Checked before the options are looked at, so a false length throws even for text that is
      // left out.
      r.NeedItems(textAt, chars, type == 84 ? 2 : 1);
      if (options & kGlyphIndex) break;  // glyphs of a font we do not have
      std::string text = type == 84 ? Utf16ToUtf8(r, textAt, chars) : AnsiToUtf8(r, textAt, chars);
      // The rectangle is stored whether it is meant or not; Player looks at the options before
      // using it.
      const std::int32_t rect = AddPoints({{i(56), i(60)}, {i(64), i(68)}});
      Add(Op::Text,
          {i(36), i(40), AddText(std::move(text)), static_cast<std::int32_t>(options), rect});
      break;
    }
    default:
      break;  // not drawn: comments, escapes, palettes, regions and the rest
  }
}

void Metafile::Content::ParseWmf(const std::uint8_t* data, std::size_t length) {
  const Record file(data, length);
  std::size_t at = 0;
  std::optional<std::array<double, 5>> placeable;  // left top right bottom inch
  if (file.U32(0) == kPlaceableKey) {
    placeable =
        std::array<double, 5>{double(file.I16(6)), double(file.I16(8)), double(file.I16(10)),
                              double(file.I16(12)), double(file.U16(14))};
    // The placeable header is 22 bytes long, and the ordinary one follows it.
    at = 22;
  }
  const Record header = file.Sub(at, 18);
  // The second word is the header's own length in 16-bit words: 9 words are the 18 bytes taken
  // above.
  if ((header.U16(0) != 1 && header.U16(0) != 2) || header.U16(2) != 9) Invalid();
  // Which slots are in use. It is tracked while parsing because a WMF record that creates an
  // object does not say which slot it takes.
  std::vector<bool> slots(header.U16(10), false);
  at += 18;

  // The records first, each checked; the frame needs the window they set when there is no
  // placeable header.
  std::vector<std::pair<std::uint16_t, Record>> records;
  while (at < length) {
    const Record head = file.Sub(at, 6);
    const std::uint32_t words = head.U32(0);
    const std::uint16_t function = head.U16(4);
    // Sizes count 16-bit words, and the head alone is 3 of them, so `at` always moves on. Halving
    // the bytes left, instead of doubling `words`, keeps the comparison from overflowing.
    if (words < 3 || words > (length - at) / 2) Invalid();
    if (function == 0) break;  // META_EOF
    // The head is cut off, so a record's first parameter is at offset 0. A size of 5 words is 10
    // bytes, 4 of them parameters.
    records.emplace_back(function, file.Sub(at + 6, words * 2 - 6));
    if (records.size() > kMaxRecords) Invalid();
    at += words * 2;
  }
  if (placeable) {
    const auto [l, t, r, b, inch] = *placeable;
    // A header that gives no units per inch is read in twips, 1440 to the inch. A frame 2880 of
    // them wide is 2 inches, or 192 pixels at 96 to the inch.
    const double perInch = inch > 0 ? inch : 1440;
    // The corners may come in either order, so the lesser becomes the origin and the difference
    // loses its sign.
    AddFrame(std::min(l, r), std::min(t, b), std::abs(r - l), std::abs(b - t),
             std::abs(r - l) * 96 / perInch, std::abs(b - t) * 96 / perInch);
  } else {
    std::optional<Pt> ext;
    for (const auto& [function, r] : records) {
      // The first window extent decides. Height is stored before width, hence offset 2 for x.
      if (function == 0x020C) {
        ext = Pt{r.I16(2), r.I16(0)};
        break;
      }
    }
    if (!ext) Invalid();  // nothing says how large it is
    // A negative extent only mirrors an axis, so its size is what counts. A zero one is refused by
    // AddFrame.
    const double w = std::abs(ext->x), h = std::abs(ext->y);
    AddFrame(0, 0, w, h, w, h);
  }
  // File order matters here, as slots are taken and freed while the records go by.
  for (const auto& [function, r] : records) ParseWmfRecord(function, r, slots);
}

// Most parameters are stored last to first: a position is y then x, read as s(1), s(0), and a
// rectangle is bottom, right, top, left, read as s(3) down to s(0). Point lists keep x first.
void Metafile::Content::ParseWmfRecord(std::uint16_t function, const Record& r,
                                       std::vector<bool>& slots) {
  const auto s = [&](std::size_t word) { return static_cast<std::int32_t>(r.I16(2 * word)); };
  // A new object takes the lowest free slot of the table.
  const auto take = [&] {
    // With slots 0, 1 and 2 in use and 1 deleted, the next object gets 1, and later records count
    // on that number.
    auto free = std::find(slots.begin(), slots.end(), false);
    if (free == slots.end()) {
      if (slots.size() >= 0xFFFF) Invalid();
      // A file that creates more objects than its header announced gets a longer table, up to
      // 65535 slots.
      slots.push_back(false);
      free = slots.end() - 1;
    }
    *free = true;
    const auto index = static_cast<std::size_t>(free - slots.begin());
    UseSlot(index);
    return static_cast<std::int32_t>(index);
  };
  const auto colour = [&](std::size_t at) { return Rgb(r.U32(at)); };
  switch (function) {
    case 0x0201:
      Add(Op::BkColour, {colour(0)});
      break;
    case 0x0209:
      Add(Op::TextColour, {colour(0)});
      break;
    case 0x0102:
      Add(Op::BkMode, {s(0)});
      break;
    case 0x0103:
      Add(Op::MapMode, {s(0)});
      break;
    case 0x0106:
      Add(Op::FillMode, {s(0)});
      break;
    case 0x012E:
      Add(Op::TextAlign, {r.U16(0)});
      break;
    case 0x020B:
      Add(Op::WindowOrg, {s(1), s(0)});
      break;
    case 0x020C:
      Add(Op::WindowExt, {s(1), s(0)});
      break;
    case 0x0213:
      Add(Op::LineTo, {s(1), s(0)});
      break;
    case 0x0214:
      Add(Op::MoveTo, {s(1), s(0)});
      break;
    case 0x0416:
      Add(Op::ClipRect, {s(3), s(2), s(1), s(0)});
      break;
    case 0x0418:
      Add(Op::Ellipse, {s(3), s(2), s(1), s(0)});
      break;
    case 0x041B:
      Add(Op::Rectangle, {s(3), s(2), s(1), s(0)});
      break;
    case 0x061C:
      Add(Op::RoundRect, {s(5), s(4), s(3), s(2), s(1), s(0)});
      break;
    case 0x001E:
      Add(Op::Save);
      break;
    case 0x0127:
      Add(Op::Restore, {s(0)});
      break;
    case 0x0324:
    case 0x0325: {  // POLYGON POLYLINE
      const std::uint16_t count = r.U16(0);
      Add(function == 0x0324 ? Op::Polygon : Op::Polyline, {ReadPoints(r, 2, count, false), count});
      break;
    }
    case 0x0538:
      // The format states no total here, so the comparison with the sum is turned off.
      PolyPoly(Op::PolyPolygon, r, 2, r.U16(0), 2, UINT64_MAX, false);
      break;
    case 0x012D: {  // SELECTOBJECT
      const std::uint16_t index = r.U16(0);
      // Selecting a free slot is ignored. A 16-bit index cannot have the top bit that marks a
      // stock object, so Player looks it up in its table.
      if (index < slots.size() && slots[index]) Add(Op::Select, {index});
      break;
    }
    case 0x01F0: {  // DELETEOBJECT
      const std::uint16_t index = r.U16(0);
      if (index < slots.size() && slots[index]) {
        // Free again for the next object created; without this, later slot numbers would no longer
        // match the file's.
        slots[index] = false;
        Add(Op::Delete, {index});
      }
      break;
    }
    case 0x02FA:  // CREATEPENINDIRECT: style, width as a point, colour
      Add(Op::CreatePen, {take(), r.U16(0), s(1), colour(6)});
      break;
    case 0x02FC:  // CREATEBRUSHINDIRECT
      Add(Op::CreateBrush, {take(), r.U16(0), colour(2), r.U16(6)});
      break;
    case 0x02FB: {  // CREATEFONTINDIRECT: a 16-bit LOGFONT, its face up to the record's end
      FontSpec font;
      font.height = s(0);
      font.escapement = s(2);
      font.bold = s(4) >= 600;
      font.italic = r.U8(10) != 0;
      // Makes sure that offset 18 exists, since Size() - 18 below would wrap on a shorter record.
      r.Need(18, 0);
      font.face = AnsiToUtf8(r, 18, std::min<std::size_t>(32, r.Size() - 18));
      fonts.push_back(std::move(font));
      Add(Op::CreateFont, {take(), static_cast<std::int32_t>(fonts.size() - 1)});
      break;
    }
    case 0x00F7:
    case 0x01F9:
    case 0x0142:
    case 0x06FF:  // palettes, patterns, regions
      // Such objects have to take a slot although they are not drawn; otherwise every later object
      // would land one slot too low.
      Add(Op::CreateOther, {take()});
      break;
    case 0x0521: {  // TEXTOUT: length, text padded to words, y, x
      const std::uint16_t length = r.U16(0);
      // An odd length is padded by a byte: 5 characters take 6, which puts y at offset 8 and x at
      // 10.
      const std::size_t after = 2 + (length + 1u) / 2 * 2;
      std::string text = AnsiToUtf8(r, 2, length);
      // The -1 says that this text has no rectangle.
      Add(Op::Text, {r.I16(after + 2), r.I16(after), AddText(std::move(text)), 0, -1});
      break;
    }
    case 0x0A32: {  // EXTTEXTOUT: y, x, length, options, [rectangle], text
      const std::uint16_t length = r.U16(4), options = r.U16(6);
      constexpr std::uint16_t kOpaque = 2, kClipped = 4;
      std::int32_t rect = -1;
      std::size_t textAt = 8;
      // The rectangle is stored only when one of these options asks for it, so the text begins at
      // 8 without it and at 16 with it.
      if (options & (kOpaque | kClipped)) {
        rect = AddPoints({{s(4), s(5)}, {s(6), s(7)}});
        textAt = 16;
      }
      std::string text = AnsiToUtf8(r, textAt, length);
      Add(Op::Text, {s(1), s(0), AddText(std::move(text)), options, rect});
      break;
    }
    case 0x041D:  // PATBLT: rop, height, width, y, x
      Add(Op::PatBlt, {s(5), s(4), s(3), s(2), static_cast<std::int32_t>(r.U32(0))});
      break;
    case 0x0940:
    case 0x0B41: {  // DIBBITBLT DIBSTRETCHBLT: rop, [source size], source,
      const bool stretch = function == 0x0B41;  // size, destination, bitmap
      const auto rop = static_cast<std::int32_t>(r.U32(0));
      // The function's high byte counts the parameter words of the form without a bitmap: for
      // 0x0940, (9 + 3) * 2 - 6 = 18 bytes. A record of exactly that size has no bitmap.
      const std::size_t noBitmap = ((function >> 8) + 3u) * 2 - 6;  // a reserved word instead
      if (r.Size() == noBitmap) {
        // The reserved word moves the destination one word on from where it stands when there is a
        // bitmap: 5 instead of 4, or 7 instead of 6.
        const std::size_t d = stretch ? 7 : 5;
        Add(Op::PatBlt, {s(d + 3), s(d + 2), s(d + 1), s(d), rop});
        break;
      }
      const std::size_t d = stretch ? 6 : 4;
      const Pt destSize{s(d + 1), s(d)};
      const Pt srcSize = stretch ? Pt{s(3), s(2)} : destSize;
      AddImage(ReadPackedDib(r, stretch ? 20 : 16, 0), {s(d + 3), s(d + 2)}, destSize,
               {s(stretch ? 5 : 3), s(stretch ? 4 : 2)}, srcSize);
      break;
    }
    case 0x0F43:  // STRETCHDIB: rop, usage, source size and origin, destination, bitmap
      AddImage(ReadPackedDib(r, 22, r.U16(4)), {s(10), s(9)}, {s(8), s(7)}, {s(6), s(5)},
               {s(4), s(3)});
      break;
    case 0x0D33:  // SETDIBTODEV: usage, scans, source origin, size, destination, bitmap
      // The record has a single size, used for both source and destination, so the bitmap is not
      // stretched.
      AddImage(ReadPackedDib(r, 18, r.U16(0)), {s(8), s(7)}, {s(6), s(5)}, {s(4), s(3)},
               {s(6), s(5)});
      break;
    default:
      break;  // not drawn: escapes, palettes, regions and the rest
  }
}

}  // namespace platform

namespace platform {
namespace {

// One deleter for the cairo types used here; overloading picks the matching destroy call.
struct CairoDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
  void operator()(cairo_path_t* p) const { cairo_path_destroy(p); }
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
template <class T>
using CairoPtr = std::unique_ptr<T, CairoDeleter>;

// A cairo face for the font file, emboldened for a bold font; null when it cannot be read.
cairo_font_face_t* CairoFace(const std::string& file, bool bold) {
  // Held by a smart pointer until cairo has taken it over, so each early return frees it.
  auto owned = std::make_unique<FreeTypeFace>(file);
  if (!owned->Get()) return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(owned->Get(), 0);
  // Only its address matters, as the key of the user data, so it has to be static.
  static const cairo_user_data_key_t kOwner{};
  const auto release = [](void* p) {
    std::unique_ptr<FreeTypeFace>(static_cast<FreeTypeFace*>(p));
  };
  // Ties the FreeType face and its bytes to the cairo face: cairo calls `release` when the last
  // reference goes, which may be after the Player is gone. If tying fails, both are freed here.
  if (cairo_font_face_set_user_data(face, &kOwner, owned.get(), release) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  (void)owned.release();
  // The file is looked up without asking for a bold cut, so the weight is added by synthesis.
  if (bold) cairo_ft_font_face_set_synthesize(face, CAIRO_FT_SYNTHESIZE_BOLD);
  return face;
}

// A pen, brush or font as selected into the drawing state.
struct Object {
  enum class Kind { None, Pen, Brush, Font } kind = Kind::None;
  int style = 0;
  // In logical units. UsePen scales it when drawing, so a pen follows the mapping in force at that
  // time.
  double width = 0;
  std::uint32_t colour = 0;
  int hatch = 0;
  // Not owned: it points into Content's fonts or at the Player's default font.
  const FontSpec* font = nullptr;
};

constexpr int kPsNull = 5, kBsNull = 1, kBsHatched = 2, kBsSolid = 0;

// Width 0 comes out as one pixel, the least UsePen draws.
Object Pen(int style, std::uint32_t colour) { return {Object::Kind::Pen, style, 0, colour}; }
Object Brush(int style, std::uint32_t colour) { return {Object::Kind::Brush, style, 0, colour}; }

// The stock objects an EMF selects by number with the top bit set.
Object Stock(std::uint32_t number, const FontSpec* defaultFont) {
  switch (number) {
    case 0:
      return Brush(kBsSolid, 0xFFFFFF);
    case 1:
      return Brush(kBsSolid, 0xC0C0C0);
    case 2:
      return Brush(kBsSolid, 0x808080);
    case 3:
      return Brush(kBsSolid, 0x404040);
    case 4:
      return Brush(kBsSolid, 0x000000);
    case 5:
      return Brush(kBsNull, 0);
    case 6:
      return Pen(0, 0xFFFFFF);
    case 7:
      return Pen(0, 0x000000);
    case 8:
      return Pen(kPsNull, 0);
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
      // All the stock fonts are drawn with the one default font.
      return {Object::Kind::Font, 0, 0, 0, 0, defaultFont};
    default:
      // An object of kind None, which Select ignores.
      return {};
  }
}

// What SaveDC keeps besides cairo's own clip.
struct State {
  Object pen = Pen(0, 0);
  Object brush = Brush(kBsSolid, 0xFFFFFF);
  Object font;
  std::uint32_t textColour = 0, bkColour = 0xFFFFFF;
  // Background mode 2 is opaque, and fill mode 1 alternate, GDI's own starting values.
  int bkMode = 2, textAlign = 0, fillMode = 1;
  int mapMode = kMmText;
  // PageScale divides by the window extents. They start at 1, and Do never stores a 0.
  double windowOrgX = 0, windowOrgY = 0, windowExtX = 1, windowExtY = 1;
  double viewOrgX = 0, viewOrgY = 0, viewExtX = 1, viewExtY = 1;
  // Matters only for WMF, where units are the frame's own until a window extent is set.
  bool windowSet = false;
  Transform world = kIdentity;
  // Kept after mapping, so a later change of window or transform does not move it.
  double x = 0, y = 0;  // the current position, in our pixels
};

// The order matters. Doubling and then moving by 10 takes x = 3 to 16; moving first and then
// doubling takes it to 26.
Transform Multiply(const Transform& a, const Transform& b) {  // a, then b
  return {a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],
          a[2] * b[0] + a[3] * b[2],        a[2] * b[1] + a[3] * b[3],
          a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
}

void SetColour(cairo_t* cr, std::uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

// Plays the steps of one Content on one cairo context, neither of which it owns. The clip and the
// path being built live in cairo, the rest of GDI's state in state_, so code that saves or
// restores one must do the same to the other.
class Player {
 public:
  Player(const Metafile::Content& content, cairo_t* cr, Size size)
      : c_(content), cr_(cr), objects_(content.objectSlots) {
    // A frame 400 units wide drawn 200 pixels wide gives 0.5.
    scaleX_ = size.width / content.frameWidth;
    scaleY_ = size.height / content.frameHeight;
    defaultFont_.face = "MS Sans Serif";
    defaultFont_.height = -12;
    // The state holds the address of a member, so a Player has to stay where it was made.
    state_.font = {Object::Kind::Font, 0, 0, 0, 0, &defaultFont_};
  }

  // A context in error draws nothing more, and cairo 1.16 may leak what it is given then.
  void Play() {
    for (const Step& step : c_.steps) {
      if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return;
      Do(step);
    }
  }

 private:
  // Logical units to our pixels, as GDI maps them: world, window to viewport, then the frame
  // onto the picture.
  std::pair<double, double> Map(double lx, double ly) const {
    const Transform& w = state_.world;
    const double wx = lx * w[0] + ly * w[2] + w[4], wy = lx * w[1] + ly * w[3] + w[5];
    const auto [sx, sy] = PageScale();
    // With a window origin of 100 and a scale of 2, logical 150 gives 100.
    double dx = (wx - state_.windowOrgX) * sx, dy = (wy - state_.windowOrgY) * sy;
    if (c_.enhanced) {
      dx += state_.viewOrgX;
      dy += state_.viewOrgY;
    } else if (!state_.windowSet) {
      dx = wx - c_.frameLeft;  // no window: the frame's own units
      dy = wy - c_.frameTop;
    }
    // Far outside the picture is as good as at its edge; a NaN from overflowing is nowhere.
    const auto clamp = [](double v) { return std::isfinite(v) ? std::clamp(v, -1e6, 1e6) : 0; };
    // An EMF's frame need not start at device 0, so its corner is taken off here. A WMF position
    // is already relative to the frame.
    return {clamp((dx + (c_.enhanced ? -c_.frameLeft : 0)) * scaleX_),
            clamp((dy + (c_.enhanced ? -c_.frameTop : 0)) * scaleY_)};
  }
  // Device units for one logical unit along each axis, signs kept.
  std::pair<double, double> PageScale() const {
    const State& s = state_;
    if (!c_.enhanced) {
      if (!s.windowSet) return {1, 1};
      // A WMF window is stretched over the whole frame: an extent of 1000 on a frame 500 wide
      // gives 0.5, and a negative extent mirrors the axis.
      return {c_.frameWidth / s.windowExtX, c_.frameHeight / s.windowExtY};
    }
    // Millimetres per unit of the metric modes 2 to 6.
    constexpr double kMm[] = {0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
    if (s.mapMode >= 2 && s.mapMode <= 6) {
      const double mm = kMm[s.mapMode - 2];
      // In the metric modes y grows upwards, hence the minus. Mode 2 has 0.1 millimetre a unit, so
      // at 4 pixels a millimetre the scale is 0.4.
      return {mm * c_.devicePerMmX, -mm * c_.devicePerMmY};
    }
    if (s.mapMode == kMmIsotropic || s.mapMode == kMmAnisotropic) {
      double sx = s.viewExtX / s.windowExtX, sy = s.viewExtY / s.windowExtY;
      if (s.mapMode == kMmIsotropic) {
        // Both axes take the smaller scale and keep their own direction: 2 and -3 become 2 and -2.
        const double m = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
      }
      return {sx, sy};
    }
    // Text mode and modes that are not known map one unit to one device unit.
    return {1, 1};
  }
  // Our pixels for a length along x and along y.
  static double Length(double pixels) {
    return std::isfinite(pixels) ? std::min(std::abs(pixels), 1e6) : 0;
  }
  // The hypotenuse is the length of a unit along x after the world transform, so turning the
  // picture does not thin its pens. LengthY does the same along y.
  double LengthX(double l) const {
    const Transform& w = state_.world;
    return Length(l * std::hypot(w[0], w[1]) * PageScale().first * scaleX_);
  }
  double LengthY(double l) const {
    const Transform& w = state_.world;
    return Length(l * std::hypot(w[2], w[3]) * PageScale().second * scaleY_);
  }

  // A scale cairo can invert: a context given one it cannot stops drawing and, in cairo 1.16,
  // leaks the state saved before it. Anything smaller than this is invisible anyway.
  static bool Scalable(double scale) {
    return std::isfinite(scale) && std::abs(scale) >= 1e-6 && std::abs(scale) <= 1e12;
  }

  void MoveTo(double lx, double ly) { std::tie(state_.x, state_.y) = Map(lx, ly); }
  // The address holds because Content no longer grows once it is being played.
  const Pt* Points(std::int32_t first) const { return c_.points.data() + first; }
  // Works in pixels and leaves the current position alone. No points add nothing, not even a
  // close.
  void AddPolygon(const Pt* p, std::size_t n, bool close) {
    for (std::size_t k = 0; k < n; ++k) {
      const auto [x, y] = Map(p[k].x, p[k].y);
      if (k == 0) {
        cairo_move_to(cr_, x, y);
      } else {
        cairo_line_to(cr_, x, y);
      }
    }
    if (close && n > 0) cairo_close_path(cr_);
  }
  void AddBeziers(const Pt* p, std::size_t n) {
    // A curve takes two control points and an end, starting from cairo's current point, so callers
    // move there first. Of 7 points, two curves are drawn and the last point is dropped.
    for (std::size_t k = 0; k + 2 < n; k += 3) {
      const auto [x1, y1] = Map(p[k].x, p[k].y);
      const auto [x2, y2] = Map(p[k + 1].x, p[k + 1].y);
      const auto [x3, y3] = Map(p[k + 2].x, p[k + 2].y);
      cairo_curve_to(cr_, x1, y1, x2, y2, x3, y3);
      // PolyBezierTo relies on this to leave the current position at the last end point.
      state_.x = x3;
      state_.y = y3;
    }
  }
  void AddEllipse(double l, double t, double r, double b) {
    const auto [x0, y0] = Map(l, t);
    const auto [x1, y1] = Map(r, b);
    const double rx = std::abs(x1 - x0) / 2, ry = std::abs(y1 - y0) / 2;
    // A flat ellipse would need a scale of 0, which cairo cannot invert, so it is left out.
    if (!Scalable(rx) || !Scalable(ry)) return;
    // A unit circle is drawn under a stretched matrix. The path keeps its points when the matrix
    // is restored, and restoring it before the stroke keeps the pen's width even all round.
    cairo_save(cr_);
    cairo_translate(cr_, (x0 + x1) / 2, (y0 + y1) / 2);
    cairo_scale(cr_, rx, ry);
    // Without this cairo would join the arc by a line to the point before it, which shows when
    // several shapes share a path.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cr_);
    cairo_restore(cr_);
  }
  void AddRoundRect(double l, double t, double r, double b, double w, double h) {
    const auto [x0, y0] = Map(l, t);
    const auto [x1, y1] = Map(r, b);
    const double left = std::min(x0, x1), right = std::max(x0, x1);
    const double top = std::min(y0, y1), bottom = std::max(y0, y1);
    // `w` and `h` are the full size of the corner ellipse, so half is the radius, and never more
    // than half the side: a corner 300 wide on a rectangle 100 wide gives 50.
    const double rx = std::min(LengthX(w) / 2, (right - left) / 2);
    const double ry = std::min(LengthY(h) / 2, (bottom - top) / 2);
    // Corners without a radius make a plain rectangle.
    if (!Scalable(rx) || !Scalable(ry)) {
      cairo_rectangle(cr_, left, top, right - left, bottom - top);
      return;
    }
    // A quarter circle from angle `from`. With y pointing down, angles grow clockwise and -pi/2 is
    // the top. The arc call draws the straight side from the previous corner by itself, so the
    // corners must come in clockwise order.
    const auto corner = [&](double cx, double cy, double from) {
      cairo_save(cr_);
      cairo_translate(cr_, cx, cy);
      cairo_scale(cr_, rx, ry);
      cairo_arc(cr_, 0, 0, 1, from, from + std::numbers::pi / 2);
      cairo_restore(cr_);
    };
    cairo_new_sub_path(cr_);
    corner(right - rx, top + ry, -std::numbers::pi / 2);
    corner(right - rx, bottom - ry, 0);
    corner(left + rx, bottom - ry, std::numbers::pi / 2);
    corner(left + rx, top + ry, std::numbers::pi);
    cairo_close_path(cr_);
  }

  // The brush as cairo's source; false for none.
  bool UseBrush(const Object& brush) {
    if (brush.kind != Object::Kind::Brush || brush.style == kBsNull) return false;
    // Any style other than null and hatched is painted in the plain colour.
    if (brush.style != kBsHatched) {
      SetColour(cr_, brush.colour);
      return true;
    }
    // Eight pixels a period, in our pixels, as GDI hatches on the screen.
    CairoPtr<cairo_surface_t> tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
    CairoPtr<cairo_t> t(cairo_create(tile.get()));
    // In opaque mode the gaps take the background colour; otherwise they stay clear, as a new
    // surface is, and what lies below shows through.
    if (state_.bkMode == 2) {
      SetColour(t.get(), state_.bkColour);
      cairo_paint(t.get());
    }
    SetColour(t.get(), brush.colour);
    cairo_set_line_width(t.get(), 1);
    // The marks are whole pixels and would blur with smoothing.
    cairo_set_antialias(t.get(), CAIRO_ANTIALIAS_NONE);
    const int h = brush.hatch;
    // Hatch 0 is horizontal, 1 vertical and 4 both; 2 falls to the right, 3 rises to the right and
    // 5 is both.
    if (h == 0 || h == 4) cairo_rectangle(t.get(), 0, 3, 8, 1);
    if (h == 1 || h == 4) cairo_rectangle(t.get(), 3, 0, 1, 8);
    for (int k = 0; k < 8; ++k) {
      // One pixel a row over eight rows ends at the tile's corner, so the diagonal carries on in
      // the next tile.
      if (h == 2 || h == 5) cairo_rectangle(t.get(), k, k, 1, 1);
      if (h == 3 || h == 5) cairo_rectangle(t.get(), 7 - k, k, 1, 1);
    }
    cairo_fill(t.get());
    t.reset();
    CairoPtr<cairo_pattern_t> pattern(cairo_pattern_create_for_surface(tile.get()));
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
    // Cairo holds its own references to the pattern and its tile, so the local ones may go.
    cairo_set_source(cr_, pattern.get());
    return true;
  }
  bool UsePen() {
    const Object& pen = state_.pen;
    // The low four bits are the line style. The bits above them give the caps and joins used
    // below.
    if (pen.kind != Object::Kind::Pen || (pen.style & 0xF) == kPsNull) return false;
    SetColour(cr_, pen.colour);
    // Zero and very thin pens are still drawn one pixel wide.
    const double width = std::max(1.0, LengthX(pen.width));
    cairo_set_line_width(cr_, width);
    const int end = pen.style & 0xF00, join = pen.style & 0xF000;
    cairo_set_line_cap(cr_, end == 0x100   ? CAIRO_LINE_CAP_SQUARE
                            : end == 0x200 ? CAIRO_LINE_CAP_BUTT
                                           : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr_, join == 0x1000   ? CAIRO_LINE_JOIN_BEVEL
                             : join == 0x2000 ? CAIRO_LINE_JOIN_MITER
                                              : CAIRO_LINE_JOIN_ROUND);
    static constexpr double kDash[] = {6, 2}, kDot[] = {1, 1}, kDashDot[] = {3, 2, 1, 2},
                            kDashDotDot[] = {3, 1, 1, 1, 1, 1};
    // Lengths are in threes of the pen's width: a dash of 6 and a gap of 2 at width 1 are 18 and 6
    // pixels.
    const auto dashes = [&](const double* d, int n) {
      double scaled[6];
      for (int k = 0; k < n; ++k) scaled[k] = d[k] * 3 * width;
      cairo_set_dash(cr_, scaled, n, 0);
    };
    switch (pen.style & 0xF) {
      case 1:
        dashes(kDash, 2);
        break;
      case 2:
        dashes(kDot, 2);
        break;
      case 3:
        dashes(kDashDot, 4);
        break;
      case 4:
        dashes(kDashDotDot, 6);
        break;
      default:
        // The context remembers the last pattern, so a solid pen has to clear it.
        cairo_set_dash(cr_, nullptr, 0, 0);
        break;
    }
    return true;
  }
  // Fills (when asked) and strokes the current path, then forgets it; in a path bracket
  // shapes only add to the path.
  void Paint(bool fill) {
    // In a bracket the shape waits in cairo's path until EndPath takes it.
    if (inPath_) return;
    cairo_set_fill_rule(cr_,
                        state_.fillMode == 2 ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    // The path is preserved so that the stroke after it outlines the same shape; the fill comes
    // first so that it does not cover the inner half of the line.
    if (fill && UseBrush(state_.brush)) cairo_fill_preserve(cr_);
    if (UsePen()) cairo_stroke_preserve(cr_);
    cairo_new_path(cr_);
  }
  void StartShape() {
    // A bracket's earlier shapes must stay in the path, so it is cleared only outside one.
    if (!inPath_) cairo_new_path(cr_);
  }

  void Select(std::uint32_t index) {
    Object object;
    if (index & 0x80000000u) {
      // 0x80000007, for example, is stock object 7, the black pen.
      object = Stock(index & 0x7FFFFFFFu, &defaultFont_);
    } else if (index < objects_.size()) {
      object = objects_[index];
    }
    switch (object.kind) {
      case Object::Kind::Pen:
        // A copy, so deleting or reusing the slot later does not change the pen in use.
        state_.pen = object;
        break;
      case Object::Kind::Brush:
        state_.brush = object;
        break;
      case Object::Kind::Font:
        state_.font = object;
        break;
      case Object::Kind::None:
        break;
    }
  }
  // Null for a number outside the table, which makes callers skip the step.
  Object* Slot(std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < objects_.size() ? &objects_[index]
                                                                           : nullptr;
  }

  void Restore(std::int32_t which) {
    // Negative counts back from the latest; positive names one by its number from 1.
    const auto depth = static_cast<std::int64_t>(saved_.size());
    // With three states saved, -1 gives index 2, the latest, and 1 gives index 0, the first. 0
    // gives -1, which is ignored.
    const std::int64_t target = which < 0 ? depth + which : which - 1;
    if (target < 0 || target >= depth) return;
    // Newer states are thrown away together with their cairo counterparts; the two stacks must
    // stay the same height or the clip would come back from the wrong save.
    while (static_cast<std::int64_t>(saved_.size()) > target + 1) {
      saved_.pop_back();
      cairo_restore(cr_);
    }
    state_ = saved_.back();
    saved_.pop_back();
    cairo_restore(cr_);
  }

  // FreeType refuses sizes from 2^16 pixels, and cairo 1.16 leaks the font it failed to make.
  static constexpr double kMaxTextPixels = 10000;

  cairo_font_face_t* Face(const FontSpec& font) {
    // Bold is part of the key because it is built into the face. Italic is not, since Text slants
    // through the font matrix.
    const std::string key = font.face + (font.bold ? "\1" : "");
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    cairo_font_face_t* face = nullptr;
    try {
      face = CairoFace(FontFileFor(font.face.empty() ? "MS Sans Serif" : font.face), font.bold);
    } catch (const Exception&) {
      // No face for it: its text is left out, the rest still drawn.
    }
    // A null face is stored as well, so a font that is not there is looked for only once.
    faces_.emplace(key, CairoPtr<cairo_font_face_t>(face));
    return face;
  }

  void Text(const Step& step) {
    const std::string& text = c_.texts[step.a[2]];
    const FontSpec* font = state_.font.font ? state_.font.font : &defaultFont_;
    const std::uint32_t options = static_cast<std::uint32_t>(step.a[3]);
    constexpr std::uint32_t kOpaque = 2, kClipped = 4;
    // The clip, font, translation and rotation set below last for this text alone.
    cairo_save(cr_);
    if (step.a[4] >= 0 && (options & (kOpaque | kClipped))) {
      const Pt* r = Points(step.a[4]);
      const auto [x0, y0] = Map(r[0].x, r[0].y);
      const auto [x1, y1] = Map(r[1].x, r[1].y);
      cairo_rectangle(cr_, std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0),
                      std::abs(y1 - y0));
      if (options & kOpaque) {
        SetColour(cr_, state_.bkColour);
        // The rectangle is kept, as the clip below may need it too.
        cairo_fill_preserve(cr_);
      }
      if (options & kClipped) {
        cairo_clip(cr_);
      } else {
        // Clipping uses up the path; without it the rectangle has to be removed by hand.
        cairo_new_path(cr_);
      }
    }
    cairo_font_face_t* face = Face(*font);
    const double size =
        LengthY(font->height == 0 ? 12 : std::abs(static_cast<double>(font->height)));
    // Text under half a pixel high cannot be read and is left out.
    if (face && !text.empty() && size >= 0.5 && size <= kMaxTextPixels) {
      cairo_set_font_face(cr_, face);
      cairo_matrix_t matrix;
      cairo_matrix_init_scale(&matrix, size, size);
      // With y pointing down the top of a letter has a negative y, so this moves it to the right
      // by a fifth of its height.
      if (font->italic) matrix.xy = -0.2 * size;
      cairo_set_font_matrix(cr_, &matrix);
      cairo_font_extents_t fe;
      cairo_text_extents_t te;
      // Measured after the font matrix is set, so the extents are in our pixels.
      cairo_font_extents(cr_, &fe);
      cairo_text_extents(cr_, text.c_str(), &te);
      const auto [x, y] = Map(step.a[0], step.a[1]);
      // From here on the origin is the text's reference point, so the alignment offsets turn along
      // with the text.
      cairo_translate(cr_, x, y);
      // Cairo turns clockwise when y points down, hence the minus: an escapement of 900 is 90
      // degrees anticlockwise.
      cairo_rotate(cr_, -static_cast<double>(font->escapement) / 10.0 * std::numbers::pi / 180);
      // Alignment: left, right (2) or centre (6); top, bottom (8) or baseline (24).
      const int align = state_.textAlign;
      // Centre contains the bit for right, so it has to be tested first, and baseline likewise
      // contains the bit for bottom. With top alignment the baseline goes one ascent below the
      // reference point.
      const double dx = (align & 6) == 6 ? -te.x_advance / 2 : (align & 6) == 2 ? -te.x_advance : 0;
      const double dy = (align & 24) == 24 ? 0 : (align & 8) ? -fe.descent : fe.ascent;
      // The rectangle has already laid the background when the opaque option is set.
      if (state_.bkMode == 2 && !(options & kOpaque)) {
        SetColour(cr_, state_.bkColour);
        cairo_rectangle(cr_, dx, dy - fe.ascent, te.x_advance, fe.ascent + fe.descent);
        cairo_fill(cr_);
      }
      SetColour(cr_, state_.textColour);
      cairo_move_to(cr_, dx, dy);
      cairo_show_text(cr_, text.c_str());
    }
    cairo_restore(cr_);
  }

  void Image(const Step& step) {
    const Bitmap& bitmap = c_.bitmaps[step.a[0]];
    const Pt* src = Points(step.a[5]);
    const auto [x0, y0] = Map(step.a[1], step.a[2]);
    // Added as doubles, since two 32-bit numbers may overflow an int.
    const auto [x1, y1] =
        Map(static_cast<double>(step.a[1]) + step.a[3], static_cast<double>(step.a[2]) + step.a[4]);
    // Pixels on the picture for one of the source: 200 over 100 is 2, and a negative value
    // mirrors. A source size of 0 gives infinity or NaN, which Scalable refuses.
    const double scaleX = (x1 - x0) / src[1].x, scaleY = (y1 - y0) / src[1].y;
    if (!Scalable(scaleX) || !Scalable(scaleY)) return;
    // The surface uses the bitmap's own pixels without a copy. Cairo only reads from a source,
    // which is why the const may be cast away, and this format ignores the top byte.
    CairoPtr<cairo_surface_t> surface(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap.pixels.data())),
        CAIRO_FORMAT_RGB24, bitmap.width, bitmap.height, bitmap.width * 4));
    cairo_save(cr_);
    cairo_translate(cr_, x0, y0);
    cairo_scale(cr_, scaleX, scaleY);
    // The scale is in force, so the destination is measured in source pixels here.
    cairo_rectangle(cr_, 0, 0, src[1].x, src[1].y);
    cairo_clip(cr_);
    // Shifted back by the source origin, so that pixel falls on the destination's corner.
    cairo_set_source_surface(cr_, surface.get(), -static_cast<double>(src[0].x),
                             -static_cast<double>(src[0].y));
    // Repeats the edge pixels, so smoothing at the border does not mix in transparency.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_paint(cr_);
    cairo_restore(cr_);
  }

  void PatBlt(const Step& step) {
    constexpr std::int32_t kPatCopy = 0xF00021, kBlackness = 0x42, kWhiteness = 0xFF0062;
    const std::int32_t rop = step.a[4];
    const bool pattern = rop == kPatCopy;
    // Of the raster operations only these three are drawn: the brush, black and white.
    if (!pattern && rop != kBlackness && rop != kWhiteness) return;
    const auto [x0, y0] = Map(step.a[0], step.a[1]);
    const auto [x1, y1] =
        Map(static_cast<double>(step.a[0]) + step.a[2], static_cast<double>(step.a[1]) + step.a[3]);
    if (pattern) {
      if (!UseBrush(state_.brush)) return;
    } else {
      SetColour(cr_, rop == kBlackness ? 0 : 0xFFFFFF);
    }
    cairo_new_path(cr_);
    cairo_rectangle(cr_, std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0));
    cairo_fill(cr_);
  }

  void Do(const Step& step) {
    const auto& a = step.a;
    State& s = state_;
    switch (step.op) {
      case Op::MapMode:
        s.mapMode = a[0];
        break;
      case Op::WindowOrg:
        s.windowOrgX = a[0];
        s.windowOrgY = a[1];
        break;
      case Op::WindowExt:
        // A zero extent is passed over, keeping the old one, because PageScale divides by it.
        if (a[0] != 0 && a[1] != 0) {
          s.windowExtX = a[0];
          s.windowExtY = a[1];
          s.windowSet = true;
        }
        break;
      case Op::ViewportOrg:
        s.viewOrgX = a[0];
        s.viewOrgY = a[1];
        break;
      case Op::ViewportExt:
        if (a[0] != 0 && a[1] != 0) {
          s.viewExtX = a[0];
          s.viewExtY = a[1];
        }
        break;
      case Op::SetWorld:
        s.world = c_.transforms[a[0]];
        break;
      case Op::ModifyWorld: {
        const Transform& t = c_.transforms[a[0]];
        if (a[1] == 1) s.world = kIdentity;
        // Mode 2 applies the new transform before the present one, mode 3 after it. A mode outside
        // 1 to 4 changes nothing.
        if (a[1] == 2) s.world = Multiply(t, s.world);
        if (a[1] == 3) s.world = Multiply(s.world, t);
        if (a[1] == 4) s.world = t;
        break;
      }
      case Op::Save:
        // Past the limit neither stack grows, so they stay in step.
        if (saved_.size() < 1024) {
          saved_.push_back(s);
          cairo_save(cr_);
        }
        break;
      case Op::Restore:
        Restore(a[0]);
        break;
      case Op::CreatePen:
        if (Object* o = Slot(a[0]))
          *o = {Object::Kind::Pen, a[1], double(a[2]), static_cast<std::uint32_t>(a[3])};
        break;
      case Op::CreateBrush:
        if (Object* o = Slot(a[0]))
          *o = {Object::Kind::Brush, a[1], 0, static_cast<std::uint32_t>(a[2]), a[3]};
        break;
      case Op::CreateFont:
        // The address stays good, as the font pool is complete before playing begins.
        if (Object* o = Slot(a[0])) *o = {Object::Kind::Font, 0, 0, 0, 0, &c_.fonts[a[1]]};
        break;
      case Op::CreateOther:
        if (Object* o = Slot(a[0])) *o = {};
        break;
      case Op::Select:
        Select(static_cast<std::uint32_t>(a[0]));
        break;
      case Op::Delete:
        if (Object* o = Slot(a[0])) *o = {};
        break;
      case Op::TextColour:
        s.textColour = static_cast<std::uint32_t>(a[0]);
        break;
      case Op::BkColour:
        s.bkColour = static_cast<std::uint32_t>(a[0]);
        break;
      case Op::BkMode:
        s.bkMode = a[0];
        break;
      case Op::TextAlign:
        s.textAlign = a[0];
        break;
      case Op::FillMode:
        s.fillMode = a[0];
        break;
      case Op::MoveTo:
        MoveTo(a[0], a[1]);
        if (inPath_) cairo_move_to(cr_, s.x, s.y);
        break;
      case Op::LineTo: {
        const auto [x, y] = Map(a[0], a[1]);
        // Outside a bracket a line is a path of its own, stroked at once. Inside, it goes on from
        // the figure's last point, or from the current position when the figure has none yet.
        if (!inPath_) {
          cairo_new_path(cr_);
          cairo_move_to(cr_, s.x, s.y);
        } else if (!cairo_has_current_point(cr_)) {
          cairo_move_to(cr_, s.x, s.y);
        }
        cairo_line_to(cr_, x, y);
        s.x = x;
        s.y = y;
        Paint(false);
        break;
      }
      case Op::Rectangle: {
        StartShape();
        const auto [x0, y0] = Map(a[0], a[1]);
        const auto [x1, y1] = Map(a[2], a[3]);
        cairo_rectangle(cr_, std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0),
                        std::abs(y1 - y0));
        Paint(true);
        break;
      }
      case Op::RoundRect:
        StartShape();
        AddRoundRect(a[0], a[1], a[2], a[3], a[4], a[5]);
        Paint(true);
        break;
      case Op::Ellipse:
        StartShape();
        AddEllipse(a[0], a[1], a[2], a[3]);
        Paint(true);
        break;
      case Op::Polygon:
      case Op::Polyline:
        StartShape();
        // Only the polygon is closed and filled.
        AddPolygon(Points(a[0]), static_cast<std::size_t>(a[1]), step.op == Op::Polygon);
        Paint(step.op == Op::Polygon);
        break;
      case Op::PolylineTo:
      case Op::PolyBezierTo: {
        StartShape();
        // The first segment starts from the current position; a figure under way in a bracket
        // already has its point there.
        if (!inPath_ || !cairo_has_current_point(cr_)) cairo_move_to(cr_, s.x, s.y);
        const auto n = static_cast<std::size_t>(a[1]);
        if (step.op == Op::PolyBezierTo) {
          AddBeziers(Points(a[0]), n);
        } else {
          for (std::size_t k = 0; k < n; ++k) {
            std::tie(s.x, s.y) = Map(Points(a[0])[k].x, Points(a[0])[k].y);
            cairo_line_to(cr_, s.x, s.y);
          }
        }
        Paint(false);
        break;
      }
      case Op::PolyBezier: {
        StartShape();
        const Pt* p = Points(a[0]);
        // The first point is the start and the rest go in threes. Without points there is no start
        // to read.
        if (a[1] > 0) {
          const auto [x, y] = Map(p[0].x, p[0].y);
          cairo_move_to(cr_, x, y);
          AddBeziers(p + 1, static_cast<std::size_t>(a[1]) - 1);
        }
        Paint(false);
        break;
      }
      case Op::PolyPolygon:
      case Op::PolyPolyline: {
        StartShape();
        const Pt* p = Points(a[0]);
        for (std::int32_t k = 0; k < a[2]; ++k) {
          const std::uint32_t n = c_.counts[static_cast<std::size_t>(a[1] + k)];
          AddPolygon(p, n, step.op == Op::PolyPolygon);
          // Moves on to the next part's points, which follow directly.
          p += n;
        }
        Paint(step.op == Op::PolyPolygon);
        break;
      }
      case Op::BeginPath:
        inPath_ = true;
        path_.reset();
        cairo_new_path(cr_);
        break;
      case Op::EndPath:
        // A copy, so shapes drawn between the end of the bracket and its painting do not destroy
        // it.
        if (inPath_) path_.reset(cairo_copy_path(cr_));
        inPath_ = false;
        cairo_new_path(cr_);
        break;
      case Op::CloseFigure:
        if (inPath_) cairo_close_path(cr_);
        break;
      case Op::FillPath:
      case Op::StrokePath:
      case Op::StrokeAndFillPath:
        if (path_ && !inPath_) {
          cairo_new_path(cr_);
          cairo_append_path(cr_, path_.get());
          // A path can be painted once, as in GDI; a second request finds none and does nothing.
          path_.reset();
          if (step.op == Op::FillPath) {
            if (UseBrush(s.brush)) cairo_fill(cr_);
            cairo_new_path(cr_);
          } else {
            Paint(step.op == Op::StrokeAndFillPath);
          }
        }
        break;
      case Op::AbortPath:
        inPath_ = false;
        path_.reset();
        cairo_new_path(cr_);
        break;
      case Op::ClipRect: {
        const auto [x0, y0] = Map(a[0], a[1]);
        const auto [x1, y1] = Map(a[2], a[3]);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0),
                        std::abs(y1 - y0));
        // Narrows the clip already in force. Only ResetClip or Restore can widen it again.
        cairo_clip(cr_);
        break;
      }
      case Op::ResetClip:
        cairo_reset_clip(cr_);
        break;
      case Op::Text:
        Text(step);
        break;
      case Op::Image:
        Image(step);
        break;
      case Op::PatBlt:
        PatBlt(step);
        break;
    }
  }

  const Metafile::Content& c_;
  cairo_t* cr_;
  double scaleX_ = 1, scaleY_ = 1;
  FontSpec defaultFont_;
  State state_;
  std::vector<State> saved_;
  // Indexed by slot number. Slots start empty, and an empty one changes nothing when selected.
  std::vector<Object> objects_;
  // Not part of State, so Save and Restore inside a bracket do not end it.
  bool inPath_ = false;
  // The finished bracket that waits to be painted; null when there is none.
  CairoPtr<cairo_path_t> path_;
  std::map<std::string, CairoPtr<cairo_font_face_t>> faces_;
};

}  // namespace

Metafile::Metafile(std::unique_ptr<Content> content) : content_(std::move(content)) {}
Metafile::Metafile(Metafile&&) noexcept = default;
Metafile& Metafile::operator=(Metafile&&) noexcept = default;
// Defined here because destroying the pointer needs the complete Content, which only this file
// defines.
Metafile::~Metafile() = default;

Metafile Metafile::Parse(const std::uint8_t* data, std::size_t size) {
  auto content = std::make_unique<Content>();
  const Record file(data, size);
  // The size test comes first so that the two reads cannot throw on a short WMF. A plain WMF opens
  // with the words 1 and 9, read together as 0x00090001, so it is not taken for an EMF.
  if (size >= 44 && file.U32(0) == 1 && file.U32(40) == kEmfSignature) {
    content->ParseEmf(data, size);
  } else {
    content->ParseWmf(data, size);
  }
  return Metafile(std::move(content));
}

Size Metafile::FrameSize() const { return content_->size; }

Bitmap Metafile::Render(Size size) const {
  // Within Bitmap's limits, the frame's shape kept when it has to shrink.
  double w = std::max(1, size.width), h = std::max(1, size.height);
  // The largest factor, at most 1, that meets both side limits and the pixel limit. The root is
  // there because both sides shrink: four times too many pixels halve each side.
  const double fit = std::min({1.0, Bitmap::kMaxSide / w, Bitmap::kMaxSide / h,
                               std::sqrt(static_cast<double>(Bitmap::kMaxPixels) / (w * h))});
  // Cutting the fraction off keeps the sides from rounding up past a limit; a very thin picture
  // still gets one pixel.
  const Size drawn{std::max(1, static_cast<int>(w * fit)), std::max(1, static_cast<int>(h * fit))};
  Bitmap bitmap;
  bitmap.width = drawn.width;
  bitmap.height = drawn.height;
  bitmap.pixels.resize(static_cast<std::size_t>(drawn.width) * drawn.height);
  // Cairo draws straight into the bitmap's pixels, so the vector must not be resized while the
  // surface exists.
  CairoPtr<cairo_surface_t> surface(cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(bitmap.pixels.data()), CAIRO_FORMAT_ARGB32, drawn.width,
      drawn.height, drawn.width * 4));
  {
    CairoPtr<cairo_t> cr(cairo_create(surface.get()));
    // Drawn on white paper, so the picture is opaque as the other pictures are.
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    // Given the size really drawn, not the one asked for, so the frame fills the bitmap after
    // shrinking.
    Player(*content_, cr.get(), drawn).Play();
  }
  // Cairo may hold drawing back; this puts it into the pixels before they are handed over.
  cairo_surface_flush(surface.get());
  return bitmap;
}

}  // namespace platform
