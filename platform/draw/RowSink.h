#pragma once
// Told of a picture's rows as a decoder makes them, so that work on them can begin before
// the rest are decoded. Calls come from the decoding thread, in this order: Begin once, then
// Rows with growing counts up to the height, or Abandon when the decoding fails after Begin.
// Internal to drawing.

namespace platform {

struct Bitmap;

class RowSink {
 public:
  virtual ~RowSink() = default;
  // `bitmap` has its final size; none of its rows is decoded yet.
  virtual void Begin(const Bitmap& bitmap) = 0;
  // Rows [0, rows) are final.
  virtual void Rows(int rows) = 0;
  virtual void Abandon() = 0;
};

}  // namespace platform
