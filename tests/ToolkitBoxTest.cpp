// Modal boxes: stacking, dismissing, the windows they disable, and the error box.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Toolkit.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/SpeedButton.h"

namespace {

using platform::TSpeedButton;
using platform::TTimer;
using toolkit_test::Click;
using toolkit_test::OkButton;
using toolkit_test::Steps;
using toolkit_test::TestForm;
using toolkit_test::Toolkit;
using Lines = std::vector<std::string>;

// A form with a button in its top-left corner, away from any box, that reports its clicks.
template <char Tag>
class ButtonForm : public TestForm<Tag> {
 public:
  explicit ButtonForm(platform::TApplication& app) : TestForm<Tag>(app) {
    button.SetBounds(0, 0, 100, 100);
    button.OnClick = [this] { this->Application().Trace(this->Name() + " button click"); };
  }
  TSpeedButton button{*this, "button"};
};

TEST(ToolkitBoxes, NestedBoxesStackAndCloseNewestFirst) {
  // The outer box opens at 10; a timer opens the inner one over it at 20.
  Toolkit tk("wait 30\nkey Enter\nwait 10\nkey Enter\nwait 10\n");
  auto& form = tk.Create<TestForm<'A'>>();
  Steps steps(form, {[&] { platform::MessageDlg(tk.app, "outer", platform::mtInformation, {}, 0); },
                     [&] { platform::MessageDlg(tk.app, "inner", platform::mtWarning, {}, 0); }});
  tk.Run();
  EXPECT_EQ(tk.Lines("box"),
            (Lines{"10 box information outer", "20 box warning inner",
                   "30 box-closed warning inner", "40 box-closed information outer"}));
}

struct DismissCase {
  const char* name;
  std::string input;  // at 10, while the box opened at 1 is open
  bool closes;
};

TEST(ToolkitBoxes, EnterEscapeAltF4AndOkCloseTheBoxAndNothingElse) {
  const platform::Point belowOk{OkButton().x, OkButton().y + 20};
  const std::vector<DismissCase> cases = {
      {"Enter", "key Enter", true},
      {"Escape", "key Escape", true},
      {"Alt+F4 closes the box, not the main form", "key Alt+F4", true},
      {"a click on OK", Click(OkButton()), true},
      {"a click on the box beside OK", Click(belowOk), false},
      {"a click on the form behind", "click 50 50", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Toolkit tk("wait 10\n" + c.input + "\nwait 10\nkey Enter\nwait 10\n");
    auto& form = tk.Create<ButtonForm<'A'>>();
    Steps steps(form, {[&] { platform::ShowMessage(tk.app, "hello"); }}, 1);
    tk.Run();
    EXPECT_EQ(tk.Lines("box"),
              (Lines{"1 box plain hello",
                     c.closes ? "10 box-closed plain hello" : "20 box-closed plain hello"}));
    EXPECT_EQ(tk.Events("exit"), Lines{});
    EXPECT_EQ(tk.Events("fmA button"), Lines{});
    EXPECT_EQ(tk.Events("fmA OnClose"), Lines{});
  }
}

TEST(ToolkitBoxes, WindowsBehindAreDisabledUntilTheBoxCloses) {
  Toolkit tk("wait 10\nclick 50 50\nkey Enter\nclick 50 50\n");
  auto& form = tk.Create<ButtonForm<'A'>>();
  Steps steps(form, {[&] {
                platform::ShowMessage(tk.app, "modal");
                EXPECT_TRUE(form.Enabled());
              }});
  tk.Run();
  EXPECT_EQ(tk.Events(), (Lines{"window fmA shown", "window fmA activated", "fmA OnActivate",
                                "box plain modal", "box-closed plain modal", "fmA button click"}));
}

TEST(ToolkitBoxes, WindowShownWhileABoxIsOpenStaysEnabled) {
  // fmB is small, so the box's OK button stays in reach; keys go to fmB, the top window.
  Toolkit tk("wait 20\nclick 50 50\nkey Enter\n" + Click(OkButton()) + "\nclick 50 50\n");
  auto& a = tk.Create<TestForm<'A'>>();
  auto& b = tk.Create<ButtonForm<'B'>>();
  b.SetWidth(200);
  b.SetHeight(200);
  Steps steps(a, {[&] { platform::ShowMessage(tk.app, "modal"); }, [&] { b.Show(); }});
  tk.Run();
  EXPECT_EQ(tk.Lines(),
            (Lines{"0 window fmA shown", "0 window fmA activated", "0 fmA OnActivate",
                   "10 box plain modal", "20 window fmB shown", "20 window fmB activated",
                   "20 fmB OnActivate", "20 fmB button click", "20 box-closed plain modal",
                   "20 fmB button click"}));
  EXPECT_TRUE(a.Enabled());
  EXPECT_TRUE(b.Enabled());
}

struct FaultCase {
  const char* message;
  const char* shown;
};

// An exception that escapes a handler shows the error box; the program carries on.
TEST(ToolkitBoxes, FaultBoxAddsAFullStopAfterABytePastItAndTheProgramGoesOn) {
  const std::vector<FaultCase> cases = {
      {"File not found", "File not found."},
      {"Он ушел!", "Он ушел!"},
      {"x.", "x."},
      {"Нет файла", "Нет файла."},  // the last byte of a Cyrillic letter is above '.'
      {"code 7", "code 7."},
      {"a/b/", "a/b/."},  // '/' sorts just above '.'
      {"(see above)", "(see above)"},
      {"first, second,", "first, second,"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Toolkit tk("wait 30\nkey Enter\nwait 50\n");
    auto& form = tk.Create<TestForm<'A'>>();
    TTimer timer(form, "t", 25, true);
    int ticks = 0;
    timer.OnTimer = [&] {
      if (++ticks == 1) throw std::runtime_error(c.message);
    };
    tk.Run();
    EXPECT_EQ(tk.Lines("box"), (Lines{"25 box fault " + std::string(c.shown),
                                      "30 box-closed fault " + std::string(c.shown)}));
    EXPECT_EQ(ticks, 3);  // 25, 50, 75
  }
}

// Without an error box installed, the loop still reports the error, and goes on.
TEST(ToolkitBoxes, WithoutAnErrorBoxTheErrorGoesToTheTraceAndStandardError) {
  Toolkit tk("wait 80\n");
  tk.app.SetErrorBox({});
  auto& form = tk.Create<TestForm<'A'>>();
  TTimer timer(form, "t", 25, true);
  int ticks = 0;
  timer.OnTimer = [&] {
    if (++ticks == 1) throw std::runtime_error("Нет файла");
  };
  testing::internal::CaptureStderr();
  tk.Run();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Нет файла.\n");
  EXPECT_EQ(tk.Lines("error"), Lines{"25 error Нет файла."});
  EXPECT_TRUE(tk.Lines("box").empty());
  EXPECT_EQ(ticks, 3);
}

TEST(ToolkitBoxes, EachKindOfBoxIsTracedByItsKind) {
  Toolkit tk("wait 10\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n");
  auto& form = tk.Create<TestForm<'A'>>();
  std::vector<int> results;
  Steps steps(
      form, {[&] {
        for (auto type : {platform::mtInformation, platform::mtWarning, platform::mtError}) {
          results.push_back(platform::MessageDlg(tk.app, "m", type, {platform::mbOK}, 0));
        }
        platform::ShowMessage(tk.app, "m");
      }});
  tk.Run();
  EXPECT_EQ(tk.Events("box "),
            (Lines{"box information m", "box warning m", "box error m", "box plain m"}));
  EXPECT_EQ(results, (std::vector<int>{platform::mrOk, platform::mrOk, platform::mrOk}));
}

// The end of a replay script unwinds through an open box: the box must not be left behind in
// the stacking order, nor the windows it disabled stay disabled.
TEST(ToolkitBoxes, ScriptEndingInsideABoxLeavesNoBoxBehind) {
  Toolkit tk("wait 20\n");
  auto& form = tk.Create<ButtonForm<'A'>>();
  Steps steps(form, {[&] { platform::ShowMessage(tk.app, "left open"); }});
  tk.Run();
  ASSERT_EQ(tk.Events("box"), Lines{"box plain left open"});
  EXPECT_TRUE(form.Enabled());
}

}  // namespace
