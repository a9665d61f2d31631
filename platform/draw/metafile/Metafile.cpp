// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/draw/Metafile.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Exception.h"
#include "platform/draw/metafile/CairoCanvas.h"
#include "platform/draw/metafile/DisplayList.h"
#include "platform/draw/metafile/EmfReader.h"
#include "platform/draw/metafile/Interpreter.h"
#include "platform/draw/metafile/WmfReader.h"
#include "platform/draw/metafile/WorkEstimate.h"

namespace platform {

// Reads an EMF or WMF picture into a display list once and replays that list whenever it is
// rendered. Parse first plays it against a canvas that merely estimates the work, and refuses a
// picture over budget before any Metafile exists. Render plays the same list through a new
// interpreter onto a cairo surface.
struct Metafile::Content {
  metafile::DisplayList list;
  double estimate = 0;
};

Metafile::Metafile(std::unique_ptr<Content> content) : content_(std::move(content)) {}
Metafile::Metafile(Metafile&&) noexcept = default;
Metafile& Metafile::operator=(Metafile&&) noexcept = default;
// Defaulted here, where Content is complete, since deleting it needs the full definition.
Metafile::~Metafile() = default;

Metafile Metafile::Parse(const std::uint8_t* data, std::size_t size, double budgetNanoseconds) {
  auto content = std::make_unique<Content>();
  // Whatever is not recognised as EMF goes to the WMF reader, whose job it then is to deal with
  // bad data.
  if (metafile::EmfReader::Recognises(data, size)) {
    metafile::EmfReader::Read(data, size, content->list);
  } else {
    metafile::WmfReader::Read(data, size, content->list);
  }
  // Measured at one fixed size, so the verdict does not depend on the size rendered later.
  metafile::WorkEstimate estimate(kBudgetSize);
  metafile::Interpreter(content->list, kBudgetSize, estimate).Play();
  content->estimate = estimate.Nanoseconds();
  if (content->estimate > budgetNanoseconds) {
    throw Exception("Metafile image is too complex to draw");
  }
  return Metafile(std::move(content));
}

double Metafile::EstimatedWork() const { return content_->estimate; }

Size Metafile::FrameSize() const { return content_->list.size; }

Bitmap Metafile::Render(Size size) const {
  // Within Bitmap's limits, the frame's shape kept when it has to shrink.
  double w = std::max(1, size.width), h = std::max(1, size.height);
  // The smallest limit wins and 1.0 rules out enlarging: a width of twice kMaxSide at least halves
  // both sides.
  const double fit = std::min({1.0, Bitmap::kMaxSide / w, Bitmap::kMaxSide / h,
                               std::sqrt(static_cast<double>(Bitmap::kMaxPixels) / (w * h))});
  // Truncation could bring a very thin side to 0, so each keeps at least one pixel.
  const Size drawn{std::max(1, static_cast<int>(w * fit)), std::max(1, static_cast<int>(h * fit))};
  Bitmap bitmap;
  bitmap.width = drawn.width;
  bitmap.height = drawn.height;
  bitmap.pixels.resize(static_cast<std::size_t>(drawn.width) * drawn.height);
  // Cairo draws straight into the bitmap's own pixels, so the vector must not be resized while the
  // surface exists.
  metafile::CairoPtr<cairo_surface_t> surface(cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(bitmap.pixels.data()), CAIRO_FORMAT_ARGB32, drawn.width,
      drawn.height, drawn.width * 4));
  {
    // The inner scope ends the drawing context before the surface is flushed.
    metafile::CairoPtr<cairo_t> cr(cairo_create(surface.get()));
    // Drawn on white paper, so the picture is opaque as the other pictures are.
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    metafile::CairoCanvas canvas(cr.get(), drawn);
    metafile::Interpreter(content_->list, drawn, canvas).Play();
  }
  // Makes sure pending drawing has reached the pixels before the bitmap is handed out.
  cairo_surface_flush(surface.get());
  return bitmap;
}

}  // namespace platform
