// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Metafiles at the level of what they ask to be drawn, no pixels: an EMF record and its WMF
// twin make the same drawing, and the device context keeps its state as GDI does.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/draw/metafile/Canvas.h"
#include "platform/draw/metafile/DisplayList.h"
#include "platform/draw/metafile/EmfReader.h"
#include "platform/draw/metafile/Interpreter.h"
#include "platform/draw/metafile/WmfReader.h"
#include "tests/MetafileWriter.h"

namespace {

using namespace platform::metafile;
using testing_support::ByteBuffer;
using testing_support::EmfWriter;
using testing_support::WmfWriter;

// Turns a path into text such as " M 0.0,0.0 L 50.0,0.0 Z". Verbs and points are separate lists,
// so p walks the points while the loop walks the verbs: a move or line takes one, a curve three, a
// close none. One decimal is kept, so differences below that do not make two drawings unequal.
std::string Describe(const Path& path) {
  std::string out;
  std::size_t p = 0;
  char buffer[64];
  const auto point = [&] {
    std::snprintf(buffer, sizeof buffer, " %.1f,%.1f", path.Points()[p].x, path.Points()[p].y);
    ++p;
    out += buffer;
  };
  for (const Path::Verb v : path.Verbs()) {
    switch (v) {
      case Path::Verb::Move:
        out += " M";
        point();
        break;
      case Path::Verb::Line:
        out += " L";
        point();
        break;
      case Path::Verb::Curve:
        out += " C";
        point();
        point();
        point();
        break;
      case Path::Verb::Close:
        out += " Z";
        break;
    }
  }
  return out;
}

// Writes down each call, with its numbers as they would reach cairo.
class Recorder : public Canvas {
 public:
  std::vector<std::string> log;
  // The chain is written from the given node through its parents, with "-" before an excluded
  // area. No clip leaves no entry, so tests that count entries see only the drawing calls.
  void SetClip(const Clip& clip) override {
    if (!clip) return;
    std::string s = "clip";
    for (const ClipNode* n = clip.get(); n; n = n->parent.get()) {
      s += (n->exclude ? " -[" : " [") + Describe(n->path) + "]";
    }
    log.push_back(s);
  }
  // Alpha is written only when it is not 255, which keeps the entries of opaque fills short. The
  // path is appended outside the fixed buffer because its length has no bound.
  void Fill(const Path& path, bool winding, const FillStyle& style, Raster raster) override {
    char head[96];
    // The temporary string behind c_str() lives until the end of this full expression, so it is
    // still there when snprintf reads it.
    std::snprintf(head, sizeof head, "fill %06X%s kind%d rule%d raster%d", style.colour,
                  style.alpha == 255 ? "" : (" alpha" + std::to_string(style.alpha)).c_str(),
                  static_cast<int>(style.kind), winding, static_cast<int>(raster));
    log.push_back(head + Describe(path));
  }
  // The width is given in device units: the pen's own width times the square root of its
  // transform's determinant, which is the geometric mean of the two stretches. A pen of 4
  // stretched 4 by 2 gives 4 * sqrt(8) = 11.31.
  void Stroke(const Path& path, const StrokeStyle& style, Raster raster) override {
    char head[96];
    std::snprintf(head, sizeof head, "stroke %06X w%.2f dashes%d raster%d", style.colour,
                  style.width * std::sqrt(std::abs(style.penSpace.Det())),
                  static_cast<int>(style.dashes.size()), static_cast<int>(raster));
    log.push_back(head + Describe(path));
  }
  // Stands in for measuring a font: the advance returned is the sum of the explicit advances, and
  // 0 without them. A test of text that moves the current position therefore has to give advances.
  double Text(const TextDraw& t) override {
    char head[128];
    const DevicePoint at = t.toDevice.Apply(t.x, t.y);
    std::snprintf(head, sizeof head, "text at %.1f,%.1f height %d colour %06X dx", at.x, at.y,
                  t.font->height, t.colour);
    // Appended piece by piece: mingw's g++ 12 warns falsely about `"..." + std::string`.
    std::string s = head;
    s.append(" '").append(t.text->utf8).append("'");
    double advance = 0;
    for (int d : t.text->dx) {
      s.append(" ").append(std::to_string(d));
      advance += d;
    }
    log.push_back(s);
    return advance;
  }
  void Image(const ImageDraw& image) override {
    log.push_back("image " + std::to_string(image.bitmap->width) + "x" +
                  std::to_string(image.bitmap->height));
  }
};

// Anything not recognised as an EMF goes to the WMF reader, so one function serves both halves of
// a twin.
DisplayList Read(const std::string& bytes) {
  DisplayList list;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  if (EmfReader::Recognises(data, bytes.size())) {
    EmfReader::Read(data, bytes.size(), list);
  } else {
    WmfReader::Read(data, bytes.size(), list);
  }
  return list;
}

// Plays onto 100 x 100, the size of the frames made by Emf() and Wmf(), so the logged coordinates
// are those in the records.
std::vector<std::string> Drawing(const std::string& bytes) {
  const DisplayList list = Read(bytes);
  Recorder recorder;
  Interpreter(list, {100, 100}, recorder).Play();
  return recorder.log;
}

// A 100 x 100 frame either way, logical units its pixels; a red brush and a blue pen
// selected.
EmfWriter Emf() {
  // The EMF names its own handles: 1 is the brush, 2 the pen. A test that adds an object takes 3
  // or above, unless it means to replace one of these.
  EmfWriter emf(100, 100);
  emf.Brush(1, 0xFF0000).Pen(2, 0x0000FF, 2).Select(1).Select(2);
  return emf;
}
WmfWriter Wmf() {
  // WMF objects carry no handle in their record; each takes the lowest free slot. The brush gets 0
  // and the pen 1, so the next object a test creates is selected as 2.
  WmfWriter wmf({0, 0, 100, 100}, 96);
  wmf.Brush(0xFF0000).Pen(0x0000FF, 2).Select(0).Select(1);
  return wmf;
}

// Two files that should give the same log, entry by entry.
struct Twin {
  const char* name;
  std::string emf, wmf;
};
[[maybe_unused]] void PrintTo(const Twin& t, std::ostream* os) { *os << t.name; }

std::string ColourWords(std::uint32_t rgb) {  // a COLORREF as two words
  return ByteBuffer().U32(testing_support::ColorRef(rgb)).s;
}

// Most WMF records list their parameters in the opposite order to the EMF ones: the round
// rectangle's 10, 20, 60, 70, 10, 20 becomes 20, 10, 70, 60, 20, 10. The polygons are an
// exception: the number of polygons, the size of each, then the points with x first.
std::vector<Twin> Twins() {
  ByteBuffer wmfText;  // EXTTEXTOUT: y, x, length, options, text, advances
  wmfText.U16(30).U16(20).U16(2).U16(0).U8(0xC6).U8(0xC6).U16(40).U16(15);
  ByteBuffer wmfPixel;
  // Colour first, then y and x, matching the x, y and colour of the EMF twin's 44, 33.
  wmfPixel.s = ColourWords(0x00FF00);
  wmfPixel.U16(33).U16(44);
  ByteBuffer emfPatBlt;  // BITBLT with no bitmap: a PATBLT
  // The destination is x 10, y 20, width 30, height 40, followed by the raster operation 0xF00021.
  // The WMF twin splits that operation into its low word 0x0021 and high word 0x00F0, then gives
  // height, width, y and x.
  emfPatBlt.Ints({0, 0, 0, 0, 10, 20, 30, 40, 0xF00021, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  // In the save and restore pair the clip is set between the two, so the rectangle comes after it
  // has been undone. Both restores are relative, by -1, which as a 16-bit word is 0xFFFF.
  return {
      {"Rectangle", Emf().Rect(10, 20, 60, 70).Bytes(), Wmf().Rect(10, 20, 60, 70).Bytes()},
      {"Ellipse", Emf().Ellipse(10, 20, 60, 70).Bytes(), Wmf().Ellipse(10, 20, 60, 70).Bytes()},
      {"RoundRect", Emf().Ints(44, {10, 20, 60, 70, 10, 20}).Bytes(),
       Wmf().Words(0x061C, {20, 10, 70, 60, 20, 10}).Bytes()},
      {"Pie", Emf().Ints(47, {10, 10, 90, 90, 90, 50, 50, 10}).Bytes(),
       Wmf().Words(0x081A, {10, 50, 50, 90, 90, 90, 10, 10}).Bytes()},
      {"Chord", Emf().Ints(46, {10, 10, 90, 90, 90, 50, 50, 10}).Bytes(),
       Wmf().Words(0x0830, {10, 50, 50, 90, 90, 90, 10, 10}).Bytes()},
      {"Arc", Emf().Ints(45, {10, 10, 90, 90, 90, 50, 50, 10}).Bytes(),
       Wmf().Words(0x0817, {10, 50, 50, 90, 90, 90, 10, 10}).Bytes()},
      {"PolyPolygon",
       Emf().PolyPoly(8, {{{0, 0}, {50, 0}, {0, 50}}, {{60, 60}, {90, 60}, {60, 90}}}).Bytes(),
       Wmf().Words(0x0538, {2, 3, 3, 0, 0, 50, 0, 0, 50, 60, 60, 90, 60, 60, 90}).Bytes()},
      {"LineFromTheCurrentPosition", Emf().Ints(27, {5, 5}).Ints(54, {50, 60}).Bytes(),
       Wmf().Words(0x0214, {5, 5}).Words(0x0213, {60, 50}).Bytes()},
      {"PatBlt", Emf().Record(76, emfPatBlt.s).Bytes(),
       Wmf().Words(0x061D, {0x0021, 0x00F0, 40, 30, 20, 10}).Bytes()},
      {"ExcludedAndIntersectedClip",
       Emf().Ints(30, {0, 0, 80, 80}).Ints(29, {20, 20, 40, 40}).Rect(0, 0, 100, 100).Bytes(),
       Wmf()
           .Words(0x0416, {80, 80, 0, 0})
           .Words(0x0415, {40, 40, 20, 20})
           .Rect(0, 0, 100, 100)
           .Bytes()},
      {"SetPixel",
       Emf().Ints(15, {44, 33, static_cast<int>(testing_support::ColorRef(0x00FF00))}).Bytes(),
       Wmf().Record(0x041F, wmfPixel.s).Bytes()},
      {"TextWithAdvances", Emf().Text(20, 30, u"ЖЖ", {40, 15}).Bytes(),
       Wmf().Record(0x0A32, wmfText.s).Bytes()},
      {"SaveAndRestore",
       Emf().Ints(33, {}).Ints(30, {0, 0, 50, 50}).Ints(34, {-1}).Rect(0, 0, 90, 90).Bytes(),
       Wmf()
           .Words(0x001E, {})
           .Words(0x0416, {50, 50, 0, 0})
           .Words(0x0127, {0xFFFF})
           .Rect(0, 0, 90, 90)
           .Bytes()},
  };
}

class MetafileTwins : public ::testing::TestWithParam<Twin> {};

TEST_P(MetafileTwins, EmfAndWmfDrawTheSame) {
  const auto emf = Drawing(GetParam().emf), wmf = Drawing(GetParam().wmf);
  // Two empty logs would compare equal, so a record that both readers skipped would otherwise
  // pass.
  EXPECT_FALSE(emf.empty());
  EXPECT_EQ(emf, wmf);
}

INSTANTIATE_TEST_SUITE_P(Records, MetafileTwins, ::testing::ValuesIn(Twins()),
                         [](const auto& test) { return std::string(test.param.name); });

// Tells whether some entry begins with the given text. Giving rfind the position 0 lets it match
// nowhere but at the start.
bool Has(const std::vector<std::string>& log, const std::string& start) {
  for (const auto& s : log) {
    if (s.rfind(start, 0) == 0) return true;
  }
  return false;
}

// POLYPOLYGON16 (91) is filled and POLYPOLYLINE16 (90) is not, as their 32-bit kin (8, 7).
TEST(MetafileDisplayList, PolyPolygonsAreFilledAndPolyPolylinesAreNot) {
  for (const std::uint32_t type : {8u, 91u, 7u, 90u}) {
    const auto log = Drawing(Emf().PolyPoly(type, {{{0, 0}, {50, 0}, {0, 50}}}).Bytes());
    // The outline is drawn for all four types, so only the presence of a fill tells polygons from
    // polylines.
    EXPECT_EQ(Has(log, "fill"), type == 8 || type == 91) << type;
    EXPECT_TRUE(Has(log, "stroke")) << type;
  }
}

TEST(MetafileDisplayList, PatternBrushesPaintTheirPattern) {
  // The pair holds the header and the pixel data separately, as the EMF brush takes them; the WMF
  // record below needs them joined, straight after its two leading words.
  const auto dib = testing_support::Dib24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00});
  const auto emf = Drawing(Emf().PatternBrush(3, dib).Select(3).Rect(0, 0, 50, 50).Bytes());
  EXPECT_TRUE(Has(emf, "fill 000000 kind2")) << ::testing::PrintToString(emf);
  ByteBuffer packed;
  packed.U16(6).U16(0);  // BS_DIBPATTERNPT, DIB_RGB_COLORS
  const auto wmf = Drawing(
      Wmf().Record(0x0142, packed.s + dib.first + dib.second).Select(2).Rect(0, 0, 50, 50).Bytes());
  EXPECT_TRUE(Has(wmf, "fill 000000 kind2")) << ::testing::PrintToString(wmf);
}

// A region selected as the clip replaces the rectangles intersected before it.
TEST(MetafileDisplayList, ClipRegionReplacesTheClip) {
  const auto log = Drawing(Emf()
                               .Clip(0, 0, 10, 10)
                               .ClipRegion({{0, 0, 100, 50}, {0, 50, 50, 100}})
                               .Rect(0, 0, 90, 90)
                               .Bytes());
  ASSERT_TRUE(Has(log, "clip"));
  std::string clip;
  // Keeps the last clip entry, the one in force when the rectangle is drawn.
  for (const auto& s : log) {
    if (s.rfind("clip", 0) == 0) clip = s;
  }
  // Both rectangles of the region form one path in one node. A second bracket would mean that the
  // earlier 10 x 10 clip was still a parent.
  EXPECT_EQ(clip,
            "clip [ M 0.0,0.0 L 100.0,0.0 L 100.0,50.0 L 0.0,50.0 Z M 0.0,50.0 L 50.0,50.0 L "
            "50.0,100.0 L 0.0,100.0 Z]");
}

// Text drawn from the current position moves it on by its advance.
TEST(MetafileDisplayList, TextFromTheCurrentPositionMovesIt) {
  const auto log = Drawing(
      Emf().Ints(27, {10, 40}).Ints(22, {1}).Text(0, 0, u"Ж", {25}).Text(0, 0, u"Ж", {25}).Bytes());
  // The second text starts at 10 + 25 = 35. The 0, 0 given with each text is not used, as the
  // current position takes its place.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("text at 10.0,40.0"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("text at 35.0,40.0"), std::string::npos) << log[1];
}

// The world's turn turns rectangles and ellipses too.
TEST(MetafileDisplayList, WorldTransformTurnsRectangles) {
  // Sine and cosine of 45 degrees. The corner 20, 0 goes to 50 + 14.1, 14.1 and the corner 20, 20
  // to 50, 28.3, so the square stands on its corner at 50, 0.
  const float c = 0.70710678f;
  const auto log = Drawing(Emf().World({c, c, -c, c, 50, 0}).Rect(0, 0, 20, 20).Bytes());
  ASSERT_TRUE(Has(log, "fill"));
  EXPECT_NE(log[0].find("M 50.0,0.0 L 64.1,14.1 L 50.0,28.3 L 35.9,14.1 Z"), std::string::npos)
      << log[0];
}

// Pens stretch with the picture both ways, and keep their own dashes.
TEST(MetafileDisplayList, PensStretchAndKeepTheirDashes) {
  // The frame is 100 x 50 so that playing it at 400 x 100 stretches the two directions
  // differently; an even stretch could not show how the pen's width combines them.
  EmfWriter emf(100, 50);
  emf.UserPen(1, 0, 4, {8, 4, 2, 4}).Select(1).Ints(27, {0, 10}).Ints(54, {100, 10});
  const DisplayList list = Read(emf.Bytes());
  Recorder recorder;
  Interpreter(list, {400, 100}, recorder).Play();  // four times as wide, twice as high
  ASSERT_EQ(recorder.log.size(), 1u);
  // Cut off after the dashes, since the raster mode and the path are not what is tested. The four
  // dash entries are still counted after stretching.
  EXPECT_EQ(recorder.log[0].substr(0, 31), "stroke 000000 w11.31 dashes4 ra");
}

// LibreOffice's transparency: an EMF+ polygon in a colour with alpha, then the same polygon
// opaque in EMF records for readers without EMF+, which is left out until EmfPlusGetDC.
TEST(MetafileDisplayList, EmfPlusPolygonsWithAlphaStandInForTheirEmfTwin) {
  const auto log =
      Drawing(Emf()
                  .EmfPlus({EmfWriter::FillPolygonPlus(0x6620A020, {{10, 10}, {50, 10}, {10, 50}})})
                  .Points(3, {{10, 10}, {50, 10}, {10, 50}})
                  .EmfPlus({EmfWriter::GetDcPlus()})
                  .Rect(60, 60, 90, 90)
                  .Bytes());
  // One entry for the EMF+ polygon, and a fill and a stroke for the rectangle after GetDC. A
  // fourth or fifth would mean the opaque twin had been drawn as well.
  ASSERT_EQ(log.size(), 3u) << ::testing::PrintToString(log);
  // 0x6620A020 holds the alpha in its top byte, 0x66 = 102, and the colour 20A020 below it.
  EXPECT_EQ(log[0],
            "fill 20A020 alpha102 kind0 rule0 raster0 M 10.0,10.0 L 50.0,10.0 L 10.0,50.0 Z");
  EXPECT_EQ(log[1].substr(0, 11), "fill FF0000");
  EXPECT_EQ(log[2].substr(0, 13), "stroke 0000FF");
}

// LibreOffice's WMF carries the EMF it was made from in its comments, in pieces: that is drawn.
TEST(MetafileDisplayList, WmfCarryingAnEmfDrawsTheEmf) {
  const std::string emf =
      Emf()
          .EmfPlus({EmfWriter::FillPolygonPlus(0x6620A020, {{10, 10}, {50, 10}, {10, 50}})})
          .Bytes();
  // The second piece takes whatever the first leaves, so an odd size loses no byte.
  const std::size_t half = emf.size() / 2;
  // Builds a WMF with the first one or two pieces of the EMF. Each piece declares that there are
  // two, so with one the set is incomplete.
  const auto carrying = [&](std::size_t pieces) {
    WmfWriter wmf = Wmf();
    // The WMF's own drawing, different from the EMF's, so that the log shows which of them was
    // played.
    wmf.Rect(0, 0, 10, 10);
    const std::pair<std::size_t, std::size_t> all[] = {{0, half}, {half, emf.size() - half}};
    for (std::size_t k = 0; k < pieces; ++k) {
      const auto [at, size] = all[k];
      ByteBuffer escape;
      // The 34 bytes are the fields between this count and the data: eight of 4 bytes and one of
      // 2.
      escape.U16(15).U16(static_cast<std::uint32_t>(34 + size)).U32(0x43464D57).U32(1);
      escape.U32(0x10000).U16(0).U32(0).U32(2).U32(static_cast<std::uint32_t>(size));
      // Bytes still to come after this piece: the second half's size in the first record, 0 in the
      // second.
      escape.U32(static_cast<std::uint32_t>(emf.size() - at - size));
      escape.U32(static_cast<std::uint32_t>(emf.size()));
      escape.s += emf.substr(at, size);
      // WMF records are made of 16-bit words. The padding byte is not included in the count
      // written above.
      if (escape.s.size() % 2) escape.U8(0);
      wmf.Record(0x0626, escape.s);
    }
    return wmf.Bytes();
  };
  EXPECT_EQ(Drawing(carrying(2)), Drawing(emf));
  // A piece missing: the WMF's own records are drawn.
  EXPECT_TRUE(Has(Drawing(carrying(1)), "fill FF0000"));
}

TEST(MetafileDeviceContext, SavedStatesBeyondTheLimitAreCountedNotKept) {
  EmfWriter emf(100, 100);
  emf.Brush(1, 0xFF0000).Select(1);
  // Ten saves more than are kept. The restore to level 1 below has to reach the first save, made
  // while the red brush was selected, and not be thrown off by the surplus.
  for (std::size_t k = 0; k < DeviceContext::kMaxSaved + 10; ++k) emf.Ints(33, {});
  emf.Brush(2, 0x00FF00).Select(2).Ints(34, {1}).Rect(0, 0, 10, 10);
  const auto log = Drawing(emf.Bytes());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].substr(0, 11), "fill FF0000");  // back to the state of the first save
}

TEST(MetafileDeviceContext, ClipRectanglesWithinEachOtherStayOneNode) {
  EmfWriter emf(100, 100);
  // Left edges run from 0 to 6, tops from 0 to 4 and right edges from 98 to 100, so every
  // rectangle overlaps the others and together they come to 6, 4, 98, 100.
  for (int k = 0; k < 1000; ++k) emf.Clip(k % 7, k % 5, 100 - k % 3, 100);
  const DisplayList list = Read(emf.Bytes());
  Recorder recorder;
  // Named, unlike in Drawing(), because the device context is examined after playing.
  Interpreter player(list, {100, 100}, recorder);
  player.Play();
  ASSERT_TRUE(player.Context().Now().clip);
  // A thousand nested intersections must not build a chain a thousand nodes long; each is merged
  // into the rectangle already there.
  EXPECT_EQ(player.Context().Now().clip->depth, 1);
  EXPECT_EQ(player.Context().Now().clip->l, 6);
}

}  // namespace
