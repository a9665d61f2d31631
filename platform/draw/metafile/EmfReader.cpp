// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/draw/metafile/EmfReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/draw/metafile/DibReader.h"
#include "platform/draw/metafile/ReaderTools.h"

namespace platform::metafile {
namespace {

using T = ReaderTools;

// The records that are an operation and numbers: 32-bit each from offset 8.
struct Simple {
  std::uint32_t type;
  Op op;
  // How many numbers to copy from the record; at most 8, the room a step has.
  std::uint8_t count;
  bool colour = false;  // its one number is a COLORREF
};
constexpr Simple kSimple[] = {
    {9, Op::WindowExt, 2},       {10, Op::WindowOrg, 2},
    {11, Op::ViewportExt, 2},    {12, Op::ViewportOrg, 2},
    {15, Op::SetPixel, 3},  // SETPIXELV: x y colour
    {17, Op::MapMode, 1},        {18, Op::BkMode, 1},
    {19, Op::FillMode, 1},       {20, Op::Rop2, 1},
    {22, Op::TextAlign, 1},      {24, Op::TextColour, 1, true},
    {25, Op::BkColour, 1, true}, {26, Op::OffsetClip, 2},
    {27, Op::MoveTo, 2},         {29, Op::ExcludeClip, 4},
    {30, Op::IntersectClip, 4},  {31, Op::ScaleViewportExt, 4},
    {32, Op::ScaleWindowExt, 4}, {33, Op::Save, 0},
    {34, Op::Restore, 1},        {37, Op::Select, 1},
    {42, Op::Ellipse, 4},        {43, Op::Rectangle, 4},
    {44, Op::RoundRect, 6},      {45, Op::Arc, 8},
    {46, Op::Chord, 8},          {47, Op::Pie, 8},
    {54, Op::LineTo, 2},         {55, Op::ArcTo, 8},
    {57, Op::ArcDirection, 1},   {59, Op::BeginPath, 0},
    {60, Op::EndPath, 0},        {61, Op::CloseFigure, 0},
    {62, Op::FillPath, 0},       {63, Op::StrokeAndFillPath, 0},
    {64, Op::StrokePath, 0},     {67, Op::ClipPath, 1},
    {68, Op::AbortPath, 0},
};
constexpr std::uint32_t kTableSize = 128;
// Indexed by record type, with null for types that are not in kSimple. It is built at compile
// time, so an entry whose type is kTableSize or more would not compile.
constexpr auto kTable = [] {
  std::array<const Simple*, kTableSize> table{};
  for (const Simple& s : kSimple) table[s.type] = &s;
  return table;
}();

}  // namespace

bool EmfReader::Recognises(const std::uint8_t* data, std::size_t size) {
  // The signature takes bytes 40 to 43, so anything shorter cannot be told to be an EMF.
  if (size < 44) return false;
  const Record file(data, size);
  return file.U32(0) == 1 && file.U32(40) == kSignature;
}

void EmfReader::Read(const std::uint8_t* data, std::size_t size, DisplayList& list) {
  list.enhanced = true;
  EmfReader reader(list);
  const Record file(data, size);
  // The header is read ahead of the loop because it sets the frame and the device scale. At least
  // 88 bytes are asked for, whatever size the record gives, since Header reads up to the number at
  // 84.
  reader.Header(file.Sub(0, std::max<std::size_t>(file.U32(4), 88)));
  std::size_t at = 0;
  while (at < size) {
    const Record head = file.Sub(at, 8);
    const std::uint32_t type = head.U32(0), recordSize = head.U32(4);
    // A size of at least 8 also keeps the loop moving: a record of size 0 would be read again for
    // ever.
    if (recordSize < 8 || recordSize % 4 != 0) Invalid();
    const Record record = file.Sub(at, recordSize);
    if (type == 14) break;  // EMR_EOF
    // Type 1 may open the file but not come later. ReadRecord does nothing for it, as its content
    // was taken above.
    if (at == 0 ? type != 1 : type == 1) Invalid();
    reader.ReadRecord(type, record);
    at += recordSize;
  }
}

void EmfReader::Header(const Record& header) {
  const std::int32_t deviceX = header.I32(72), deviceY = header.I32(76);
  const std::int32_t mmX = header.I32(80), mmY = header.I32(84);
  // The millimetre sizes are divisors below, and a negative size would turn the scale round.
  if (deviceX <= 0 || deviceY <= 0 || mmX <= 0 || mmY <= 0) Invalid();
  list_.devicePerMmX = static_cast<double>(deviceX) / mmX;
  list_.devicePerMmY = static_cast<double>(deviceY) / mmY;
  // The frame is in hundredths of a millimetre; without one, the bounds in device pixels.
  const double l = header.I32(24), t = header.I32(28), r = header.I32(32), b = header.I32(36);
  if (r > l && b > t) {
    // Device pixels per hundredth of a millimetre. A device of 1920 pixels over 480 mm has 4 per
    // mm, so a frame from 0 to 2540 is 2540 * 0.04 = 101.6 pixels wide, which SetFrame rounds to a
    // size of 102.
    const double x = list_.devicePerMmX / 100, y = list_.devicePerMmY / 100;
    list_.SetFrame(l * x, t * y, (r - l) * x, (b - t) * y, (r - l) * x, (b - t) * y);
  } else {
    const double bl = header.I32(8), bt = header.I32(12);
    // The bounds include their last pixel, hence the 1: from 0 to 99 is 100 pixels.
    const double w = header.I32(16) - bl + 1.0, h = header.I32(20) - bt + 1.0;
    list_.SetFrame(bl, bt, w, h, w, h);
  }
}

// Reads an object's slot number and notes it in the list. A Create step is checked against the
// noted slots, so this has to run before that step is added.
std::int32_t EmfReader::Slot(const Record& r, std::size_t at) {
  const std::uint32_t index = r.U32(at);
  if (index == 0 || index >= DisplayList::kMaxObjectSlots) Invalid();  // 0: the metafile
  list_.UseSlot(index);
  return static_cast<std::int32_t>(index);
}

// RGNDATA of `size` bytes at `at`: a header, then rectangles.
std::int32_t EmfReader::Region(const Record& r, std::size_t at, std::size_t size) {
  const Record data = r.Sub(at, size);
  // The rectangles start after the header's own stated size, not at a fixed place. NeedItems is
  // asked about them before the vector is sized from the file's count.
  const std::uint32_t headerSize = data.U32(0), count = data.U32(8);
  data.NeedItems(headerSize, count, 16);
  std::vector<std::array<std::int32_t, 4>> rects(count);
  for (std::uint32_t k = 0; k < count; ++k) {
    for (std::size_t j = 0; j < 4; ++j) rects[k][j] = data.I32(headerSize + 16 * k + 4 * j);
  }
  return list_.AddRegion(rects);
}

void EmfReader::ReadRecord(std::uint32_t type, const Record& r) {
  const auto i = [&](std::size_t at) { return r.I32(at); };
  // The table is tried first, so a type listed there never reaches the switch. Select goes this
  // way rather than through Slot, because a stock object has the top bit set and Slot would refuse
  // it.
  if (type < kTableSize && kTable[type]) {
    const Simple& s = *kTable[type];
    std::array<std::int32_t, 8> a{};
    for (std::size_t k = 0; k < s.count; ++k) a[k] = i(8 + 4 * k);
    if (s.colour) a[0] = T::Colour(static_cast<std::uint32_t>(a[0]));
    // A pixel's colour is its third number, so the colour flag, which converts the first, cannot
    // serve here.
    if (s.op == Op::SetPixel) a[2] = T::Colour(static_cast<std::uint32_t>(a[2]));
    list_.Add(s.op, a);
    return;
  }
  switch (type) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:  // POLYBEZIER POLYGON POLYLINE POLYBEZIERTO POLYLINETO
    case 85:
    case 86:
    case 87:
    case 88:
    case 89: {  // the same with 16-bit points
      constexpr Op kOps[] = {Op::PolyBezier, Op::Polygon, Op::Polyline, Op::PolyBezierTo,
                             Op::PolylineTo};
      // Both groups list the shapes in the same order, so the distance from the group's first type
      // picks the operation: 87 - 85 = 2 is Polyline, as is 4 - 2.
      const bool wide = type < 85;
      const std::uint32_t count = r.U32(24);
      const std::int32_t first = T::ReadPoints(list_, r, 28, count, wide);
      list_.Add(kOps[wide ? type - 2 : type - 85], {first, static_cast<std::int32_t>(count)});
      break;
    }
    case 7:
    case 8:
    case 90:
    case 91:  // POLYPOLYLINE POLYPOLYGON, 32- and 16-bit
      T::PolyPoly(list_, type == 8 || type == 91 ? Op::PolyPolygon : Op::PolyPolyline, r, 32,
                  r.U32(24), 4, r.U32(28), type < 90);
      break;
    case 35:
    case 36: {  // SETWORLDTRANSFORM MODIFYWORLDTRANSFORM
      Transform t;
      // The six floats fill bytes 8 to 31, which puts the mode of a modifying record at 32.
      for (std::size_t k = 0; k < 6; ++k) t[k] = r.F32(8 + 4 * k);
      const std::int32_t index = list_.AddTransform(t);
      if (type == 35) {
        list_.Add(Op::SetWorld, {index});
      } else {
        list_.Add(Op::ModifyWorld, {index, i(32)});
      }
      break;
    }
    case 40:
      list_.Add(Op::Delete, {Slot(r, 8)});
      break;
    case 38:
    case 95:
      Pen(r, type == 95);
      break;
    case 39: {  // CREATEBRUSHINDIRECT
      ObjectSpec brush{ObjectSpec::Kind::Brush, i(12)};
      brush.colour = static_cast<Rgb>(T::Colour(r.U32(16)));
      brush.hatch = i(20);
      const std::int32_t slot = Slot(r, 8);
      list_.Add(Op::Create, {slot, list_.AddObject(brush)});
      break;
    }
    case 82:
      Font(r);
      break;
    case 93:
    case 94:
      PatternBrush(type, r);
      break;
    case 49: {  // CREATEPALETTE: held for its slot
      const std::int32_t slot = Slot(r, 8);
      // An object of kind None takes the slot, so that a later Select or Delete of it names
      // something that was created.
      list_.Add(Op::Create, {slot, list_.AddObject({})});
      break;
    }
    case 41: {  // ANGLEARC: centre, radius, start and sweep as floats
      std::array<std::int32_t, 8> a{i(8), i(12), i(16)};
      const float start = r.F32(20), sweep = r.F32(24);
      // The floats' bits are copied as they are, not converted: a start of 90.0 is stored as
      // 0x42B40000. Whoever reads the step has to copy them back into a float.
      std::memcpy(&a[3], &start, 4);
      std::memcpy(&a[4], &sweep, 4);
      list_.Add(Op::AngleArc, a);
      break;
    }
    case 71:  // FILLRGN: bounds, size, brush, region
      // The brush slot sits at 28, between the region's size and its data, so the region starts 4
      // bytes later than in PAINTRGN.
      list_.Add(Op::FillRegion, {Region(r, 32, r.U32(24)), Slot(r, 28)});
      break;
    case 74:  // PAINTRGN: bounds, size, region
      list_.Add(Op::FillRegion, {Region(r, 28, r.U32(24)), -1});
      break;
    case 75: {  // EXTSELECTCLIPRGN: size, mode, region (none: the whole picture)
      const std::uint32_t size = r.U32(8);
      // With a size of 0 there is no region to read, and -1 stands for none. The mode is passed on
      // either way.
      list_.Add(Op::ClipRegion, {size == 0 ? -1 : Region(r, 16, size), i(12)});
      break;
    }
    case 76:
    case 77:
    case 80:
    case 81:
    case 114:
      Bitmaps(type, r);
      break;
    case 83:
    case 84:
      Text(type, r);
      break;
    case 70:
      Comment(r);
      break;
    default:
      break;  // not drawn: comments, escapes, palettes and the rest
  }
}

// EMF+ records in a comment. Of them we draw what LibreOffice writes for transparency, solid
// polygons in a colour with alpha; the EMF records after such a one are its opaque stand-in,
// left out until EmfPlusGetDC hands the drawing back to them.
void EmfReader::Comment(const Record& r) {
  constexpr std::uint32_t kEmfPlus = 0x2B464D45;
  constexpr std::uint16_t kGetDc = 0x4004, kFillPolygon = 0x400C;
  // The identifier takes bytes 12 to 15; comments that are shorter or carry another one are passed
  // over without an error.
  if (r.Size() < 16 || r.U32(12) != kEmfPlus) return;
  // The stated length is cut to what the record holds. The identifier is part of the data, which
  // is why the walk below starts at 4.
  const Record data = r.Sub(12, std::min<std::size_t>(r.U32(8), r.Size() - 12));
  for (std::size_t at = 4; at + 12 <= data.Size();) {
    const std::uint16_t type = data.U16(at), flags = data.U16(at + 2);
    const std::uint32_t size = data.U32(at + 4), dataSize = data.U32(at + 8);
    // Broken EMF+ data ends the walk quietly instead of refusing the file. The size of at least 12
    // also makes each round advance, and the loop's condition keeps the subtraction from going
    // below zero.
    if (size < 12 || size > data.Size() - at || dataSize > size - 12) return;
    const Record plus = data.Sub(at + 12, dataSize);
    constexpr std::uint16_t kSolid = 0x8000, kShort = 0x4000, kRelative = 0x0800;
    if (type == kGetDc) {
      list_.leaveOutDrawing = false;
    } else if (type == kFillPolygon && (flags & kSolid) && !(flags & kRelative)) {
      const std::uint32_t argb = plus.U32(0), count = plus.U32(4);
      // The points go straight into the pool, so the start of the run must be taken before the
      // first is pushed.
      const auto first = static_cast<std::int32_t>(list_.points.size());
      plus.NeedItems(8, count, (flags & kShort) ? 4 : 8);
      for (std::uint32_t k = 0; k < count; ++k) {
        if (flags & kShort) {
          list_.points.push_back({plus.I16(8 + 4 * k), plus.I16(10 + 4 * k)});
        } else {
          const auto whole = [](float v) {
            // Clamping comes before rounding so that the result fits 32 bits: 3e9 becomes
            // 1000000000, below the limit of 2147483647.
            return static_cast<std::int32_t>(std::lround(std::clamp(v, -1e9f, 1e9f)));
          };
          list_.points.push_back({whole(plus.F32(8 + 8 * k)), whole(plus.F32(12 + 8 * k))});
        }
      }
      // An earlier polygon may have left the flag set, and BlendPolygon counts as drawing, so Add
      // would drop it. The flag is cleared for this one step and set again after it.
      list_.leaveOutDrawing = false;
      list_.Add(Op::BlendPolygon,
                {first, static_cast<std::int32_t>(count), static_cast<std::int32_t>(argb)});
      list_.leaveOutDrawing = true;
    }
    at += size;
  }
}

void EmfReader::Pen(const Record& r, bool extended) {
  ObjectSpec pen{ObjectSpec::Kind::Pen};
  const std::int32_t slot = Slot(r, 8);
  if (!extended) {  // CREATEPEN: style, width as a point, colour
    pen.style = r.I32(12);
    pen.width = r.I32(16);
    // The colour is at 24 because the width is a point of two numbers, at 16 and 20, of which the
    // first is used.
    pen.colour = static_cast<Rgb>(T::Colour(r.U32(24)));
  } else {  // EXTCREATEPEN: bitmap, then style, width, its brush, its own dashes
    pen.style = r.I32(28);
    pen.width = r.I32(32);
    pen.colour = static_cast<Rgb>(T::Colour(r.U32(40)));
    constexpr std::int32_t kUserStyle = 7;
    // The low four bits of the style hold the dash kind; the rest of the style is kept in
    // pen.style untouched.
    if ((pen.style & 0xF) == kUserStyle) {
      const std::uint32_t entries = r.U32(48);
      r.NeedItems(52, entries, 4);
      pen.dashFirst = static_cast<std::int32_t>(list_.dashes.size());
      // At most 16 dashes are kept, though NeedItems is asked about all the entries: a pen with 20
      // keeps its first 16. They must be in the pool before AddObject, which checks the run.
      pen.dashCount = static_cast<std::int32_t>(std::min<std::uint32_t>(entries, 16));
      for (std::int32_t k = 0; k < pen.dashCount; ++k) {
        list_.dashes.push_back(r.U32(52 + 4 * static_cast<std::size_t>(k)));
      }
    }
  }
  list_.Add(Op::Create, {slot, list_.AddObject(pen)});
}

void EmfReader::PatternBrush(std::uint32_t type, const Record& r) {
  // CREATEMONOBRUSH, CREATEDIBPATTERNBRUSHPT: slot, usage, the bitmap's header and rows.
  const std::int32_t slot = Slot(r, 8);
  DibReader::Options options;
  options.usage = r.U32(12);
  // What earlier bitmaps have left of the file's pixel budget, handed over so that it can limit
  // the reading; AddBitmap checks it again.
  options.pixelsLeft = DisplayList::kMaxBitmapPixels - list_.bitmapPixels;
  Record info = r.Sub(r.U32(16), r.U32(20));
  // A mono brush's colours are the text and background colours whatever its table says (and
  // gnuplot writes none): its bits are read as black and white, and coloured when it paints.
  std::vector<std::uint8_t> mono;
  if (type == 93) {
    const std::uint32_t headerSize = info.U32(0);
    // The 40 bytes copied below must all belong to the header, so shorter kinds are refused.
    if (headerSize < 40) Invalid();
    const std::uint8_t* header = info.Bytes(0, 40);
    mono.assign(header, header + 40);
    // The colour count is a little-endian number at 32 to 35, and the header size one at 0 to 3. A
    // longer header is cut to 40 bytes and its size rewritten to match, so the two colours added
    // next follow directly, 48 bytes in all.
    mono[32] = 2;  // two colours used
    mono[33] = mono[34] = mono[35] = 0;
    mono[0] = 40;
    mono[1] = mono[2] = mono[3] = 0;
    mono.insert(mono.end(), {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});
    // From here info looks into mono's memory, so mono is declared outside this block to outlive
    // the call to Read.
    info = Record(mono.data(), mono.size());
    // The table now holds colours and not palette indices, whatever usage the record gave.
    options.usage = 0;
  }
  const auto bitmap = DibReader::Read(info, r.Sub(r.U32(24), r.U32(28)), options);
  ObjectSpec brush{ObjectSpec::Kind::Brush};
  if (bitmap) {
    brush.style = 3;  // BS_PATTERN
    brush.mono = type == 93;
    brush.bitmap = list_.AddBitmap(*bitmap);
  } else {
    // The object is created even so, which keeps the slot usable by later steps.
    brush.style = 1;  // BS_NULL: a pattern we cannot read paints nothing
  }
  list_.Add(Op::Create, {slot, list_.AddObject(brush)});
}

void EmfReader::Font(const Record& r) {
  // EXTCREATEFONTINDIRECTW: a LOGFONTW at 12.
  FontSpec font;
  font.height = r.I32(12);
  font.width = r.I32(16);
  font.escapement = r.I32(20);
  // The weight is at 28, as the number at 24, LOGFONTW's orientation, is not taken.
  font.weight = r.I32(28);
  font.italic = r.U8(32) != 0;
  font.underline = r.U8(33) != 0;
  font.strikeOut = r.U8(34) != 0;
  font.charset = r.U8(35);
  // The face name is a fixed field of 32 UTF-16 units, 64 bytes. A name may fill it with no
  // closing zero, so the count below stops at 32 as well as at a zero.
  r.Need(40, 64);
  std::size_t chars = 0;
  while (chars < 32 && r.U16(40 + 2 * chars) != 0) ++chars;
  font.face = T::Utf16ToUtf8(r, 40, chars);
  const std::int32_t slot = Slot(r, 8);
  ObjectSpec object{ObjectSpec::Kind::Font};
  // The font joins its pool first because AddObject checks the index it is given.
  object.font = list_.AddFont(std::move(font));
  list_.Add(Op::Create, {slot, list_.AddObject(object)});
}

void EmfReader::Bitmaps(std::uint32_t type, const Record& r) {
  const auto i = [&](std::size_t at) { return r.I32(at); };
  DibReader::Options options;
  options.pixelsLeft = DisplayList::kMaxBitmapPixels - list_.bitmapPixels;
  ImageSpec image;
  // The usage, and the offsets and sizes of the header and of the rows.
  const auto read = [&](std::size_t usageAt, std::size_t at) {
    options.usage = r.U32(usageAt);
    return DibReader::Read(r.Sub(r.U32(at), r.U32(at + 4)), r.Sub(r.U32(at + 8), r.U32(at + 12)),
                           options);
  };
  if (type == 80 || type == 81) {  // SETDIBITSTODEVICE STRETCHDIBITS
    // Type 80 does not stretch, so the size at 40 and 44 serves for both source and destination,
    // and the raster operation stays at ImageSpec's SRCCOPY. Type 81 replaces the destination size
    // with its own at 72 and 76.
    image.source = {i(32), i(36), i(40), i(44)};
    image.dest = {i(24), i(28), i(40), i(44)};
    if (type == 81) {
      image.rop = r.U32(68);
      image.dest[2] = i(72);
      image.dest[3] = i(76);
    } else {
      r.Need(68, 8);
    }
    T::AddImage(list_, read(64, 48), image);
    return;
  }
  // BITBLT STRETCHBLT ALPHABLEND: destination, rop (ALPHABLEND: the blend), source, its
  // bitmap, and for the stretching ones the source's size.
  image.dest = {i(24), i(28), i(32), i(36)};
  image.rop = r.U32(40);
  const std::uint32_t infoSize = r.U32(88);
  if (type == 114) {
    // For ALPHABLEND the four bytes at 40 are the blend and not a raster operation, so the value
    // just read is put back to SRCCOPY. The constant alpha is the third of those bytes, the alpha
    // format the fourth.
    image.rop = 0xCC0020;
    image.alpha = r.U8(42);
    image.perPixelAlpha = (r.U8(43) & 1) != 0;  // AC_SRC_ALPHA
    // The bitmap's fourth byte is kept as alpha only when the blend asks for it.
    options.keepAlpha = image.perPixelAlpha;
  }
  // A header size of 0 means that there is no source bitmap. The raster operation then works on
  // the destination with the brush alone, as PatBlt does; a blend has nothing to draw.
  if (infoSize == 0) {
    if (type != 114) {
      list_.Add(Op::PatBlt, {i(24), i(28), i(32), i(36), static_cast<std::int32_t>(image.rop)});
    }
    return;
  }
  // BITBLT gives no source size, so the destination's is used. The stretching records carry theirs
  // at 100 and 104, which is read only for them.
  image.source = {i(44), i(48), image.dest[2], image.dest[3]};
  if (type != 76) {
    image.source[2] = i(100);
    image.source[3] = i(104);
  }
  T::AddImage(list_, read(80, 84), image);
}

void EmfReader::Text(std::uint32_t type, const Record& r) {
  // EXTTEXTOUTA, EXTTEXTOUTW: bounds, mode, scales, then the text's reference point, length,
  // where it is, options, rectangle and advances.
  const std::uint32_t chars = r.U32(44), textAt = r.U32(48), options = r.U32(52);
  constexpr std::uint32_t kGlyphIndex = 0x10, kPdy = 0x2000;
  const bool wide = type == 84;
  r.NeedItems(textAt, chars, wide ? 2 : 1);
  TextSpec text;
  // Glyph indices are kept as numbers and the strings stay empty, since the indices mean something
  // only in the selected face.
  if (options & kGlyphIndex) {
    for (std::uint32_t k = 0; k < chars; ++k) {
      text.glyphs.push_back(wide ? r.U16(textAt + 2 * k) : r.U8(textAt + k));
    }
  } else {
    if (wide) {
      text.utf8 = T::Utf16ToUtf8(r, textAt, chars);
    } else {
      T::SetAnsiText(text, r, textAt, chars);
    }
  }
  const std::uint32_t dxAt = r.U32(72);
  // Without an advance table, or without characters, dx stays empty and the font's own advances
  // apply.
  if (dxAt != 0 && chars > 0) {
    // With kPdy each character has a pair of numbers, across and down, and only the first is
    // taken: with the table at 100, character 2 is read at 100 + 8 * 2 = 116.
    const std::size_t step = (options & kPdy) ? 8 : 4;
    r.NeedItems(dxAt, chars, step);
    text.dx.resize(chars);
    for (std::uint32_t k = 0; k < chars; ++k) text.dx[k] = r.I32(dxAt + step * k);
  }
  text.options = options;
  text.hasRect = true;
  text.rect = {r.I32(56), r.I32(60), r.I32(64), r.I32(68)};
  text.at = {r.I32(36), r.I32(40)};
  list_.Add(Op::Text, {list_.AddText(std::move(text))});
}

}  // namespace platform::metafile
