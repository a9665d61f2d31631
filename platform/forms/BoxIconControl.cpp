/*
 * Draws the icon as flat-coloured triangles. The local helpers append to one list, and flush
 * paints that list in a single colour and empties it. Later flushes land on top, so each
 * background goes first and its mark second.
 */
#include "platform/forms/BoxIconControl.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/draw/Painter.h"

namespace platform {

void BoxIconControl::Paint(Painter& painter) {
  std::vector<PointF> t;
  const double x = Left();
  const double y = Top();
  const double c = kSize / 2.0;
  // A fan of 48 triangles round the centre, 7.5 degrees each; the last one ends at a full turn and
  // closes the circle.
  auto disc = [&](double cx, double cy, double r) {
    constexpr int kSteps = 48;
    for (int i = 0; i < kSteps; ++i) {
      const double a0 = 2 * std::numbers::pi * i / kSteps;
      const double a1 = 2 * std::numbers::pi * (i + 1) / kSteps;
      t.insert(t.end(), {{x + cx, y + cy},
                         {x + cx + r * std::cos(a0), y + cy + r * std::sin(a0)},
                         {x + cx + r * std::cos(a1), y + cy + r * std::sin(a1)}});
    }
  };
  // A quadrilateral from its corners in order.
  auto quad = [&](PointF a, PointF b, PointF d, PointF e) {
    // Split along the diagonal from a to d, so the corners must follow the outline.
    t.insert(t.end(), {{x + a.x, y + a.y}, {x + b.x, y + b.y}, {x + d.x, y + d.y}});
    t.insert(t.end(), {{x + a.x, y + a.y}, {x + d.x, y + d.y}, {x + e.x, y + e.y}});
  };
  auto flush = [&](Colour colour) {
    painter.FillTriangles(t, colour);
    // Without this the next flush would repaint these triangles in its own colour.
    t.clear();
  };
  switch (kind_) {
    case BoxIcon::Information:
      disc(c, c, c);
      flush(0x1E64C8);
      disc(c, 9, 2.6);
      quad({c - 2.2, 13.5}, {c + 2.2, 13.5}, {c + 2.2, 25}, {c - 2.2, 25});
      flush(0xFFFFFF);
      break;
    case BoxIcon::Exclamation:
      t.insert(t.end(),
               {{x + c, y + 1}, {x + kSize - 0.5, y + kSize - 1}, {x + 0.5, y + kSize - 1}});
      flush(0xF0B400);
      quad({c - 2.4, 10}, {c + 2.4, 10}, {c + 1.5, 22}, {c - 1.5, 22});
      disc(c, 26.2, 2.2);
      flush(0x000000);
      break;
    case BoxIcon::Stop: {
      disc(c, c, c);
      flush(0xD03030);
      // With c = 16, the first bar has corners (7.6, 11.4), (11.4, 7.6), (24.4, 20.6) and (20.6,
      // 24.4); the second is its mirror image.
      const double d = 6.5;  // half the cross's reach
      const double w = 1.9;  // half a bar's width, across it
      quad({c - d - w, c - d + w}, {c - d + w, c - d - w}, {c + d + w, c + d - w},
           {c + d - w, c + d + w});
      quad({c + d - w, c - d - w}, {c + d + w, c - d + w}, {c - d + w, c + d + w},
           {c - d - w, c + d - w});
      flush(0xFFFFFF);
      break;
    }
    case BoxIcon::None:
      break;
  }
}

}  // namespace platform
