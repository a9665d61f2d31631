// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The menu window: the application's main window, the display mode, and the four commands.

#include <cstdint>

#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/SpeedButton.h"
#include "platform/loop/Application.h"

namespace unMenu {

inline std::int32_t oldWidth = 0;  // the screen's size at start-up, before the switch
inline std::int32_t oldHeight = 0;
inline std::int32_t bestTime = 0;  // the best time last read from the record file

class TfmMain : public platform::TForm {
 public:
  explicit TfmMain(platform::TApplication& app);
  ~TfmMain() override;

  platform::TImage Image1{*this, "Image1"};
  platform::TLabel Label1{*this, "Label1"};
  platform::TSpeedButton SpeedButton1{*this, "SpeedButton1"};
  platform::TSpeedButton SpeedButton2{*this, "SpeedButton2"};
  platform::TSpeedButton SpeedButton3{*this, "SpeedButton3"};
  platform::TSpeedButton SpeedButton4{*this, "SpeedButton4"};

  // Shows the screen at width x height; the result is ignored.
  void Resolution(std::uint16_t width, std::uint16_t height);

  void FormCreate();
  void SpeedButton1Click();  // new game
  void SpeedButton2Click();  // best result
  void SpeedButton3Click();  // exit
  void SpeedButton4Click();  // authors
  void FormClose();
};

inline TfmMain* fmMain = nullptr;

}  // namespace unMenu
