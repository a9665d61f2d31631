/*
 * Turns logical rectangles, pictures, text and triangles into device pixels through the viewport,
 * then cuts them to the current clip and hands them to pixman. Pictures and text go through a
 * cache the caller owns: a draw compares the request with what the cache holds, remakes the scaled
 * copy on a difference, and composites it. A large opaque picture can have its scaling begun while
 * it is being decoded; the scaler waits in the same cache until DrawImage takes it. The clip is
 * shared by all drawing calls and is narrowed and restored by scoped objects.
 */
#include "platform/draw/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/Exception.h"
#include "platform/SdlPtr.h"
#include "platform/draw/BandScaler.h"
#include "platform/draw/Bitmap.h"
#include "platform/draw/FontCache.h"
#include "platform/draw/PreparedState.h"
#include "platform/draw/ScaledText.h"
#include "platform/files/Utf8.h"

namespace platform {
namespace {

// Scaled copies larger than this are not kept: such a picture is sampled where it shows.
constexpr std::int64_t kMaxCachedPixels = 32LL * 1024 * 1024;
// The largest whole number that pixman's 16.16 fixed-point coordinates can hold.
constexpr std::int64_t kMaxSide = 32767;

// Times 257 spreads 8 bits evenly over 16: 0xFF gives 0xFFFF and 0x80 gives 0x8080. The top byte
// of the colour is ignored and the result is opaque.
pixman_color_t PixmanColour(Colour c) {
  auto channel = [](Colour v) { return static_cast<std::uint16_t>((v & 0xFF) * 257); };
  return {channel(c >> 16), channel(c >> 8), channel(c), 0xFFFF};
}

// With null bits pixman allocates and frees the memory itself. In the 32-bit formats used here
// rows have no padding, so callers may index the data as row * width + column.
PixmanImage NewImage(pixman_format_code_t format, int width, int height) {
  PixmanImage image(pixman_image_create_bits(format, width, height, nullptr, 0));
  if (!image) throw Exception("Out of memory for a picture");
  return image;
}

// Each channel times alpha, rounded to nearest, as pixman's blending expects: 0x80FF0000 becomes
// 0x80800000, since (255 * 128 + 127) / 255 is 128.
std::uint32_t Premultiply(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  if (a == 0xFF) return argb;
  if (a == 0) return 0;
  auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) |
         mul(argb & 0xFF);
}

// The source as pixman reads it. An opaque picture is read in place; one with alpha or a
// colour key is copied, premultiplied, the key turned transparent.
PixmanImage SourceImage(const Bitmap& b, bool useAlpha, const Colour* key) {
  // The image made here only borrows the bitmap's pixels, so the bitmap must outlive it. The cast
  // is needed because pixman takes a non-const pointer; the image serves as a source only.
  if (!useAlpha && !key) {
    return PixmanImage(pixman_image_create_bits(PIXMAN_x8r8g8b8, b.width, b.height,
                                                const_cast<std::uint32_t*>(b.pixels.data()),
                                                b.width * 4));
  }
  PixmanImage copy = NewImage(PIXMAN_a8r8g8b8, b.width, b.height);
  auto* out = pixman_image_get_data(copy.get());
  const std::size_t n = b.pixels.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t p = b.pixels[i];
    // The pixel's alpha byte is masked off but the key's is not, so a key matches only when its
    // own top byte is zero.
    if (key && (p & 0xFFFFFFu) == *key) {
      out[i] = 0;
    } else {
      // Without useAlpha the alpha byte of the source means nothing and may be zero, so it is
      // forced to opaque; otherwise every pixel that is not the key could vanish too.
      out[i] = useAlpha ? Premultiply(p) : (p | 0xFF000000u);
    }
  }
  return copy;
}

// Leaves its transform and filter set on `source`, so the image should be a fresh one made for
// this call.
void Resample(pixman_image_t* source, int sw, int sh, pixman_image_t* out, int dw, int dh,
              Sampling sampling) {
  // Equal sizes are copied pixel for pixel, with no filter to soften them.
  if (sw == dw && sh == dh) {
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, out, 0, 0, 0, 0, 0, 0, dw, dh);
    return;
  }
  // For 100 x 100 to 250 x 150, k is ceil(2.5) = 3: the blocks make 300 x 300, which is then
  // smoothed down. As k comes from the larger ratio, the second step never enlarges. An exact
  // multiple such as 200 x 200 ends in the plain copy above. A crisp picture that grows on neither
  // side is scaled smoothly.
  if (sampling == Sampling::Crisp && (dw > sw || dh > sh)) {
    // Every source pixel an equal k x k block first, then a slight smooth step down to the
    // size wanted: crisp pixels, none wider than its neighbours.
    const int k = static_cast<int>(
        std::ceil(std::max(static_cast<double>(dw) / sw, static_cast<double>(dh) / sh)));
    PixmanImage big = NewImage(PIXMAN_a8r8g8b8, sw * k, sh * k);
    SetScale(source, 1.0 / k, 1.0 / k);
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, big.get(), 0, 0, 0, 0, 0, 0, sw * k,
                             sh * k);
    Resample(big.get(), sw * k, sh * k, out, dw, dh, Sampling::Smooth);
    return;
  }
  // Source pixels per destination pixel, the direction pixman's transforms work in: 400 shown at
  // 200 gives 2.0.
  const double sx = static_cast<double>(sw) / dw;
  const double sy = static_cast<double>(sh) / dh;
  SetScale(source, sx, sy);
  SetSmoothFilter(source, sx, sy);
  pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, out, 0, 0, 0, 0, 0, 0, dw, dh);
}

// A background is scaled in bands on every core: its first drawing is what the player
// waits for.
constexpr std::int64_t kBandedPixels = 512 * 512;

// The first `max` code points of `utf8`.
std::string Prefix(const std::string& utf8, std::size_t max) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Only bytes that start a code point are counted, so the cut never splits one. With max 2,
    // "aéb" (four bytes) stops at the b, where count is 2, and returns the first three bytes.
    if (!IsUtf8Continuation(utf8[i]) && count++ == max) {
      return utf8.substr(0, i);
    }
  }
  return utf8;
}

// Text at its own size, as the layout measures it.
PixmanImage RenderText(FontCache& fonts, const TFont& font, int pixels, const std::string& text) {
  const SDL_Color c{static_cast<Uint8>(font.Color >> 16), static_cast<Uint8>(font.Color >> 8),
                    static_cast<Uint8>(font.Color), 255};
  SurfacePtr s(TTF_RenderUTF8_Blended(fonts.Open(font.Name, pixels), text.c_str(), c));
  // An empty image tells DrawText there is nothing to draw; it is not an error.
  if (!s || s->w <= 0 || s->h <= 0) return {};
  PixmanImage image = NewImage(PIXMAN_a8r8g8b8, s->w, s->h);
  auto* out = pixman_image_get_data(image.get());
  for (int row = 0; row < s->h; ++row) {
    // Rows are found by the surface's pitch, which may be wider than its pixels, while the output
    // is packed.
    const auto* in = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(row) * s->pitch);
    for (int col = 0; col < s->w; ++col) out[row * s->w + col] = Premultiply(in[col]);
  }
  return image;
}

// Text on a larger screen: as wide as at its own size, times the scale.
PixmanImage RenderScaledText(FontCache& fonts, const TFont& font, int logical, int pixels,
                             double scale, const std::string& text) {
  const ScaledText line = ScaledText::Render(fonts.Face(font.Name), logical, pixels, scale, text);
  if (line.alpha.empty()) return {};
  PixmanImage image = NewImage(PIXMAN_a8r8g8b8, line.width, line.height);
  auto* out = pixman_image_get_data(image.get());
  const std::uint32_t colour = font.Color & 0xFFFFFFu;
  for (std::size_t i = 0; i < line.alpha.size(); ++i) {
    // The glyph coverage becomes the alpha of the font's colour, then is premultiplied like any
    // other picture.
    out[i] = Premultiply((std::uint32_t{line.alpha[i]} << 24) | colour);
  }
  return image;
}

}  // namespace

// The target, viewport and fonts are not owned and must outlive the painter.
Painter::Painter(pixman_image_t* target, const Viewport& view, FontCache& fonts, const Edges& area)
    : target_(target), view_(view), fonts_(fonts), area_(area), clip_(area) {}

// Intersecting with the clip in force means a nested clip can only narrow it, never reach outside
// the area being recomposed.
Painter::Clip::Clip(Painter& painter, const Rect& r) : painter_(painter), saved_(painter.clip_) {
  painter_.clip_ = saved_.Intersect(painter_.view_.ToDevice(r));
}

// Puts back the whole clip saved at construction, so nested clips must end in reverse order, as
// scoped objects do.
Painter::Clip::~Clip() { painter_.clip_ = saved_; }

void Painter::Fill(const Rect& r, Colour c) { FillEdges(view_.ToDevice(r), c); }

void Painter::FillEdges(const Edges& e, Colour c) {
  // Clipping is done in 64 bits first; that is what makes the narrowing to 32 bits below fit.
  const Edges shown = e.Intersect(clip_);
  if (shown.Empty()) return;
  const pixman_color_t colour = PixmanColour(c);
  const pixman_box32_t box{static_cast<std::int32_t>(shown.x0), static_cast<std::int32_t>(shown.y0),
                           static_cast<std::int32_t>(shown.x1),
                           static_cast<std::int32_t>(shown.y1)};
  pixman_image_fill_boxes(PIXMAN_OP_SRC, target_, &colour, 1, &box);
}

void Painter::Frame(const Rect& r, Colour topLeft, Colour bottomRight) {
  const Edges e = view_.ToDevice(r);
  // A scale of 2.5 gives 2 pixels and 0.5 gives 1, so the frame never disappears.
  const std::int64_t t = std::max<std::int64_t>(1, static_cast<std::int64_t>(view_.Scale()));
  FillEdges({e.x0, e.y0, e.x1, e.y0 + t}, topLeft);
  FillEdges({e.x0, e.y0, e.x0 + t, e.y1}, topLeft);
  // Drawn after the top and left sides, so the top right and bottom left corners take
  // `bottomRight`.
  FillEdges({e.x0, e.y1 - t, e.x1, e.y1}, bottomRight);
  FillEdges({e.x1 - t, e.y0, e.x1, e.y1}, bottomRight);
}

void Painter::Composite(pixman_image_t* source, std::int64_t x, std::int64_t y, int width,
                        int height, bool blend) {
  // The part cut off at the left or top is skipped in the source as well: a picture at x 10 with a
  // clip from 25 is read from its column 15.
  const Edges e = Edges{x, y, x + width, y + height}.Intersect(clip_);
  if (e.Empty()) return;
  pixman_image_composite32(blend ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, source, nullptr, target_,
                           static_cast<std::int32_t>(e.x0 - x), static_cast<std::int32_t>(e.y0 - y),
                           0, 0, static_cast<std::int32_t>(e.x0), static_cast<std::int32_t>(e.y0),
                           static_cast<std::int32_t>(e.x1 - e.x0),
                           static_cast<std::int32_t>(e.y1 - e.y0));
}

bool Painter::DrawImage(PreparedImage& cache, const Bitmap& source, const Rect& dest,
                        Sampling sampling, bool useAlpha, const Colour* colourKey) {
  // Whatever the way out, scaling begun while decoding ends here, before the source may go.
  std::unique_ptr<BandScaler> scaler = std::move(cache.Get().pending);
  if (source.width <= 0 || source.height <= 0) return false;
  // The size does not depend on where the picture stands, so moving it keeps its copy.
  const std::int64_t x = view_.X(dest.left);
  const std::int64_t y = view_.Y(dest.top);
  // The size goes through the same rounding as the positions, but measured from zero.
  // ScaleWhileDecoding and DrawKept compute it the same way, and must, or their sizes would not
  // match the copy made here.
  const std::int64_t w = view_.X(dest.width) - view_.X(0);
  const std::int64_t h = view_.Y(dest.height) - view_.Y(0);
  if (w <= 0 || h <= 0) return false;
  const Edges shown = Edges{x, y, x + w, y + h}.Intersect(clip_);
  // A picture that is wholly hidden leaves the kept copy untouched and reports false.
  if (shown.Empty()) return false;
  // The sides are tested first, so the product is only taken of values up to 32767 and cannot
  // overflow.
  if (w > kMaxSide || h > kMaxSide || w * h > kMaxCachedPixels) {
    // Too large to keep scaled: sample the part that shows, straight from the source.
    PixmanImage src = SourceImage(source, useAlpha, colourKey);
    const double sx = static_cast<double>(source.width) / static_cast<double>(w);
    const double sy = static_cast<double>(source.height) / static_cast<double>(h);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
    // The offset is added after scaling, so it is in source pixels. A 1000 wide source shown 40000
    // wide has sx 0.025; if the visible part starts 8000 pixels in, reading starts at source
    // column 200.
    pixman_transform_translate(&t, nullptr,
                               pixman_double_to_fixed(static_cast<double>(shown.x0 - x) * sx),
                               pixman_double_to_fixed(static_cast<double>(shown.y0 - y) * sy));
    pixman_image_set_transform(src.get(), &t);
    // Bilinear sampling reaches past the last row and column; repeating the edge pixels keeps
    // transparent black from mixing in there.
    pixman_image_set_repeat(src.get(), PIXMAN_REPEAT_PAD);
    pixman_image_set_filter(src.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    const Rect r = shown.ToRect();
    pixman_image_composite32(useAlpha || colourKey ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, src.get(),
                             nullptr, target_, 0, 0, 0, 0, r.left, r.top, r.width, r.height);
    return false;
  }
  auto& st = cache.Get();
  const Size size{static_cast<int>(w), static_cast<int>(h)};
  bool drawn = false;  // by the bands, as they were scaled
  const bool keyed = colourKey != nullptr;
  const Colour key = keyed ? *colourKey : 0;
  // The source is recognised by its address and size, not its pixels, so changing pixels in place
  // does not by itself remake the copy.
  if (!st.image || st.source != &source || st.sourceSize.width != source.width ||
      st.sourceSize.height != source.height || st.size.width != size.width ||
      st.size.height != size.height || st.sampling != sampling || st.useAlpha != useAlpha ||
      st.keyed != keyed || st.key != key) {
    // Dropped before the new copy is made: both are never held at once, and if making it throws,
    // the empty image forces a fresh attempt at the next draw.
    st.image.reset();
    PixmanImage src = SourceImage(source, useAlpha, colourKey);
    if (!src) throw Exception("Out of memory for a picture");
    st.opaque = !useAlpha && !keyed;
    // The threshold is 262144 pixels: 512 x 512 goes through the bands, 640 x 400 does not.
    if (st.opaque && sampling == Sampling::Smooth &&
        static_cast<std::int64_t>(size.width) * size.height >= kBandedPixels) {
      // Scaled while it was decoded, or now.
      if (!scaler || !scaler->Scales(source) || scaler->Wanted().width != size.width ||
          scaler->Wanted().height != size.height) {
        // A scaler begun for another source or size is replaced, and all the rows are handed over
        // at once because the picture is already decoded.
        scaler = std::make_unique<BandScaler>(size);
        scaler->Begin(source);
        scaler->Rows(source.height);
      }
      // When the bands have already reached the target at this place and clip, the composite at
      // the end is skipped.
      drawn = scaler->DrawsInto(target_, x, y, clip_);
      st.image = scaler->Finish();
      if (!st.image) throw Exception("Out of memory for a picture");
    } else {
      PixmanImage scaled =
          NewImage(st.opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, size.width, size.height);
      Resample(src.get(), source.width, source.height, scaled.get(), size.width, size.height,
               sampling);
      st.image = std::move(scaled);
    }
    // The description is stored only once the image exists, and must cover everything the
    // comparison above looks at.
    st.source = &source;
    st.sourceSize = {source.width, source.height};
    st.size = size;
    st.sampling = sampling;
    st.useAlpha = useAlpha;
    st.keyed = keyed;
    st.key = key;
  }
  if (!drawn) Composite(st.image.get(), x, y, size.width, size.height, !st.opaque);
  return true;
}

// The cache owns the returned sink, which stays usable until DrawImage takes it or this is called
// again for the same cache. The limits mirror those of DrawImage, so nothing is begun that it
// would sample directly or scale without bands.
RowSink* Painter::ScaleWhileDecoding(PreparedImage& cache, const Rect& dest) {
  const std::int64_t w = view_.X(dest.width) - view_.X(0);
  const std::int64_t h = view_.Y(dest.height) - view_.Y(0);
  auto& st = cache.Get();
  // Ends any earlier scaling first, even when null is returned.
  st.pending.reset();
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || w * h > kMaxCachedPixels ||
      w * h < kBandedPixels) {
    return nullptr;
  }
  st.pending = std::make_unique<BandScaler>(Size{static_cast<int>(w), static_cast<int>(h)});
  // Drawn band by band as well: nothing is left to draw when the last band is scaled.
  if (pixman_image_get_format(target_) == PIXMAN_x8r8g8b8) {
    st.pending->DrawInto(target_, view_.X(dest.left), view_.Y(dest.top), clip_);
  }
  return st.pending.get();
}

// Only the size is compared, not the source, sampling or key: the caller must know that the cache
// still stands for the picture it wants.
bool Painter::DrawKept(PreparedImage& cache, const Rect& dest) {
  auto& st = cache.Get();
  const std::int64_t w = view_.X(dest.width) - view_.X(0);
  const std::int64_t h = view_.Y(dest.height) - view_.Y(0);
  if (!st.image || st.size.width != w || st.size.height != h) return false;
  Composite(st.image.get(), view_.X(dest.left), view_.Y(dest.top), st.size.width, st.size.height,
            !st.opaque);
  return true;
}

void Painter::DrawText(PreparedText& cache, const TFont& font, const std::string& text,
                       const Rect& box, bool centreX, bool centreY, int shift) {
  if (text.empty()) return;
  const Edges b = view_.ToDevice(box);
  // Text outside the clip is not rendered at all, and the cache keeps what it had.
  if (b.Intersect(clip_).Empty()) return;
  const int logical = font.EmHeight();
  // Rounded to nearest: an em of 13 at scale 1.5 is 19.5, so 20 pixels.
  const int pixels = std::max(1, static_cast<int>(std::lround(logical * view_.Scale())));
  auto& st = cache.Get();
  // The scale is compared besides the pixel size because different scales can round to the same
  // one: 10 at 1.50 and at 1.52 both give 15, yet the line's width differs.
  if (!st.image || st.text != text || st.font.Name != font.Name || st.font.Height != font.Height ||
      st.font.Color != font.Color || st.pixels != pixels || st.scale != view_.Scale()) {
    st.image.reset();
    st.text = text;
    st.font = font;
    st.pixels = pixels;
    st.scale = view_.Scale();
    // No glyph is narrower than a pixel: more characters than the screen is wide never show.
    const std::string shown = Prefix(text, static_cast<std::size_t>(view_.Device().width) + 1);
    st.image = pixels == logical
                   ? RenderText(fonts_, font, pixels, shown)
                   : RenderScaledText(fonts_, font, logical, pixels, view_.Scale(), shown);
    if (st.image) {
      st.size = {pixman_image_get_width(st.image.get()), pixman_image_get_height(st.image.get())};
    }
  }
  // Text that rendered to nothing is tried again at each draw, since an empty image counts as out
  // of date.
  if (!st.image) return;
  const std::int64_t move = std::lround(shift * view_.Scale());
  // A text 60 wide in a box from 100 to 200 starts at 120. A wider one gets a negative offset and
  // hangs over both sides; the box does not cut it, only the clip does.
  const std::int64_t x = b.x0 + (centreX ? (b.x1 - b.x0 - st.size.width) / 2 : 0) + move;
  const std::int64_t y = b.y0 + (centreY ? (b.y1 - b.y0 - st.size.height) / 2 : 0) + move;
  Composite(st.image.get(), x, y, st.size.width, st.size.height, true);
}

void Painter::FillTriangles(std::span<const PointF> corners, Colour c) {
  if (clip_.Empty() || corners.size() < 3) return;
  const Rect content = view_.Content();
  const double scale = view_.Scale();
  auto fixed = [&](const PointF& p) {
    // Scaled here rather than through the viewport's X and Y, so that fractions of a pixel survive
    // for the antialiasing.
    return pixman_point_fixed_t{pixman_double_to_fixed(content.left + p.x * scale),
                                pixman_double_to_fixed(content.top + p.y * scale)};
  };
  std::vector<pixman_triangle_t> triangles;
  // Corners left over after the last full three are ignored: seven make two triangles.
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
    triangles.push_back({fixed(corners[i]), fixed(corners[i + 1]), fixed(corners[i + 2])});
  }
  const pixman_color_t colour = PixmanColour(c);
  PixmanImage solid(pixman_image_create_solid_fill(&colour));
  Region clip;
  const Rect r = clip_.ToRect();
  clip.Add(r.left, r.top, r.width, r.height);
  // Triangles cannot be cut to the clip beforehand as boxes are, so pixman is given the clip as a
  // region on the target.
  pixman_image_set_clip_region32(target_, clip.get());
  pixman_composite_triangles(PIXMAN_OP_OVER, solid.get(), target_, PIXMAN_a8, 0, 0, 0, 0,
                             static_cast<int>(triangles.size()), triangles.data());
  // The target is shared with the other drawing calls, so the region must not stay on it; left
  // there, it would also limit later drawing under a different clip.
  pixman_image_set_clip_region32(target_, nullptr);
}

}  // namespace platform
