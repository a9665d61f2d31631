// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the toolkit draws: a form with a picture, a Cyrillic label, a flat button,
// and an information box over it, saved with the replay `shot` command.
// SHAROBROS_TOOLKIT_SHOT=docs/toolkit.png keeps the picture (the one in the docs).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Shots.h"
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

  const testing_support::Shot shot(path);
  ASSERT_EQ(shot.width, 800);
  ASSERT_EQ(shot.height, 600);
  // The caption strip: its extent gives the box's, which is centred on the screen.
  int left = shot.width, right = -1, top = shot.height;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.At(x, y) != kTitleBar) continue;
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
  EXPECT_EQ(shot.At(left - 1 + 14 + 5, iconTop + 16), kInfoIcon);
}

}  // namespace
