// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Metafiles made to cost as much as a file under the picture size limit can ask for: a
// designer's mistake or a hostile download. Each must be drawn at 1600 x 1200 within the work
// budget or refused ("Metafile image is too complex to draw"); the tests check that either
// happens, bench/MetafileBench.cpp how long it takes.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/MetafileWriter.h"

namespace testing_support {

struct HostileMetafile {
  const char* name;
  std::string bytes;
};

// Numbers that look random and are the same every run.
class Lcg {
 public:
  int Next(int below) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(below));
  }

 private:
  std::uint64_t state_ = 1;
};

// Not hostile: what LibreOffice writes for a slide of two radial gradients (the page's and a
// shape's), each 446 rings (POLYPOLYGON16, an outer and an inner circle of 64 points) from
// past the corners in, most rings' boxes the whole picture; drawn in a fraction of the budget.
inline std::string GradientRings() {
  EmfWriter emf(1000, 1000);
  constexpr int kRings = 446, kSides = 64;
  const auto circle = [](ByteBuffer& r, double radius, int turn) {
    for (int k = 0; k < kSides; ++k) {
      const double a = turn * 2 * 3.14159265358979 * k / kSides;
      r.U16(static_cast<std::uint32_t>(static_cast<int>(500 + radius * std::cos(a))) & 0xFFFF);
      r.U16(static_cast<std::uint32_t>(static_cast<int>(500 + radius * std::sin(a))) & 0xFFFF);
    }
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (int k = 0; k < kRings; ++k) {
      const double outer = 1420.0 * (kRings - k) / kRings,
                   inner = 1420.0 * (kRings - k - 1) / kRings;
      const auto shade = static_cast<std::uint32_t>(255 * k / kRings);
      emf.Brush(1, (shade << 16) | (64u << 8) | (255 - shade)).Select(1);
      ByteBuffer r;
      r.Ints({0, 0, 1000, 1000, 2, 2 * kSides, kSides, kSides});
      circle(r, outer, 1);
      circle(r, inner, -1);
      emf.Record(91, r.s);  // POLYPOLYGON16
    }
  }
  return emf.Bytes();
}

inline std::vector<HostileMetafile> HostileMetafiles() {
  std::vector<HostileMetafile> files;
  Lcg random;
  {  // One polyline of two million points, every one anywhere: it crosses itself everywhere.
    ByteBuffer r;
    constexpr std::uint32_t kPoints = 2'000'000;
    r.Ints({0, 0, 1000, 1000}).U32(kPoints);
    r.s.reserve(r.s.size() + kPoints * 4);
    for (std::uint32_t k = 0; k < kPoints; ++k) {
      r.U16(static_cast<std::uint32_t>(random.Next(1000)));
      r.U16(static_cast<std::uint32_t>(random.Next(1000)));
    }
    files.push_back({"SelfCrossingPolyline", EmfWriter(1000, 1000).Record(87, r.s).Bytes()});
  }
  {  // Two million points of one smooth line, a long track: drawn, in pieces.
    ByteBuffer r;
    constexpr std::uint32_t kPoints = 2'000'000;
    r.Ints({0, 0, 1000, 1000}).U32(kPoints);
    for (std::uint32_t k = 0; k < kPoints; ++k) {
      const double turn = k / 4000.0, radius = 20 + k / 4200.0;
      r.U16(static_cast<std::uint32_t>(500 + radius * std::cos(turn)));
      r.U16(static_cast<std::uint32_t>(500 + radius * std::sin(turn)));
    }
    files.push_back({"LongSmoothPolyline", EmfWriter(1000, 1000).Record(87, r.s).Bytes()});
  }
  {  // 780,000 small rectangles, outlined and filled, as a chart of many cells might be.
    EmfWriter emf(1000, 1000);
    emf.Brush(1, 0x336699).Select(1);
    for (int k = 0; k < 780'000; ++k) {
      const int x = random.Next(990), y = random.Next(990);
      emf.Rect(x, y, x + 1 + random.Next(10), y + 1 + random.Next(10));
    }
    files.push_back({"ManySmallRectangles", emf.Bytes()});
  }
  {  // 780,000 rectangles anywhere and of any size: far more paint than any picture needs.
    EmfWriter emf(1000, 1000);
    emf.Brush(1, 0x336699).Select(1);
    for (int k = 0; k < 780'000; ++k) {
      const int x = random.Next(1000), y = random.Next(1000);
      emf.Rect(x, y, x + random.Next(1000 - x + 1), y + random.Next(1000 - y + 1));
    }
    files.push_back({"ManyLargeRectangles", emf.Bytes()});
  }
  {  // Saved states half a million deep, each with a hole cut in the clip, then a fill.
    EmfWriter emf(1000, 1000);
    emf.Brush(1, 0x993366).Select(1);
    for (int k = 0; k < 500'000; ++k) {
      const int x = random.Next(990), y = random.Next(990);
      emf.Ints(33, {}).Ints(29, {x, y, x + 10, y + 10});  // SAVEDC EXCLUDECLIPRECT
    }
    emf.Rect(0, 0, 1000, 1000).Ints(34, {1});
    files.push_back({"DeepSavedStates", emf.Bytes()});
  }
  {  // One line of four million characters.
    std::u16string text(4'000'000, u'Ж');
    files.push_back({"LongText", EmfWriter(1000, 1000).Text(0, 500, text).Bytes()});
  }
  {  // 80,000 faces, each named once and drawn once: each a search of the installed faces.
    EmfWriter emf(1000, 1000);
    for (int k = 0; k < 80'000; ++k) {
      std::u16string face = u"Face ";
      for (int n = k; n > 0 || face.size() == 5; n /= 10)
        face += static_cast<char16_t>(u'0' + n % 10);
      emf.Font(1, 12, face).Select(1).Text(random.Next(990), random.Next(990), u"x");
    }
    files.push_back({"ManyFaces", emf.Bytes()});
  }
  {  // Everything scaled up ten thousand times: pens a million pixels wide, huge ellipses.
    EmfWriter emf(1000, 1000);
    ByteBuffer world;
    for (float f : {1e4f, 0.0f, 0.0f, 1e4f, 0.0f, 0.0f}) {
      std::uint32_t bits;
      std::memcpy(&bits, &f, 4);
      world.U32(bits);
    }
    emf.Record(35, world.s).Pen(1, 0x000000, 100).Brush(2, 0x00AA00).Select(1).Select(2);
    for (int k = 0; k < 500'000; ++k) {
      const int x = random.Next(100) - 50, y = random.Next(100) - 50;
      emf.Ellipse(x, y, x + random.Next(50), y + random.Next(50));
    }
    files.push_back({"HugeScale", emf.Bytes()});
  }
  return files;
}

}  // namespace testing_support
