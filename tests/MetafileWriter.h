// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Writes small EMF and WMF files for the tests, record by record. Colours are 0xRRGGBB.
//
//   EmfWriter emf(100, 100);                 // a frame of 100 x 100 reference pixels
//   emf.Brush(1, 0xFF0000).Select(1).Rect(20, 20, 80, 80);
//   WriteBytes("back.emf", emf.Bytes());

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Little-endian bytes.
struct ByteBuffer {
  std::string s;
  ByteBuffer& U8(std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    return *this;
  }
  ByteBuffer& U16(std::uint32_t v) { return U8(v).U8(v >> 8); }
  ByteBuffer& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  ByteBuffer& Ints(std::initializer_list<std::int32_t> values) {
    for (std::int32_t v : values) U32(static_cast<std::uint32_t>(v));
    return *this;
  }
};

inline std::uint32_t ColorRef(std::uint32_t rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// A bottom-up 24-bit DIB: its header (40 bytes) and rows, `pixels` given top row first.
inline std::pair<std::string, std::string> Dib24(int width, int height,
                                                 const std::vector<std::uint32_t>& pixels) {
  ByteBuffer info;
  info.Ints({40, width, height}).U16(1).U16(24).Ints({0, 0, 0, 0, 0, 0});
  ByteBuffer bits;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
      bits.U8(p).U8(p >> 8).U8(p >> 16);
    }
    while (bits.s.size() % 4) bits.U8(0);
  }
  return {info.s, bits.s};
}

// A frame of width x height pixels of a reference device with 4 pixels a millimetre.
class EmfWriter {
 public:
  EmfWriter(int width, int height) : width_(width), height_(height) {}

  // Any record: its type and the bytes after its size.
  EmfWriter& Record(std::uint32_t type, const std::string& body) {
    ByteBuffer r;
    r.U32(type).U32(static_cast<std::uint32_t>(8 + body.size()));
    records_ += r.s + body;
    ++count_;
    return *this;
  }
  EmfWriter& Ints(std::uint32_t type, std::initializer_list<std::int32_t> values) {
    return Record(type, ByteBuffer().Ints(values).s);
  }

  EmfWriter& Pen(int slot, std::uint32_t rgb, int width = 1, int style = 0) {
    return Ints(38, {slot, style, width, 0, static_cast<std::int32_t>(ColorRef(rgb))});
  }
  EmfWriter& Brush(int slot, std::uint32_t rgb, int style = 0, int hatch = 0) {
    return Ints(39, {slot, style, static_cast<std::int32_t>(ColorRef(rgb)), hatch});
  }
  EmfWriter& Select(std::uint32_t slot) { return Ints(37, {static_cast<std::int32_t>(slot)}); }
  EmfWriter& NullPen() { return Select(0x80000008u); }
  EmfWriter& Rect(int l, int t, int r, int b) { return Ints(43, {l, t, r, b}); }
  EmfWriter& Ellipse(int l, int t, int r, int b) { return Ints(42, {l, t, r, b}); }
  EmfWriter& MapMode(int mode) { return Ints(17, {mode}); }
  EmfWriter& WindowExt(int x, int y) { return Ints(9, {x, y}); }
  EmfWriter& WindowOrg(int x, int y) { return Ints(10, {x, y}); }
  EmfWriter& ViewportExt(int x, int y) { return Ints(11, {x, y}); }
  EmfWriter& Clip(int l, int t, int r, int b) { return Ints(30, {l, t, r, b}); }
  // POLYGON (3) or another of the point-list records: 32-bit points, or 16-bit ones for the
  // types from 85.
  EmfWriter& Points(std::uint32_t type, std::initializer_list<std::pair<int, int>> points) {
    ByteBuffer r;
    r.Ints({0, 0, 0, 0}).U32(static_cast<std::uint32_t>(points.size()));
    for (const auto& [x, y] : points) {
      if (type >= 85) {
        r.U16(static_cast<std::uint32_t>(x)).U16(static_cast<std::uint32_t>(y));
      } else {
        r.Ints({x, y});
      }
    }
    return Record(type, r.s);
  }
  // STRETCHDIBITS of a whole DIB onto the destination.
  EmfWriter& StretchDib(int x, int y, int w, int h, int dibWidth, int dibHeight,
                        const std::pair<std::string, std::string>& dib) {
    const auto infoAt = 80, bitsAt = 80 + static_cast<std::int32_t>(dib.first.size());
    ByteBuffer r;
    r.Ints({0, 0, 0, 0, x, y, 0, 0, dibWidth, dibHeight, infoAt,
            static_cast<std::int32_t>(dib.first.size()), bitsAt,
            static_cast<std::int32_t>(dib.second.size()), 0, 0xCC0020, w, h});
    return Record(81, r.s + dib.first + dib.second);
  }
  // BITBLT (76), STRETCHBLT (77) or ALPHABLEND (114, `rop` its blend function) of a whole
  // DIB onto the destination.
  EmfWriter& Blit(std::uint32_t type, int x, int y, int w, int h, std::uint32_t rop, int dibWidth,
                  int dibHeight, const std::pair<std::string, std::string>& dib) {
    const std::int32_t header = type == 76 ? 100 : 108;
    const auto infoAt = header, bitsAt = header + static_cast<std::int32_t>(dib.first.size());
    ByteBuffer r;
    r.Ints({0, 0, 0, 0, x, y, w, h, static_cast<std::int32_t>(rop), 0, 0});
    r.Ints({0x3F800000, 0, 0, 0x3F800000, 0, 0, 0, 0, infoAt});  // the identity, as floats
    r.Ints({static_cast<std::int32_t>(dib.first.size()), bitsAt,
            static_cast<std::int32_t>(dib.second.size())});
    if (type != 76) r.Ints({dibWidth, dibHeight});
    return Record(type, r.s + dib.first + dib.second);
  }
  // CREATEDIBPATTERNBRUSHPT (94) or CREATEMONOBRUSH (93) in `slot`.
  EmfWriter& PatternBrush(int slot, const std::pair<std::string, std::string>& dib,
                          std::uint32_t type = 94, int usage = 0) {
    const auto bitsAt = 32 + static_cast<std::int32_t>(dib.first.size());
    ByteBuffer r;
    r.Ints({slot, usage, 32, static_cast<std::int32_t>(dib.first.size()), bitsAt,
            static_cast<std::int32_t>(dib.second.size())});
    return Record(type, r.s + dib.first + dib.second);
  }
  // EXTSELECTCLIPRGN (75) of rectangles (l t r b, device units) in `mode`.
  EmfWriter& ClipRegion(std::initializer_list<std::array<int, 4>> rects, int mode = 5) {
    ByteBuffer data;
    data.Ints({32, 1, static_cast<std::int32_t>(rects.size()),
               static_cast<std::int32_t>(rects.size() * 16), 0, 0, 0, 0});
    for (const auto& [l, t, r, b] : rects) data.Ints({l, t, r, b});
    return Record(75,
                  ByteBuffer().Ints({static_cast<std::int32_t>(data.s.size()), mode}).s + data.s);
  }
  // POLYPOLYGON16 (91), POLYPOLYLINE16 (90) and their 32-bit kin (8, 7).
  EmfWriter& PolyPoly(std::uint32_t type,
                      std::initializer_list<std::vector<std::pair<int, int>>> polys) {
    ByteBuffer r;
    std::size_t total = 0;
    for (const auto& p : polys) total += p.size();
    r.Ints({0, 0, 0, 0, static_cast<std::int32_t>(polys.size()), static_cast<std::int32_t>(total)});
    for (const auto& p : polys) r.U32(static_cast<std::uint32_t>(p.size()));
    for (const auto& p : polys) {
      for (const auto& [x, y] : p) {
        if (type >= 90) {
          r.U16(static_cast<std::uint32_t>(x)).U16(static_cast<std::uint32_t>(y));
        } else {
          r.Ints({x, y});
        }
      }
    }
    return Record(type, r.s);
  }
  // A comment of EMF+ records, each its type, flags and data.
  EmfWriter& EmfPlus(std::initializer_list<std::pair<std::uint32_t, std::string>> records) {
    ByteBuffer data;
    data.U32(0x2B464D45);  // "EMF+"
    for (const auto& [typeAndFlags, body] : records) {
      data.U16(typeAndFlags & 0xFFFF).U16(typeAndFlags >> 16);
      data.U32(static_cast<std::uint32_t>(12 + body.size()))
          .U32(static_cast<std::uint32_t>(body.size()));
      data.s += body;
    }
    return Record(70, ByteBuffer().U32(static_cast<std::uint32_t>(data.s.size())).s + data.s);
  }
  // An EMF+ FillPolygon of a colour with alpha (0xAARRGGBB), 16-bit points.
  static std::pair<std::uint32_t, std::string> FillPolygonPlus(
      std::uint32_t argb, std::initializer_list<std::pair<int, int>> points) {
    ByteBuffer r;
    r.U32(argb).U32(static_cast<std::uint32_t>(points.size()));
    for (const auto& [x, y] : points)
      r.U16(static_cast<std::uint32_t>(x)).U16(static_cast<std::uint32_t>(y));
    return {0x400C | (0xC000u << 16), r.s};
  }
  static std::pair<std::uint32_t, std::string> GetDcPlus() { return {0x4004, ""}; }
  // A world transform (SETWORLDTRANSFORM): eM11 eM12 eM21 eM22 eDx eDy.
  EmfWriter& World(std::array<float, 6> m) {
    ByteBuffer r;
    for (float f : m) {
      std::uint32_t bits;
      std::memcpy(&bits, &f, 4);
      r.U32(bits);
    }
    return Record(35, r.s);
  }
  // An EXTCREATEPEN in `slot` with its own dashes.
  EmfWriter& UserPen(int slot, std::uint32_t rgb, int width, std::initializer_list<int> dashes) {
    ByteBuffer r;
    r.Ints({slot, 0, 0, 0, 0, 0x10000 | 0x200 | 7, width, 0,
            static_cast<std::int32_t>(ColorRef(rgb)), 0, static_cast<std::int32_t>(dashes.size())});
    for (int d : dashes) r.U32(static_cast<std::uint32_t>(d));
    return Record(95, r.s);
  }
  // A font of `height` pixels (as a negative LOGFONT height) in `slot`.
  // Its average character `width` (0: the face's own), underlined or struck out when asked,
  // in `charset` (0 ANSI, 2 SYMBOL).
  EmfWriter& Font(int slot, int height, const std::u16string& face, int width = 0,
                  bool underline = false, bool strikeOut = false, int charset = 0) {
    ByteBuffer r;
    r.Ints({slot, -height, width, 0, 0, 400}).U8(0).U8(underline).U8(strikeOut);
    r.U8(static_cast<std::uint32_t>(charset)).U32(0);
    for (std::size_t i = 0; i < 32; ++i) r.U16(i < face.size() ? face[i] : 0);
    return Record(82, r.s);
  }
  // EXTTEXTOUTW of `text` at (x, y); `dx` the advances, when given; `options` ETO_ flags.
  EmfWriter& Text(int x, int y, const std::u16string& text, std::vector<int> dx = {},
                  int options = 0) {
    ByteBuffer r;
    const auto chars = static_cast<std::int32_t>(text.size());
    const std::int32_t dxAt = dx.empty() ? 0 : 76 + (chars * 2 + 3) / 4 * 4;
    r.Ints({0, 0, 0, 0, 1, 0, 0, x, y, chars, 76, options, 0, 0, 0, 0, dxAt});
    for (char16_t c : text) r.U16(c);
    while (r.s.size() % 4) r.U8(0);
    for (int d : dx) r.U32(static_cast<std::uint32_t>(d));
    return Record(84, r.s);
  }

  std::string Bytes() const {
    ByteBuffer h;
    const std::int32_t perMm = 4;
    h.U32(1).U32(88).Ints({0, 0, width_ - 1, height_ - 1});
    h.Ints({0, 0, width_ * 100 / perMm, height_ * 100 / perMm});
    h.U32(0x464D4520).U32(0x10000);
    ByteBuffer eof;
    eof.U32(14).U32(20).Ints({0, 0, 20});
    const auto total = static_cast<std::uint32_t>(88 + records_.size() + eof.s.size());
    h.U32(total).U32(count_ + 2).U16(32).U16(0).Ints({0, 0, 0});
    h.Ints({1024, 768, 1024 / perMm, 768 / perMm});
    return h.s + records_ + eof.s;
  }

 private:
  int width_;
  int height_;
  std::string records_;
  std::uint32_t count_ = 0;
};

// An old-style metafile; with a placeable header its frame is `frame` (left, top, right,
// bottom) in units of which `inch` make an inch.
class WmfWriter {
 public:
  WmfWriter() = default;
  WmfWriter(std::array<int, 4> frame, int inch) : frame_(frame), inch_(inch), placeable_(true) {}

  // Any record: its function and 16-bit words.
  WmfWriter& Record(std::uint16_t function, const std::string& body) {
    ByteBuffer r;
    r.U32(static_cast<std::uint32_t>(3 + body.size() / 2)).U16(function);
    records_ += r.s + body;
    return *this;
  }
  WmfWriter& Words(std::uint16_t function, std::initializer_list<int> words) {
    ByteBuffer r;
    for (int w : words) r.U16(static_cast<std::uint32_t>(w));
    return Record(function, r.s);
  }

  WmfWriter& WindowOrg(int x, int y) { return Words(0x020B, {y, x}); }
  WmfWriter& WindowExt(int x, int y) { return Words(0x020C, {y, x}); }
  WmfWriter& Brush(std::uint32_t rgb, int style = 0, int hatch = 0) {
    const std::uint32_t c = ColorRef(rgb);
    return Words(0x02FC, {style, static_cast<int>(c & 0xFFFF), static_cast<int>(c >> 16), hatch});
  }
  WmfWriter& Pen(std::uint32_t rgb, int width = 1, int style = 0) {
    const std::uint32_t c = ColorRef(rgb);
    return Words(0x02FA,
                 {style, width, 0, static_cast<int>(c & 0xFFFF), static_cast<int>(c >> 16)});
  }
  // CREATEFONTINDIRECT: `height` pixels (a negative LOGFONT height) of `face` in `charset`, of
  // `weight`, italic when asked.
  WmfWriter& Font(int height, const std::string& face, int charset = 0, int weight = 400,
                  bool italic = false) {
    ByteBuffer r;
    r.U16(static_cast<std::uint32_t>(-height)).U16(0).U16(0).U16(0);
    r.U16(static_cast<std::uint32_t>(weight));
    r.U8(italic).U8(0).U8(0).U8(static_cast<std::uint32_t>(charset)).U32(0);
    r.s += face + std::string(32 - face.size(), '\0');
    return Record(0x02FB, r.s);
  }
  // TEXTOUT, or EXTTEXTOUT with no rectangle, of single-byte `text` at (x, y).
  WmfWriter& Text(int x, int y, const std::string& text, bool ext = false) {
    ByteBuffer r;
    if (ext) r.U16(static_cast<std::uint32_t>(y)).U16(static_cast<std::uint32_t>(x));
    r.U16(static_cast<std::uint32_t>(text.size()));
    if (ext) r.U16(0);
    r.s += text;
    if (r.s.size() % 2) r.U8(0);
    if (!ext) r.U16(static_cast<std::uint32_t>(y)).U16(static_cast<std::uint32_t>(x));
    return Record(ext ? 0x0A32 : 0x0521, r.s);
  }
  WmfWriter& Select(int slot) { return Words(0x012D, {slot}); }
  WmfWriter& Delete(int slot) { return Words(0x01F0, {slot}); }
  WmfWriter& Rect(int l, int t, int r, int b) { return Words(0x041B, {b, r, t, l}); }
  WmfWriter& Ellipse(int l, int t, int r, int b) { return Words(0x0418, {b, r, t, l}); }
  WmfWriter& Polygon(std::initializer_list<std::pair<int, int>> points) {
    ByteBuffer r;
    r.U16(static_cast<std::uint32_t>(points.size()));
    for (const auto& [x, y] : points)
      r.U16(static_cast<std::uint32_t>(x)).U16(static_cast<std::uint32_t>(y));
    return Record(0x0324, r.s);
  }
  // STRETCHDIB of a whole DIB onto the destination.
  WmfWriter& StretchDib(int x, int y, int w, int h, int dibWidth, int dibHeight,
                        const std::pair<std::string, std::string>& dib) {
    ByteBuffer r;
    r.U32(0xCC0020);
    for (int v : {0, dibHeight, dibWidth, 0, 0, h, w, y, x}) r.U16(static_cast<std::uint32_t>(v));
    return Record(0x0F43, r.s + dib.first + dib.second);
  }

  std::string Bytes() const {
    ByteBuffer out;
    if (placeable_) {
      out.U32(0x9AC6CDD7).U16(0);
      for (int v : frame_) out.U16(static_cast<std::uint32_t>(v));
      out.U16(static_cast<std::uint32_t>(inch_)).U32(0).U16(0);
    }
    const std::string eof = ByteBuffer().U32(3).U16(0).s;
    const auto words = static_cast<std::uint32_t>((18 + records_.size() + eof.size()) / 2);
    out.U16(1).U16(9).U16(0x300).U32(words).U16(8).U32(0).U16(0);
    return out.s + records_ + eof;
  }

 private:
  std::array<int, 4> frame_{};
  int inch_ = 96;
  bool placeable_ = false;
  std::string records_;
};

}  // namespace testing_support
