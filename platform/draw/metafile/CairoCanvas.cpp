// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/draw/metafile/CairoCanvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/Exception.h"
#include "platform/draw/FontCache.h"
#include "platform/draw/FreeTypeFace.h"
#include "platform/draw/InstalledFonts.h"
#include "platform/draw/metafile/SymbolCharset.h"
#include "platform/files/Utf8.h"

namespace platform::metafile {
namespace {

// The average width Windows' own faces store, in font units: the lowercase letters and the
// space, each weighted by how often it comes in English text (the TrueType definition before
// OpenType's third version of the table); 0 where the face lacks one of them.
double LetterAverage(FT_Face ft) {
  static constexpr std::array<int, 27> kWeights{64, 14, 27, 35, 100, 20, 14, 42, 63,
                                                3,  6,  35, 20, 56,  56, 17, 4,  49,
                                                56, 71, 31, 10, 18,  3,  18, 2,  166};
  double sum = 0;
  for (std::size_t i = 0; i < kWeights.size(); ++i) {
    const FT_ULong c = i < 26 ? static_cast<FT_ULong>('a' + i) : FT_ULong{' '};
    const FT_UInt glyph = FT_Get_Char_Index(ft, c);
    FT_Fixed advance = 0;
    if (glyph == 0 || FT_Get_Advance(ft, glyph, FT_LOAD_NO_SCALE, &advance) != 0) return 0;
    sum += static_cast<double>(advance) * kWeights[i];
  }
  return sum / 1000;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

void SetColour(cairo_t* cr, Rgb rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

void AppendPath(cairo_t* cr, const Path& path) {
  const auto& points = path.Points();
  std::size_t p = 0;
  for (const Path::Verb v : path.Verbs()) {
    switch (v) {
      case Path::Verb::Move:
        cairo_move_to(cr, points[p].x, points[p].y);
        ++p;
        break;
      case Path::Verb::Line:
        cairo_line_to(cr, points[p].x, points[p].y);
        ++p;
        break;
      case Path::Verb::Curve:
        cairo_curve_to(cr, points[p].x, points[p].y, points[p + 1].x, points[p + 1].y,
                       points[p + 2].x, points[p + 2].y);
        p += 3;
        break;
      case Path::Verb::Close:
        cairo_close_path(cr);
        break;
    }
  }
}

void ApplyClip(cairo_t* cr, const ClipNode* node) {
  std::vector<const ClipNode*> chain;
  for (; node; node = node->parent.get()) chain.push_back(node);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    cairo_new_path(cr);
    if ((*it)->exclude) cairo_rectangle(cr, -2e6, -2e6, 4e6, 4e6);
    AppendPath(cr, (*it)->path);
    cairo_set_fill_rule(cr, (*it)->exclude ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
  }
}

cairo_operator_t Operator(Raster raster) {
  switch (raster) {
    case Raster::And:
      return CAIRO_OPERATOR_MULTIPLY;
    case Raster::Or:
      return CAIRO_OPERATOR_ADD;
    case Raster::Invert:
      return CAIRO_OPERATOR_DIFFERENCE;
    default:
      return CAIRO_OPERATOR_OVER;
  }
}

std::array<double, 4> Bounds(const std::vector<DevicePoint>& points) {
  std::array<double, 4> b{1e9, 1e9, -1e9, -1e9};
  for (const DevicePoint& p : points) {
    b = {std::min(b[0], p.x), std::min(b[1], p.y), std::max(b[2], p.x), std::max(b[3], p.y)};
  }
  return b;
}

// Whether the text has no character past the Latin ones (U+0370, where Greek begins).
bool OnlyLatin(const std::string& utf8) {
  for (std::size_t k = 0; k < utf8.size(); ++k) {
    const auto c = static_cast<unsigned char>(utf8[k]);
    if (c >= 0xCE ||
        (c == 0xCD && k + 1 < utf8.size() && static_cast<unsigned char>(utf8[k + 1]) >= 0xB0)) {
      return false;
    }
  }
  return true;
}

// Whether cairo can take this matrix: one it cannot invert puts the context in error, and
// cairo 1.16 then leaks the state saved before it.
bool Invertible(const cairo_matrix_t& m) {
  const double det = m.xx * m.yy - m.xy * m.yx;
  return std::isfinite(det) && std::abs(det) >= 1e-12 && std::abs(det) <= 1e24 &&
         std::abs(m.x0) < 1e9 && std::abs(m.y0) < 1e9;
}

}  // namespace

void CairoCanvas::SetClip(const Clip& clip) {
  if (!Ok()) return;
  clip_ = clip;
  cairo_reset_clip(cr_);
  ApplyClip(cr_, clip.get());
}

template <class Draw>
void CairoCanvas::Xor(const std::array<double, 4>& bounds, Draw draw) {
  double cl, ct, cr, cb;
  cairo_clip_extents(cr_, &cl, &ct, &cr, &cb);
  // Within the picture before they become whole pixels: the bounds may be anywhere.
  const double w = size_.width, h = size_.height;
  const auto within = [](double v, double limit) {
    return std::isfinite(v) ? std::clamp(v, 0.0, limit) : 0.0;
  };
  const int x0 = static_cast<int>(std::floor(within(std::max(bounds[0], cl), w)));
  const int y0 = static_cast<int>(std::floor(within(std::max(bounds[1], ct), h)));
  const int x1 = static_cast<int>(std::ceil(within(std::min(bounds[2], cr), w)));
  const int y1 = static_cast<int>(std::ceil(within(std::min(bounds[3], cb), h)));
  if (x1 <= x0 || y1 <= y0) return;
  CairoPtr<cairo_surface_t> scratch(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0));
  {
    CairoPtr<cairo_t> c(cairo_create(scratch.get()));
    cairo_translate(c.get(), -x0, -y0);
    ApplyClip(c.get(), clip_.get());
    draw(c.get());
  }
  cairo_surface_flush(scratch.get());
  cairo_surface_t* target = cairo_get_target(cr_);
  cairo_surface_flush(target);
  const int stride = cairo_image_surface_get_stride(target);
  const int scratchStride = cairo_image_surface_get_stride(scratch.get());
  unsigned char* out = cairo_image_surface_get_data(target);
  const unsigned char* in = cairo_image_surface_get_data(scratch.get());
  if (!out || !in) return;
  for (int y = y0; y < y1; ++y) {
    auto* d = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * stride);
    const auto* s = reinterpret_cast<const std::uint32_t*>(
        in + static_cast<std::ptrdiff_t>(y - y0) * scratchStride);
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t src = s[x - x0], a = src >> 24;
      if (a == 0) continue;
      std::uint32_t result = 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t sc = std::min<std::uint32_t>(255, ((src >> shift) & 0xFF) * 255 / a);
        const std::uint32_t dc = (d[x] >> shift) & 0xFF, xc = dc ^ sc;
        // Part-covered pixels at the edges go part of the way.
        const std::uint32_t c = (dc * (255 - a) + xc * a + 127) / 255;
        result |= c << shift;
      }
      d[x] = result;
    }
  }
  cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
}

void CairoCanvas::SetSource(cairo_t* cr, const FillStyle& style) {
  if (style.kind == FillStyle::Kind::Solid) {
    const Rgb rgb = style.colour;
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                          (rgb & 0xFF) / 255.0, style.alpha / 255.0);
    return;
  }
  if (style.kind == FillStyle::Kind::Pattern) {
    const Rgb colours[2]{style.mono ? style.colour : 0, style.mono ? style.background : 0};
    if (patternOf_ != style.pattern || colours[0] != patternColours_[0] ||
        colours[1] != patternColours_[1] || !pattern_) {
      const Bitmap& b = *style.pattern;
      CairoPtr<cairo_surface_t> tile(
          cairo_image_surface_create(CAIRO_FORMAT_RGB24, b.width, b.height));
      cairo_surface_flush(tile.get());
      unsigned char* data = cairo_image_surface_get_data(tile.get());
      const int stride = cairo_image_surface_get_stride(tile.get());
      if (!data) return;
      for (int y = 0; y < b.height; ++y) {
        auto* row =
            reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < b.width; ++x) {
          const std::uint32_t p = b.At(x, y) & 0xFFFFFF;
          // A mono pattern's dark bits take the text colour, its light ones the background.
          row[x] = style.mono ? (p < 0x808080 ? colours[0] : colours[1]) : p;
        }
      }
      cairo_surface_mark_dirty(tile.get());
      pattern_.reset(cairo_pattern_create_for_surface(tile.get()));
      cairo_pattern_set_extend(pattern_.get(), CAIRO_EXTEND_REPEAT);
      cairo_pattern_set_filter(pattern_.get(), CAIRO_FILTER_NEAREST);
      patternOf_ = style.pattern;
      patternColours_[0] = colours[0];
      patternColours_[1] = colours[1];
    }
    cairo_set_source(cr, pattern_.get());
    return;
  }
  // Hatches: eight pixels a period, in our pixels, as GDI hatches on the screen.
  CairoPtr<cairo_surface_t> tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
  CairoPtr<cairo_t> t(cairo_create(tile.get()));
  if (style.opaqueBackground) {
    SetColour(t.get(), style.background);
    cairo_paint(t.get());
  }
  SetColour(t.get(), style.colour);
  cairo_set_antialias(t.get(), CAIRO_ANTIALIAS_NONE);
  const int h = style.hatch;
  if (h == 0 || h == 4) cairo_rectangle(t.get(), 0, 3, 8, 1);
  if (h == 1 || h == 4) cairo_rectangle(t.get(), 3, 0, 1, 8);
  for (int k = 0; k < 8; ++k) {
    if (h == 2 || h == 5) cairo_rectangle(t.get(), k, k, 1, 1);
    if (h == 3 || h == 5) cairo_rectangle(t.get(), 7 - k, k, 1, 1);
  }
  cairo_fill(t.get());
  t.reset();
  CairoPtr<cairo_pattern_t> pattern(cairo_pattern_create_for_surface(tile.get()));
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
  cairo_set_source(cr, pattern.get());
}

void CairoCanvas::Fill(const Path& path, bool winding, const FillStyle& style, Raster raster) {
  if (!Ok() || raster == Raster::Nop || path.Empty()) return;
  const auto fill = [&](cairo_t* cr) {
    cairo_new_path(cr);
    AppendPath(cr, path);
    cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    // Exclusive-or undoes itself only pixel for pixel: no part-covered edges.
    const bool crisp = style.crisp || path.IsUprightRect() || raster == Raster::Xor;
    cairo_set_antialias(cr, crisp ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
    if (raster == Raster::Invert) {
      SetColour(cr, 0xFFFFFF);
    } else {
      SetSource(cr, style);
    }
    cairo_fill(cr);
  };
  if (raster == Raster::Xor) {
    Xor(Bounds(path.Points()), fill);
    return;
  }
  cairo_set_operator(cr_, Operator(raster));
  fill(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
}

void CairoCanvas::Stroke(const Path& path, const StrokeStyle& style, Raster raster) {
  if (!Ok() || raster == Raster::Nop || path.Empty()) return;
  const cairo_matrix_t pen{
      style.penSpace.xx, style.penSpace.yx, style.penSpace.xy, style.penSpace.yy, 0, 0};
  if (!Invertible(pen)) return;
  const auto setup = [&](cairo_t* cr) {
    if (raster == Raster::Invert) {
      SetColour(cr, 0xFFFFFF);
    } else {
      SetColour(cr, style.colour);
    }
    cairo_set_line_width(cr, style.width);
    cairo_set_line_cap(cr, style.cap == 1   ? CAIRO_LINE_CAP_SQUARE
                           : style.cap == 2 ? CAIRO_LINE_CAP_BUTT
                                            : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, style.join == 1   ? CAIRO_LINE_JOIN_BEVEL
                            : style.join == 2 ? CAIRO_LINE_JOIN_MITER
                                              : CAIRO_LINE_JOIN_ROUND);
    cairo_set_dash(cr, style.dashes.data(), static_cast<int>(style.dashes.size()), 0);
  };
  // Strokes what has been added, in the pen's space, and goes on from where it stopped.
  const auto strokeNow = [&](cairo_t* cr) {
    cairo_save(cr);
    cairo_set_matrix(cr, &pen);
    cairo_stroke(cr);
    cairo_restore(cr);
  };
  const auto stroke = [&](cairo_t* cr) {
    setup(cr);
    cairo_new_path(cr);
    // Long paths in pieces, each going on from the last one's end; solid lines only, so
    // that the dashes keep their rhythm.
    const bool pieces = style.dashes.empty() && path.Verbs().size() > kStrokePiece;
    if (!pieces) {
      AppendPath(cr, path);
      strokeNow(cr);
      return;
    }
    const auto& points = path.Points();
    std::size_t p = 0, segments = 0;
    DevicePoint start, last;
    bool split = false;
    for (const Path::Verb v : path.Verbs()) {
      if (segments >= kStrokePiece && v != Path::Verb::Move) {
        strokeNow(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, last.x, last.y);
        segments = 0;
        split = true;
      }
      switch (v) {
        case Path::Verb::Move:
          start = last = points[p++];
          cairo_move_to(cr, last.x, last.y);
          split = false;
          break;
        case Path::Verb::Line:
          last = points[p++];
          cairo_line_to(cr, last.x, last.y);
          break;
        case Path::Verb::Curve:
          cairo_curve_to(cr, points[p].x, points[p].y, points[p + 1].x, points[p + 1].y,
                         points[p + 2].x, points[p + 2].y);
          last = points[p + 2];
          p += 3;
          break;
        case Path::Verb::Close:
          if (split) {
            cairo_line_to(cr, start.x, start.y);
          } else {
            cairo_close_path(cr);
          }
          last = start;
          break;
      }
      ++segments;
    }
    strokeNow(cr);
  };
  // A solid outline of an upright rectangle is the ring between two rectangles, which cairo
  // fills many times faster than it strokes.
  if (raster == Raster::Copy && style.dashes.empty() && pen.xy == 0 && pen.yx == 0 &&
      path.IsUprightRect()) {
    const auto& points = path.Points();
    const double hx = style.width * std::abs(pen.xx) / 2, hy = style.width * std::abs(pen.yy) / 2;
    const double l = std::min(points[0].x, points[2].x), r = std::max(points[0].x, points[2].x);
    const double t = std::min(points[0].y, points[2].y), b = std::max(points[0].y, points[2].y);
    SetColour(cr_, style.colour);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, l - hx, t - hy, r - l + 2 * hx, b - t + 2 * hy);
    if (r - l > 2 * hx && b - t > 2 * hy)
      cairo_rectangle(cr_, l + hx, t + hy, r - l - 2 * hx, b - t - 2 * hy);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_fill(cr_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
    return;
  }
  if (raster == Raster::Xor) {
    auto b = Bounds(path.Points());
    const double grow =
        style.width * (std::abs(pen.xx) + std::abs(pen.xy) + std::abs(pen.yx) + std::abs(pen.yy)) +
        2;
    Xor({b[0] - grow, b[1] - grow, b[2] + grow, b[3] + grow}, stroke);
    return;
  }
  cairo_set_operator(cr_, Operator(raster));
  stroke(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  cairo_new_path(cr_);
}

const CairoCanvas::Face* CairoCanvas::FaceFor(const std::string& file, bool bold) {
  const std::string key = file + (bold ? "\1" : "");
  if (auto it = faces_.find(key); it != faces_.end())
    return it->second.face ? &it->second : nullptr;
  Face& made = faces_[key];
  if (file.empty()) return nullptr;
  auto owned = std::make_unique<FreeTypeFace>(file);
  if (!owned->Get()) return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(owned->Get(), 0);
  static const cairo_user_data_key_t kOwner{};
  const auto release = [](void* p) {
    std::unique_ptr<FreeTypeFace>(static_cast<FreeTypeFace*>(p));
  };
  if (cairo_font_face_set_user_data(face, &kOwner, owned.get(), release) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  made.ft = owned->Get();
  (void)owned.release();
  const double upem = made.ft->units_per_EM > 0 ? made.ft->units_per_EM : 1000;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(made.ft, FT_SFNT_OS2));
  if (os2) made.storedAverage = os2->xAvgCharWidth / upem;
  made.letterAverage = LetterAverage(made.ft) / upem;
  // Only a face that is not bold itself: a bold cut emboldened again comes out much heavier
  // than the author saw.
  if (bold && !(made.ft->style_flags & FT_STYLE_FLAG_BOLD))
    cairo_ft_font_face_set_synthesize(face, CAIRO_FT_SYNTHESIZE_BOLD);
  made.face.reset(face);
  return &made;
}

const std::string& CairoCanvas::FileFor(const std::string& family, std::u32string_view chars,
                                        Lookup lookup, FaceStyle style) {
  std::string key = family;
  key += static_cast<char>(1 + static_cast<int>(lookup) * 4 + style.bold * 2 + style.italic);
  for (const char32_t c : chars) AppendUtf8(key, c);
  if (auto it = files_.find(key); it != files_.end()) return it->second;
  std::string file;
  try {
    switch (lookup) {
      case Lookup::Named:
        file = InstalledFaceFile(family, chars, style);
        break;
      case Lookup::Offered:
        file = AnyFaceFile(family, chars, style);
        break;
      case Lookup::Covering:
        file = FontFileFor(family.empty() ? "MS Sans Serif" : family,
                           chars.empty() ? kCyrillicProbe : chars, style);
        break;
    }
  } catch (const Exception&) {
    // No face for it: its text is left out, the rest still drawn.
  }
  return files_.emplace(std::move(key), std::move(file)).first->second;
}

double CairoCanvas::Text(const TextDraw& d) {
  const bool bold = d.font->weight >= 600;
  // The family's own bold and italic cuts where it has them, as Windows picks them.
  const FaceStyle style{bold, d.font->italic};
  const SymbolCharset::Table table = SymbolCharset::Of(*d.font);
  if (table == SymbolCharset::Table::None || !Ok() || !d.text->glyphs.empty()) {
    if (!Ok()) return Text(d, nullptr);
    // Latin text in the family's own stand-in (Nimbus Roman or Liberation Serif for Times
    // New Roman), which need not cover Cyrillic: the face for Cyrillic is often broader and
    // heavier (DejaVu Serif) than what the author saw.
    if (d.text->glyphs.empty() && OnlyLatin(d.text->utf8)) {
      if (const Face* face = FaceFor(FileFor(d.font->face, U"A", Lookup::Covering, style), bold)) {
        return Text(d, face);
      }
    }
    return Text(d, FaceFor(FileFor(d.font->face, U"", Lookup::Covering, style), bold));
  }
  std::u32string codes = SymbolCharset::Codes(*d.text);
  TextSpec text = *d.text;
  TextDraw draw = d;
  draw.text = &text;
  // The face itself where it is installed, drawing its own codes; else the stand-in the
  // system offers for it, where that is a symbol face too.
  const Face* own = FaceFor(FileFor(d.font->face, U"", Lookup::Named, style), bold);
  const Face* offered =
      own ? nullptr : FaceFor(FileFor(d.font->face, U"", Lookup::Offered, style), bold);
  if (offered && FT_Select_Charmap(offered->ft, FT_ENCODING_MS_SYMBOL) == 0) own = offered;
  if (own) {
    const FT_Face ft = own->ft;
    const bool symbolMap = FT_Select_Charmap(ft, FT_ENCODING_MS_SYMBOL) == 0;
    const auto index = [&](char32_t c) {
      const FT_UInt first = FT_Get_Char_Index(ft, symbolMap && c <= 0xFF ? 0xF000 + c : c);
      return first != 0 ? first : FT_Get_Char_Index(ft, c);
    };
    const FT_UInt blank = index(0x20);
    text.utf8.clear();
    for (const char32_t c : codes) {
      const FT_UInt g = index(c);
      text.glyphs.push_back(g != 0 ? g : blank);
    }
    // The same face may draw Unicode text too (Greek through the table), which cairo looks up
    // in the face's current character map.
    FT_Select_Charmap(ft, FT_ENCODING_UNICODE);
    return Text(draw, own);
  }
  // Else through the encoding's table to Unicode, in a face that has those characters: the
  // one the family maps to where it can, else any. What has no character is left blank.
  std::u32string wanted;
  for (char32_t& c : codes) {
    c = SymbolCharset::ToUnicode(table, c);
    if (c != 0 && c != 0x20 && wanted.find(c) == std::u32string::npos) wanted.push_back(c);
  }
  std::sort(wanted.begin(), wanted.end());
  const Face* face = FaceFor(FileFor(d.font->face, wanted, Lookup::Covering, style), bold);
  text.utf8.clear();
  text.ansi.clear();
  for (const char32_t c : codes) AppendUtf8(text.utf8, c == 0 || !face ? U' ' : c);
  if (!face) face = FaceFor(FileFor(d.font->face, U"", Lookup::Covering, style), bold);
  return Text(draw, face);
}

double CairoCanvas::Text(const TextDraw& d, const Face* face) {
  const FontSpec& font = *d.font;
  const TextSpec& text = *d.text;
  double dxTotal = 0;
  for (std::int32_t dx : text.dx) dxTotal += dx;
  if (!face) return dxTotal;
  const Affine& m = d.toDevice;
  const cairo_matrix_t toDevice{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
  if (!Invertible(toDevice)) return dxTotal;

  // GDI's sizes from the face's own measures: a positive height is the whole cell, a negative
  // one the em; a width is the average character's.
  const FT_Face ft = face->ft;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  const double upem = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
  const double ascent = (os2 ? os2->usWinAscent : ft->ascender) / upem;
  const double descent = (os2 ? os2->usWinDescent : -ft->descender) / upem;
  const double height = font.height == 0 ? 12 : std::abs(static_cast<double>(font.height));
  const double em = font.height > 0 && ascent + descent > 0 ? height / (ascent + descent) : height;
  // A width was meant for the named face's average. A face standing in for it (Liberation
  // Sans for Arial) has its advances but may store its average otherwise: Liberation's is the
  // mean of all its glyphs, nearly a third over the one Arial stores, which drew such text
  // that much too narrow. So a stand-in's average is the one Windows' faces store.
  const bool standIn = !ft->family_name || !SameName(ft->family_name, font.face);
  const double average =
      standIn && face->letterAverage > 0 ? face->letterAverage : face->storedAverage;
  double emX = em;
  if (font.width > 0 && average > 0) emX = font.width / average;

  cairo_save(cr_);
  cairo_set_matrix(cr_, &toDevice);
  cairo_translate(cr_, d.x, d.y);
  if (m.Det() < 0) cairo_scale(cr_, 1, -1);  // y up: the glyphs still stand up
  cairo_rotate(cr_, -(font.escapement / 10.0) * std::numbers::pi / 180);
  cairo_matrix_t fontMatrix;
  cairo_matrix_init_scale(&fontMatrix, emX, em);
  // Slanted only where the face is not an italic cut itself.
  if (font.italic && !(ft->style_flags & FT_STYLE_FLAG_ITALIC)) fontMatrix.xy = -0.2 * em;
  // The size the glyphs come out at, each way, within what FreeType can make.
  cairo_matrix_t ctm, device;
  cairo_get_matrix(cr_, &ctm);
  cairo_matrix_multiply(&device, &fontMatrix, &ctm);
  const double sx = std::hypot(device.xx, device.yx), sy = std::hypot(device.xy, device.yy);
  if (!(sx >= 0.5 && sy >= 0.5 && sx <= kMaxTextPixels && sy <= kMaxTextPixels)) {
    cairo_restore(cr_);
    return dxTotal;
  }
  cairo_set_font_face(cr_, face->face.get());
  cairo_set_font_matrix(cr_, &fontMatrix);
  cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr_);

  // Each glyph where the advances put it: the file's own, else the font's. A piece at a time,
  // so that a long line takes no more memory than a short one.
  const auto eachGlyph = [&](auto&& use) {
    double x = 0;
    std::size_t k = 0;  // the glyph's number, for its advance in `dx`
    const auto place = [&](cairo_glyph_t* glyphs, int count, bool advances) {
      for (int i = 0; i < count; ++i, ++k) {
        const double own = advances && i + 1 < count ? glyphs[i + 1].x - glyphs[i].x : -1;
        use(glyphs[i].index, x);
        if (k < text.dx.size()) {
          x += text.dx[k];
        } else if (own >= 0) {
          x += own;
        } else {
          cairo_text_extents_t e;
          cairo_scaled_font_glyph_extents(scaled, &glyphs[i], 1, &e);
          x += e.x_advance;
        }
      }
    };
    constexpr std::size_t kPiece = 4096;
    if (!text.glyphs.empty()) {
      std::vector<cairo_glyph_t> piece;
      for (std::size_t at = 0; at < text.glyphs.size(); at += kPiece) {
        piece.clear();
        for (std::size_t i = at; i < std::min(at + kPiece, text.glyphs.size()); ++i) {
          piece.push_back({text.glyphs[i], 0, 0});
        }
        place(piece.data(), static_cast<int>(piece.size()), false);
      }
      return x;
    }
    const std::string& utf8 = text.utf8;
    for (std::size_t at = 0; at < utf8.size();) {
      std::size_t end = std::min(at + kPiece, utf8.size());
      while (end < utf8.size() && IsUtf8Continuation(utf8[end])) ++end;
      cairo_glyph_t* made = nullptr;
      int count = 0;
      if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, utf8.c_str() + at,
                                           static_cast<int>(end - at), &made, &count, nullptr,
                                           nullptr, nullptr) == CAIRO_STATUS_SUCCESS) {
        place(made, count, true);
      }
      cairo_glyph_free(made);
      at = end;
    }
    return x;
  };
  const double advance = eachGlyph([](unsigned long, double) {});
  const int align = d.align;
  const double shiftX = (align & 6) == 6 ? -advance / 2 : (align & 6) == 2 ? -advance : 0;
  const double shiftY = (align & 24) == 24 ? 0 : (align & 8) ? -descent * em : ascent * em;
  if (d.opaqueBackground) {
    SetColour(cr_, d.background);
    cairo_rectangle(cr_, shiftX, shiftY - ascent * em, advance, (ascent + descent) * em);
    cairo_fill(cr_);
  }
  SetColour(cr_, d.colour);
  // Only the glyphs that can reach the picture: a long line costs no more than it shows.
  std::vector<cairo_glyph_t> shown;
  const double reach = std::max(sx, sy) * 2;
  cairo_get_matrix(cr_, &ctm);
  eachGlyph([&](unsigned long index, double x) {
    const cairo_glyph_t g{index, x + shiftX, shiftY};
    const double gx = ctm.xx * g.x + ctm.xy * g.y + ctm.x0,
                 gy = ctm.yx * g.x + ctm.yy * g.y + ctm.y0;
    if (gx > -reach && gy > -reach && gx < size_.width + reach && gy < size_.height + reach) {
      shown.push_back(g);
    }
  });
  cairo_show_glyphs(cr_, shown.data(), static_cast<int>(shown.size()));
  const auto line = [&](double position, double thickness) {
    cairo_rectangle(cr_, shiftX, shiftY + position * em, advance, std::max(thickness, 0.05) * em);
    cairo_fill(cr_);
  };
  if (font.underline) {
    line(-ft->underline_position / upem, ft->underline_thickness / upem);
  }
  if (font.strikeOut) {
    const double size = os2 ? os2->yStrikeoutSize / upem : 0.05;
    line(-(os2 ? os2->yStrikeoutPosition / upem : 0.26) - size / 2, size);
  }
  cairo_restore(cr_);
  return advance;
}

void CairoCanvas::Image(const ImageDraw& d) {
  if (!Ok()) return;
  const ImageSpec& im = *d.image;
  const Bitmap& bitmap = *d.bitmap;
  const auto [dx, dy, dw, dh] = im.dest;
  // Plain numbers, not bindings: the drawing below takes them into a lambda.
  const std::int32_t sx = im.source[0], sy = im.source[1], sw = im.source[2], sh = im.source[3];
  if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return;
  // The bitmap's pixels onto the destination, in logical units, then onto ours.
  const double kx = static_cast<double>(dw) / sw, ky = static_cast<double>(dh) / sh;
  const Affine full = Affine{kx, 0, 0, ky, dx - sx * kx, dy - sy * ky}.Then(d.toDevice);
  const cairo_matrix_t matrix{full.xx, full.yx, full.xy, full.yy, full.x0, full.y0};
  if (!Invertible(matrix)) return;
  const bool alpha = im.perPixelAlpha;
  std::vector<std::uint32_t> premultiplied;
  const std::uint32_t* pixels = bitmap.pixels.data();
  if (alpha) {
    premultiplied.resize(bitmap.pixels.size());
    for (std::size_t k = 0; k < premultiplied.size(); ++k) {
      const std::uint32_t p = pixels[k], a = p >> 24;
      std::uint32_t out = a << 24;
      for (int shift = 0; shift < 24; shift += 8) {
        out |= std::min(a, ((p >> shift) & 0xFF) * a / 255) << shift;
      }
      premultiplied[k] = out;
    }
    pixels = premultiplied.data();
  }
  CairoPtr<cairo_surface_t> surface(cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)),
      alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, bitmap.width, bitmap.height,
      bitmap.width * 4));
  const auto paint = [&](cairo_t* cr) {
    cairo_save(cr);
    cairo_transform(cr, &matrix);
    cairo_rectangle(cr, sx, sy, sw, sh);
    cairo_clip(cr);
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // Masks stay sharp, so that a mask and its picture meet exactly.
    if (d.raster != Raster::Copy)
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint_with_alpha(cr, im.alpha / 255.0);
    cairo_restore(cr);
  };
  if (d.raster == Raster::Xor) {
    std::vector<DevicePoint> corners;
    for (const auto& [u, v] :
         {std::pair{sx, sy}, {sx + sw, sy}, {sx, sy + sh}, {sx + sw, sy + sh}}) {
      corners.push_back(full.Apply(u, v));
    }
    Xor(Bounds(corners), paint);
    return;
  }
  cairo_set_operator(cr_, Operator(d.raster));
  paint(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
}

}  // namespace platform::metafile
