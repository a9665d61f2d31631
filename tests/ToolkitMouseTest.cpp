// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Which control gets a click, and when clicks and double-clicks fire.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Toolkit.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/SpeedButton.h"

namespace {

using platform::TControl;
using toolkit_test::Toolkit;
using Lines = std::vector<std::string>;

// Controls stacked in creation order; each reports its events as "mouse NAME click|dblclick".
class MouseForm : public platform::TForm {
 public:
  explicit MouseForm(platform::TApplication& app) : TForm(app, "fmMouse", false) {
    picture.SetBounds(0, 0, 400, 300);
    Report(picture, true);
    caption.AutoSize = false;  // a label over the picture, with no handler
    caption.SetBounds(100, 100, 150, 30);
    caption.SetCaption("Надпись");
    over.SetBounds(300, 200, 200, 100);  // over the picture's corner
    Report(over, false);
    under.SetBounds(500, 350, 100, 100);
    Report(under, false);
    hidden.SetBounds(500, 350, 100, 100);  // hidden, over `under`
    Report(hidden, true);
    hidden.Hide();
    single.SetBounds(650, 100, 100, 100);  // no double-click handler
    Report(single, false);
  }

  platform::TImage picture{*this, "picture"};
  platform::TLabel caption{*this, "caption"};
  platform::TSpeedButton over{*this, "over"};
  platform::TImage under{*this, "under"};
  platform::TSpeedButton hidden{*this, "hidden"};
  platform::TSpeedButton single{*this, "single"};

 private:
  void Report(TControl& c, bool dblClick) {
    c.OnClick = [this, &c] { Application().Trace("mouse " + c.Name() + " click"); };
    if (dblClick) {
      c.OnDblClick = [this, &c] { Application().Trace("mouse " + c.Name() + " dblclick"); };
    }
  }
};

struct RouteCase {
  const char* input;
  Lines events;
};

TEST(ToolkitMouse, ClickGoesToTheTopmostVisibleControlUnderThePoint) {
  const std::vector<RouteCase> cases = {
      {"click 50 50", {"mouse picture click"}},
      {"click 399 199", {"mouse picture click"}},  // its last column
      {"click 120 110", {}},  // the label takes it, though it does nothing with it
      {"click 350 250", {"mouse over click"}},
      {"click 400 150", {}},  // just right of the picture: nothing there
      {"click 400 250", {"mouse over click"}},
      {"click 550 400", {"mouse under click"}},  // the hidden button gets nothing
      {"dblclick 50 50", {"mouse picture click", "mouse picture dblclick"}},
      {"dblclick 700 150", {"mouse single click"}},  // no handler: the second press is lost
      {"dblclick 120 110", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Toolkit tk(std::string(c.input) + "\n");
    tk.Create<MouseForm>();
    tk.Run();
    EXPECT_EQ(tk.Events("mouse"), c.events);
  }
}

TEST(ToolkitMouse, ClickFiresOnReleaseOverTheControlItWasPressedOn) {
  Toolkit tk(
      "press 50 50\nstate\nrelease 60 70\n"
      "press 50 50\nrelease 700 150\n"      // released over another control
      "press 700 150\nrelease 700 599\n");  // released outside any control
  tk.Create<MouseForm>();
  tk.Run();
  // The one click, on the release over the control it was pressed on.
  EXPECT_EQ(tk.Events("state").size(), 1u);
  EXPECT_EQ(tk.Events("mouse"), Lines{"mouse picture click"});
}

TEST(ToolkitMouse, ControlHiddenBetweenPressAndReleaseGetsNoClick) {
  Toolkit tk("press 700 150\nwait 20\nrelease 700 150\n");
  auto& form = tk.Create<MouseForm>();
  toolkit_test::Steps steps(form, {[&] { form.single.Hide(); }});
  tk.Run();
  EXPECT_EQ(tk.Events("mouse"), Lines{});
}

}  // namespace
