// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Forms: showing, activation, closing, and the display size.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Toolkit.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Image.h"

namespace {

using toolkit_test::Click;
using toolkit_test::OkButton;
using toolkit_test::Steps;
using toolkit_test::TestForm;
using toolkit_test::Toolkit;
using Lines = std::vector<std::string>;

// Steps every 10 ms; keys at 25 (the box), 65 and 85 (Alt+F4 on the top form).
TEST(ToolkitWindows, ActivationFollowsTheTopFormButNotABoxClosingOverIt) {
  Toolkit tk("wait 25\nkey Enter\nwait 40\nkey Alt+F4\nwait 20\nkey Alt+F4\nwait 100\n");
  auto& a = tk.Create<TestForm<'A'>>();
  auto& b = tk.Create<TestForm<'B'>>();
  Steps steps(a, {
                     [&] { b.Show(); },                               // 10
                     [&] { platform::ShowMessage(tk.app, "over"); },  // 20
                     [&] { b.Close(); },                              // 30
                     [&] { a.Hide(); },                               // 40
                     [&] { a.Show(); },                               // 50
                     [&] { b.Show(); },                               // 60
                     [&] { b.Show(); },                               // 70
                     [&] { a.Show(); },                               // 80, a already visible
                 });
  tk.Run();
  EXPECT_EQ(tk.Lines(), (Lines{
                            "0 window fmA shown",  // Run shows the main form, not fmB
                            "0 window fmA activated",
                            "0 fmA OnActivate",
                            "10 window fmB shown",
                            "10 window fmB activated",
                            "10 fmB OnActivate",
                            "20 box plain over",
                            "25 box-closed plain over",  // fmB keeps the focus quietly
                            "30 fmB OnClose",
                            "30 window fmB hidden",
                            "30 window fmA activated",
                            "30 fmA OnActivate",
                            "40 window fmA hidden",
                            "50 window fmA shown",  // from no window at all
                            "50 window fmA activated",
                            "50 fmA OnActivate",
                            "60 window fmB shown",
                            "60 window fmB activated",
                            "60 fmB OnActivate",
                            "65 fmB OnClose",  // Alt+F4 closes the top form
                            "65 window fmB hidden",
                            "65 window fmA activated",
                            "65 fmA OnActivate",
                            "70 window fmB shown",
                            "70 window fmB activated",
                            "70 fmB OnActivate",
                            "80 window fmA activated",  // brought over fmB
                            "80 fmA OnActivate",
                            "85 fmA OnClose",  // closing the main form ends the loop
                            "85 exit",
                        }));
}

// The focus went to another form while the box was open, so closing the box brings it back.
TEST(ToolkitWindows, FormThatLostTheFocusDuringABoxIsActivatedWhenItCloses) {
  Toolkit tk("wait 35\nkey Enter\n");
  auto& a = tk.Create<TestForm<'A'>>();
  auto& b = tk.Create<TestForm<'B'>>();
  Steps steps(a,
              {[&] { platform::ShowMessage(tk.app, "m"); }, [&] { b.Show(); }, [&] { b.Hide(); }});
  tk.Run();
  EXPECT_EQ(tk.Lines(), (Lines{"0 window fmA shown", "0 window fmA activated", "0 fmA OnActivate",
                               "10 box plain m", "20 window fmB shown", "20 window fmB activated",
                               "20 fmB OnActivate", "30 window fmB hidden", "35 box-closed plain m",
                               "35 window fmA activated", "35 fmA OnActivate"}));
}

// The forms go in creation order; the one left on top must not be activated on the way out,
// when the forms its handler may use are already gone.
TEST(ToolkitWindows, ClosingDownActivatesNoForm) {
  int activations = 0;
  {
    Toolkit tk("wait 30\n");
    auto& a = tk.Create<TestForm<'A'>>();
    auto& b = tk.Create<TestForm<'B'>>();
    Steps steps(a, {[&] { b.Show(); }, [&] { a.Show(); }});  // fmA over fmB
    tk.Run();
    b.OnActivate = [&] { ++activations; };
  }
  EXPECT_EQ(activations, 0);
}

class PictureForm : public TestForm<'P'> {
 public:
  explicit PictureForm(platform::TApplication& app) : TestForm<'P'>(app) {
    picture.SetAlignClient(true);
    corner.SetBounds(10, 10, 50, 50);
  }
  platform::TImage picture{*this, "picture"};
  platform::TImage corner{*this, "corner"};
};

TEST(ToolkitWindows, DisplaySwitchResizesFormsAndRefusesAZeroSize) {
  Toolkit tk("wait 10\n" + Click(OkButton({640, 480})) + "\n");
  auto& a = tk.Create<PictureForm>();
  auto& b = tk.Create<TestForm<'B'>>();  // hidden forms follow too
  EXPECT_EQ(a.Width(), 800);

  EXPECT_FALSE(tk.app.ChangeDisplaySettings(0, 480));
  EXPECT_FALSE(tk.app.ChangeDisplaySettings(640, 0));
  EXPECT_EQ(tk.app.ScreenWidth(), 800);
  EXPECT_EQ(tk.Events("display"), Lines{});

  EXPECT_TRUE(tk.app.ChangeDisplaySettings(640, 480));
  EXPECT_EQ(tk.Events("display"), Lines{"display 640x480"});
  EXPECT_EQ(tk.app.ScreenWidth(), 640);
  EXPECT_EQ(tk.app.ScreenHeight(), 480);
  for (const platform::TForm* f :
       {static_cast<platform::TForm*>(&a), static_cast<platform::TForm*>(&b)}) {
    EXPECT_EQ(f->Width(), 640) << f->Name();
    EXPECT_EQ(f->Height(), 480) << f->Name();
  }
  EXPECT_EQ(a.picture.Width(), 640);
  EXPECT_EQ(a.picture.Height(), 480);
  EXPECT_EQ(a.corner.Width(), 50);  // not aligned to the client area: left alone

  // A box opened now is laid out on the new screen: its OK button is where it should be.
  Steps steps(a, {[&] { platform::MessageDlg(tk.app, "m", platform::mtInformation, {}, 0); }});
  tk.Run();
  EXPECT_EQ(tk.Lines("box"), (Lines{"10 box information m", "10 box-closed information m"}));
}

}  // namespace
