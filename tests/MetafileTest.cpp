// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Metafile pictures: fixture EMF and WMF files drawn at the sizes they are shown at and
// compared with the colours expected at known points; broken files refused whole.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/draw/FontCache.h"
#include "platform/draw/Picture.h"
#include "tests/MetafileWriter.h"
#include "tests/Replay.h"
#include "tests/Shots.h"
#include "tests/TestSupport.h"

namespace {

using platform::Bitmap;
using platform::Picture;
using platform::PictureKind;
using platform::Size;
using testing_support::Dib24;
using testing_support::EmfWriter;
using testing_support::ErrorOf;
using testing_support::WmfWriter;

constexpr std::uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00,
                        kBlack = 0x000000, kYellow = 0xFFFF00;

Picture Load(const std::string& bytes) {
  Picture picture;
  picture.LoadFromMemory(PictureKind::Metafile, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                         bytes.size());
  return picture;
}

std::uint32_t Rgb(const Bitmap& b, int x, int y) { return b.At(x, y) & 0xFFFFFF; }

struct Probe {
  int x, y;
  std::uint32_t rgb;
};
struct RenderCase {
  const char* name;
  std::string file;
  Size drawnAt;
  std::vector<Probe> probes;
};
[[maybe_unused]] void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

// A red square with no outline, 20 to 80 of a 100 x 100 frame.
EmfWriter RedSquare() {
  EmfWriter emf(100, 100);
  emf.Brush(1, kRed).Select(1).NullPen().Rect(20, 20, 80, 80);
  return emf;
}

// An 8-bit DIB of `indices` (one row, rows of 4 bytes) whose colour table holds only `colours`
// although its header (biClrUsed 0) implies 256.
std::pair<std::string, std::string> ShortTableDib(const std::vector<std::uint8_t>& indices,
                                                  const std::vector<std::uint32_t>& colours) {
  testing_support::ByteBuffer info;
  info.Ints({40, static_cast<int>(indices.size()), 1}).U16(1).U16(8).Ints({0, 0, 0, 0, 0, 0});
  for (std::uint32_t c : colours) info.U8(c).U8(c >> 8).U8(c >> 16).U8(0);
  testing_support::ByteBuffer bits;
  for (std::uint8_t i : indices) bits.U8(i);
  while (bits.s.size() % 4) bits.U8(0);
  return {info.s, bits.s};
}

// A 2 x 2 bitmap of one bit a pixel and no colour table, `rows` from the top.
std::pair<std::string, std::string> MonoDib(std::initializer_list<std::uint8_t> rows) {
  testing_support::ByteBuffer info;
  info.Ints({40, 2, static_cast<int>(rows.size())}).U16(1).U16(1).Ints({0, 0, 0, 0, 0, 0});
  testing_support::ByteBuffer bits;
  for (auto it = std::rbegin(rows); it != std::rend(rows); ++it) bits.U8(*it).U8(0).U8(0).U8(0);
  return {info.s, bits.s};
}

// A 2 x 2 RLE8 bitmap: red and blue on top, blue below (rows run from the bottom).
std::pair<std::string, std::string> Rle8Dib() {
  testing_support::ByteBuffer info;
  info.Ints({40, 2, 2}).U16(1).U16(8).Ints({1, 0, 0, 0, 2, 0});
  info.U8(0).U8(0).U8(0xFF).U8(0).U8(0xFF).U8(0).U8(0).U8(0);  // red, blue
  testing_support::ByteBuffer bits;
  bits.U8(2).U8(1).U8(0).U8(0);              // bottom row: two blue, end of line
  bits.U8(1).U8(0).U8(1).U8(1).U8(0).U8(0);  // top row: red, blue, end of line
  bits.U8(0).U8(1);                          // end of bitmap
  return {info.s, bits.s};
}

// A 32-bit DIB of one row, each pixel 0xAARRGGBB.
std::pair<std::string, std::string> Dib32(const std::vector<std::uint32_t>& pixels) {
  testing_support::ByteBuffer info;
  info.Ints({40, static_cast<int>(pixels.size()), 1}).U16(1).U16(32).Ints({0, 0, 0, 0, 0, 0});
  testing_support::ByteBuffer bits;
  for (std::uint32_t p : pixels) bits.U32(p);
  return {info.s, bits.s};
}

// A DIB whose rows are a whole PNG of `width` x `height` pixels (0xRRGGBB, from the top), its
// header claiming `claimed` sides.
std::pair<std::string, std::string> PngDib(int width, int height,
                                           const std::vector<std::uint32_t>& pixels,
                                           std::pair<int, int> claimed) {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888),
      SDL_FreeSurface);
  for (int y = 0; y < height; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch,
                pixels.data() + y * width, static_cast<std::size_t>(width) * 4);
  }
  std::vector<std::uint8_t> out(4096);
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(IMG_SavePNG_RW(surface.get(), rw, 0), 0);
  const auto size = static_cast<std::size_t>(SDL_RWtell(rw));
  SDL_RWclose(rw);
  testing_support::ByteBuffer info;
  info.Ints({40, claimed.first, claimed.second}).U16(1).U16(0);
  info.Ints({5, static_cast<int>(size), 0, 0, 0, 0});
  return {info.s, std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(size))};
}

// A red square over the whole frame with a 2 x 2 PNG stretched over it (its record padded to
// whole words after the PNG's end).
std::string PngOverRed(std::pair<std::string, std::string> png) {
  png.second.resize((png.second.size() + 3) / 4 * 4, '\0');
  return EmfWriter(100, 100)
      .Brush(1, kRed)
      .Select(1)
      .NullPen()
      .Rect(0, 0, 100, 100)
      .StretchDib(0, 0, 100, 100, 2, 2, png)
      .Bytes();
}

std::vector<RenderCase> RenderCases() {
  const auto dib = Dib24(2, 2, {kRed, kGreen, kBlue, kYellow});
  return {
      {"EmfRectangleAtItsOwnSize",
       RedSquare().Bytes(),
       {},
       {{50, 50, kRed}, {21, 21, kRed}, {10, 10, kWhite}, {90, 50, kWhite}}},
      {"EmfFrameMappedOntoLargerNonSquareSize",
       RedSquare().Bytes(),
       {400, 200},
       {{200, 100, kRed}, {85, 45, kRed}, {75, 100, kWhite}, {200, 35, kWhite}}},
      {"EmfEllipseLeavesItsCornersOut",
       EmfWriter(100, 100).Brush(1, kBlue).Select(1).NullPen().Ellipse(0, 0, 100, 100).Bytes(),
       {},
       {{50, 50, kBlue}, {50, 3, kBlue}, {5, 5, kWhite}, {95, 95, kWhite}}},
      {"EmfRoundRectLeavesItsCornersOut",
       EmfWriter(100, 100)
           .Brush(1, kGreen)
           .Select(1)
           .NullPen()
           .Ints(44, {0, 0, 100, 100, 60, 60})
           .Bytes(),
       {},
       {{50, 50, kGreen}, {50, 2, kGreen}, {3, 3, kWhite}}},
      {"EmfPolygonWith16And32BitPoints",
       EmfWriter(100, 100)
           .Brush(1, kRed)
           .Brush(2, kBlue)
           .NullPen()
           .Select(1)
           .Points(3, {{0, 0}, {50, 0}, {0, 50}})  // POLYGON
           .Select(2)
           .Points(86, {{100, 100}, {50, 100}, {100, 50}})  // POLYGON16
           .Bytes(),
       {},
       {{10, 10, kRed}, {90, 90, kBlue}, {60, 40, kWhite}, {40, 60, kWhite}}},
      {"EmfPenOutlinesAndNullBrush",
       EmfWriter(100, 100)
           .Pen(1, kBlack, 6)
           .Select(1)
           .Select(0x80000005u)
           .Rect(20, 20, 80, 80)
           .Bytes(),
       {},
       {{20, 50, kBlack}, {80, 50, kBlack}, {50, 50, kWhite}}},
      {"EmfHatchedBrushShowsBothColours",
       EmfWriter(100, 100).Brush(1, kBlack, 2, 4).Select(1).NullPen().Rect(0, 0, 100, 100).Bytes(),
       {},
       {{3, 10, kBlack}, {10, 3, kBlack}, {1, 1, kWhite}}},
      {"EmfAnisotropicWindowMapsOntoViewport",
       EmfWriter(100, 100)
           .MapMode(8)
           .WindowExt(10, 10)
           .ViewportExt(100, 100)
           .Brush(1, kRed)
           .Select(1)
           .NullPen()
           .Rect(5, 0, 10, 5)
           .Bytes(),
       {},
       {{75, 25, kRed}, {25, 25, kWhite}, {75, 75, kWhite}}},
      {"EmfMetricMappingPutsYUp",  // 1/100 mm a unit, 4 px a mm: y = -2500 is 100 px down
       EmfWriter(100, 100)
           .MapMode(3)
           .Brush(1, kBlue)
           .Select(1)
           .NullPen()
           .Rect(0, -1250, 1250, -2500)
           .Bytes(),
       {},
       {{25, 75, kBlue}, {25, 25, kWhite}, {75, 75, kWhite}}},
      {"EmfClipHoldsUntilRestore",
       EmfWriter(100, 100)
           .Brush(1, kRed)
           .Brush(2, kBlue)
           .NullPen()
           .Select(1)
           .Ints(33, {})  // SAVEDC
           .Clip(0, 0, 50, 50)
           .Rect(0, 0, 100, 100)
           .Ints(34, {-1})  // RESTOREDC: the clip and the red brush go
           .Select(2)
           .Rect(0, 60, 100, 100)
           .Bytes(),
       {},
       {{25, 25, kRed}, {75, 25, kWhite}, {75, 80, kBlue}, {25, 55, kWhite}}},
      {"EmfRestoreBringsBackTheBrush",
       EmfWriter(100, 100)
           .Brush(1, kRed)
           .Brush(2, kBlue)
           .NullPen()
           .Select(1)
           .Ints(33, {})
           .Select(2)
           .Ints(34, {-1})
           .Rect(0, 0, 100, 100)
           .Bytes(),
       {},
       {{50, 50, kRed}}},
      {"EmfPathFilled",
       EmfWriter(100, 100)
           .Brush(1, kGreen)
           .Select(1)
           .NullPen()
           .Ints(59, {})  // BEGINPATH
           .Ints(27, {10, 10})
           .Points(6, {{90, 10}, {90, 90}})  // POLYLINETO
           .Ints(61, {})                     // CLOSEFIGURE
           .Ints(60, {})                     // ENDPATH
           .Ints(62, {0, 0, 0, 0})           // FILLPATH
           .Bytes(),
       {},
       {{80, 30, kGreen}, {30, 80, kWhite}, {50, 5, kWhite}}},
      {"EmfTextOfNonCharactersLeavesTheRestDrawn",  // cairo refuses U+FFFF as text
       EmfWriter(100, 100)
           .Text(10, 10, std::u16string(1, char16_t{0xFFFF}) + u"x")
           .Brush(1, kRed)
           .Select(1)
           .NullPen()
           .Rect(0, 50, 100, 100)
           .Bytes(),
       {},
       {{50, 75, kRed}}},
      {"EmfTextTooLargeForTheFontEngineIsLeftOut",  // FreeType stops at 2^16 pixels
       EmfWriter(100, 100)
           .Font(1, 80000, u"Arial")
           .Select(1)
           .Text(10, 10, u"x")
           .Brush(2, kRed)
           .Select(2)
           .NullPen()
           .Rect(0, 50, 100, 100)
           .Bytes(),
       {},
       {{50, 75, kRed}}},
      {"EmfShapesInsideAPathAreNotDrawn",
       EmfWriter(100, 100).Brush(1, kRed).Select(1).Ints(59, {}).Rect(0, 0, 100, 100).Bytes(),
       {},
       {{50, 50, kWhite}}},
      {"EmfStretchDibits",
       EmfWriter(100, 100).StretchDib(0, 0, 100, 100, 2, 2, dib).Bytes(),
       {200, 200},
       {{40, 40, kRed}, {160, 40, kGreen}, {40, 160, kBlue}, {160, 160, kYellow}}},
      {"EmfWorldTransformMoves",
       EmfWriter(100, 100)
           .Record(35,
                   [] {
                     testing_support::ByteBuffer b;
                     for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 50.0f, 0.0f}) {
                       std::uint32_t bits;
                       std::memcpy(&bits, &f, 4);
                       b.U32(bits);
                     }
                     return b.s;
                   }())
           .Brush(1, kRed)
           .Select(1)
           .NullPen()
           .Rect(0, 0, 50, 50)
           .Bytes(),
       {},
       {{75, 25, kRed}, {25, 25, kWhite}}},
      {"WmfPlaceableFrameInItsOwnUnits",  // 1440 units an inch: 1440 x 720 is 96 x 48 px
       WmfWriter({0, 0, 1440, 720}, 1440)
           .WindowOrg(0, 0)
           .WindowExt(1440, 720)
           .Brush(kRed)
           .Select(0)
           .Rect(720, 0, 1440, 720)
           .Bytes(),
       {},
       {{72, 24, kRed}, {24, 24, kWhite}}},
      {"WmfWindowMapsOntoTheFrame",
       WmfWriter({0, 0, 100, 100}, 96)
           .WindowOrg(-10, -10)
           .WindowExt(20, 20)
           .Brush(kBlue)
           .Select(0)
           .Ellipse(0, 0, 10, 10)
           .Bytes(),
       {200, 200},
       {{150, 150, kBlue}, {50, 50, kWhite}, {150, 50, kWhite}}},
      {"WmfWithoutPlaceableHeaderUsesItsWindow",
       WmfWriter()
           .WindowExt(50, 50)
           .Brush(kGreen)
           .Select(0)
           .Polygon({{0, 0}, {50, 0}, {0, 50}})
           .Bytes(),
       {100, 100},
       {{20, 20, kGreen}, {80, 80, kWhite}}},
      {"WmfNewObjectTakesLowestFreeSlot",  // red 0, blue 1; red deleted, green takes 0
       WmfWriter({0, 0, 100, 100}, 96)
           .Brush(kRed)
           .Brush(kBlue)
           .Delete(0)
           .Brush(kGreen)
           .Select(1)
           .Rect(0, 0, 50, 100)
           .Select(0)
           .Rect(50, 0, 100, 100)
           .Bytes(),
       {},
       {{25, 50, kBlue}, {75, 50, kGreen}}},
      {"EmfPolyPolygon16IsFilled",
       EmfWriter(100, 100)
           .Brush(1, kRed)
           .Select(1)
           .NullPen()
           .PolyPoly(91, {{{10, 10}, {90, 10}, {10, 90}}})
           .Bytes(),
       {},
       {{30, 30, kRed}, {80, 80, kWhite}}},
      {"EmfPatternBrushPaintsItsBitmap",
       EmfWriter(100, 100).PatternBrush(1, dib).Select(1).NullPen().Rect(0, 0, 100, 100).Bytes(),
       {},
       {{40, 40, kRed}, {41, 40, kGreen}, {40, 41, kBlue}, {41, 41, kYellow}}},
      {"EmfMonoBrushPaintsTheTextAndBackgroundColours",  // as gnuplot writes it: no table
       EmfWriter(100, 100)
           .Ints(24, {0x0000FF})  // SETTEXTCOLOR red
           .Ints(25, {0xFF0000})  // SETBKCOLOR blue
           .PatternBrush(1, MonoDib({0x40, 0x80}), 93, 2)
           .Select(1)
           .NullPen()
           .Rect(0, 0, 100, 100)
           .Bytes(),
       {},
       {{40, 40, kRed}, {41, 40, kBlue}, {40, 41, kBlue}, {41, 41, kRed}}},
      {"EmfAdjacentBandsLeaveNoSeam",  // as a gradient's bands meet, on a slant
       EmfWriter(100, 100)
           .Brush(1, kRed)
           .Select(1)
           .NullPen()
           .Points(3, {{0, 0}, {100, 0}, {0, 100}})
           .Points(3, {{100, 0}, {100, 100}, {0, 100}})
           .Bytes(),
       {},
       {{50, 50, kRed}, {49, 50, kRed}, {50, 49, kRed}, {30, 70, kRed}, {70, 29, kRed}}},
      {"WmfPatBltFillsWithTheBrush",
       WmfWriter({0, 0, 100, 100}, 96)
           .Brush(kRed)
           .Select(0)
           .Words(0x061D, {0x0021, 0x00F0, 50, 50, 25, 25})
           .Bytes(),
       {},
       {{50, 50, kRed}, {10, 10, kWhite}}},
      {"EmfClipRegionReplacesTheIntersectedClip",
       EmfWriter(100, 100)
           .Brush(1, kRed)
           .Select(1)
           .NullPen()
           .Clip(0, 0, 10, 10)
           .ClipRegion({{0, 0, 100, 60}})
           .Rect(0, 0, 100, 100)
           .Bytes(),
       {},
       {{50, 50, kRed}, {50, 80, kWhite}}},
      {"EmfShortColourTableUsesTheColoursThere",
       EmfWriter(100, 100)
           .StretchDib(0, 0, 100, 100, 2, 1, ShortTableDib({0, 1}, {kRed, kBlue}))
           .Bytes(),
       {},
       {{10, 50, kRed}, {90, 50, kBlue}}},
      {"EmfXorPenClipsToTheShapeBetween",  // LibreOffice's gradient in a round shape
       EmfWriter(100, 100)
           .NullPen()
           .Brush(1, kRed)
           .Brush(2, kBlack)
           .Ints(20, {7})  // R2_XORPEN
           .Select(1)
           .Rect(0, 0, 100, 100)
           .Ints(20, {13})  // R2_COPYPEN
           .Select(2)
           .Ellipse(20, 20, 80, 80)
           .Ints(20, {7})
           .Select(1)
           .Rect(0, 0, 100, 100)
           .Bytes(),
       {},
       {{50, 50, kRed}, {5, 5, kWhite}, {95, 95, kWhite}, {22, 22, kWhite}}},
      {"EmfMaskAndImageMakeATransparentImage",  // SRCAND with the mask, SRCPAINT the image
       EmfWriter(100, 100)
           .Brush(1, kBlue)
           .Select(1)
           .NullPen()
           .Rect(0, 0, 100, 100)
           .Blit(77, 0, 0, 100, 100, 0x8800C6, 2, 1, Dib24(2, 1, {kBlack, kWhite}))
           .Blit(77, 0, 0, 100, 100, 0xEE0086, 2, 1, Dib24(2, 1, {kRed, kBlack}))
           .Bytes(),
       {},
       {{25, 50, kRed}, {75, 50, kBlue}}},
      {"EmfAlphaBlendKeepsWhatIsTransparent",
       EmfWriter(100, 100)
           .Blit(114, 0, 0, 100, 100, 0x01FF0000, 2, 1, Dib32({0x00000000, 0xFFFF0000}))
           .Bytes(),
       {},
       {{10, 50, kWhite}, {90, 50, kRed}}},
      {"EmfPieFillsItsSlice",
       EmfWriter(100, 100)
           .Brush(1, kRed)
           .Select(1)
           .NullPen()
           .Ints(47, {0, 0, 100, 100, 100, 50, 50, 0})
           .Bytes(),
       {},
       {{70, 30, kRed}, {30, 30, kWhite}, {70, 70, kWhite}}},
      {"EmfChordFillsBeyondItsLine",
       EmfWriter(100, 100)
           .Brush(1, kRed)
           .Select(1)
           .NullPen()
           .Ints(46, {0, 0, 100, 100, 100, 50, 50, 0})
           .Bytes(),
       {},
       {{88, 20, kRed}, {60, 30, kWhite}}},
      {"EmfRle8Bitmap",
       EmfWriter(100, 100).StretchDib(0, 0, 100, 100, 2, 2, Rle8Dib()).Bytes(),
       {},
       {{10, 10, kRed}, {90, 10, kBlue}, {10, 90, kBlue}}},
      {"EmfPngBitmap",
       PngOverRed(PngDib(2, 2, {kBlue, kGreen, kBlack, kYellow}, {2, 2})),
       {},
       {{20, 20, kBlue}, {80, 20, kGreen}, {20, 80, kBlack}, {80, 80, kYellow}}},
      // A PNG that is broken, or not of its header's size, is skipped as a broken JPEG is.
      {"EmfBrokenPngSkipped",
       [] {
         auto png = PngDib(2, 2, {kBlue, kBlue, kBlue, kBlue}, {2, 2});
         png.second.resize(png.second.size() / 2);
         return PngOverRed(png);
       }(),
       {},
       {{20, 20, kRed}, {80, 80, kRed}}},
      {"EmfPngOfAnotherSizeSkipped",
       PngOverRed(PngDib(2, 2, {kBlue, kBlue, kBlue, kBlue}, {2, 1})),
       {},
       {{20, 20, kRed}, {80, 80, kRed}}},
      {"EmfUserStyleDashes",
       EmfWriter(100, 100)
           .UserPen(1, kBlack, 4, {20, 20})
           .Select(1)
           .Ints(27, {0, 50})
           .Ints(54, {100, 50})
           .Bytes(),
       {},
       {{10, 50, kBlack}, {30, 50, kWhite}, {50, 50, kBlack}}},
      {"EmfSetPixelV",
       EmfWriter(100, 100)
           .Ints(15, {50, 50, static_cast<int>(testing_support::ColorRef(kRed))})
           .Bytes(),
       {},
       {{50, 50, kRed}, {52, 50, kWhite}}},
      {"EmfExcludeClipRectLeavesAHole",
       EmfWriter(100, 100)
           .Brush(1, kRed)
           .Select(1)
           .NullPen()
           .Ints(29, {40, 40, 60, 60})
           .Rect(0, 0, 100, 100)
           .Bytes(),
       {},
       {{50, 50, kWhite}, {20, 20, kRed}}},
      {"EmfClipPath",
       EmfWriter(100, 100)
           .Ints(59, {})
           .Ellipse(0, 0, 100, 100)
           .Ints(60, {})
           .Ints(67, {5})  // SELECTCLIPPATH, RGN_COPY
           .Brush(1, kRed)
           .Select(1)
           .NullPen()
           .Rect(0, 0, 100, 100)
           .Bytes(),
       {},
       {{50, 50, kRed}, {3, 3, kWhite}, {97, 97, kWhite}}},
      {"WmfStretchDib",
       WmfWriter({0, 0, 100, 100}, 96).StretchDib(0, 0, 100, 100, 2, 2, dib).Bytes(),
       {},
       {{20, 20, kRed}, {80, 20, kGreen}, {20, 80, kBlue}, {80, 80, kYellow}}},
  };
}

class MetafileRender : public ::testing::TestWithParam<RenderCase> {};

TEST_P(MetafileRender, ColoursAtKnownPoints) {
  const RenderCase& c = GetParam();
  Picture picture = Load(c.file);
  const Bitmap* bitmap = picture.Pixels(c.drawnAt);
  ASSERT_NE(bitmap, nullptr);
  const Size expected = c.drawnAt.width ? c.drawnAt : Size{picture.Width(), picture.Height()};
  ASSERT_EQ(bitmap->width, expected.width);
  ASSERT_EQ(bitmap->height, expected.height);
  for (const Probe& p : c.probes) {
    EXPECT_EQ(Rgb(*bitmap, p.x, p.y), p.rgb) << "at " << p.x << "," << p.y;
  }
}

INSTANTIATE_TEST_SUITE_P(Records, MetafileRender, ::testing::ValuesIn(RenderCases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(MetafilePicture, SizeIsTheFrameAndEachSizeIsDrawnAfresh) {
  Picture picture = Load(RedSquare().Bytes());
  EXPECT_EQ(picture.Kind(), PictureKind::Metafile);
  EXPECT_EQ(picture.Width(), 100);
  EXPECT_EQ(picture.Height(), 100);
  const Bitmap* small = picture.Pixels({50, 50});
  ASSERT_EQ(small->width, 50);
  // The same size again is the same drawing; a larger one is drawn sharp, not stretched:
  // the square's edge falls between two pixels there.
  EXPECT_EQ(picture.Pixels({50, 50}), small);
  EXPECT_EQ(small->width, 50);
  const Bitmap* large = picture.Pixels({1000, 1000});
  ASSERT_EQ(large->width, 1000);
  EXPECT_EQ(Rgb(*large, 199, 500), kWhite);
  EXPECT_EQ(Rgb(*large, 200, 500), kRed);
  EXPECT_EQ(picture.Pixels({})->width, 100);
}

TEST(MetafilePicture, SizeBeyondTheLimitsKeepsItsShape) {
  Picture picture = Load(RedSquare().Bytes());
  const Bitmap* bitmap = picture.Pixels({20000, 10000});
  EXPECT_LE(bitmap->width, Bitmap::kMaxSide);
  EXPECT_LE(std::int64_t{bitmap->width} * bitmap->height, Bitmap::kMaxPixels);
  EXPECT_NEAR(static_cast<double>(bitmap->width) / bitmap->height, 2.0, 0.01);
}

// Red "ЖЖ" 60 pixels high from (10, 10) on a transparent background, through ExtTextOutW
// and through the WMF's TextOut with code page 1251 text.
TEST(MetafilePicture, TextIsDrawnInTheFont) {
  const std::string emf = EmfWriter(200, 100)
                              .Font(1, 60, u"Comic Sans MS")
                              .Select(1)
                              .Ints(18, {1})         // SETBKMODE transparent
                              .Ints(24, {0x0000FF})  // SETTEXTCOLOR red
                              .Text(10, 10, u"ЖЖ")
                              .Bytes();
  testing_support::ByteBuffer font;
  font.U16(static_cast<std::uint32_t>(-60)).U16(0).U16(0).U16(0).U16(400).U32(0).U32(0);
  font.s += "Comic Sans MS";
  font.s += std::string(32 - 13, '\0');
  const std::string wmf = WmfWriter({0, 0, 200, 100}, 96)
                              .Record(0x02FB, font.s)
                              .Select(0)
                              .Words(0x0102, {1})                  // SETBKMODE transparent
                              .Words(0x0209, {0xFF, 0})            // SETTEXTCOLOR red
                              .Words(0x0521, {2, 0xC6C6, 10, 10})  // TEXTOUT "ЖЖ" at y, x
                              .Bytes();
  for (const std::string& file : {emf, wmf}) {
    Picture picture = Load(file);
    const Bitmap* bitmap = picture.Pixels();
    ASSERT_EQ(bitmap->width, 200);
    int red = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 200; ++x) red += Rgb(*bitmap, x, y) == kRed;
    }
    EXPECT_GT(red, 300);
    // Nothing above the top of the text, nor left of it.
    for (int x = 0; x < 200; ++x) EXPECT_EQ(Rgb(*bitmap, x, 5), kWhite);
    for (int y = 0; y < 100; ++y) EXPECT_EQ(Rgb(*bitmap, 5, y), kWhite);
  }
}

// The red pixels' count and the columns they span.
struct Ink {
  int count = 0, left = 1 << 30, right = -1;
};
Ink RedInk(const Bitmap& b) {
  Ink ink;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      if (Rgb(b, x, y) != kRed) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
    }
  }
  return ink;
}

// Red text, 40 pixels high, on a transparent background in a 200 x 100 frame.
EmfWriter RedText(int width = 0, bool underline = false, bool strikeOut = false) {
  EmfWriter emf(200, 100);
  emf.Font(1, 40, u"Arial", width, underline, strikeOut).Select(1);
  emf.Ints(18, {1}).Ints(24, {0x0000FF});  // SETBKMODE transparent, SETTEXTCOLOR red
  return emf;
}

TEST(MetafilePicture, TextFollowsItsAdvancesFontWidthAndFrame) {
  const auto ink = [](const std::string& file, Size at = {}) {
    Picture picture = Load(file);
    return RedInk(*picture.Pixels(at));
  };
  const Ink plain = ink(RedText().Text(10, 20, u"ЖЖ").Bytes());
  ASSERT_GT(plain.count, 100);
  // Advances put the second glyph 150 units on.
  const Ink spaced = ink(RedText().Text(10, 20, u"ЖЖ", {150, 30}).Bytes());
  EXPECT_GT(spaced.right, 160);
  EXPECT_LT(plain.right, 120);
  // A picture drawn twice as wide has glyphs twice as wide, not the same glyphs spaced out.
  const Ink wide = ink(RedText().Text(10, 20, u"ЖЖ").Bytes(), {400, 100});
  EXPECT_NEAR(static_cast<double>(wide.right - wide.left) / (plain.right - plain.left), 2.0, 0.2);
  // Spaced-out glyphs would keep the ink; stretched ones about double it (a little more where
  // a stroke's solid core widens, as with the faces Windows gets).
  EXPECT_NEAR(static_cast<double>(wide.count) / plain.count, 2.0, 0.5);
  // A font width of 60 is well over twice the face's own average at this height (about 18).
  const Ink broad = ink(RedText(60).Text(10, 20, u"ЖЖ").Bytes());
  EXPECT_GT(broad.right - broad.left, 1.8 * (plain.right - plain.left));
}

// A width that is Arial's own average (904 of its 2048 units of a 40-pixel em: 17.7) leaves the
// text as it was, drawn in its metric-compatible stand-in too, whose stored average is larger.
TEST(MetafilePicture, TextAtItsFacesOwnWidthKeepsItsWidthInAStandIn) {
  if (std::filesystem::path(platform::FontFileFor("Arial", U"Ж")).filename() !=
      "LiberationSans-Regular.ttf") {
    GTEST_SKIP() << "Arial is not drawn in Liberation Sans here";
  }
  const auto ink = [](int width) {
    Picture picture = Load(RedText(width).Text(10, 20, u"ЖЖ").Bytes());
    return RedInk(*picture.Pixels());
  };
  const Ink plain = ink(0), own = ink(18);
  ASSERT_GT(plain.count, 100);
  EXPECT_NEAR(static_cast<double>(own.right - own.left) / (plain.right - plain.left), 1.0, 0.05);
}

std::string Cut(std::string s, std::size_t size) { return s.substr(0, size); }
std::string Patch32(std::string s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A font's escapement turns its text by tenths of a degree, counterclockwise; any 32-bit number
// a file holds is an angle.
TEST(MetafilePicture, TextIsTurnedByItsEscapement) {
  const auto ink = [](std::int32_t escapement) {
    // The font record comes first, after the 88-byte header; its escapement 20 bytes in.
    const std::string file = Patch32(RedText().Text(100, 50, u"ЖЖЖ").Bytes(), 88 + 20,
                                     static_cast<std::uint32_t>(escapement));
    return RedInk(*Load(file).Pixels());
  };
  const Ink flat = ink(0), up = ink(900);
  ASSERT_GT(flat.count, 100);
  ASSERT_GT(up.count, 100);
  // Three glyphs along the line, then turned to stand up along it: far narrower.
  EXPECT_LT(2 * (up.right - up.left), flat.right - flat.left);
  for (const std::int32_t extreme : {INT32_MIN, INT32_MAX, -3600, 36000}) ink(extreme);
}

TEST(MetafilePicture, UnderlineAndStrikeOutAreDrawn) {
  // Spaces have no ink of their own: whatever is red is the line.
  EXPECT_EQ(RedInk(*Load(RedText().Text(10, 20, u"    ").Bytes()).Pixels()).count, 0);
  for (const bool underline : {true, false}) {
    const auto file = RedText(0, underline, !underline).Text(10, 20, u"    ").Bytes();
    EXPECT_GT(RedInk(*Load(file).Pixels()).count, 20) << underline;
  }
}

TEST(MetafilePicture, GlyphIndexTextIsDrawnInTheSelectedFace) {
  constexpr int kGlyphIndex = 0x10;
  const auto file = RedText().Text(10, 20, u"\x24\x25\x26", {}, kGlyphIndex).Bytes();
  EXPECT_GT(RedInk(*Load(file).Pixels()).count, 100);
}

// Text in a symbol face is its codes' glyphs, drawn by the face where it is installed, else
// through the face's published table to Unicode, in a face that has the character: never the
// letters the bytes are in code page 1251 ("й" for the bracket piece, "ь" for the check mark).
// Each glyph is told by its shape, whichever face draws it.
struct InkShape {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
  // The middle of the ink, and its width, in the top and bottom tenths of the box.
  double topMiddle = 0, bottomMiddle = 0, topWidth = 0;
  bool leftStem = true;  // ink in the left quarter of every row of the box
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

InkShape RedShape(const Bitmap& b) {
  InkShape s;
  const auto red = [&](int x, int y) {
    const std::uint32_t p = Rgb(b, x, y);
    return static_cast<int>(p >> 16) - static_cast<int>(p & 0xFF) > 128;
  };
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      if (!red(x, y)) continue;
      ++s.count;
      s.left = std::min(s.left, x), s.right = std::max(s.right, x);
      s.top = std::min(s.top, y), s.bottom = std::max(s.bottom, y);
    }
  }
  if (s.count == 0) return s;
  const int tenth = std::max(1, s.Height() / 10);
  const auto band = [&](int from, int to, double& middle, double* width) {
    int l = 1 << 30, r = -1;
    double sum = 0;
    int n = 0;
    for (int y = from; y < to; ++y) {
      for (int x = s.left; x <= s.right; ++x) {
        if (!red(x, y)) continue;
        sum += x, ++n, l = std::min(l, x), r = std::max(r, x);
      }
    }
    middle = n ? (sum / n - s.left) / s.Width() : 0;
    if (width) *width = static_cast<double>(r - l + 1) / s.Width();
  };
  band(s.top, s.top + tenth, s.topMiddle, &s.topWidth);
  band(s.bottom + 1 - tenth, s.bottom + 1, s.bottomMiddle, nullptr);
  for (int y = s.top; y <= s.bottom; ++y) {
    bool any = false;
    for (int x = s.left; x <= s.left + s.Width() / 4; ++x) any = any || red(x, y);
    s.leftStem = s.leftStem && any;
  }
  return s;
}

enum class Glyph { BracketTop, Delta, CheckMark, Bullet, Ellipsis, Nothing };
struct SymbolCase {
  const char* name;
  std::string file;
  Glyph glyph;
};
[[maybe_unused]] void PrintTo(const SymbolCase& c, std::ostream* os) { *os << c.name; }

constexpr int kSymbolCharset = 2, kEm = 60;
// Red text of `face` on a transparent background, 60 pixels to the em, in a 120 x 120 frame.
std::string SymbolEmf(const std::u16string& face, int charset, const std::u16string& text) {
  return EmfWriter(120, 120)
      .Font(1, kEm, face, 0, false, false, charset)
      .Select(1)
      .Ints(18, {1})
      .Ints(24, {0x0000FF})
      .Text(30, 20, text)
      .Bytes();
}
std::string SymbolWmf(const std::string& face, int charset, const std::string& text, bool ext) {
  return WmfWriter({0, 0, 120, 120}, 96)
      .Font(kEm, face, charset)
      .Select(0)
      .Words(0x0102, {1})
      .Words(0x0209, {0xFF, 0})
      .Text(30, 20, text, ext)
      .Bytes();
}

std::vector<SymbolCase> SymbolCases() {
  return {
      {"WmfTextOutSymbolCharsetBracketPiece", SymbolWmf("Symbol", kSymbolCharset, "\xE9", false),
       Glyph::BracketTop},
      {"EmfSymbolAsWindowsWritesItBracketPiece", SymbolEmf(u"Symbol", kSymbolCharset, u"\xF0E9"),
       Glyph::BracketTop},
      {"WmfExtTextOutSymbolGreekLetter", SymbolWmf("Symbol", kSymbolCharset, "D", true),
       Glyph::Delta},
      // gnuplot's {/Symbol D}: the face named, the charset left at the default.
      {"EmfSymbolInTheDefaultCharsetGreekLetter", SymbolEmf(u"Symbol", 1, u"D"), Glyph::Delta},
      {"EmfWingdingsCheckMark", SymbolEmf(u"Wingdings", kSymbolCharset, u"\xF0FC"),
       Glyph::CheckMark},
      {"WmfTextOutWingdingsCheckMark", SymbolWmf("Wingdings", kSymbolCharset, "\xFC", false),
       Glyph::CheckMark},
      {"EmfOpenSymbolPrivateUseBullet", SymbolEmf(u"OpenSymbol", 1, u"\xE008"), Glyph::Bullet},
      // The equation editors' second face: its "L" is the ellipsis on the axis (U+22EF).
      {"WmfTextOutMtExtraEllipsis", SymbolWmf("MT Extra", kSymbolCharset, "L", false),
       Glyph::Ellipsis},
      // A symbol face we know nothing of, and lacking: its codes are no letters at all.
      {"WmfUnknownSymbolFaceDrawsNoLetters",
       SymbolWmf("No Such Dingbats", kSymbolCharset, "\xE9\xEA\xFC", false), Glyph::Nothing},
  };
}

class MetafileSymbol : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(MetafileSymbol, CodesAreDrawnAsTheFacesGlyphs) {
  const SymbolCase& c = GetParam();
  Picture picture = Load(c.file);
  const Bitmap& b = *picture.Pixels();
  const InkShape s = RedShape(b);
  if (c.glyph == Glyph::Nothing) {
    EXPECT_EQ(s.count, 0);
    return;
  }
  ASSERT_GT(s.count, 50);
  switch (c.glyph) {
    case Glyph::BracketTop:  // ⎡: a stem as tall as the whole line, a bar at its top
      EXPECT_GT(s.Height(), 0.9 * kEm);
      EXPECT_LT(s.Width(), 0.5 * s.Height());
      EXPECT_TRUE(s.leftStem);
      EXPECT_GT(s.topWidth, 0.6);
      break;
    case Glyph::Delta:  // Δ: an apex in the middle over a full base (D's top is its left)
      EXPECT_NEAR(s.topMiddle, 0.5, 0.1);
      EXPECT_LT(s.topWidth, 0.4);
      EXPECT_NEAR(s.bottomMiddle, 0.5, 0.1);
      break;
    case Glyph::CheckMark:  // ✔: the long stroke's end top right, the vertex low and left
      EXPECT_GT(s.topMiddle, 0.65);
      EXPECT_LT(s.bottomMiddle, 0.5);
      break;
    case Glyph::Bullet:  // a round disc, filled (an empty box is hollow)
      EXPECT_NEAR(static_cast<double>(s.Width()) / s.Height(), 1.0, 0.2);
      EXPECT_GT(s.count, 0.6 * s.Width() * s.Height());
      break;
    case Glyph::Ellipsis: {  // ⋯: three dots side by side (an L is one stroke and a foot)
      EXPECT_GT(s.Width(), 3 * s.Height());
      int dots = 0;
      bool inDot = false;
      for (int x = s.left; x <= s.right; ++x) {
        bool any = false;
        for (int y = s.top; y <= s.bottom; ++y) {
          const std::uint32_t p = Rgb(b, x, y);
          any = any || static_cast<int>(p >> 16) - static_cast<int>(p & 0xFF) > 128;
        }
        dots += any && !inDot;
        inDot = any;
      }
      EXPECT_EQ(dots, 3);
      break;
    }
    case Glyph::Nothing:
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, MetafileSymbol, ::testing::ValuesIn(SymbolCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// Broken files: each refused whole with the picture error, the previous picture kept.

TEST(MetafilePicture, BrokenFilesAreRefusedAndThePreviousPictureStays) {
  const std::string emf = RedSquare().Bytes();
  // RedSquare's records from 88: CREATEBRUSHINDIRECT (24), SELECTOBJECT (12), SELECTOBJECT
  // (12), RECTANGLE (24), EOF.
  const std::string polygon = EmfWriter(10, 10).Points(3, {{0, 0}, {5, 0}, {0, 5}}).Bytes();
  const auto dib = Dib24(2, 2, {kRed, kRed, kRed, kRed});
  const std::string stretch = EmfWriter(10, 10).StretchDib(0, 0, 10, 10, 2, 2, dib).Bytes();
  const std::string wmf = WmfWriter({0, 0, 100, 100}, 96).Polygon({{0, 0}, {5, 0}}).Bytes();
  // An 8-bit bitmap whose header claims to be 2 GB long, with no colour table.
  testing_support::ByteBuffer longHeader;
  longHeader.Ints({0x7FFFFF00, 2, 2}).U16(1).U16(8).Ints({0, 0, 0, 0, 0, 0});
  const std::string paletted =
      EmfWriter(10, 10)
          .StretchDib(0, 0, 10, 10, 2, 2, {longHeader.s, std::string(8, '\0')})
          .Bytes();
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"header cut short", Cut(emf, 60)},
      {"record cut short", Cut(emf, 100)},
      {"record size zero", Patch32(emf, 92, 0)},
      {"record size past the end", Patch32(emf, 92, 0x7FFFFFF0)},
      {"record size not in words", Patch32(emf, 92, 23)},
      {"no reference device", Patch32(emf, 72, 0)},
      {"empty frame and bounds", Patch32(Patch32(emf, 32, 0), 16, 0xFFFFFFF0)},
      {"polygon count past the end", Patch32(polygon, 88 + 24, 1000)},
      {"polygon count huge", Patch32(polygon, 88 + 24, 0xFFFFFFFF)},
      {"bitmap header past the end", Patch32(stretch, 88 + 48, 0xFFFFFF00)},
      {"bitmap rows past the end", Patch32(stretch, 88 + 60, 1)},
      {"bitmap claims huge sides", Patch32(stretch, 88 + 80 + 4, 100000)},
      {"bitmap header longer than its record", paletted},
      {"wmf without header", Cut(wmf, 22 + 10)},
      {"wmf record size past the end", Patch32(wmf, 22 + 18, 0xFFFF)},
      {"wmf polygon count past the end",
       [&] {
         std::string s = wmf;
         s[22 + 18 + 6] = 50;
         return s;
       }()},
      {"wmf without window or placeable header", WmfWriter().Rect(0, 0, 5, 5).Bytes()},
      {"not a metafile", "GIF89a and then some more bytes of nothing in particular"},
  };
  Picture picture = Load(emf);
  const Bitmap* before = picture.Pixels();
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf([&] {
                picture.LoadFromMemory(PictureKind::Metafile,
                                       reinterpret_cast<const std::uint8_t*>(c.second.data()),
                                       c.second.size());
              }),
              "Metafile image is not valid")
        << c.first;
    EXPECT_EQ(picture.Pixels(), before) << c.first;
    EXPECT_EQ(picture.Width(), 100) << c.first;
  }
}

TEST(MetafilePicture, RecordsNotDrawnAreSkipped) {
  // A comment, an escape-like record of unknown type and a palette, between the shapes.
  EmfWriter emf(100, 100);
  emf.Record(70, std::string(12, 'x')).Record(9999, std::string(4, '\0'));
  emf.Brush(1, kRed).Select(1).NullPen().Rect(0, 0, 100, 100);
  WmfWriter wmf({0, 0, 100, 100}, 96);
  wmf.Words(0x0626, {15, 0}).Brush(kRed).Select(0).Rect(0, 0, 100, 100);  // ESCAPE
  for (const std::string& file : {emf.Bytes(), wmf.Bytes()}) {
    Picture picture = Load(file);
    EXPECT_EQ(Rgb(*picture.Pixels(), 50, 50), kRed);
  }
}

// A level whose background is a metafile, played: the background is drawn at the window's
// resolution, its edges sharp there.
TEST(MetafileLevel, EmfAndWmfBackgroundsArePlayed) {
  // Left half red, a blue disc on white in the right half; 800 x 600 either way.
  EmfWriter emf(800, 600);
  emf.Brush(1, kRed).Brush(2, kBlue).NullPen().Select(1).Rect(0, 0, 400, 600);
  emf.Select(2).Ellipse(450, 150, 750, 450);
  WmfWriter wmf({0, 0, 8000, 6000}, 960);  // 960 units an inch: 800 x 600 pixels
  wmf.WindowOrg(0, 0).WindowExt(800, 600).Pen(kRed, 0, 5).Brush(kRed).Brush(kBlue);
  wmf.Select(0).Select(1).Rect(0, 0, 400, 600).Select(2).Ellipse(450, 150, 750, 450);
  for (const auto& [name, bytes] :
       {std::pair<std::string, std::string>{"back.emf", emf.Bytes()}, {"back.wmf", wmf.Bytes()}}) {
    SCOPED_TRACE(name);
    testing_support::Replay r;
    r.UseGameData();
    r.Write("img/" + name, bytes);
    r.Write("dramt.lvl", testing_support::Cp1251("Двор\r\nimg/") + name +
                             "\r\n500\r\n450\r\n700\r\n1\r\n100\r\n300\r\n780\r\n");
    const auto t = r.Run("key Enter\nclick 404 144\nstate\nshot big.png 1600x1200\n");
    ASSERT_EQ(t.status, 0) << t.text;
    const auto states = t.States();
    ASSERT_EQ(states.size(), 1u) << t.text;
    EXPECT_EQ(states[0].Get("levFon"), "img/" + name);
    const testing_support::Shot shot(r / "big.png");
    ASSERT_EQ(shot.width, 1600);
    EXPECT_EQ(shot.At(600, 500), kRed);
    EXPECT_EQ(shot.At(1200, 600), kBlue);
    EXPECT_EQ(shot.At(1550, 300), kWhite);
    // The half's edge at 400 falls at 800 here, between two pixels: drawn, not stretched.
    EXPECT_EQ(shot.At(799, 500), kRed);
    EXPECT_EQ(shot.At(800, 500), kWhite);
  }
}

}  // namespace
