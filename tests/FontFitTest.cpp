// The faces that stand in for the game window's fonts fit its layout: measured with the
// files fontconfig resolves on this machine, through the toolkit the game draws with.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/unGame.h"
#include "platform/draw/FontCache.h"
#include "platform/draw/Painter.h"
#include "platform/draw/Pixman.h"
#include "platform/draw/Prepared.h"
#include "platform/files/TextFile.h"
#include "tests/Toolkit.h"

namespace {

using toolkit_test::Toolkit;

// A gap of a few pixels reads as a space between a caption and its number.
constexpr int kMinGap = 4;

std::vector<std::string> LevelTitles() {
  std::vector<std::string> titles;
  for (const char* file : {"dramt.lvl", "il2.lvl", "pivo.lvl", "tsirk.lvl", "raketa.lvl"}) {
    titles.push_back(
        platform::TextFile(std::string(SHAROBROS_SOURCE_DIR "/data/") + file).ReadLine());
  }
  return titles;
}

class FontFit : public testing::Test {
 protected:
  Toolkit tk{""};
  unGame::TfmGame& game = tk.Create<unGame::TfmGame>();
};

TEST_F(FontFit, EveryLevelTitleFitsTheTitleLabel) {
  for (const std::string& title : LevelTitles()) {
    ASSERT_FALSE(title.empty());
    EXPECT_LE(tk.app.Fonts().Measure(game.Label1.Font, title).width, game.Label1.Width())
        << title << " is cut";
  }
}

TEST_F(FontFit, CaptionsKeepAGapBeforeTheirNumbers) {
  const struct {
    const platform::TLabel& caption;
    const platform::TLabel& number;
  } cases[] = {{game.Label2, game.scor}, {game.Label3, game.tme}};
  for (const auto& c : cases) {
    // The captions size themselves to their text.
    const platform::Rect box = c.caption.BoundsRect();
    EXPECT_GE(c.number.Left() - (box.left + box.width), kMinGap)
        << c.caption.Caption() << " is " << box.width << " pixels wide";
  }
}

// Device columns of a label's box and of the ink its text leaves on the box's rows, drawn
// unclipped on a white screen of `device` pixels.
struct Columns {
  int box0 = 0, box1 = 0;    // the box: [box0, box1)
  int ink0 = -1, ink1 = -1;  // the ink: [ink0, ink1)
};

Columns Draw(platform::FontCache& fonts, const platform::TLabel& label, const std::string& text,
             platform::Size device) {
  const platform::Viewport view({800, 600}, device);
  const platform::Edges box = view.ToDevice(label.BoundsRect());
  platform::PixmanImage screen(
      pixman_image_create_bits(PIXMAN_x8r8g8b8, device.width, device.height, nullptr, 0));
  auto* pixels = pixman_image_get_data(screen.get());
  const int stride = pixman_image_get_stride(screen.get()) / 4;
  // Only the box's rows are looked at: white across the screen, the text's ink on them.
  auto row = [&](std::int64_t y) { return pixels + y * stride; };
  for (std::int64_t y = box.y0; y < box.y1; ++y) std::fill_n(row(y), device.width, 0xFFFFFFFFu);
  platform::Painter painter(screen.get(), view, fonts, view.Window());
  platform::PreparedText cache;
  painter.DrawText(cache, label.Font, text, label.BoundsRect(),
                   label.Alignment == platform::taCenter, label.Layout == platform::tlCenter);
  Columns c{static_cast<int>(box.x0), static_cast<int>(box.x1)};
  for (int x = 0; x < device.width; ++x) {
    for (std::int64_t y = box.y0; y < box.y1; ++y) {
      if ((row(y)[x] & 0xFFFFFF) == 0xFFFFFF) continue;
      if (c.ink0 < 0) c.ink0 = x;
      c.ink1 = x + 1;
      break;
    }
  }
  return c;
}

// The screens of common displays: the logical screen scaled 1.28, 1.6, 1.8, 2, 2.4 and 3.6
// times. At each the game's captions keep the margins they have at 1x, scaled: hinting at
// the larger size must not make a caption that just fits its box wider than the box.
TEST_F(FontFit, CaptionsKeepTheirMarginsAtEveryScale) {
  struct Caption {
    const platform::TLabel& label;
    std::string text;
  };
  std::vector<Caption> captions;
  for (const std::string& title : LevelTitles()) captions.push_back({game.Label1, title});
  captions.push_back({game.Label2, game.Label2.Caption()});
  captions.push_back({game.Label3, game.Label3.Caption()});
  for (const char* number : {"0", "1250"}) captions.push_back({game.scor, number});
  for (const char* number : {"7", "999"}) captions.push_back({game.tme, number});
  const platform::Size screens[] = {{1024, 768},  {1280, 1024}, {1920, 1080},
                                    {1600, 1200}, {2560, 1440}, {3840, 2160}};
  auto& fonts = tk.app.Fonts();
  for (const Caption& caption : captions) {
    const Columns at1 = Draw(fonts, caption.label, caption.text, {800, 600});
    ASSERT_GE(at1.ink0, at1.box0) << caption.text;
    ASSERT_LE(at1.ink1, at1.box1) << caption.text;
    for (const platform::Size screen : screens) {
      const double scale = platform::Viewport({800, 600}, screen).Scale();
      const Columns at = Draw(fonts, caption.label, caption.text, screen);
      SCOPED_TRACE(caption.text + " at " + std::to_string(scale));
      EXPECT_GE(at.ink0, at.box0);
      EXPECT_LE(at.ink1, at.box1);
      // Ink covers whole pixels, so a margin at 1x is its true width or up to a pixel less;
      // scaled, that is the margin here, within the device's own rounding.
      auto near = [scale](int margin, int margin1) {
        EXPECT_GE(margin, margin1 * scale - 2);
        EXPECT_LE(margin, (margin1 + 1) * scale + 2);
      };
      near(at.ink0 - at.box0, at1.ink0 - at1.box0);
      near(at.box1 - at.ink1, at1.box1 - at1.ink1);
    }
  }
}

}  // namespace
