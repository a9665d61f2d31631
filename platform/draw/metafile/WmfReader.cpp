// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/draw/metafile/WmfReader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "platform/Exception.h"
#include "platform/draw/Picture.h"
#include "platform/draw/metafile/DibReader.h"
#include "platform/draw/metafile/EmfReader.h"
#include "platform/draw/metafile/ReaderTools.h"

namespace platform::metafile {
namespace {

using T = ReaderTools;

// The records that are an operation and 16-bit numbers, which a WMF keeps last first.
struct Simple {
  std::uint16_t function;
  Op op;
  // Matches the high byte of the function number in each row, as in 0x0817 with its 8 words. It
  // may not exceed 8, the size of the array ReadRecord unpacks into.
  std::uint8_t count;
};
constexpr Simple kSimple[] = {
    {0x001E, Op::Save, 0},
    {0x0102, Op::BkMode, 1},
    {0x0103, Op::MapMode, 1},
    {0x0104, Op::Rop2, 1},
    {0x0106, Op::FillMode, 1},
    {0x0127, Op::Restore, 1},
    {0x012E, Op::TextAlign, 1},
    {0x020B, Op::WindowOrg, 2},
    {0x020C, Op::WindowExt, 2},
    {0x020D, Op::ViewportOrg, 2},
    {0x020E, Op::ViewportExt, 2},
    {0x020F, Op::OffsetWindowOrg, 2},
    {0x0211, Op::OffsetViewportOrg, 2},
    {0x0213, Op::LineTo, 2},
    {0x0214, Op::MoveTo, 2},
    {0x0220, Op::OffsetClip, 2},
    {0x0410, Op::ScaleWindowExt, 4},
    {0x0412, Op::ScaleViewportExt, 4},
    {0x0415, Op::ExcludeClip, 4},
    {0x0416, Op::IntersectClip, 4},
    {0x0418, Op::Ellipse, 4},
    {0x041B, Op::Rectangle, 4},
    {0x061C, Op::RoundRect, 6},
    {0x0817, Op::Arc, 8},
    {0x081A, Op::Pie, 8},
    {0x0830, Op::Chord, 8},
};

// Null means the function has no row in the table, and ReadRecord then goes on to its switch. The
// search is linear, so the rows need no particular order.
const Simple* Find(std::uint16_t function) {
  for (const Simple& s : kSimple) {
    if (s.function == function) return &s;
  }
  return nullptr;
}

}  // namespace

// Walks the records once to check their sizes, settles the frame, and only then plays them through
// ReadRecord. Operations go straight into `list`, so a record refused while playing throws with
// the earlier ones already added.
void WmfReader::Read(const std::uint8_t* data, std::size_t length, DisplayList& list) {
  const Record file(data, length);
  std::size_t at = 0;
  std::optional<std::array<double, 5>> placeable;  // left top right bottom inch
  if (file.U32(0) == kPlaceableKey) {
    placeable =
        std::array<double, 5>{double(file.I16(6)), double(file.I16(8)), double(file.I16(10)),
                              double(file.I16(12)), double(file.U16(14))};
    // The placeable header takes 22 bytes, and the ordinary WMF header follows it. Without the
    // key, the ordinary header starts at 0.
    at = 22;
  }
  const Record header = file.Sub(at, 18);
  // The header gives its own size in 16-bit words: 9 words are the 18 bytes taken above.
  if ((header.U16(0) != 1 && header.U16(0) != 2) || header.U16(2) != 9) Invalid();
  WmfReader reader(list);
  // The two tables run in parallel, starting with as many slots as the header declares objects. A
  // region entry of -1 means that the slot holds no region.
  reader.slots_.assign(header.U16(10), false);
  reader.slotRegions_.assign(header.U16(10), -1);
  at += 18;

  // The records first, each checked; the frame needs the window they set when there is no
  // placeable header.
  std::vector<std::pair<std::uint16_t, Record>> records;
  while (at < length) {
    const Record head = file.Sub(at, 6);
    const std::uint32_t words = head.U32(0);
    const std::uint16_t function = head.U16(4);
    // The size is in 16-bit words and includes the 6-byte head, so under 3 is impossible and would
    // stall the loop. Comparing with half the remaining bytes keeps the doubling below from
    // overflowing.
    if (words < 3 || words > (length - at) / 2) Invalid();
    if (function == 0) break;  // META_EOF
    // Keeps only what follows the head: a record of 5 words is 10 bytes, of which 4 are kept. The
    // Record points into `data` and copies nothing.
    records.emplace_back(function, file.Sub(at + 6, words * 2 - 6));
    if (records.size() > DisplayList::kMaxSteps) Invalid();
    at += words * 2;
  }
  // Tried before anything is added to `list`, because success replaces the whole list and the
  // WMF's own records are then left unplayed.
  if (EmbeddedEmf(records, list)) return;
  if (placeable) {
    const auto [l, t, r, b, inch] = *placeable;
    const double perInch = inch > 0 ? inch : 1440;
    // The corners may come in either order, hence the minimum and the absolute values. The last
    // two arguments are the size at 96 to the inch: a width of 2880 at 1440 units per inch gives
    // 192.
    list.SetFrame(std::min(l, r), std::min(t, b), std::abs(r - l), std::abs(b - t),
                  std::abs(r - l) * 96 / perInch, std::abs(b - t) * 96 / perInch);
  } else {
    // Only the first window extent counts here. Its record holds y before x, so x is read from
    // byte 2; a negative extent, which flips an axis, still gives a positive size.
    std::optional<Pt> ext;
    for (const auto& [function, r] : records) {
      if (function == 0x020C) {
        ext = Pt{r.I16(2), r.I16(0)};
        break;
      }
    }
    if (!ext) Invalid();  // nothing says how large it is
    const double w = std::abs(ext->x), h = std::abs(ext->y);
    list.SetFrame(0, 0, w, h, w, h);
  }
  for (const auto& [function, r] : records) reader.ReadRecord(function, r);
}

bool WmfReader::EmbeddedEmf(const std::vector<std::pair<std::uint16_t, Record>>& records,
                            DisplayList& list) {
  // META_ESCAPE MFCOMMENT records of "WMFC", each a piece of the EMF: identifier, type,
  // version, checksum, flags, record count, this piece's size, what remains, the whole size.
  constexpr std::uint32_t kWmfc = 0x43464D57;
  std::vector<std::uint8_t> emf;
  std::uint32_t whole = 0;
  for (const auto& [function, r] : records) {
    // The size is tested before any field is read, since a read past the end would throw and
    // refuse the file, where a comment of another kind should just be passed over.
    if (function != 0x0626 || r.Size() < 38 || r.U16(0) != 15 || r.U32(4) != kWmfc ||
        r.U32(8) != 1) {
      continue;
    }
    const std::uint32_t piece = r.U32(26);
    whole = r.U32(34);
    // The subtraction cannot wrap, as records under 38 bytes were skipped above. A bad piece gives
    // up the embedded EMF only; the WMF's own records are played instead.
    if (piece > r.Size() - 38 || whole > Picture::kMaxFileBytes) return false;
    const std::uint8_t* bytes = r.Bytes(38, piece);
    emf.insert(emf.end(), bytes, bytes + piece);
    // Checked after each piece, so the joined bytes stay bounded by the declared whole, itself
    // capped at the picture size limit.
    if (emf.size() > whole) return false;
  }
  if (emf.empty() || emf.size() != whole || !EmfReader::Recognises(emf.data(), emf.size())) {
    return false;
  }
  // The EMF is the picture its writer meant, with what a WMF cannot say; one that does not
  // read leaves the WMF's own records to draw.
  DisplayList embedded;
  // Reads into a list of its own, so that a failure halfway leaves nothing behind in the caller's.
  try {
    EmfReader::Read(emf.data(), emf.size(), embedded);
  } catch (const Exception&) {
    return false;
  }
  list = std::move(embedded);
  return true;
}

// Later records name objects by slot number alone, so the numbering must follow the file's
// exactly. With slots 0, 1 and 2 held, deleting 1 makes the next object created take 1 again.
std::int32_t WmfReader::Take(std::int32_t object, std::int32_t region) {
  auto free = std::find(slots_.begin(), slots_.end(), false);
  if (free == slots_.end()) {
    // A full table grows rather than refusing the file, up to 0xFFFF slots, so that each index
    // still fits the 16-bit field that records use for it.
    if (slots_.size() >= 0xFFFF) Invalid();
    slots_.push_back(false);
    slotRegions_.push_back(-1);
    // Growing the vector may invalidate iterators, so the position is taken afresh.
    free = slots_.end() - 1;
  }
  *free = true;
  const auto index = static_cast<std::size_t>(free - slots_.begin());
  slotRegions_[index] = region;
  list_.UseSlot(index);
  list_.Add(Op::Create, {static_cast<std::int32_t>(index), object});
  return static_cast<std::int32_t>(index);
}

void WmfReader::ReadRecord(std::uint16_t function, const Record& r) {
  // `s` counts in 16-bit words while `colour` takes a byte offset: s(3) reads bytes 6 and 7,
  // colour(6) reads bytes 6 to 9.
  const auto s = [&](std::size_t word) { return static_cast<std::int32_t>(r.I16(2 * word)); };
  const auto colour = [&](std::size_t at) { return T::Colour(r.U32(at)); };
  if (const Simple* simple = Find(function)) {
    std::array<std::int32_t, 8> a{};
    // Turns the numbers round: LineTo is stored as y, x and becomes a[0] = s(1), the x, and a[1] =
    // s(0), the y. Entries beyond the count stay 0.
    for (std::size_t k = 0; k < simple->count; ++k) a[k] = s(simple->count - 1 - k);
    // The alignment is a set of flags, so it is read again without sign extension.
    if (simple->op == Op::TextAlign) a[0] = r.U16(0);
    list_.Add(simple->op, a);
    return;
  }
  switch (function) {
    case 0x0201:
      list_.Add(Op::BkColour, {colour(0)});
      break;
    case 0x0209:
      list_.Add(Op::TextColour, {colour(0)});
      break;
    case 0x041F:  // SETPIXEL: colour, y, x
      list_.Add(Op::SetPixel, {s(3), s(2), colour(0)});
      break;
    case 0x0324:
    case 0x0325: {  // POLYGON POLYLINE
      const std::uint16_t count = r.U16(0);
      list_.Add(function == 0x0324 ? Op::Polygon : Op::Polyline,
                {T::ReadPoints(list_, r, 2, count, false), count});
      break;
    }
    case 0x0538:
      T::PolyPoly(list_, Op::PolyPolygon, r, 2, r.U16(0), 2, std::nullopt, false);
      break;
    case 0x012D: {  // SELECTOBJECT; a region selected is the clip
      const std::uint16_t index = r.U16(0);
      // An index that names no held object is ignored, not refused. Held also bounds the index, so
      // it must come before any look into slotRegions_.
      if (!Held(index)) break;
      if (slotRegions_[index] >= 0) {
        list_.Add(Op::ClipRegion, {slotRegions_[index], 5});
      } else {
        list_.Add(Op::Select, {index});
      }
      break;
    }
    case 0x012C: {  // SELECTCLIPREGION
      const std::uint16_t index = r.U16(0);
      // Gives -1 both for a slot that is not held and for one holding something other than a
      // region.
      list_.Add(Op::ClipRegion, {Held(index) ? slotRegions_[index] : -1, 5});
      break;
    }
    case 0x0228:  // FILLREGION: region, brush
      if (Held(r.U16(0)) && Held(r.U16(2)) && slotRegions_[r.U16(0)] >= 0) {
        // The region goes in as its index in the display list, but the brush as its slot number,
        // which the Create and Delete operations keep up to date.
        list_.Add(Op::FillRegion, {slotRegions_[r.U16(0)], r.U16(2)});
      }
      break;
    case 0x012B:  // PAINTREGION
      if (Held(r.U16(0)) && slotRegions_[r.U16(0)] >= 0) {
        // With no brush named in the record, -1 stands in the place of a slot number.
        list_.Add(Op::FillRegion, {slotRegions_[r.U16(0)], -1});
      }
      break;
    case 0x01F0: {  // DELETEOBJECT
      const std::uint16_t index = r.U16(0);
      if (Held(index)) {
        // Frees the slot for the next Take and forgets its region, while the Delete operation
        // keeps the played table in step with this one.
        slots_[index] = false;
        slotRegions_[index] = -1;
        list_.Add(Op::Delete, {index});
      }
      break;
    }
    case 0x02FA: {  // CREATEPENINDIRECT: style, width as a point, colour
      // The width is the point's x, word 1. Its y, word 2, is not used, which is why the colour
      // starts at byte 6.
      ObjectSpec pen{ObjectSpec::Kind::Pen, r.U16(0), s(1), static_cast<Rgb>(colour(6))};
      Take(list_.AddObject(pen));
      break;
    }
    case 0x02FC: {  // CREATEBRUSHINDIRECT
      ObjectSpec brush{ObjectSpec::Kind::Brush, r.U16(0), 0, static_cast<Rgb>(colour(2))};
      brush.hatch = r.U16(6);
      Take(list_.AddObject(brush));
      break;
    }
    case 0x0142: {  // DIBCREATEPATTERNBRUSH: style, usage, a packed bitmap
      DibReader::Options options;
      options.usage = r.U16(2);
      // The pixel allowance is shared by the whole list, so each bitmap gets only what the earlier
      // ones left.
      options.pixelsLeft = DisplayList::kMaxBitmapPixels - list_.bitmapPixels;
      const auto bitmap = DibReader::ReadPacked(r, 4, options);
      // A bitmap that gives no result changes the style from 3 to 1, but the brush is still
      // created, as it must take its slot.
      ObjectSpec brush{ObjectSpec::Kind::Brush, bitmap ? 3 : 1};
      if (bitmap) brush.bitmap = list_.AddBitmap(*bitmap);
      Take(list_.AddObject(brush));
      break;
    }
    case 0x02FB:
      Font(r);
      break;
    case 0x06FF: {  // CREATEREGION
      const std::int32_t region = Region(r);
      ObjectSpec object{ObjectSpec::Kind::Region};
      object.region = region;
      // The region index is passed to Take as well, so that selecting, clipping and filling can
      // find it from the slot.
      Take(list_.AddObject(object), region);
      break;
    }
    case 0x00F7:
    case 0x01F9:  // palettes and old-style pattern brushes: held, not drawn
      // An empty object still has to occupy a slot, or every later object would land one slot too
      // low.
      Take(list_.AddObject({}));
      break;
    case 0x0521:
    case 0x0A32:
      Text(function, r);
      break;
    case 0x061D:  // PATBLT: rop, height, width, y, x
      // Not in the table of simple records because its first two words form one 32-bit rop, which
      // reversing word by word would split.
      list_.Add(Op::PatBlt, {s(5), s(4), s(3), s(2), static_cast<std::int32_t>(r.U32(0))});
      break;
    case 0x0940:
    case 0x0B41:
    case 0x0F43:
    case 0x0D33:
      Blit(function, r);
      break;
    default:
      break;  // not drawn: escapes, palettes and the rest
  }
}

void WmfReader::Font(const Record& r) {
  // CREATEFONTINDIRECT: a 16-bit LOGFONT, its face up to the record's end.
  FontSpec font;
  font.height = r.I16(0);
  font.width = r.I16(2);
  font.escapement = r.I16(4);
  font.weight = r.I16(8);
  font.italic = r.U8(10) != 0;
  font.underline = r.U8(11) != 0;
  font.strikeOut = r.U8(12) != 0;
  font.charset = r.U8(13);
  // Requires 18 bytes before the subtraction below, which would otherwise wrap round. A record of
  // exactly 18 bytes has an empty face name.
  r.Need(18, 0);
  font.face = T::AnsiToUtf8(r, 18, std::min<std::size_t>(32, r.Size() - 18));
  ObjectSpec object{ObjectSpec::Kind::Font};
  object.font = list_.AddFont(std::move(font));
  Take(list_.AddObject(object));
}

void WmfReader::Text(std::uint16_t function, const Record& r) {
  TextSpec text;
  if (function == 0x0521) {  // TEXTOUT: length, text padded to words, y, x
    const std::uint16_t length = r.U16(0);
    // Rounds the text up to an even number of bytes: a length of 5 takes 6, so y is at byte 8 and
    // x at byte 10.
    const std::size_t after = 2 + (length + 1u) / 2 * 2;
    T::SetAnsiText(text, r, 2, length);
    text.at = {r.I16(after + 2), r.I16(after)};
    list_.Add(Op::Text, {list_.AddText(std::move(text))});
    return;
  }
  // EXTTEXTOUT: y, x, length, options, [rectangle], text padded to words, [advances]
  const std::uint16_t length = r.U16(4), options = r.U16(6);
  constexpr std::uint16_t kOpaque = 2, kClipped = 4;
  std::size_t textAt = 8;
  // The rectangle is in the record only when one of these flags is set, and it moves the text from
  // byte 8 to byte 16.
  if (options & (kOpaque | kClipped)) {
    text.hasRect = true;
    text.rect = {r.I16(8), r.I16(10), r.I16(12), r.I16(14)};
    textAt = 16;
  }
  T::SetAnsiText(text, r, textAt, length);
  const std::size_t dxAt = textAt + (length + 1u) / 2 * 2;
  // The advances are optional: a record too short for all of them leaves `dx` empty. For 5
  // characters without a rectangle they start at byte 14 and need 24 bytes in all.
  if (length > 0 && r.Size() >= dxAt + 2u * length) {
    text.dx.resize(length);
    for (std::size_t k = 0; k < length; ++k) text.dx[k] = r.I16(dxAt + 2 * k);
  }
  text.options = options & ~0x10u;  // no glyph indices in a WMF
  text.at = {r.I16(2), r.I16(0)};
  list_.Add(Op::Text, {list_.AddText(std::move(text))});
}

void WmfReader::Blit(std::uint16_t function, const Record& r) {
  const auto s = [&](std::size_t word) { return static_cast<std::int32_t>(r.I16(2 * word)); };
  DibReader::Options options;
  options.pixelsLeft = DisplayList::kMaxBitmapPixels - list_.bitmapPixels;
  ImageSpec image;
  if (function == 0x0F43) {  // STRETCHDIB: rop, usage, source size and origin, destination
    image.rop = r.U32(0);
    options.usage = r.U16(4);
    // Sizes and origins are stored height, width, y, x, and are turned here into x, y, width,
    // height. The 11 words before the bitmap put it at byte 22.
    image.source = {s(6), s(5), s(4), s(3)};
    image.dest = {s(10), s(9), s(8), s(7)};
    T::AddImage(list_, DibReader::ReadPacked(r, 22, options), image);
    return;
  }
  if (function == 0x0D33) {  // SETDIBTODEV: usage, scans, source origin, size, destination
    options.usage = r.U16(0);
    image.source = {s(4), s(3), s(6), s(5)};
    // Source and destination share words 5 and 6 as their size, so this record never scales.
    image.dest = {s(8), s(7), s(6), s(5)};
    T::AddImage(list_, DibReader::ReadPacked(r, 18, options), image);
    return;
  }
  // DIBBITBLT DIBSTRETCHBLT: rop, [source size], source, size, destination, bitmap
  const bool stretch = function == 0x0B41;
  image.rop = r.U32(0);
  // The high byte gives the size of the form without a bitmap: for 0x0940, (9 + 3) * 2 - 6 = 18
  // bytes, and for 0x0B41, 22. Only an exact match is taken as that form.
  const std::size_t noBitmap = ((function >> 8) + 3u) * 2 - 6;  // a reserved word instead
  if (r.Size() == noBitmap) {
    // One word further on than in the form with a bitmap, because of the reserved word.
    const std::size_t d = stretch ? 7 : 5;
    list_.Add(Op::PatBlt,
              {s(d + 3), s(d + 2), s(d + 1), s(d), static_cast<std::int32_t>(image.rop)});
    return;
  }
  const std::size_t d = stretch ? 6 : 4;
  image.dest = {s(d + 3), s(d + 2), s(d + 1), s(d)};
  // Starts from the destination's size, so `dest` must be set first; only the stretching form
  // carries a source size of its own, which replaces it.
  image.source = {s(stretch ? 5 : 3), s(stretch ? 4 : 2), image.dest[2], image.dest[3]};
  if (stretch) {
    image.source[2] = s(3);
    image.source[3] = s(2);
  }
  T::AddImage(list_, DibReader::ReadPacked(r, stretch ? 20 : 16, options), image);
}

std::int32_t WmfReader::Region(const Record& r) {
  // A region object: its header, bounds, then scans of (left, right) pairs between a top and
  // a bottom.
  const std::uint16_t scans = r.U16(10);
  std::vector<std::array<std::int32_t, 4>> rects;
  std::size_t at = 22;
  for (std::uint16_t k = 0; k < scans; ++k) {
    // Counts single x values, not pairs, so a scan with a count of 4 gives two rectangles.
    const std::uint16_t count = r.U16(at);
    const std::int32_t top = r.I16(at + 2), bottom = r.I16(at + 4);
    // Checks all the scan's pairs at once, before any rectangle is added. An odd last value is
    // left out, both here and in the loop.
    r.NeedItems(at + 6, count / 2u, 4);
    for (std::size_t j = 0; j + 1 < count; j += 2) {
      rects.push_back({r.I16(at + 6 + 2 * j), top, r.I16(at + 8 + 2 * j), bottom});
    }
    // Steps over count, top and bottom (6 bytes), the x values, and a closing word: a count of 2
    // advances by 12 bytes.
    at += 6 + 2u * count + 2;
  }
  return list_.AddRegion(rects);
}

}  // namespace platform::metafile
