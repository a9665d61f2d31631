// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Our drawing of a metafile written by a real program, beside LibreOffice's (or Inkscape's)
// drawing of it (tests/metafiles/README.md). Shared by the comparison test and the report tool.
//
// Both pictures are blurred a little, so antialiasing, a glyph's hinting or an edge half a
// pixel away do not count; what still differs by more than kTolerance in some channel is a
// shape, a colour or a text that is not there, or not where it should be. The figure is the
// share of such pixels, in per mille.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/draw/Bitmap.h"
#include "platform/draw/Picture.h"

namespace reference_comparison {

using platform::Bitmap;

inline constexpr int kBlurRadius = 3;
inline constexpr int kTolerance = 40;

// One row of expected.tsv: an export drawn at a frame size, and the figure it must stay within.
struct Case {
  std::string file;
  int width = 0;
  int height = 0;
  std::string by;  // who drew the reference
  // What a faithful drawing scores at most, and what ours may score today: above the target
  // only where the note says which records are not drawn yet.
  double target = 0;
  double allowed = 0;
  std::string note;

  bool KnownShort() const { return allowed > target; }

  std::string Name() const {
    std::string name = file;
    std::replace(name.begin(), name.end(), '.', '-');
    return name + "-" + std::to_string(width) + "x" + std::to_string(height);
  }
};

inline std::string Folder() { return SHAROBROS_SOURCE_DIR "/tests/metafiles"; }

inline std::vector<Case> ReadCases() {
  std::ifstream in(Folder() + "/expected.tsv");
  if (!in) throw std::runtime_error("cannot read expected.tsv");
  std::vector<Case> cases;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Case c;
    std::string allowed;
    if (!(fields >> c.file >> c.width >> c.height >> c.by >> c.target >> allowed)) {
      throw std::runtime_error("bad line in expected.tsv: " + line);
    }
    c.allowed = allowed == "-" ? c.target : std::stod(allowed);
    std::getline(fields >> std::ws, c.note);
    cases.push_back(c);
  }
  return cases;
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A PNG as 0xAARRGGBB pixels, laid on white.
inline Bitmap LoadPng(const std::string& path) {
  Surface loaded(IMG_Load(path.c_str()));
  if (!loaded) throw std::runtime_error("cannot read " + path + ": " + IMG_GetError());
  Surface argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) throw std::runtime_error(std::string("cannot convert: ") + SDL_GetError());
  Bitmap bitmap;
  bitmap.width = argb->w;
  bitmap.height = argb->h;
  bitmap.pixels.resize(static_cast<std::size_t>(argb->w) * argb->h);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                               static_cast<std::ptrdiff_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      const std::uint32_t p = row[x];
      const std::uint32_t a = p >> 24;
      std::uint32_t out = 0xFF000000;
      for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c = (p >> shift) & 0xFF;
        out |= ((c * a + 255 * (255 - a) + 127) / 255) << shift;
      }
      bitmap.pixels[static_cast<std::size_t>(y) * argb->w + x] = out;
    }
  }
  return bitmap;
}

inline void SavePng(const Bitmap& bitmap, const std::string& path) {
  Surface view(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(bitmap.pixels.data()),
                                                  bitmap.width, bitmap.height, 32, bitmap.width * 4,
                                                  SDL_PIXELFORMAT_ARGB8888));
  if (!view || IMG_SavePNG(view.get(), path.c_str()) != 0) {
    throw std::runtime_error("cannot write " + path);
  }
}

// The export drawn by our player, as the game draws a background: through the picture loader.
inline Bitmap Draw(const Case& c) {
  platform::Picture picture;
  picture.LoadFromFile(Folder() + "/exports/" + c.file);
  const Bitmap* drawn = picture.Pixels({c.width, c.height});
  if (drawn == nullptr) throw std::runtime_error("nothing drawn");
  return *drawn;
}

inline Bitmap Reference(const Case& c) {
  return LoadPng(Folder() + "/references/" + c.Name() + ".png");
}

// A box blur of the given radius, twice over (close to a Gaussian), edges clamped.
inline Bitmap Blur(const Bitmap& in, int radius) {
  Bitmap out = in;
  std::vector<int> line;
  const auto pass = [&](int count, int length, auto&& at) {
    for (int i = 0; i < count; ++i) {
      for (int shift = 0; shift < 24; shift += 8) {
        line.assign(static_cast<std::size_t>(length) + 1, 0);
        for (int j = 0; j < length; ++j) {
          line[static_cast<std::size_t>(j) + 1] =
              line[static_cast<std::size_t>(j)] + static_cast<int>((at(i, j) >> shift) & 0xFF);
        }
        for (int j = 0; j < length; ++j) {
          const int lo = std::max(0, j - radius), hi = std::min(length, j + radius + 1);
          const int mean = (line[static_cast<std::size_t>(hi)] -
                            line[static_cast<std::size_t>(lo)] + (hi - lo) / 2) /
                           (hi - lo);
          std::uint32_t& p = at(i, j);
          p = (p & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(mean) << shift);
        }
      }
    }
  };
  const auto pixel = [&](int x, int y) -> std::uint32_t& {
    return out.pixels[static_cast<std::size_t>(y) * out.width + x];
  };
  for (int round = 0; round < 2; ++round) {
    pass(out.height, out.width, [&](int y, int x) -> std::uint32_t& { return pixel(x, y); });
    pass(out.width, out.height, [&](int x, int y) -> std::uint32_t& { return pixel(x, y); });
  }
  return out;
}

inline int ChannelDifference(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                     static_cast<int>((b >> shift) & 0xFF)));
  }
  return worst;
}

struct Result {
  double perMille = 0;
  Bitmap ours;
  Bitmap reference;
  // Where they differ: red beyond the tolerance, grey below it.
  Bitmap difference;
};

// Throws when the sizes differ: the frame must be the reference's.
inline Result Compare(Bitmap ours, Bitmap reference) {
  if (ours.width != reference.width || ours.height != reference.height) {
    throw std::runtime_error(
        "drawn " + std::to_string(ours.width) + "x" + std::to_string(ours.height) + ", reference " +
        std::to_string(reference.width) + "x" + std::to_string(reference.height));
  }
  const Bitmap a = Blur(ours, kBlurRadius), b = Blur(reference, kBlurRadius);
  Result result{0, std::move(ours), std::move(reference), a};
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const int d = ChannelDifference(a.pixels[i], b.pixels[i]);
    if (d > kTolerance) ++differing;
    const auto grey = static_cast<std::uint32_t>(255 - std::min(255, d * 3));
    result.difference.pixels[i] =
        d > kTolerance ? 0xFFFF0000 : 0xFF000000 | grey << 16 | grey << 8 | grey;
  }
  result.perMille = a.pixels.empty() ? 0
                                     : 1000.0 * static_cast<double>(differing) /
                                           static_cast<double>(a.pixels.size());
  return result;
}

// Reference, ours and the difference side by side, 8 pixels apart.
inline Bitmap SideBySide(const Result& r) {
  constexpr int kGap = 8;
  Bitmap out;
  out.width = 3 * r.ours.width + 2 * kGap;
  out.height = r.ours.height;
  out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0xFF808080);
  const Bitmap* parts[] = {&r.reference, &r.ours, &r.difference};
  for (int k = 0; k < 3; ++k) {
    for (int y = 0; y < out.height; ++y) {
      std::copy_n(parts[k]->pixels.begin() + static_cast<std::ptrdiff_t>(y) * r.ours.width,
                  r.ours.width,
                  out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width +
                      k * (r.ours.width + kGap));
    }
  }
  return out;
}

}  // namespace reference_comparison
