// What the screen shows and what is presented: layers composed bottom to top, the logical
// screen at scale 1, captions and sprites drawn at the window's resolution, and only damaged
// rectangles presented.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "Shots.h"
#include "TestSupport.h"
#include "Toolkit.h"
#include "platform/Exception.h"
#include "platform/draw/Compositor.h"
#include "platform/draw/FontCache.h"
#include "platform/draw/Layer.h"
#include "platform/draw/Painter.h"
#include "platform/draw/Viewport.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"

namespace {

using platform::Rect;
using platform::Size;
using testing_support::Shot;
using toolkit_test::Steps;
using toolkit_test::Toolkit;

constexpr platform::Colour kGround = 0x336699;
const std::string kHooligan = SHAROBROS_SOURCE_DIR "/assets/hooligan.bmp";

// A layer of one colour that counts its paints, and fails them when told.
class FakeLayer : public platform::Layer {
 public:
  FakeLayer(Rect rect, platform::Colour colour) : rect_(rect), colour_(colour) {}
  Rect ScreenRect() const override { return rect_; }
  void Paint(platform::Painter& painter) override {
    // Counted before the failure check, so a paint that throws counts too.
    ++paints;
    if (fails) throw platform::Exception("cannot draw " + std::to_string(colour_));
    painter.Fill(rect_, colour_);
  }
  int paints = 0;
  bool fails = false;

 private:
  Rect rect_;
  platform::Colour colour_;
};

// The logical screen 800 x 600 at twice its size.
struct Composed {
  platform::FontCache fonts;
  platform::Compositor compositor{fonts, {800, 600}, {1600, 1200}};
  FakeLayer screen{{0, 0, 800, 600}, 0x112233};
  FakeLayer corner{{0, 0, 400, 300}, 0x445566};
  // Bottom layer first. The pointers lead into this same object, so a copy of Composed would still
  // draw the original's layers.
  std::vector<platform::Layer*> layers{&screen, &corner};
  std::vector<std::string> errors;

  std::vector<Rect> Compose() { return compositor.Compose(layers, errors); }
  std::uint32_t At(int x, int y) const {
    // x and y are device pixels, twice the logical ones. The stride is in bytes and a pixel takes
    // four, hence the division; the mask leaves out the top byte, which holds no colour.
    return compositor.Pixels()[y * compositor.Stride() / 4 + x] & 0xFFFFFF;
  }
};

TEST(CompositorLayers, DamageUnderACoveringLayerComposesNothing) {
  Composed c;
  c.Compose();
  // The first composition painted both layers; zeroing the counts leaves only what the damage
  // below causes.
  c.screen.paints = c.corner.paints = 0;
  const std::vector<platform::Layer*> covering{&c.corner};
  c.compositor.Damage({10, 10, 50, 50}, covering);
  EXPECT_FALSE(c.compositor.Damaged());
  EXPECT_TRUE(c.Compose().empty());
  // Half under it: only the other half, in device pixels, and only the layer that shows there.
  c.compositor.Damage({350, 10, 100, 50}, covering);
  // The damage spans columns 350 to 450 and the corner ends at 400, so 400 to 450 by 10 to 60 is
  // left, which doubles to 800, 20 and 100 x 100.
  const std::vector<Rect> rects = c.Compose();
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ((std::vector<int>{rects[0].left, rects[0].top, rects[0].width, rects[0].height}),
            (std::vector<int>{800, 20, 100, 100}));
  EXPECT_EQ(c.screen.paints, 1);
  EXPECT_EQ(c.corner.paints, 0);
}

TEST(CompositorLayers, ComposingStartsAtTheHighestLayerCoveringTheDamage) {
  Composed c;
  c.Compose();
  EXPECT_EQ(c.At(10, 10), 0x445566u);
  EXPECT_EQ(c.At(1000, 10), 0x112233u);
  c.screen.paints = c.corner.paints = 0;
  c.compositor.Damage({10, 10, 20, 20});
  c.Compose();
  EXPECT_EQ(c.screen.paints, 0);  // hidden under the corner there
  EXPECT_EQ(c.corner.paints, 1);

  // Where no layer is, black.
  c.layers = {&c.corner};
  c.compositor.DamageAll();
  c.Compose();
  EXPECT_EQ(c.At(1000, 1000), 0u);
  EXPECT_EQ(c.At(10, 10), 0x445566u);
}

TEST(CompositorLayers, ALayerThatFailsIsReportedAndTheOnesAboveAreDrawn) {
  Composed c;
  c.screen.fails = true;
  c.Compose();
  EXPECT_EQ(c.errors, (std::vector<std::string>{"cannot draw " + std::to_string(0x112233)}));
  EXPECT_EQ(c.At(10, 10), 0x445566u);
}

class SpriteForm : public platform::TForm {
 public:
  // The sprite and caption are members, so they are built after the TForm base and before this
  // body sets them up.
  explicit SpriteForm(platform::TApplication& app) : TForm(app, "fmSprite", true) {
    Color = kGround;
    sprite.AutoSize = true;
    sprite.LoadPicture(kHooligan);
    sprite.SetLeft(10);
    sprite.SetTop(20);
    caption.SetBounds(300, 200, 10, 10);
    caption.Font = {"MS Sans Serif", -40, 0xFFFFFF};
    caption.Transparent = true;
    caption.SetCaption("Шароброс");
  }
  platform::TImage sprite{*this, "sprite"};
  platform::TLabel caption{*this, "caption"};
};

// The smallest rectangle holding every pixel that is not the ground.
Rect Ink(const Shot& shot, const Rect& within) {
  // The extremes start inside out, so the first ink pixel sets all four; if none is found, x1
  // stays -1 and the result is an empty rectangle.
  int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
  // The search area may reach past the shot, so it is clamped before a pixel is read.
  for (int y = std::max(0, within.top); y < std::min(shot.height, within.Bottom()); ++y) {
    for (int x = std::max(0, within.left); x < std::min(shot.width, within.Right()); ++x) {
      if (shot.At(x, y) == kGround) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  return x1 < 0 ? Rect{} : Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST(Compositor, ScaleOneIsTheLogicalScreenAndWholeScalesRepeatEachPixel) {
  testing_support::TempDir dir;
  Toolkit tk("shot " + dir / "a.png" + "\nshot " + dir / "b.png 800x600\nshot " +
             dir / "c.png 1600x1200\n");
  tk.Create<SpriteForm>();
  tk.Run();
  const Shot logical(dir / "a.png");
  const Shot bitmap(kHooligan);
  ASSERT_EQ(logical.width, 800);
  ASSERT_EQ(logical.height, 600);
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      ASSERT_EQ(logical.At(10 + x, 20 + y), bitmap.At(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(logical.At(5, 5), kGround);
  EXPECT_EQ(Shot(dir / "b.png").pixels, logical.pixels);
  // Twice the size: every pixel of the sprite an exact 2 x 2 block, no blur.
  const Shot twice(dir / "c.png");
  for (int y = 0; y < bitmap.height * 2; ++y) {
    for (int x = 0; x < bitmap.width * 2; ++x) {
      // The sprite's corner (10, 20) doubles to (20, 40), and integer division sends device
      // columns 6 and 7 both to bitmap column 3.
      ASSERT_EQ(twice.At(20 + x, 40 + y), bitmap.At(x / 2, y / 2)) << x << "," << y;
    }
  }
}

TEST(Compositor, CaptionIsDrawnAtTheWindowsResolutionWithinItsScaledBox) {
  testing_support::TempDir dir;
  Toolkit tk("shot " + dir / "small.png" + "\nshot " + dir / "large.png 1920x1080\n");
  auto& form = tk.Create<SpriteForm>();
  tk.Run();
  // The smaller ratio wins: 1080 / 600 = 1.8 against 1920 / 800 = 2.4. The picture is 1440 wide,
  // leaving bars of 240 on both sides, and the box's left of 300 lands at 780.
  const platform::Viewport view({800, 600}, {1920, 1080});
  const Rect box = form.caption.BoundsRect();
  const Rect scaled = view.ToDevice(box).ToRect();
  const Rect small = Ink(Shot(dir / "small.png"), box);
  const Shot large(dir / "large.png");
  // Searched 50 pixels beyond the box on every side, so ink that spills over is found and not cut
  // off by the search.
  const Rect ink =
      Ink(large, {scaled.left - 50, scaled.top - 50, scaled.width + 100, scaled.height + 100});
  ASSERT_GT(ink.width, 0) << "no caption drawn";
  EXPECT_GE(ink.left, scaled.left);
  EXPECT_GE(ink.top, scaled.top);
  EXPECT_LE(ink.Right(), scaled.Right());
  EXPECT_LE(ink.Bottom(), scaled.Bottom());
  // Rendered at 1.8 times the size, not the small picture enlarged.
  EXPECT_NEAR(ink.height, small.height * 1.8, 4);
  EXPECT_EQ(large.At(100, 500), 0u);  // the bar beside the 4:3 screen
}

TEST(Compositor, MovingASpritePresentsOnlyItsOldAndNewRectangles) {
  struct Case {
    const char* name;
    int toLeft;
  };
  // The far case puts the right edge, INT_MAX - 10 + 43, beyond the range of int, so a sum that
  // wrapped would put the sprite's rectangle in a false place.
  for (const Case c : {Case{"a step", 12}, Case{"far off the screen", INT_MAX - 10}}) {
    SCOPED_TRACE(c.name);
    Toolkit tk("wait 100\n", {800, 600}, {1440, 1080});
    auto& form = tk.Create<SpriteForm>();
    // The empty first step lets the first frame out before the sprite moves, so the move gets a
    // present of its own.
    Steps steps(form, {[] {}, [&] { form.sprite.SetLeft(c.toLeft); }}, 40);
    tk.Run();
    const auto& presents = tk.backend_.presents;
    ASSERT_EQ(presents.size(), 2u);  // the first frame, then the move
    const platform::Viewport view({800, 600}, {1440, 1080});
    platform::Edges expected = view.ToDevice({10, 20, 43, 84});
    // Far off the screen the intersection is empty and only the old rectangle is expected; for the
    // step, the union runs from logical column 10 to 55 on the same rows.
    const platform::Edges moved = view.ToDevice({c.toLeft, 20, 43, 84}).Intersect(view.Window());
    if (!moved.Empty()) {
      expected = {std::min(expected.x0, moved.x0), expected.y0, std::max(expected.x1, moved.x1),
                  expected.y1};
    }
    long long area = 0;
    for (const Rect& r : presents[1]) {
      area += static_cast<long long>(r.width) * r.height;
      EXPECT_GE(r.left, expected.x0);
      EXPECT_GE(r.top, expected.y0);
      EXPECT_LE(r.Right(), expected.x1);
      EXPECT_LE(r.Bottom(), expected.y1);
    }
    // Each rectangle lies within the bounds, so a total area equal to theirs means that, without
    // overlaps, nothing is left out.
    EXPECT_EQ(area, (expected.x1 - expected.x0) * (expected.y1 - expected.y0));
  }
}

template <char Tag>
class ClockForm : public platform::TForm {
 public:
  // The tag makes each form a class of its own with its own name, fmA or fmB. The std::string is
  // needed, as adding a char to a literal would move a pointer.
  explicit ClockForm(platform::TApplication& app) : TForm(app, std::string("fm") + Tag, true) {}
  platform::TLabel clock{*this, "clock"};
};

TEST(Compositor, AChangeUnderACoveringWindowPresentsNothing) {
  Toolkit tk("wait 200\n", {800, 600}, {1920, 1080});
  tk.Create<ClockForm<'A'>>();  // the main form, which the loop brings to the front
  auto& below = tk.Create<ClockForm<'B'>>();
  int seconds = 0;
  platform::TTimer tick(below, "tick", 20, true);
  tick.OnTimer = [&] { below.clock.SetCaption(std::to_string(++seconds)); };
  tk.Run();
  // Shows that the caption did change: a period of 20 in a wait of 200 allows about ten ticks, so
  // the single present below is not due to an idle timer.
  EXPECT_GT(seconds, 5);
  EXPECT_EQ(tk.backend_.presents.size(), 1u);  // the first frame only
}

}  // namespace
