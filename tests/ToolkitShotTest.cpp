// What the toolkit draws: a form with a picture, a Cyrillic label, a flat button,
// and an information box over it, saved with the replay `shot` command.
// SHAROBROS_TOOLKIT_SHOT=docs/toolkit.png keeps the picture (the one in the docs).

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "Toolkit.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/SpeedButton.h"

namespace {

using toolkit_test::Steps;
using toolkit_test::Toolkit;

constexpr std::uint32_t kTitleBar = 0x2B5797;  // a box's caption strip
constexpr std::uint32_t kInfoIcon = 0x1E64C8;  // the information disc

class ShowcaseForm : public platform::TForm {
 public:
  explicit ShowcaseForm(platform::TApplication& app) : TForm(app, "fmShowcase", false) {
    picture.SetAlignClient(true);
    picture.Stretch = true;
    picture.LoadPicture(SHAROBROS_SOURCE_DIR "/data/img/vokzal.jpg");
    title.AutoSize = false;
    title.SetBounds(100, 40, 600, 60);
    title.Alignment = platform::taCenter;
    title.Transparent = true;
    title.Font = {"MS Sans Serif", -40, platform::colours::kRed};
    title.SetCaption("Шароброс: компоненты");
    button.SetBounds(250, 120, 300, 70);
    button.Caption = "НАВЕДИ НА МЕНЯ";
    button.Font = {"MS Sans Serif", -23, platform::colours::kNavy};
  }
  platform::TImage picture{*this, "picture"};
  platform::TLabel title{*this, "title"};
  platform::TSpeedButton button{*this, "button"};
};

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

Surface LoadRgb(const std::string& path) {
  Surface loaded(IMG_Load(path.c_str()));
  if (!loaded) return nullptr;
  return Surface(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

std::uint32_t Rgb(const SDL_Surface& s, int x, int y) {
  const auto* row = static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch;
  return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
}

TEST(ToolkitShot, InformationBoxCentredOverAFormWithItsIcon) {
  testing_support::TempDir dir;
  const char* keep = std::getenv("SHAROBROS_TOOLKIT_SHOT");
  const std::string path = keep ? keep : dir / "toolkit.png";
  Toolkit tk("wait 30\nshot " + path + "\nkey Enter\n");
  auto& form = tk.Create<ShowcaseForm>();
  Steps steps(form, {[&] {
                platform::MessageDlg(tk.app,
                                     "Привет! Это окно сообщения. Длинный текст "
                                     "переносится по словам, чтобы окно не было шире "
                                     "половины экрана.",
                                     platform::mtInformation, {platform::mbOK}, 0);
              }});
  tk.Run();
  ASSERT_EQ(tk.Events("box-closed").size(), 1u);

  const Surface shot = LoadRgb(path);
  ASSERT_TRUE(shot) << IMG_GetError();
  ASSERT_EQ(shot->w, 800);
  ASSERT_EQ(shot->h, 600);
  // The caption strip: its extent gives the box's, which is centred on the screen.
  int left = shot->w, right = -1, top = shot->h;
  for (int y = 0; y < shot->h; ++y) {
    for (int x = 0; x < shot->w; ++x) {
      if (Rgb(*shot, x, y) != kTitleBar) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
    }
  }
  ASSERT_GE(right, 0) << "no box caption";
  EXPECT_LE(std::abs((left + right + 1) - 800), 3) << left << ".." << right;
  EXPECT_LE(right - left, 800 / 2 + 100);  // the text is wrapped at half the screen
  // The icon's disc, left of its sign, below the caption.
  const int iconTop = top - 1 + 24 + 14;
  EXPECT_EQ(Rgb(*shot, left - 1 + 14 + 5, iconTop + 16), kInfoIcon);
}

}  // namespace
